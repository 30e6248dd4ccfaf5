// Host input turned into window messages: click routing with activation, capture, double clicks
// and key routing.
#include "tests/support/WindowTestSupport.h"

#include "platform/core/kernel/Clock.h"
#include "platform/core/user/WindowInput.h"

using zqtest::g_Received;
using zqtest::PlatformTest;
using zqtest::ReceivedOf;

using InputTest = PlatformTest;

namespace {

// Only kind and point are set here, and the other fields keep InputEvent's defaults. The point is
// in screen coordinates; the layer turns it into client coordinates for the window that gets the
// message.
plat::InputEvent Mouse(plat::InputEvent::Kind kind, int x, int y)
{
    plat::InputEvent event;
    event.kind = kind;
    event.point = POINT { x, y };
    return event;
}

// Both halves are only injected. They are routed when the test next pumps messages, so several
// clicks can wait and be routed in one batch.
void Click(int x, int y)
{
    plat::InjectInput(Mouse(plat::InputEvent::Kind::ButtonDown, x, y));
    plat::InjectInput(Mouse(plat::InputEvent::Kind::ButtonUp, x, y));
}

}

TEST_F(InputTest, ClickGoesToTheChildUnderItInClientCoordinatesAfterActivation)
{
    const HWND back = TopLevel(0, 0, 200, 200);
    // The window made last is the active one, which leaves back inactive and gives the click
    // something to activate.
    const HWND front = TopLevel(300, 0, 100, 100);
    const HWND child = Child(back, 1, 50, 40, 60, 60);
    ASSERT_EQ(GetActiveWindow(), front);
    Drain();
    // Creating the windows sent activation messages of its own; without this clear they would be
    // counted with those of the click.
    g_Received.clear();
    // The child starts at (50, 40) and is 60 wide and high, so (60, 45) falls inside it and
    // arrives as client point (10, 5).
    Click(60, 45);
    Drain();
    const auto got = ReceivedOf({ WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP });
    // Only a lower bound, because WM_MOUSEACTIVATE and WM_SETCURSOR may be recorded for the parent
    // as well as for the child.
    ASSERT_GE(got.size(), 5u);
    // The child asks its parent first in both the activation and the cursor question.
    EXPECT_EQ(got[0].message, WM_MOUSEACTIVATE);
    EXPECT_EQ(got[0].hwnd, child);
    EXPECT_EQ(GetActiveWindow(), back);
    const auto activate = ReceivedOf({ WM_ACTIVATE });
    // One message goes to the window losing activation and one to the window gaining it. The
    // gaining one comes second, hence index 1 below.
    ASSERT_EQ(activate.size(), 2u);
    EXPECT_EQ(activate[1].hwnd, back);
    EXPECT_EQ(LOWORD(activate[1].wParam), WA_CLICKACTIVE);
    const auto down = ReceivedOf({ WM_LBUTTONDOWN });
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].hwnd, child);
    EXPECT_EQ(GET_X_LPARAM(down[0].lParam), 10);
    EXPECT_EQ(GET_Y_LPARAM(down[0].lParam), 5);
    // The button flags describe the state after the change: the press carries MK_LBUTTON, and the
    // release, checked at the end, carries 0.
    EXPECT_EQ(down[0].wParam, MK_LBUTTON);
    // ReceivedOf keeps the order of arrival, so the first entry of the filtered list shows which
    // of the two messages came first.
    const auto setCursor = ReceivedOf({ WM_SETCURSOR, WM_LBUTTONDOWN });
    EXPECT_EQ(setCursor.front().message, WM_SETCURSOR) << "the cursor question comes before the button";
    EXPECT_EQ(ReceivedOf({ WM_LBUTTONUP }).at(0).wParam, 0u);
}

TEST_F(InputTest, ActivateAndEatSwallowsTheClick)
{
    const HWND back = TopLevel(0, 0, 100, 100);
    TopLevel(200, 0, 100, 100);
    Drain();
    // This answer to WM_MOUSEACTIVATE asks for the window to be activated but the mouse message to
    // be dropped. The two checks below cover one half each.
    zqtest::g_MouseActivateAnswer = MA_ACTIVATEANDEAT;
    g_Received.clear();
    plat::InjectInput(Mouse(plat::InputEvent::Kind::ButtonDown, 10, 10));
    Drain();
    EXPECT_EQ(GetActiveWindow(), back);
    EXPECT_TRUE(ReceivedOf({ WM_LBUTTONDOWN }).empty());
}

TEST_F(InputTest, CaptureTakesMouseMessagesWhereverThePointerIs)
{
    const HWND a = TopLevel(100, 100, 50, 50);
    // This window lies under the pointer position used below, so without the capture the move
    // would belong to it.
    TopLevel(0, 0, 50, 50);
    Drain();
    SetCapture(a);
    g_Received.clear();
    plat::InjectInput(Mouse(plat::InputEvent::Kind::MouseMove, 10, 20));
    Drain();
    const auto moves = ReceivedOf({ WM_MOUSEMOVE });
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].hwnd, a);
    // Client coordinates go negative outside the window: 10 - 100 = -90 and 20 - 100 = -80.
    // GET_X_LPARAM keeps the sign, where LOWORD would give 65446.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), -90);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), -80);
    // While the mouse is captured, no window is asked for a cursor.
    EXPECT_TRUE(ReceivedOf({ WM_SETCURSOR }).empty());
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleAndTimeAndPlace)
{
    // routedLate: the clicks wait unrouted while the program is busy and are routed in one batch.
    struct Case { const char* name; const char* className; std::uint32_t gapMs; int dx; int clicks; int expectedDouble; bool routedLate; };
    // A gap of 100 ms is within the double-click time and 600 ms is beyond it; 5 pixels is too
    // far. A double click uses up both of its presses, so three clicks give down, double, down,
    // and four give down, double, down, double.
    const Case cases[] = {
        { "quick second click", DoubleClickClass, 100, 0, 2, 1, false },
        { "class without CS_DBLCLKS", PlainClass, 100, 0, 2, 0, false },
        { "too slow", DoubleClickClass, 600, 0, 2, 0, false },
        { "too far", DoubleClickClass, 100, 5, 2, 0, false },
        { "third click is a plain press", DoubleClickClass, 100, 0, 3, 1, false },
        { "fourth click pairs again", DoubleClickClass, 100, 0, 4, 2, false },
        { "slow clicks routed late stay apart", DoubleClickClass, 600, 0, 2, 0, true },
        { "quick clicks routed late pair", DoubleClickClass, 100, 0, 2, 1, true },
    };
    for (const Case& c : cases) {
        const HWND hwnd = TopLevel(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, c.className);
        Drain();
        g_Received.clear();
        for (int i = 0; i < c.clicks; ++i) {
            // Odd-numbered clicks are shifted by dx, so with dx 5 the presses alternate between x
            // 10 and x 15.
            Click(10 + (i % 2) * c.dx, 10);
            // Without a drain here, all clicks are routed after the last clock step. The 600 ms
            // pair then stays apart only if each event keeps the time it was injected, not the
            // time it was routed.
            if (!c.routedLate)
                Drain();
            plat::AdvanceClock(c.gapMs);
        }
        Drain();
        const int doubles = static_cast<int>(ReceivedOf({ WM_LBUTTONDBLCLK }).size());
        const int downs = static_cast<int>(ReceivedOf({ WM_LBUTTONDOWN }).size());
        EXPECT_EQ(doubles, c.expectedDouble) << c.name;
        // A double click replaces the second WM_LBUTTONDOWN and does not follow it, so the two
        // counts must add up to the number of clicks.
        EXPECT_EQ(downs + doubles, c.clicks) << c.name;
        DestroyWindow(hwnd);
        // Far longer than the double-click time, so the last click of one case cannot pair with
        // the first click of the next, which lands on the same spot.
        plat::AdvanceClock(10000);
    }
}

TEST_F(InputTest, KeysGoToTheFocusWindowOrAsSystemKeysToTheActiveOne)
{
    const HWND top = TopLevel(0, 0, 100, 100);
    const HWND child = Child(top, 1, 0, 0, 10, 10);
    // Focus moves to the child while top stays the active window, so the two routes for keys lead
    // to different windows.
    SetFocus(child);
    Drain();
    g_Received.clear();
    plat::InputEvent key;
    key.kind = plat::InputEvent::Kind::KeyDown;
    key.virtualKey = VK_SHIFT;
    plat::InjectInput(key);
    Drain();
    // GetKeyState returns a signed short whose high bit means down, so a held key reads as
    // negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    key.kind = plat::InputEvent::Kind::KeyUp;
    plat::InjectInput(key);
    Drain();
    // With no focus window, the key goes to the active window and arrives as WM_SYSKEYDOWN, even
    // though Alt is not held.
    SetFocus(nullptr);
    key.kind = plat::InputEvent::Kind::KeyDown;
    key.virtualKey = VK_RETURN;
    plat::InjectInput(key);
    Drain();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    const auto keys = ReceivedOf({ WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN });
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].hwnd, child);
    EXPECT_EQ(keys[0].message, WM_KEYDOWN);
    EXPECT_EQ(keys[1].message, WM_KEYUP);
    EXPECT_EQ(keys[2].hwnd, top);
    EXPECT_EQ(keys[2].message, WM_SYSKEYDOWN);
}

TEST_F(InputTest, LosingAndRegainingTheHostFocusDeactivatesAndReactivates)
{
    const HWND hwnd = TopLevel(0, 0, 100, 100);
    Drain();
    g_Received.clear();
    plat::InputEvent event;
    event.kind = plat::InputEvent::Kind::AppFocusLost;
    plat::InjectInput(event);
    Drain();
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    event.kind = plat::InputEvent::Kind::AppFocusGained;
    plat::InjectInput(event);
    Drain();
    // Nothing in the test activates the window again, so the layer itself has to bring back the
    // window that was active when the host focus went.
    EXPECT_EQ(GetActiveWindow(), hwnd);
    const auto app = ReceivedOf({ WM_ACTIVATEAPP });
    // The record was cleared after the window was created, so these two are the loss and the
    // return alone.
    ASSERT_EQ(app.size(), 2u);
    EXPECT_EQ(app[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_EQ(app[1].wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(InputTest, QuitRequestClosesTheActiveWindow)
{
    const HWND hwnd = TopLevel(0, 0, 100, 100);
    Drain();
    plat::InputEvent event;
    event.kind = plat::InputEvent::Kind::QuitRequest;
    plat::InjectInput(event);
    Drain();
    // The request has to travel all the way to the window's destruction within one drain; a close
    // message that was merely sent would leave the window alive.
    EXPECT_FALSE(IsWindow(hwnd));
}

namespace {

// The character is what the key press types. It stays 0 for key releases and for keys that type
// nothing, such as Shift.
plat::InputEvent Key(plat::InputEvent::Kind kind, int virtualKey, char character = 0)
{
    plat::InputEvent event;
    event.kind = kind;
    event.virtualKey = virtualKey;
    event.character = character;
    return event;
}

// What GetKeyState answered while each message was handled.
struct KeyStateSeen {
    UINT message;
    bool shiftDown;
    bool leftButtonDown;
};
// Filled by KeyStateProc in the order messages are handled. The test clears it after creating its
// window.
std::vector<KeyStateSeen> s_KeyStatesSeen;

LRESULT CALLBACK KeyStateProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The state is sampled inside the handler because it moves on with the next message taken;
    // read after the drain, it would show only the final state.
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_KEYDOWN || message == WM_KEYUP)
        s_KeyStatesSeen.push_back(KeyStateSeen { message, GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_LBUTTON) < 0 });
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}

TEST_F(InputTest, KeyStateChangesAsEachMessageIsTakenNotWhenTheBatchIsRouted)
{
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqKeyState", KeyStateProc), 0);
    const HWND hwnd = CreateWindowExA(0, "ZqKeyState", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    // Keys go to the focus window, so without this the two Shift messages would not reach
    // KeyStateProc.
    ASSERT_EQ(GetFocus(), hwnd);
    Drain();
    s_KeyStatesSeen.clear();

    // Shift down, press, release and Shift up are all injected before any message is looked at, so
    // they are routed as one batch.
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyDown, VK_SHIFT));
    Click(10, 10);
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyUp, VK_SHIFT));
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0) << "a look with PM_NOREMOVE changes no key state";
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0) << "the whole batch has been routed: Shift is up again on the host";
    Drain();

    struct Expected { UINT message; bool shiftDown; bool leftButtonDown; };
    // Each change already shows while its own message is handled. Shift is down from its key-down
    // through the button release, and the button is down only for the press.
    const Expected expected[] = {
        { WM_KEYDOWN, true, false },
        { WM_LBUTTONDOWN, true, true },
        { WM_LBUTTONUP, true, false },
        { WM_KEYUP, false, false },
    };
    // Must stop the test on a mismatch, since the loop indexes both lists by the same counter.
    ASSERT_EQ(s_KeyStatesSeen.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(s_KeyStatesSeen[i].message, expected[i].message) << "message " << i;
        EXPECT_EQ(s_KeyStatesSeen[i].shiftDown, expected[i].shiftDown) << "Shift at message " << i;
        EXPECT_EQ(s_KeyStatesSeen[i].leftButtonDown, expected[i].leftButtonDown) << "left button at message " << i;
    }
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(InputTest, EachKeyDownTranslatesToTheCharacterTypedWithIt)
{
    TopLevel(0, 0, 100, 100);
    Drain();
    // The same virtual key is pressed twice with different characters, and both presses are queued
    // before the first is translated. A layer that remembered only the latest character would
    // produce 'A' twice.
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyDown, 'A', 'a'));
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyUp, 'A'));
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyDown, 'A', 'A'));
    std::vector<char> typed;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_CHAR)
            typed.push_back(static_cast<char>(msg.wParam));
        // Translating a key-down posts a WM_CHAR, which a later pass of this loop picks up.
        // Nothing is dispatched, as only the queue matters here.
        TranslateMessage(&msg);
    }
    EXPECT_EQ(typed, (std::vector<char> { 'a', 'A' }));
}

TEST_F(InputTest, KeyChangesWhoseMessagesAreLostStillTakeEffect)
{
    const HWND hwnd = TopLevel(0, 0, 100, 100);
    Drain();
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyDown, VK_SHIFT));
    Drain();
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);

    // The key-up is routed to the window, which goes before its message is taken.
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyUp, VK_SHIFT));
    MSG msg;
    // Looking without removing routes the key-up into the window's queue but does not take it, so
    // Shift still counts as down.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    ASSERT_EQ(msg.message, WM_KEYUP);
    // Destroying the window discards its queued key-up. The next peek finds no message, yet the
    // release must still reach the key state.
    DestroyWindow(hwnd);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);

    // With no window to take it, a click still presses and releases the button.
    Click(10, 10);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    // A whole click ends with the button up, just as it began, so a press alone is needed to show
    // that the state really changes.
    plat::InjectInput(Mouse(plat::InputEvent::Kind::ButtonDown, 10, 10));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(GetKeyState(VK_LBUTTON), 0);
}

namespace {

// A window that, on losing the focus, runs a loop of its own until Return is typed, as a box shown
// at that moment would, and notes what the loop saw.
struct FocusLossLoop {
    // Ends the loop as well as recording that Return reached it.
    bool sawReturn = false;
    // Sampled at the moment Return is taken, since the release waiting behind it would change the
    // answer.
    bool buttonDownDuringLoop = false;
    // Above 0 while the loop runs, so a WM_KILLFOCUS dispatched from inside it does not start a
    // second loop.
    int depth = 0;
};
FocusLossLoop s_FocusLossLoop;

LRESULT CALLBACK FocusLossLoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KILLFOCUS && s_FocusLossLoop.depth == 0) {
        ++s_FocusLossLoop.depth;
        MSG msg;
        // The limit counts empty looks too, so a Return that never arrives ends in a failed check
        // and not in a hang.
        for (int i = 0; i < 100 && !s_FocusLossLoop.sawReturn; ++i) {
            if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
                continue;
            if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN) {
                s_FocusLossLoop.sawReturn = true;
                s_FocusLossLoop.buttonDownDuringLoop = GetKeyState(VK_LBUTTON) < 0;
            }
            DispatchMessageA(&msg);
        }
        --s_FocusLossLoop.depth;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}

TEST_F(InputTest, ALoopRunWhileAClickActivatesGetsTheInputBehindTheClick)
{
    // The record is shared with the window procedure and outlives a test run, so a sawReturn left
    // over would end the loop before it began.
    s_FocusLossLoop = FocusLossLoop {};
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqFocusLossLoop", FocusLossLoopProc), 0);
    const HWND other = TopLevel(200, 0, 100, 100);
    // Made last, so it holds the focus and is the window that loses it when the press lands on the
    // other one.
    const HWND looping = CreateWindowExA(0, "ZqFocusLossLoop", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(GetFocus(), looping);
    Drain();
    g_Received.clear();

    // The press activates the other window, which takes the focus from the looping one while the
    // press is being routed; Return is typed with the button held.
    plat::InjectInput(Mouse(plat::InputEvent::Kind::ButtonDown, 250, 50));
    plat::InjectInput(Key(plat::InputEvent::Kind::KeyDown, VK_RETURN, '\r'));
    plat::InjectInput(Mouse(plat::InputEvent::Kind::ButtonUp, 250, 50));
    Drain();

    EXPECT_TRUE(s_FocusLossLoop.sawReturn) << "the loop got the key typed after the click";
    EXPECT_TRUE(s_FocusLossLoop.buttonDownDuringLoop) << "the interrupted click's press took effect before the key";
    EXPECT_EQ(GetActiveWindow(), other);
    // Exactly one: the press whose routing was interrupted by the inner loop must be neither lost
    // nor delivered again once that loop returns.
    EXPECT_EQ(ReceivedOf({ WM_LBUTTONDOWN }).size(), 1u) << "the click still reaches its window";
    EXPECT_EQ(ReceivedOf({ WM_LBUTTONUP }).size(), 1u);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0);
}
