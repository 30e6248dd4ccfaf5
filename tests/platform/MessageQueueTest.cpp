// The message queue: delivery order, range and window filters, PM_NOREMOVE, WM_PAINT and WM_TIMER
// made up only when nothing else waits, quitting, timers, posting from another thread, an idle
// wait that sleeps until something is due, and a wait for the queue with a timeout.
#include "tests/support/WindowTestSupport.h"

#include "platform/core/kernel/Clock.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Caret.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Multimedia.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using zqtest::PlatformTest;

using MessageQueueTest = PlatformTest;

namespace {

// Dispatching lets a window validate itself, without which WM_PAINT would come again and again.
// The limit ends the loop if that happens anyway.
std::vector<UINT> PeekAllDispatching(int limit = 20)
{
    std::vector<UINT> seen;
    MSG msg;
    while (limit-- > 0 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        seen.push_back(msg.message);
        DispatchMessageA(&msg);
    }
    return seen;
}

// A timer procedure gets no pointer to the test, so it counts here; a test that reads the count
// sets it to zero first.
int s_TimerProcCalls = 0;
void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    ++s_TimerProcCalls;
}

}

// The messages are made ready in nearly the reverse of the order expected, so the result cannot
// come from the order of arrival. The two posted ones, to a window and to the thread, do keep
// theirs.
TEST_F(MessageQueueTest, DeliversPostedThenInputThenQuitThenPaintThenTimer)
{
    const HWND hwnd = TopLevel(0, 0, 100, 100);
    ASSERT_TRUE(hwnd);
    // The injected key goes to the focus window, so without the focus WM_KEYDOWN would have no
    // target.
    ASSERT_EQ(GetFocus(), hwnd);
    Drain();
    ASSERT_NE(SetTimer(hwnd, 7, 10, nullptr), 0u);
    // Two intervals of the 10 ms timer pass, yet a single WM_TIMER is expected.
    plat::AdvanceClock(20);
    InvalidateRect(hwnd, nullptr, FALSE);
    PostQuitMessage(3);
    plat::InputEvent key;
    key.kind = plat::InputEvent::Kind::KeyDown;
    key.virtualKey = VK_F1;
    plat::InjectInput(key);
    PostMessageA(hwnd, WM_USER + 1, 0, 0);
    PostMessageA(nullptr, WM_USER + 2, 0, 0);

    const std::vector<UINT> expected { WM_USER + 1, WM_USER + 2, WM_KEYDOWN, WM_QUIT, WM_PAINT, WM_TIMER };
    EXPECT_EQ(PeekAllDispatching(), expected);
}

TEST_F(MessageQueueTest, RangeAndWindowFiltersPickTheFirstMatch)
{
    const HWND a = TopLevel(0, 0, 10, 10);
    const HWND child = Child(a, 1, 0, 0, 5, 5);
    const HWND b = TopLevel(20, 0, 10, 10);
    Drain();
    struct Posted { HWND hwnd; UINT message; };
    // The messages stand in the queue as 1, 5, 3, 4, so a range of 3 to 5 must give 5, the
    // earliest that matches, and not 3, the lowest. The child's message answers a filter for its
    // parent.
    const Posted posted[] = { { a, WM_USER + 1 }, { b, WM_USER + 5 }, { child, WM_USER + 3 }, { nullptr, WM_USER + 4 } };
    struct Case { const char* name; HWND filter; UINT min, max; UINT expected; };
    const Case cases[] = {
        { "no filter takes the head", nullptr, 0, 0, WM_USER + 1 },
        { "range skips earlier messages", nullptr, WM_USER + 3, WM_USER + 5, WM_USER + 5 },
        { "single message range", nullptr, WM_USER + 4, WM_USER + 4, WM_USER + 4 },
        { "window filter takes that window", b, 0, 0, WM_USER + 5 },
        { "window filter includes its children", a, WM_USER + 2, WM_USER + 9, WM_USER + 3 },
        { "-1 takes only messages to no window", reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), 0, 0, WM_USER + 4 },
        { "range with no match", nullptr, WM_USER + 6, WM_USER + 9, 0 },
    };
    for (const Case& c : cases) {
        // A case takes at most one of its four messages, so the rest are cleared away before the
        // next case posts its own.
        MSG drop;
        while (PeekMessageA(&drop, nullptr, WM_USER, WM_USER + 9, PM_REMOVE)) {
        }
        for (const Posted& p : posted)
            ASSERT_TRUE(PostMessageA(p.hwnd, p.message, 0, 0));
        MSG msg {};
        const BOOL found = PeekMessageA(&msg, c.filter, c.min, c.max, PM_REMOVE);
        // An expected message of 0 stands for a peek that finds nothing.
        EXPECT_EQ(found != FALSE, c.expected != 0) << c.name;
        if (found) {
            EXPECT_EQ(msg.message, c.expected) << c.name;
        }
    }
}

TEST_F(MessageQueueTest, NoRemoveCopiesTheHeadAndLeavesIt)
{
    PostMessageA(nullptr, WM_USER + 1, 11, 22);
    PostMessageA(nullptr, WM_USER + 2, 0, 0);
    MSG peeked {};
    ASSERT_TRUE(PeekMessageA(&peeked, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(peeked.message, WM_USER + 1u);
    EXPECT_EQ(peeked.wParam, 11u);
    EXPECT_EQ(peeked.lParam, 22);
    MSG taken {};
    // Taking the head after the peek gives the same message again, which shows that PM_NOREMOVE
    // neither removed nor reordered anything.
    ASSERT_EQ(GetMessageA(&taken, nullptr, 0, 0), 1);
    EXPECT_EQ(taken.message, WM_USER + 1u);
}

TEST_F(MessageQueueTest, PaintAndTimerWaitUntilNothingElseIsQueued)
{
    const HWND hwnd = TopLevel(0, 0, 50, 50);
    Drain();
    // An interval of 5 is raised to the minimum of 10, so the 10 ms that pass next are just enough
    // to make the timer due.
    SetTimer(hwnd, 1, 5, nullptr);
    plat::AdvanceClock(10);
    InvalidateRect(hwnd, nullptr, TRUE);
    MSG msg;
    // The range filters apply to the made-up messages too.
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE));
    // The paint is pending as well, but lies outside the range and so does not hide the timer.
    // PM_NOREMOVE keeps the timer due for the end of the test.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);

    // Posted after both the timer and the paint became due, and still delivered before them.
    PostMessageA(hwnd, WM_USER, 0, 0);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // WM_PAINT keeps coming until the window is validated.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_PAINT);
    // Dispatching has the window procedure validate the window; only then does the timer get its
    // turn.
    DispatchMessageA(&msg);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
}

TEST_F(MessageQueueTest, PaintGoesParentFirstWithinTheWindowFilter)
{
    const HWND a = TopLevel(0, 0, 40, 40);
    const HWND child = Child(a, 1, 0, 0, 10, 10);
    const HWND b = TopLevel(50, 0, 40, 40);
    const HWND hidden = TopLevel(100, 0, 40, 40);
    const HWND hiddenChild = Child(hidden, 2, 0, 0, 10, 10);
    ShowWindow(hidden, SW_HIDE);
    Drain();
    struct Case { const char* name; HWND filter; HWND expected; };
    // Of the visible top-level windows b was made last and so lies on top, which is why an open
    // filter finds it before a and its child.
    const Case cases[] = {
        { "no filter: topmost window, parent before child", nullptr, b },
        { "window filter: the window before its child", a, a },
        { "child filter: only the child", child, child },
        { "-1 filter: thread messages only, never WM_PAINT", reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)), nullptr },
        { "child of a hidden window: nothing to paint", hiddenChild, nullptr },
    };
    for (const Case& c : cases) {
        for (HWND hwnd : { a, child, b })
            InvalidateRect(hwnd, nullptr, FALSE);
        MSG msg {};
        // Nothing is taken or dispatched, so the invalid areas last from one case to the next.
        const BOOL found = PeekMessageA(&msg, c.filter, WM_PAINT, WM_PAINT, PM_NOREMOVE);
        EXPECT_EQ(found != FALSE, c.expected != nullptr) << c.name;
        if (found) {
            EXPECT_EQ(msg.hwnd, c.expected) << c.name;
        }
    }
}

TEST_F(MessageQueueTest, GetMessageAnswersZeroWithTheQuitCodeAfterPostedMessages)
{
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    PostQuitMessage(7);
    // Posted after the quit but still delivered before it: the quit is held back until the posted
    // messages are gone.
    PostMessageA(nullptr, WM_USER + 2, 0, 0);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 1u);
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_USER + 2u);
    // The range covers WM_USER alone, yet WM_QUIT comes through, since no filter holds it back. It
    // is reported once, and the queue is empty afterwards.
    ASSERT_EQ(GetMessageA(&msg, nullptr, WM_USER, WM_USER), 0);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 7u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, BadFilterWindowFails)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    DestroyWindow(hwnd);
    MSG msg;
    // GetMessageA has three answers: above 0 for a message, 0 for WM_QUIT and -1 for an error. A
    // loop that tests only for non-zero would run on after this one.
    EXPECT_EQ(GetMessageA(&msg, hwnd, 0, 0), -1);
    EXPECT_FALSE(PeekMessageA(&msg, hwnd, 0, 0, PM_REMOVE));
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
}

TEST_F(MessageQueueTest, MessagesForDestroyedWindowsAreDropped)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    Drain();
    // The post succeeds because the window still exists; destroying it must then take the message
    // out of the queue with it.
    PostMessageA(hwnd, WM_USER, 0, 0);
    DestroyWindow(hwnd);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, TimersFireOncePerCheckAndCanBeReplacedOrKilled)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    Drain();
    ASSERT_EQ(SetTimer(hwnd, 5, 10, nullptr), 5u);
    // Nine intervals of 10 ms pass in 95 ms, but they give one message, since a due timer is
    // reported once however late it is looked at.
    plat::AdvanceClock(95);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.hwnd, hwnd);
    EXPECT_EQ(msg.wParam, 5u);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "no backlog of missed ticks";

    // Setting the same (window, id) again replaces the timer and restarts its interval.
    ASSERT_EQ(SetTimer(hwnd, 5, 1000, nullptr), 5u);
    // Under the old interval of 10 the timer would be due by now. Under the new one it comes at
    // 500 + 500 = 1000 ms.
    plat::AdvanceClock(500);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    plat::AdvanceClock(500);
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));

    // A timer repeats until it is killed, so it is still there after its message was taken; the
    // second call finds nothing left to kill.
    EXPECT_TRUE(KillTimer(hwnd, 5));
    EXPECT_FALSE(KillTimer(hwnd, 5));
    plat::AdvanceClock(5000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, DispatchCallsOnlyALiveTimersProcedure)
{
    s_TimerProcCalls = 0;
    // Without a window the id passed in is ignored and the system picks one, so the returned id is
    // the only way to kill the timer.
    const UINT_PTR id = SetTimer(nullptr, 0, 10, CountingTimerProc);
    ASSERT_NE(id, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 10, CountingTimerProc), id) << "thread timers get distinct ids";
    plat::AdvanceClock(10);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(&CountingTimerProc));
    // WM_TIMER carries the procedure in its lParam, and DispatchMessageA calls that instead of a
    // window procedure.
    DispatchMessageA(&msg);
    EXPECT_EQ(s_TimerProcCalls, 1);

    // A posted WM_TIMER that names a procedure of no live timer calls nothing.
    KillTimer(nullptr, id);
    PostMessageA(nullptr, WM_TIMER, id, reinterpret_cast<LPARAM>(&CountingTimerProc));
    // The posted message is taken ahead of any timer that is due, since those are made up only
    // when nothing else is queued.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    DispatchMessageA(&msg);
    // The second timer is still alive with the same procedure, so dispatch must match the killed
    // timer's id as well and not the procedure alone.
    EXPECT_EQ(s_TimerProcCalls, 1);
}

TEST_F(MessageQueueTest, TimersOfADestroyedWindowStop)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    Drain();
    SetTimer(hwnd, 1, 10, nullptr);
    // Destroying the window has to remove its timers, as there is no KillTimer here.
    DestroyWindow(hwnd);
    plat::AdvanceClock(100);
    MSG msg;
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageQueueTest, PostFromAnotherThreadWakesGetMessage)
{
    std::thread poster([] {
        // The pause gives the main thread time to fall asleep in GetMessageA, so the post has to
        // wake it and not merely be found.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageA(nullptr, WM_USER + 42, 1, 2);
    });
    MSG msg;
    const BOOL result = GetMessageA(&msg, nullptr, 0, 0);
    // Joined before the checks, because a std::thread destroyed while still joinable ends the
    // whole program.
    poster.join();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(msg.message, WM_USER + 42u);
}

TEST_F(MessageQueueTest, ManyPostsFromOtherThreadsArriveInOrderPerThread)
{
    constexpr int PerThread = 500;
    std::thread first([] { for (int i = 0; i < PerThread; ++i) PostMessageA(nullptr, WM_USER + 1, static_cast<WPARAM>(i), 0); });
    std::thread second([] { for (int i = 0; i < PerThread; ++i) PostMessageA(nullptr, WM_USER + 2, static_cast<WPARAM>(i), 0); });
    // The next number due from each thread. How the two streams mix is left open; only the order
    // within each one is checked.
    int next[2] = { 0, 0 };
    for (int received = 0; received < 2 * PerThread; ++received) {
        MSG msg;
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
        // Maps WM_USER + 1 to 0 and WM_USER + 2 to 1, the index of the thread that posted it.
        const int which = static_cast<int>(msg.message - (WM_USER + 1));
        ASSERT_TRUE(which == 0 || which == 1);
        EXPECT_EQ(msg.wParam, static_cast<WPARAM>(next[which]++));
    }
    first.join();
    second.join();
}

TEST_F(MessageQueueTest, TranslateMessagePostsTheCharacterOfAKey)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    Drain();
    plat::InputEvent key;
    key.kind = plat::InputEvent::Kind::KeyDown;
    key.virtualKey = 'Q';
    // The host supplies the character with the key, which is how a lower-case q comes of the
    // virtual key 'Q'.
    key.character = 'q';
    plat::InjectInput(key);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_TRUE(TranslateMessage(&msg));
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_CHAR);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('q'));
    EXPECT_EQ(msg.hwnd, hwnd);

    // An arrow key types no character, so TranslateMessage answers FALSE for this message, built
    // by hand.
    const MSG arrow { hwnd, WM_KEYDOWN, VK_LEFT, 1, 0, {} };
    EXPECT_FALSE(TranslateMessage(&arrow));
}

TEST_F(MessageQueueTest, TranslateMessageTypesControlCharactersForKeysSentWithoutText)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    Drain();
    struct Case {
        const char* name;
        int key;
        bool control, alt;
        int character;
    };
    // Control with a letter gives the letter's code less 64: A is 65 - 64 = 1, K is 75 - 64 = 11
    // and Z is 90 - 64 = 26. The plain K just before Ctrl+K shows that the earlier character is
    // not used again. A character of 0 means that nothing may be typed.
    const Case cases[] = {
        { "Backspace", VK_BACK, false, false, 8 },
        { "Tab", VK_TAB, false, false, 9 },
        { "Enter", VK_RETURN, false, false, 13 },
        { "Escape", VK_ESCAPE, false, false, 27 },
        { "Ctrl+A", 'A', true, false, 1 },
        { "Ctrl+Z", 'Z', true, false, 26 },
        { "a plain letter", 'K', false, false, 'k' },
        { "Ctrl+K after a plain K", 'K', true, false, 11 },
        { "Ctrl+Alt+A types nothing", 'A', true, true, 0 },
    };
    // A host names the character a key types; with Control held it names none here.
    const auto press = [](int key, bool down, int character = 0) {
        plat::InputEvent event;
        event.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
        event.virtualKey = key;
        event.character = static_cast<char>(character);
        plat::InjectInput(event);
    };
    for (const Case& c : cases) {
        if (c.control)
            press(VK_CONTROL, true);
        if (c.alt)
            press(VK_MENU, true);
        // With Control held the event names no character, so the code must be worked out from the
        // key and the modifiers.
        press(c.key, true, c.control ? 0 : c.character);
        MSG msg;
        int typed = 0;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            EXPECT_NE(msg.message, 0x10Cu) << c.name << ": never an interim character";
            // Just the case's own key is translated here, so whatever arrives as WM_CHAR comes
            // from that key and not from a modifier.
            if (msg.message == WM_KEYDOWN && static_cast<int>(msg.wParam) == c.key)
                TranslateMessage(&msg);
            else if (msg.message == WM_CHAR)
                typed = static_cast<int>(msg.wParam);
        }
        EXPECT_EQ(typed, c.character) << c.name;
        // The modifiers are released after the key and the queue is emptied, so the next case
        // starts with no key held and no message left over.
        press(c.key, false);
        if (c.alt)
            press(VK_MENU, false);
        if (c.control)
            press(VK_CONTROL, false);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            TranslateMessage(&msg);
    }
    (void)hwnd;
}

TEST_F(MessageQueueTest, TimerIntervalsAreHeldBetweenTheMinimumAndTheMaximum)
{
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    Drain();
    // Times are counted from SetTimer: after notYet the timer must still be silent, and at due it
    // must fire. In each case the two are 1 ms apart.
    struct Case { const char* name; UINT elapse; std::uint32_t notYet; std::uint32_t due; };
    const Case cases[] = {
        { "zero is raised to the minimum", 0, USER_TIMER_MINIMUM - 1, USER_TIMER_MINIMUM },
        { "one is raised to the minimum", 1, USER_TIMER_MINIMUM - 1, USER_TIMER_MINIMUM },
        { "the minimum is kept", USER_TIMER_MINIMUM, USER_TIMER_MINIMUM - 1, USER_TIMER_MINIMUM },
        { "the maximum is kept", USER_TIMER_MAXIMUM, USER_TIMER_MAXIMUM - 1, USER_TIMER_MAXIMUM },
        { "2^31 is lowered to the maximum", 0x80000000u, USER_TIMER_MAXIMUM - 1, USER_TIMER_MAXIMUM },
        { "the largest interval is lowered to the maximum", 0xFFFFFFFFu, USER_TIMER_MAXIMUM - 1, USER_TIMER_MAXIMUM },
    };
    for (const Case& c : cases) {
        MSG msg;
        // Every case uses id 1 on the same window and kills it at the end, so no earlier interval
        // can answer for a later case.
        ASSERT_EQ(SetTimer(hwnd, 1, c.elapse, nullptr), 1u) << c.name;
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << c.name << ": due at once";
        plat::AdvanceClock(c.notYet);
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << c.name << ": due early";
        // Adds the one millisecond that was missing. The three cases at the maximum together carry
        // the 32-bit clock past its wrap, so due times must be compared with that in mind.
        plat::AdvanceClock(c.due - c.notYet);
        EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << c.name << ": not due on time";
        // After a timer is taken its next due time is a full interval away.
        EXPECT_FALSE(PeekMessageA(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << c.name << ": due again right after it was taken";
        KillTimer(hwnd, 1);
    }
}

// Starts the layer itself, because the time to quit is an option read at the start. The timer
// fires at 1000 and 2000 ms and the quit comes at 2500, before a third tick.
TEST(MessageQueueQuitAfter, ScriptedRunEndsWithQuitOnceTheTimeHasPassed)
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    options.quitAfterMs = 2500;
    ASSERT_TRUE(plat::Initialise(options));
    plat::SetClockSpinStep(0);
    const std::uint32_t start = plat::ClockNow();
    SetTimer(nullptr, 0, 1000, nullptr);
    std::vector<UINT> seen;
    MSG msg;
    // GetMessageA answers 0 for WM_QUIT and ends the loop; the size check ends it too if the quit
    // never comes.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0 && seen.size() < 10)
        seen.push_back(msg.message);
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 0u);
    EXPECT_EQ(seen, (std::vector<UINT> { WM_TIMER, WM_TIMER }));
    // The virtual clock jumps to each due time, so it stands at exactly 2500 ms when the quit is
    // delivered.
    EXPECT_EQ(plat::ClockNow() - start, 2500u);
    plat::Shutdown();
    // Starts the layer again without a time to quit, so that tests running later in the same
    // process are not cut short.
    options.quitAfterMs = 0;
    ASSERT_TRUE(plat::Initialise(options));
}

// MsgWaitForMultipleObjects waits on the queue alone: a message already waiting answers at once
// and stays queued; otherwise a timer or the timeout ends the wait, whichever comes first, the
// virtual clock moving straight there, also across the wrap. A wait on objects is refused.
TEST_F(MessageQueueTest, MsgWaitEndsAtTheFirstMessageOrAtItsTimeout)
{
    struct Case {
        const char* name;
        bool post;
        UINT timer;
        DWORD timeout;
        DWORD result;
        // How far the virtual clock must have moved when the wait returns, in milliseconds.
        std::uint32_t moved;
    };
    const Case cases[] = {
        { "a posted message answers at once", true, 0, 500, WAIT_OBJECT_0, 0 },
        { "nothing queued: the timeout passes", false, 0, 500, WAIT_TIMEOUT, 500 },
        { "a timer due before the timeout", false, 200, 500, WAIT_OBJECT_0, 200 },
        { "a timer due after the timeout", false, 800, 500, WAIT_TIMEOUT, 500 },
        { "no time to wait", false, 0, 0, WAIT_TIMEOUT, 0 },
    };
    for (const Case& c : cases) {
        // 256 ms before the 32-bit clock wraps, so a wait of 500 ms ends beyond the wrap, at 244.
        // The timer at 200 ms falls before it.
        plat::SetClock(0xFFFFFF00u);
        const UINT_PTR timer = c.timer != 0 ? SetTimer(nullptr, 0, c.timer, nullptr) : 0;
        if (c.post) {
            ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0));
        }
        const std::uint32_t before = plat::ClockNow();
        EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, c.timeout, QS_ALLINPUT), c.result) << c.name;
        // Unsigned subtraction stays right across the wrap: 244 - 0xFFFFFF00 is 500 in 32 bits.
        EXPECT_EQ(plat::ClockNow() - before, c.moved) << c.name;
        MSG msg;
        // The wait reports a message without taking it, so it must still be here. Taking it also
        // empties the queue for the next case.
        EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) != FALSE, c.result == WAIT_OBJECT_0) << c.name << ": the message stays queued";
        if (timer != 0)
            KillTimer(nullptr, timer);
    }
    // The handle names no real object; a count of one is enough to have the call refused.
    HANDLE object = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(4));
    // Cleared first so that the error code read below must come from the refused call.
    SetLastError(0);
    EXPECT_EQ(MsgWaitForMultipleObjects(1, &object, FALSE, 0, QS_ALLINPUT), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

namespace {

// A back end whose host input arrives during WaitForInput and stays with the host until PollInput
// collects it, as a windowing library's event queue does. After many waits it posts a marker, so
// a queue that never collects the input ends the test instead of blocking it.
class HostQueueBackend final : public plat::Backend {
public:
    void Present(const plat::Surface8&, const RGBQUAD (&)[256], const RECT&) override { }
    void PollInput(std::vector<plat::InputEvent>& events) override
    {
        // Gives out the key once for each arrival; clearing the flag keeps a second poll from
        // repeating it.
        if (!m_Arrived)
            return;
        m_Arrived = false;
        plat::InputEvent key;
        key.kind = plat::InputEvent::Kind::KeyDown;
        key.virtualKey = 'K';
        key.character = 'k';
        events.push_back(key);
    }
    bool WaitForInput(DWORD) override
    {
        // The key arrives in the first wait but is not handed over here, so the core has to poll
        // again after waiting. A core that only waits reaches the fiftieth call and gets the
        // marker message instead.
        ++m_Waits;
        if (m_Waits == 1)
            m_Arrived = true;
        else if (m_Waits == 50)
            PostMessageA(nullptr, WM_USER + 99, 0, 0);
        return true;
    }
    void Wake() override { }

private:
    int m_Waits = 0;
    bool m_Arrived = false;
};

// Registered under a name during static initialisation; the test then asks for it through
// options.backend.
const plat::BackendRegistration s_HostQueueRegistration {
    "test-host-queue", -100, [] { return true; }, [](const plat::Options&) -> std::unique_ptr<plat::Backend> { return std::make_unique<HostQueueBackend>(); }
};

}

TEST(MessageQueueBackendWait, GetMessageCollectsInputTheBackEndLeftForPollInput)
{
    plat::Options options;
    options.backend = "test-host-queue";
    options.clock = plat::ClockKind::Virtual;
    ASSERT_TRUE(plat::Initialise(options));
    plat::SetClockSpinStep(0);
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "ZqHostQueue";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND hwnd = CreateWindowExA(0, "ZqHostQueue", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ASSERT_EQ(GetFocus(), hwnd);
    // Without this a pending WM_PAINT would answer GetMessageA, and the wait under test would not
    // take place.
    ValidateRect(hwnd, nullptr);

    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    // If the input had never been collected, the marker message would stand here instead of the
    // key.
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('K'));
    EXPECT_EQ(msg.hwnd, hwnd);

    // The back end is chosen when the layer starts, so going back to the headless one takes a
    // shutdown and a new start.
    plat::Shutdown();
    options.backend = "headless";
    ASSERT_TRUE(plat::Initialise(options));
}

namespace {

// A back end holding one mouse move and one key press for the core to collect.
class HeldInputBackend final : public plat::Backend {
public:
    void Present(const plat::Surface8&, const RGBQUAD (&)[256], const RECT&) override { }
    void PollInput(std::vector<plat::InputEvent>& events) override
    {
        // Counted before the early return, so polls that hand over nothing are seen as well.
        ++polls;
        if (m_Given)
            return;
        m_Given = true;
        plat::InputEvent move;
        move.kind = plat::InputEvent::Kind::MouseMove;
        move.point = POINT { 5, 5 };
        events.push_back(move);
        plat::InputEvent key;
        key.kind = plat::InputEvent::Kind::KeyDown;
        key.virtualKey = 'H';
        events.push_back(key);
    }
    bool WaitForInput(DWORD) override { return false; }
    void Wake() override { }

    // Static because the layer makes the back end through the registered factory, and the test
    // never holds the object.
    static inline int polls = 0;

private:
    bool m_Given = false;
};

const plat::BackendRegistration s_HeldInputRegistration {
    "test-held-input", -100, [] { return true; }, [](const plat::Options&) -> std::unique_ptr<plat::Backend> { return std::make_unique<HeldInputBackend>(); }
};

}

TEST(MessageQueueHostInput, CollectingHostInputRoutesNothingAndSendsNothing)
{
    zqtest::RestartLayer("test-held-input");
    WNDCLASSA wc {};
    wc.lpfnWndProc = zqtest::RecordingProc;
    wc.lpszClassName = "ZqHeldInput";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND hwnd = CreateWindowExA(0, "ZqHeldInput", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(GetFocus(), hwnd);
    // Leaves no paint pending, so the messages taken later are the input alone.
    ValidateRect(hwnd, nullptr);
    // Creating the window already sent it messages; recording starts afresh here and then covers
    // everything it hears.
    zqtest::g_Received.clear();
    zqtest::g_RecordEverything = true;
    HeldInputBackend::polls = 0;

    // Another thread (the audio callback reading the clock) collects nothing.
    std::thread([] { plat::CollectHostInput(); }).join();
    EXPECT_EQ(HeldInputBackend::polls, 0);
    EXPECT_FALSE(plat::HasPendingInput());

    // The same call on the layer's own thread does poll. The events go into a pending list, and
    // the window hears nothing yet.
    plat::CollectHostInput();
    EXPECT_EQ(HeldInputBackend::polls, 1);
    EXPECT_TRUE(plat::HasPendingInput());
    EXPECT_TRUE(zqtest::g_Received.empty()) << "no hit test, cursor or other message while collecting";
    // GetAsyncKeyState sets the top bit of its result for a key held down, which makes it
    // negative; 0 or more means the key is up.
    EXPECT_GE(GetAsyncKeyState('H'), 0) << "collected input is not routed yet";

    MSG msg;
    // Taking messages is what routes the collected events, in the order the back end gave them:
    // the move, then the key.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_MOUSEMOVE);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_EQ(msg.wParam, static_cast<WPARAM>('H'));

    // The recording flag is shared between tests and must be off again before the layer restarts
    // with its usual back end.
    zqtest::g_RecordEverything = false;
    zqtest::RestartLayer();
}

namespace {

// Posts one message from another thread after a real-time delay unless the test is done by then,
// so a GetMessage that would wait for ever returns that message and the test fails instead of
// hanging. On the virtual clock a wait that works returns at once: the delay is long enough that
// only a stall, never a slow machine, sets it off.
class Watchdog {
public:
    static constexpr UINT Message = WM_USER + 99;

    // A GetMessageA that filters by window would not accept a thread message, so the test passes
    // that same window as the target.
    explicit Watchdog(HWND to = nullptr)
        : m_Thread([this, to] {
            std::unique_lock lock(m_Mutex);
            // Answers false only if the time runs out with m_Finished still unset. The predicate
            // also covers a test that ends before this thread begins to wait.
            if (!m_Done.wait_for(lock, std::chrono::seconds(30), [this] { return m_Finished; }))
                PostMessageA(to, Message, 0, 0);
        })
    {
    }
    ~Watchdog()
    {
        {
            // The flag is set under the lock, so the change cannot slip in between the thread's
            // check and its going to sleep, where the notification would be lost.
            std::lock_guard lock(m_Mutex);
            m_Finished = true;
        }
        m_Done.notify_all();
        // The thread uses this object's members, so it must have ended before they are destroyed.
        m_Thread.join();
    }
    // The thread's lambda holds this object's address, which a copy would not carry over.
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex m_Mutex;
    std::condition_variable m_Done;
    bool m_Finished = false;
    // Declared last because members are built in order of declaration: the thread starts at once
    // and needs the mutex, the condition and the flag to exist already.
    std::thread m_Thread;
};

LRESULT CALLBACK TimerOnDestroyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Uses the message number as the timer's id, so the two messages leave two separate timers.
    // WM_NCDESTROY is the last message a window gets, later than any clean-up done at WM_DESTROY.
    if (message == WM_DESTROY || message == WM_NCDESTROY)
        SetTimer(hwnd, message, 10, nullptr);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}

TEST_F(MessageQueueTest, TimersSetWhileTheWindowIsDestroyedDieWithIt)
{
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqTimerOnDestroy", TimerOnDestroyProc), 0);
    const HWND hwnd = CreateWindowExA(0, "ZqTimerOnDestroy", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    Drain();
    ASSERT_TRUE(DestroyWindow(hwnd));
    // Due after 1000 ms, while the timers set during the destruction would be due after 10, so
    // they would come first if they had survived.
    ASSERT_NE(SetTimer(nullptr, 0, 1000, CountingTimerProc), 0u);

    // The virtual clock must move on to the live timer, not stop at the dead window's.
    Watchdog watchdog;
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER)) << "GetMessage stalled on the destroyed window's timer";
    // A timer without a window gives a null handle, which shows that the message came from the
    // live one.
    EXPECT_EQ(msg.hwnd, nullptr);
}

TEST_F(MessageQueueTest, GetMessageForOneWindowWaitsPastAnotherWindowsDueTimer)
{
    const HWND timed = TopLevel(0, 0, 10, 10);
    const HWND waiting = TopLevel(20, 0, 10, 10);
    Drain();
    ASSERT_NE(SetTimer(timed, 1, 10, nullptr), 0u);
    // Makes the first window's timer due before the wait begins, and nothing in the test ever
    // takes it.
    plat::AdvanceClock(20);
    ASSERT_NE(SetTimer(waiting, 2, 1000, nullptr), 0u);

    // The other window's timer is due but not for this call: the virtual clock moves on to the
    // waiting window's own timer.
    Watchdog watchdog(waiting);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, waiting, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER)) << "GetMessage stalled on a timer it cannot take";
    // The watchdog posts to this same window, so it is the message check above, not this one, that
    // tells a stall from a timer.
    EXPECT_EQ(msg.hwnd, waiting);
}

namespace {

// The calling thread's wake-ups (the times it blocked and was woken: its voluntary context
// switches) and the CPU time it used, in milliseconds.
struct ThreadUse {
    long wakeups = 0;
    double cpuMs = 0;
};

// Both figures are running totals for the calling thread, so a test measures before and after and
// subtracts.
ThreadUse MeasureThisThread()
{
    ThreadUse use;
    // Linux gives the calling thread's own status here. The line for involuntary switches starts
    // with another word and is passed over, and std::stol skips the blank before the number.
    std::ifstream status("/proc/thread-self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("voluntary_ctxt_switches:"))
            use.wakeups = std::stol(line.substr(line.find(':') + 1));
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    // Seconds and nanoseconds are joined into milliseconds: 1 s and 500000000 ns make 1500.
    use.cpuMs = static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
    return use;
}

// A back end without host input that counts what it is shown.
class CountingBackend final : public plat::Backend {
public:
    static inline int s_Presents = 0;

    void Present(const plat::Surface8&, const RGBQUAD (&)[256], const RECT&) override { ++s_Presents; }
    void PollInput(std::vector<plat::InputEvent>&) override { }
    // There is no host input to wait for, so an idle loop on this back end is woken by posts and
    // due times alone.
    bool WaitForInput(DWORD) override { return false; }
    void Wake() override { }
};

const plat::BackendRegistration s_CountingRegistration {
    "test-counting", -100, [] { return true; }, [](const plat::Options&) -> std::unique_ptr<plat::Backend> { return std::make_unique<CountingBackend>(); }
};

}

// With nothing due, GetMessage on the real clock sleeps until its next timer: over two seconds of
// a 250 ms timer the thread wakes about once a timer and uses next to no CPU time, and the timers
// still come on time.
TEST(MessageQueueIdle, AnIdleLoopOnTheRealClockWakesOnlyForItsTimers)
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Real;
    ASSERT_TRUE(plat::Initialise(options));
    ASSERT_NE(SetTimer(nullptr, 0, 250, nullptr), 0u);
    const ThreadUse before = MeasureThisThread();
    const auto start = std::chrono::steady_clock::now();
    // Eight timers of 250 ms make two seconds, long enough for a busy loop to show in the CPU
    // time.
    constexpr long Timers = 8;
    long timers = 0;
    MSG msg;
    while (timers < Timers && GetMessageA(&msg, nullptr, 0, 0) > 0)
        if (msg.message == WM_TIMER)
            ++timers;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const ThreadUse after = MeasureThisThread();
    EXPECT_EQ(timers, Timers);
    // Allows the eight timers to come up to 20 ms early in total, so at least 1980 ms must pass.
    EXPECT_GE(elapsed, Timers * 250 - 20);
    // Two wake-ups per timer and two to spare make 18; a loop that polled every few milliseconds
    // would go far beyond that.
    EXPECT_LE(after.wakeups - before.wakeups, 2 * Timers + 2) << "woken between its timers";
    EXPECT_LT(after.cpuMs - before.cpuMs, 100.0) << "busy while idle";
}

// On the real clock a loop that waits for the queue with a timeout sleeps: twenty waits of 20 ms
// last their time and the thread wakes about once a wait, using next to no CPU time.
TEST(MessageQueueIdle, TimedQueueWaitsOnTheRealClockSleepThroughTheirTime)
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Real;
    ASSERT_TRUE(plat::Initialise(options));
    constexpr long Waits = 20;
    constexpr DWORD WaitMs = 20;
    const ThreadUse before = MeasureThisThread();
    const DWORD start = timeGetTime();
    // Nothing is posted and no timer is set, so each wait must run to its timeout.
    for (long wait = 0; wait < Waits; ++wait)
        ASSERT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, WaitMs, QS_ALLINPUT), WAIT_TIMEOUT);
    const DWORD elapsed = timeGetTime() - start;
    const ThreadUse after = MeasureThisThread();
    // Twenty waits of 20 ms take at least 400 ms, so a wait that returned early would show here.
    // The wake-ups may number up to 42.
    EXPECT_GE(elapsed, Waits * WaitMs);
    EXPECT_LE(after.wakeups - before.wakeups, 2 * Waits + 2) << "woken between its deadlines";
    EXPECT_LT(after.cpuMs - before.cpuMs, 100.0) << "busy while it waited";
}

// A shown caret blinks while the program idles: the wait ends at each blink, which shows.
TEST(MessageQueueIdle, ACaretBlinksWhileTheProgramIdlesOnTheRealClock)
{
    plat::Options options;
    options.backend = "test-counting";
    options.clock = plat::ClockKind::Real;
    ASSERT_TRUE(plat::Initialise(options));
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqIdleCaret", DefWindowProcA), 0);
    const HWND hwnd = CreateWindowExA(0, "ZqIdleCaret", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    MSG msg;
    // Clears away the messages and the paint of the new window, so nothing but the poster's
    // message can end the wait below.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    ASSERT_TRUE(CreateCaret(hwnd, nullptr, 2, 10));
    ASSERT_TRUE(SetCaretBlinkTime(100));
    ASSERT_TRUE(ShowCaret(hwnd));
    // Reset after the caret is shown, so the count covers what is presented while the loop waits.
    CountingBackend::s_Presents = 0;
    // GetMessageA does not return for a blink, so a message is needed to end it. In 450 ms a caret
    // that changes every 100 ms does so about four times, and three are enough.
    std::thread poster([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(450));
        PostMessageA(nullptr, WM_USER + 7, 0, 0);
    });
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    poster.join();
    EXPECT_EQ(msg.message, WM_USER + 7u);
    EXPECT_GE(CountingBackend::s_Presents, 3) << "the caret went on and off while the loop waited";
    DestroyCaret();
}

// WaitMessage waits for what reaches the queue after the caller's last look at it, as Win32's
// does: a loop that takes only some messages (a drag that takes the mouse alone) is not woken
// again and again by the others, which would spin it for as long as the button is held. A timer
// falling due later, or a post after the look, ends the wait.
TEST_F(MessageQueueTest, WaitMessageWaitsForWhatCameAfterTheLastLook)
{
    const HWND window = TopLevel(0, 0, 10, 10);
    Drain();
    ASSERT_TRUE(PostMessageA(window, WM_APP, 0, 0));
    ASSERT_NE(SetTimer(window, 1, 10, nullptr), 0u);
    plat::AdvanceClock(20);
    InvalidateRect(window, nullptr, FALSE);
    MSG msg;
    // The look sees the post, the due timer and the paint, and takes none of them.
    ASSERT_FALSE(PeekMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    // Set after the look, so this is the one thing WaitMessage may wake for. The first timer is
    // already due and must not end the wait.
    ASSERT_NE(SetTimer(window, 2, 500, nullptr), 0u);
    const std::uint32_t looked = plat::ClockNow();
    {
        // The inner block ends the watchdog before the second half, so its message cannot turn up
        // there.
        Watchdog watchdog(window);
        EXPECT_TRUE(WaitMessage());
    }
    EXPECT_GE(plat::ClockNow() - looked, 500u) << "it waited past what it had seen, for the new timer";

    // A second look marks the newly due timer as seen, so what ends the next wait must be the post
    // that follows.
    ASSERT_FALSE(PeekMessageA(&msg, window, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    ASSERT_TRUE(PostMessageA(window, WM_APP + 1, 0, 0));
    const std::uint32_t posted = plat::ClockNow();
    EXPECT_TRUE(WaitMessage());
    // The virtual clock has not moved, so the wait did not run on to another timer.
    EXPECT_EQ(plat::ClockNow(), posted) << "a post after the look ends the wait at once";
    // The first post went through two looks and two waits and is still there to be taken.
    ASSERT_TRUE(PeekMessageA(&msg, window, WM_APP, WM_APP, PM_REMOVE)) << "what was seen stays queued";
}
