// The frame window procedure: the click filters, key routing, hit testing, closing and the quit
// page, the Alt+F4 latch, the engine's posted messages, the print and copy commands, the
// close-box loop and the outline drag, and handlers that close their own page meanwhile.
#include "tests/support/FrameTestSupport.h"

#include "engine/ZQCIdleScheduler.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/user/WindowInput.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Multimedia.h"
#include "shell/WindowActivation.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>

namespace zqtest {
namespace {

using Events = std::vector<std::string>;

constexpr LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

struct TimedMessage {
    UINT message;
    DWORD time;
    WPARAM wParam { 0 };
};

struct MouseCase {
    const char* name;
    std::function<void(ZQCEngine&, ProbePage&)> setup;
    std::vector<TimedMessage> messages;
    Events expected;
};

using FrameMouse = FrameTest;

TEST_F(FrameMouse, ClicksPassOrDropByTheFiltersAndFlags)
{
    const DWORD t = 100000;
    const auto busyFrom = [](DWORD start, DWORD end) {
        return [=](ZQCEngine& engine, ProbePage&) {
            engine.Refresh().SetSuspendTime(start);
            engine.Refresh().SetResumeTime(end);
        };
    };
    const MouseCase cases[] = {
        { "a double click gives press, release, double click and no second release", nullptr,
            { { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t }, { WM_LBUTTONDBLCLK, t }, { WM_LBUTTONUP, t } },
            { "page down 5,6", "page up 5,6", "page dblclk 5,6" } },
        { "a click queued while a page was built is dropped, release too", busyFrom(t - 500, t + 500),
            { { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t } }, {} },
        { "the release of such a click still reaches a page holding the capture",
            [&](ZQCEngine& engine, ProbePage& page) {
                busyFrom(t - 500, t + 500)(engine, page);
                engine.SetCaptureObject(&page);
            },
            { { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t } }, { "page up 5,6" } },
        { "a click made before a busy period that has ended passes", busyFrom(t + 100, t + 500),
            { { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t + 600 } }, { "page down 5,6", "page up 5,6" } },
        { "the release after a restore is swallowed, the next click passes",
            [](ZQCEngine& engine, ProbePage&) { SendMessageA(engine.GetMainWindow(), WM_SYSCOMMAND, SC_RESTORE, 0); },
            { { WM_LBUTTONUP, t }, { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t } }, { "page down 5,6", "page up 5,6" } },
        { "a non-client double click swallows the release after it", nullptr,
            { { WM_NCLBUTTONDBLCLK, t, HTCAPTION }, { WM_LBUTTONUP, t } }, {} },
        { "a busy engine drops clicks and moves", [](ZQCEngine& engine, ProbePage&) { engine.SuspendRefresh(); },
            { { WM_LBUTTONDOWN, t }, { WM_MOUSEMOVE, t }, { WM_LBUTTONUP, t } }, {} },
        { "the modal state ignores clicks and moves", [](ZQCEngine& engine, ProbePage&) { engine.BeginModalState(); },
            { { WM_LBUTTONDOWN, t }, { WM_MOUSEMOVE, t }, { WM_LBUTTONUP, t } }, {} },
        { "moves are ignored while another application is active",
            [](ZQCEngine& engine, ProbePage&) { engine.Idle().SetApplicationActive(false); },
            { { WM_MOUSEMOVE, t }, { WM_LBUTTONDOWN, t } }, { "page down 5,6" } },
        { "the click that brings the program back is dropped, press and release",
            [](ZQCEngine& engine, ProbePage&) {
                SendMessageA(engine.GetMainWindow(), WM_ACTIVATEAPP, FALSE, 0);
                SendMessageA(engine.GetMainWindow(), WM_ACTIVATEAPP, TRUE, 0);
            },
            { { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t }, { WM_LBUTTONDOWN, t }, { WM_LBUTTONUP, t } },
            { "page down 5,6", "page up 5,6" } },
    };
    for (const MouseCase& c : cases) {
        // Each case starts from a fresh engine: the filters' flags belong to it.
        delete m_Engine;
        m_Engine = new ZQCEngine;
        m_Engine->SetMainWindow(m_Frame);
        ProbePage* page = AddPage("page", m_Frame);
        if (c.setup)
            c.setup(*m_Engine, *page);
        g_FrameEvents.clear();
        for (const TimedMessage& m : c.messages) {
            plat::SetClock(m.time);
            Deliver(m_Frame, m.message, m.wParam, At(5, 6));
        }
        EXPECT_EQ(g_FrameEvents, c.expected) << c.name;
        plat::SetClock(t);
    }
}

TEST_F(FrameMouse, APressRecordsThePointAndMakesThePageCurrentAndFocused)
{
    ProbePage* frame = AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child");
    m_Engine->SetCurrentPage(frame);
    // The press's window is active with no window holding the keyboard, as after it was shown again.
    SetActiveWindow(child->GetHwnd());
    SetFocus(nullptr);
    Deliver(child->GetHwnd(), WM_LBUTTONDOWN, 0, At(-3, 7));
    EXPECT_EQ(m_Engine->GetLastMousePoint().m_X, -3) << "the point's words are signed";
    EXPECT_EQ(m_Engine->Pages().GetCurrentPage(), child);
    EXPECT_EQ(m_Engine->Pages().GetPreviousPage(), frame);
    EXPECT_EQ(m_Engine->GetFocusWindow(), child);
    EXPECT_EQ(GetFocus(), child->GetHwnd()) << "the focus page's window takes the keyboard";

    // A page whose panel refuses the point becomes current but not the focus.
    frame->m_AcceptsPoint = false;
    Deliver(m_Frame, WM_LBUTTONDOWN, 0, At(1, 1));
    EXPECT_EQ(m_Engine->Pages().GetCurrentPage(), frame);
    EXPECT_EQ(m_Engine->GetFocusWindow(), child);
    EXPECT_EQ(GetFocus(), child->GetHwnd()) << "the keyboard stays with the focus page";
}

// The zoom places its target under the last press: a left press, a left double click or a right
// press on a page window, in that window's client coordinates.
TEST_F(FrameMouse, PressesOfEitherButtonAndDoubleClicksRecordTheLastPressPoint)
{
    AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child");
    struct Case { const char* name; HWND window; UINT message; int x, y; };
    const Case cases[] = {
        { "a right press", child->GetHwnd(), WM_RBUTTONDOWN, 12, 13 },
        { "a left double click", m_Frame, WM_LBUTTONDBLCLK, 21, 22 },
        { "a left press", child->GetHwnd(), WM_LBUTTONDOWN, 31, 32 },
    };
    for (const Case& c : cases) {
        Deliver(c.window, c.message, 0, At(c.x, c.y));
        EXPECT_EQ(m_Engine->GetLastMousePoint(), ZQCPoint(c.x, c.y)) << c.name;
    }
}

TEST_F(FrameMouse, MovingToAnotherPageWindowTellsThePageLeft)
{
    AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child");
    Deliver(m_Frame, WM_MOUSEMOVE, 0, At(1, 2));
    Deliver(m_Frame, WM_MOUSEMOVE, 0, At(3, 4));
    Deliver(child->GetHwnd(), WM_MOUSEMOVE, 0, At(5, 6));
    EXPECT_EQ(g_FrameEvents, (Events { "frame move 1,2", "frame move 3,4", "frame leave", "child move 5,6" }));
}

// A handler may close the page it runs on; nothing of the page is used after it returns.
TEST_F(FrameMouse, HandlersThatCloseTheirOwnPageLeaveNothingBehind)
{
    const UINT messages[] = { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_MOUSEMOVE, WM_KEYDOWN, WM_CHAR };
    for (UINT message : messages) {
        ProbePage* page = AddChildPage("victim");
        HWND window = page->GetHwnd();
        m_Engine->SetFocusWindow(page);
        page->m_Hook = [this](ProbePage& self) { (void)m_Engine->RemoveOpenPage(&self); };
        const LPARAM lParam = message == WM_KEYDOWN || message == WM_CHAR ? 0x41 : At(1, 1);
        SendMessageA(window, message, message == WM_KEYDOWN || message == WM_CHAR ? 0x41 : 0, lParam);
        EXPECT_EQ(FindPageOfWindow(window), nullptr) << message;
        EXPECT_EQ(m_Engine->GetFocusWindow(), nullptr) << message;
        SendMessageA(window, WM_LBUTTONUP, 0, At(1, 1));
    }
}

// Frame windows whose focus messages run a test's hook first; a hostile one closes a page or
// destroys a window.
class FrameFocusHooks : public FrameTest {
protected:
    WNDPROC WindowProcedure() override { return HookedProcedure; }
    void TearDown() override
    {
        s_OnFocus = nullptr;
        FrameTest::TearDown();
    }

    static LRESULT CALLBACK HookedProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if ((message == WM_SETFOCUS || message == WM_KILLFOCUS) && s_OnFocus)
            s_OnFocus(window, message);
        return IsWindow(window) ? FrameWndProc(window, message, wParam, lParam) : 0;
    }

    static inline std::function<void(HWND, UINT)> s_OnFocus;
};

// A press or a click activation hands the keyboard to the pressed page's window; the focus
// messages that sends may close that page or destroy its window, and nothing of it is used after.
TEST_F(FrameFocusHooks, FocusMessagesThatCloseThePressedPageLeaveNothingBehind)
{
    struct Case {
        const char* name;
        bool activation;
        UINT message;
        bool destroy;
    };
    const Case cases[] = {
        { "press, the page closed as its window gains the keyboard", false, WM_SETFOCUS, false },
        { "press, the window destroyed as it gains the keyboard", false, WM_SETFOCUS, true },
        { "press, the page closed as the frame loses the keyboard", false, WM_KILLFOCUS, false },
        { "activation, the page closed as its window gains the keyboard", true, WM_SETFOCUS, false },
        { "activation, the window destroyed as it gains the keyboard", true, WM_SETFOCUS, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProbePage* page = AddChildPage("victim");
        const HWND window = page->GetHwnd();
        SetActiveWindow(c.message == WM_KILLFOCUS ? m_Frame : window);
        SetFocus(c.message == WM_KILLFOCUS ? m_Frame : nullptr);
        g_FrameEvents.clear();
        const HWND watched = c.message == WM_KILLFOCUS ? m_Frame : window;
        s_OnFocus = [&](HWND hooked, UINT message) {
            if (hooked != watched || message != c.message || FindPageOfWindow(window) == nullptr)
                return;
            EXPECT_TRUE(m_Engine->RemoveOpenPage(FindPageOfWindow(window)));
            if (c.destroy)
                DestroyWindow(window);
        };
        if (c.activation) {
            m_Engine->GetFrameInput().m_LastActivateState = WA_CLICKACTIVE;
            EXPECT_TRUE(HandleWindowActivation(window, 2, 1, reinterpret_cast<LPARAM>(m_Frame), true));
        } else {
            Deliver(window, WM_LBUTTONDOWN, 0, At(1, 1));
        }
        s_OnFocus = nullptr;
        EXPECT_EQ(FindPageOfWindow(window), nullptr);
        EXPECT_EQ(m_Engine->GetFocusWindow(), nullptr);
        EXPECT_TRUE(g_FrameEvents.empty()) << g_FrameEvents.front();
        EXPECT_EQ(IsWindow(window) != FALSE, !c.destroy);
    }
}

using FrameKeys = FrameTest;

struct KeyCase {
    const char* name;
    bool capture;
    std::vector<std::pair<UINT, WPARAM>> messages;
    Events expected;
};

TEST_F(FrameKeys, KeysGoToThePageOrTheCapturePage)
{
    const KeyCase cases[] = {
        { "a key goes to the page of the window", false, { { WM_KEYDOWN, 0x41 } }, { "page key 65" } },
        { "a letter or digit goes to the page even with a capture", true, { { WM_KEYDOWN, 0x41 } }, { "page key 65" } },
        { "other keys go to the capture page without their code", true, { { WM_KEYDOWN, VK_LEFT }, { WM_KEYDOWN, VK_F1 } },
            { "capture key 0", "capture key 0" } },
        { "characters go to the capture page", true, { { WM_CHAR, 'a' } }, { "capture key 97" } },
        { "a character after an interim character is marked, the one after that not", false,
            { { ZQCKeyMessage::kInterimCharacter, 0xB0A1 }, { WM_CHAR, 'a' }, { WM_CHAR, 'b' } },
            { "page key 45217", "page key 97 after-interim", "page key 98" } },
        { "key releases are not passed on", false, { { WM_KEYUP, 0x41 } }, {} },
    };
    for (const KeyCase& c : cases) {
        delete m_Engine;
        m_Engine = new ZQCEngine;
        m_Engine->SetMainWindow(m_Frame);
        AddPage("page", m_Frame);
        ProbePage* capture = AddChildPage("capture");
        if (c.capture)
            m_Engine->SetCaptureObject(capture);
        g_FrameEvents.clear();
        for (const auto& [message, wParam] : c.messages)
            EXPECT_EQ(SendMessageA(m_Frame, message, wParam, 0), 1) << c.name;
        EXPECT_EQ(g_FrameEvents, c.expected) << c.name;
    }
}

TEST_F(FrameKeys, AltF4OnAChildPageClosesTheFrameOnceAndIsThenLatched)
{
    AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child");
    HWND childWindow = child->GetHwnd();
    constexpr LPARAM altDown = LPARAM { 1 } << 29;
    // Without a quit page, SC_CLOSE to the frame window closes it: its page is removed.
    EXPECT_EQ(SendMessageA(childWindow, WM_SYSKEYDOWN, VK_F4, altDown), 0);
    EXPECT_EQ(FindPageOfWindow(m_Frame), nullptr);
    EXPECT_NE(FindPageOfWindow(childWindow), nullptr) << "the child page's own window did not close";

    AddPage("frame again", m_Frame);
    EXPECT_EQ(SendMessageA(childWindow, WM_SYSKEYDOWN, VK_F4, altDown), 1);
    EXPECT_EQ(SendMessageA(m_Frame, WM_SYSKEYDOWN, VK_F4, altDown), 1);
    EXPECT_NE(FindPageOfWindow(m_Frame), nullptr) << "a later Alt+F4 does nothing";
}

TEST_F(FrameKeys, AltF4OnTheFrameGoesThroughTheDefaultProcedure)
{
    AddPage("frame", m_Frame);
    EXPECT_EQ(SendMessageA(m_Frame, WM_SYSKEYDOWN, VK_F4, LPARAM { 1 } << 29), 0);
    EXPECT_EQ(FindPageOfWindow(m_Frame), nullptr);
    // F4 alone is no close.
    AddPage("frame again", m_Frame);
    SendMessageA(m_Frame, WM_SYSKEYDOWN, VK_F4, 0);
    EXPECT_NE(FindPageOfWindow(m_Frame), nullptr);
}

using FrameMessages = FrameTest;

TEST_F(FrameMessages, HitTestsOfChildPagesAreThePagesOwnCodes)
{
    ProbePage* frame = AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child", 20, 20);
    const struct {
        int pageCode;
        HWND window;
        LRESULT expected;
    } cases[] = {
        { 1, child->GetHwnd(), 1 },
        { 2, child->GetHwnd(), 2 },
        { 3, child->GetHwnd(), 3 },
        { 0, child->GetHwnd(), HTCLIENT }, // the system decides: the point is inside
        { 2, m_Frame, HTCLIENT },          // the frame window never asks its page
    };
    for (const auto& c : cases) {
        frame->m_Hit = child->m_Hit = c.pageCode;
        EXPECT_EQ(SendMessageA(c.window, WM_NCHITTEST, 0, At(30, 30)), c.expected) << c.pageCode;
    }
}

// Windows of a class with a white background, as the program's is. The frame window erases
// its own client area where no panel lies (all of it, for a page without contents); a pop-up
// page's window erases nothing, so what lies beneath shows where its panels do not, and closed
// over the frame it leaves nothing of itself there.
TEST_F(FrameMessages, OnlyTheFrameWindowErasesWhereNoPanelLies)
{
    constexpr const char* kWhiteClass = "ZqWhiteFrameProc";
    WNDCLASSA wc {};
    wc.lpfnWndProc = FrameWndProc;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kWhiteClass;
    ASSERT_NE(RegisterClassA(&wc), 0);
    const auto make = [&](int x, int y, int width, int height) {
        HWND window = CreateWindowExA(0, kWhiteClass, "", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr, nullptr, nullptr,
            CreateMainWindowObject().release());
        m_Windows.push_back(window);
        return window;
    };
    const auto indexAt = [](int x, int y) { return plat::GetScreen().Row(y)[x]; };
    const auto fill = [](HWND window, COLORREF colour) {
        HDC dc = GetDC(window);
        RECT client {};
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        ReleaseDC(window, dc);
    };

    HWND frame = make(0, 0, 300, 200);
    m_Engine->SetMainWindow(frame);
    ASSERT_NE(AddPage("frame", frame), nullptr);
    InvalidateRect(frame, nullptr, TRUE);
    Pump();
    const BYTE white = indexAt(150, 100);
    // What the frame's page shows stands in for its picture.
    fill(frame, RGB(255, 0, 0));
    const BYTE picture = indexAt(150, 100);
    ASSERT_NE(picture, white);

    HWND popup = make(100, 50, 120, 100);
    ProbePage* page = AddPage("popup", popup);
    ASSERT_NE(page, nullptr);
    Pump();
    EXPECT_EQ(indexAt(150, 100), picture) << "the pop-up's window erased nothing over the page beneath";

    // The pop-up draws over what lies beneath, and closes.
    fill(popup, RGB(0, 0, 255));
    ASSERT_NE(indexAt(150, 100), picture);
    EXPECT_TRUE(m_Engine->RemoveOpenPage(page));
    DestroyWindow(popup);
    Pump();
    EXPECT_EQ(indexAt(150, 100), white) << "the frame erased where the pop-up lay";
}

TEST_F(FrameMessages, CloseOfTheFrameDuringATransitionFiresButKeepsTheWindow)
{
    ProbePage* frame = AddPage("frame", m_Frame);
    frame->SetInTransition(true);
    EXPECT_EQ(SendMessageA(m_Frame, WM_CLOSE, 0, 0), 1);
    EXPECT_EQ(FindPageOfWindow(m_Frame), frame);
    EXPECT_FALSE(frame->IsInTransition());
    SendMessageA(m_Frame, WM_CLOSE, 0, 0);
    EXPECT_EQ(FindPageOfWindow(m_Frame), nullptr);
    EXPECT_TRUE(IsWindow(m_Frame)) << "the window goes with its page, not with WM_CLOSE";
}

TEST_F(FrameMessages, CloseWithoutAnEngineKeepsTheWindow)
{
    delete m_Engine;
    m_Engine = nullptr;
    ASSERT_EQ(GetEngine(), nullptr);
    EXPECT_EQ(SendMessageA(m_Frame, WM_CLOSE, 0, 0), 1);
    EXPECT_TRUE(IsWindow(m_Frame));
}

TEST_F(FrameMessages, UserMessagesStepOnlyTheEnginesSchedulerAndOpenOnlyOpenPages)
{
    int foreignScheduler = 0;
    // A foreign value is never called through.
    EXPECT_EQ(SendMessageA(m_Frame, WM_USER, 0, reinterpret_cast<LPARAM>(&foreignScheduler)), 1);
    EXPECT_EQ(SendMessageA(m_Frame, WM_USER, 0, reinterpret_cast<LPARAM>(m_Engine->GetScheduler())), 1);

    ProbePage* page = AddChildPage("child");
    PostMessageA(m_Frame, WM_LBUTTONDOWN, 0, At(1, 1));
    SendMessageA(m_Frame, WM_USER + 1, 0, reinterpret_cast<LPARAM>(page));
    EXPECT_EQ(g_FrameEvents, Events { "child open" });
    MSG left;
    EXPECT_FALSE(PeekMessageA(&left, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) << "queued clicks are discarded";

    EXPECT_TRUE(m_Engine->RemoveOpenPage(page));
    g_FrameEvents.clear();
    SendMessageA(m_Frame, WM_USER + 1, 0, reinterpret_cast<LPARAM>(page));
    EXPECT_TRUE(g_FrameEvents.empty()) << "a closed page is not opened";
}

TEST_F(FrameMessages, TimerIdsPastSixteenBitsReachNoEngineSlot)
{
    // Slot 0 is taken; a timer id whose low word names it is still no engine slot.
    struct Owner : ZQCEngineObject {
        void OnTimer(const ZQCMessageInfo&) override { ++m_Fired; }
        int m_Fired { 0 };
    } owner;
    std::int32_t slot = -1;
    ASSERT_TRUE(m_Engine->AddTimer(&owner, &slot, 10));
    ASSERT_EQ(slot, 0);
    SendMessageA(m_Frame, WM_TIMER, 0x10000, 0);
    EXPECT_EQ(owner.m_Fired, 0);
    SendMessageA(m_Frame, WM_TIMER, 0, 0);
    EXPECT_EQ(owner.m_Fired, 1);
    (void)m_Engine->KillTimer(slot);
}

class ModalRecorder : public ZQCEngineObject {
public:
    void OnTimer(const ZQCMessageInfo& message) override { m_LParams.push_back(message.m_LParam); }
    std::vector<LPARAM> m_LParams;
};

TEST_F(FrameMessages, WaveDoneCarriesItsWholeHeaderPointerAndLetsOneMouseMessageThrough)
{
    ModalRecorder modal;
    (void)m_Engine->SetModalObject(&modal);
    AddPage("frame", m_Frame);
    PostMessageA(m_Frame, WM_MOUSEMOVE, 0, At(1, 1));
    PostMessageA(m_Frame, WM_MOUSEMOVE, 0, At(2, 2));
    const LPARAM header = static_cast<LPARAM>(0x123456789ABCull);
    SendMessageA(m_Frame, MM_WOM_DONE, 0, header);
    EXPECT_EQ(modal.m_LParams, std::vector<LPARAM> { header });
    EXPECT_EQ(g_FrameEvents, Events { "frame move 1,1" });
    (void)m_Engine->ClearModalObject(&modal);
}

TEST_F(FrameMessages, PrintAndCopyActOnlyOnAnOpenFocusPage)
{
    ProbePage* page = AddChildPage("child");
    const auto commandLog = [this](UINT command) {
        plat::CaptureLog(true);
        SendMessageA(m_Frame, WM_COMMAND, command, 0);
        const std::vector<std::string> lines = plat::TakeCapturedLog();
        plat::CaptureLog(false);
        return lines.size();
    };
    // A probe page has no contents: composing it gives no picture, so neither command prints,
    // copies or reports anything, with or without a focus page.
    for (UINT command : { kPrintPageCommand, kCopyPageCommand }) {
        m_Engine->SetFocusWindow(nullptr);
        EXPECT_EQ(commandLog(command), 0u) << command << ": no focus page";
        m_Engine->SetFocusWindow(page);
        EXPECT_EQ(commandLog(command), 0u) << command << ": a focus page without contents";
        EXPECT_EQ(SendMessageA(m_Frame, WM_COMMAND, command, 0), 1) << command;
    }
    EXPECT_TRUE(m_Engine->RemoveOpenPage(page));
    EXPECT_EQ(commandLog(kPrintPageCommand), 0u) << "a closed focus page is not printed";
    EXPECT_EQ(SendMessageA(m_Frame, WM_COMMAND, kAboutCommand, 0), 1);
}

// The close box of a child page: the window closes when the button comes up on it again, also
// when the release of a quick click waits as a non-client message, queued before the loop took
// the capture; a capture taken away or a release the loop never sees ends the loop without
// closing.
TEST_F(FrameMessages, CloseBoxLoopEndsOnReleaseOrLostCapture)
{
    struct Case {
        const char* name;
        int hitOnRelease;
        bool stealCapture;
        bool nonClientRelease;
        bool closes;
    } cases[] = {
        { "released on the close box", 3, false, false, true },
        { "released elsewhere", 1, false, false, false },
        { "capture taken by another window", 3, true, false, false },
        { "a quick click's release on the close box", 3, false, true, true },
        { "a quick click's release elsewhere", 1, false, true, false },
    };
    for (const Case& c : cases) {
        ProbePage* page = AddChildPage("child", 40, 40);
        HWND window = page->GetHwnd();
        HWND thief = MakeWindow(WS_POPUP | WS_VISIBLE, 200, 150, 10, 10);
        m_Windows.push_back(thief);
        // The button is down, as the press on the close box left it.
        plat::InputEvent press;
        press.kind = plat::InputEvent::Kind::ButtonDown;
        press.point = POINT { 45, 45 };
        plat::InjectInput(press);
        Pump();
        ASSERT_TRUE(GetKeyState(VK_LBUTTON) & 0x8000) << c.name;
        page->m_Hit = c.hitOnRelease;
        if (c.stealCapture) {
            // A message dispatched inside the loop gives the capture to another window.
            page->m_Hook = [thief](ProbePage&) { SetCapture(thief); };
            PostMessageA(window, WM_KEYDOWN, 0x41, 0);
        } else if (c.nonClientRelease) {
            plat::QueueInputMessage(MSG { window, WM_NCLBUTTONUP, static_cast<WPARAM>(c.hitOnRelease), At(45, 45), plat::ClockNow(), POINT { 45, 45 } },
                plat::KeyStateChange { true, VK_LBUTTON, 0, 0 });
        } else {
            plat::InputEvent release = press;
            release.kind = plat::InputEvent::Kind::ButtonUp;
            plat::InjectInput(release);
        }
        EXPECT_EQ(SendMessageA(window, WM_NCLBUTTONDOWN, 3, At(45, 45)), 0) << c.name;
        EXPECT_EQ(FindPageOfWindow(window) == nullptr, c.closes) << c.name;
        EXPECT_NE(GetCapture(), window) << c.name;
        if (c.stealCapture)
            ReleaseCapture();
        page = static_cast<ProbePage*>(FindPageOfWindow(window));
        if (page != nullptr)
            page->m_Hook = nullptr;
        Pump();
    }
}

using FrameStore = FrameStoreTest;

TEST_F(FrameStore, SystemCloseGoesToTheQuitPageUnlessItShowsAlready)
{
    struct Case {
        const char* name;
        std::optional<std::int32_t> quitPage;
        bool closes;
    } cases[] = {
        { "no quit page: the window closes", std::nullopt, true },
        { "the quit page shows already: the window closes", 0, true },
        { "another quit page: it is shown and the window stays", 1, false },
    };
    for (const Case& c : cases) {
        delete m_Engine;
        m_Engine = new ZQCEngine;
        m_Engine->SetMainWindow(m_Frame);
        ASSERT_TRUE(LoadStore(c.quitPage)) << c.name;
        ASSERT_NE(AddStoredPage("frame", m_Frame, 0), nullptr) << c.name;
        MSG step;
        while (PeekMessageA(&step, nullptr, WM_USER, WM_USER, PM_REMOVE)) { }
        EXPECT_EQ(SendMessageA(m_Frame, WM_SYSCOMMAND, SC_CLOSE, 0), c.closes ? 0 : 1) << c.name;
        EXPECT_EQ(FindPageOfWindow(m_Frame) == nullptr, c.closes) << c.name;
        EXPECT_EQ(PeekMessageA(&step, m_Frame, WM_USER, WM_USER, PM_NOREMOVE) != FALSE, !c.closes)
            << c.name << ": the page change waits for its scheduler step";
    }

    // A pop-up's close box closes only the pop-up, whatever quit page the title names.
    delete m_Engine;
    m_Engine = new ZQCEngine;
    m_Engine->SetMainWindow(m_Frame);
    ASSERT_TRUE(LoadStore(1));
    ASSERT_NE(AddStoredPage("frame", m_Frame, 0), nullptr);
    HWND popup = MakeWindow(WS_POPUP | WS_VISIBLE, 10, 10, 80, 60);
    m_Windows.push_back(popup);
    ASSERT_NE(AddStoredPage("popup", popup, 1), nullptr);
    MSG step;
    while (PeekMessageA(&step, nullptr, WM_USER, WM_USER, PM_REMOVE)) { }
    SendMessageA(popup, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(FindPageOfWindow(popup), nullptr) << "the pop-up's page closed";
    EXPECT_NE(FindPageOfWindow(m_Frame), nullptr);
    EXPECT_FALSE(PeekMessageA(&step, m_Frame, WM_USER, WM_USER, PM_NOREMOVE)) << "no quit page was asked for";
}

// A close whose quit page cannot be read reports it once: the media that end afterwards, each
// flushing the scheduler, ask for that page no more.
TEST_F(FrameStore, AQuitPageThatCannotBeReadIsNotAskedForAgainWhenMediaEnd)
{
    constexpr std::int32_t kMissingQuitPage = 5;
    ASSERT_TRUE(LoadStore(kMissingQuitPage));
    ASSERT_NE(AddStoredPage("frame", m_Frame, 0), nullptr);
    Pump();
    const auto loggedLines = [this] {
        std::ifstream log(m_Folder.Host("error.log"));
        std::string line;
        int lines = 0;
        while (std::getline(log, line))
            ++lines;
        return lines;
    };
    const int before = loggedLines();
    EXPECT_EQ(SendMessageA(m_Frame, WM_SYSCOMMAND, SC_CLOSE, 0), 1);
    Pump();
    const int afterClose = loggedLines();
    ASSERT_GT(afterClose, before) << "the missing quit page is reported";
    for (int end = 0; end < 3; ++end) {
        m_Engine->NotifyScheduler(nullptr);
        Pump();
    }
    EXPECT_EQ(loggedLines(), afterClose) << "no later media end asks for the quit page again";
    EXPECT_NE(FindPageOfWindow(m_Frame), nullptr);
}

// An Alt+F4 refused while the frame's Close is greyed (a page printing) leaves later ones working.
TEST_F(FrameKeys, AnAltF4RefusedWhileCloseIsGreyedLeavesLaterOnesWorking)
{
    AddPage("frame", m_Frame);
    constexpr LPARAM altDown = LPARAM { 1 } << 29;
    const DWORD style = GetClassLongA(m_Frame, GCL_STYLE);
    SetClassLongA(m_Frame, GCL_STYLE, static_cast<LONG>(style | CS_NOCLOSE));
    SendMessageA(m_Frame, WM_SYSKEYDOWN, VK_F4, altDown);
    const bool stayed = FindPageOfWindow(m_Frame) != nullptr;
    SetClassLongA(m_Frame, GCL_STYLE, static_cast<LONG>(style));
    EXPECT_TRUE(stayed) << "refused while greyed";
    EXPECT_EQ(SendMessageA(m_Frame, WM_SYSKEYDOWN, VK_F4, altDown), 0);
    EXPECT_EQ(FindPageOfWindow(m_Frame), nullptr) << "Alt+F4 closes once Close is allowed again";
}

// Alt+F4 on another page window asks for no quit page while the frame's Close is greyed.
TEST_F(FrameStore, AnAltF4OnAnotherPageWindowAsksNoQuitPageWhileCloseIsGreyed)
{
    ASSERT_TRUE(LoadStore(1));
    ASSERT_NE(AddStoredPage("frame", m_Frame, 0), nullptr);
    ProbePage* child = AddChildPage("child");
    MSG step;
    while (PeekMessageA(&step, nullptr, WM_USER, WM_USER, PM_REMOVE)) { }
    const DWORD style = GetClassLongA(m_Frame, GCL_STYLE);
    SetClassLongA(m_Frame, GCL_STYLE, static_cast<LONG>(style | CS_NOCLOSE));
    SendMessageA(child->GetHwnd(), WM_SYSKEYDOWN, VK_F4, LPARAM { 1 } << 29);
    const bool asked = PeekMessageA(&step, m_Frame, WM_USER, WM_USER, PM_NOREMOVE) != FALSE;
    SetClassLongA(m_Frame, GCL_STYLE, static_cast<LONG>(style));
    EXPECT_FALSE(asked) << "no quit page while Close is greyed";
}

TEST_F(FrameStore, TrackingSizeIsThePageLessItsFrame)
{
    ASSERT_TRUE(LoadStore(std::nullopt));
    MINMAXINFO info {};
    EXPECT_EQ(SendMessageA(m_Frame, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info)), 1);
    // The layer's windows have no frame: the client area is the window.
    EXPECT_EQ(info.ptMaxTrackSize.x, 200 - 2);
    EXPECT_EQ(info.ptMaxTrackSize.y, 150 - 22);
    EXPECT_EQ(info.ptMaxSize.x, 198);

    ShowWindow(m_Frame, SW_SHOWMAXIMIZED);
    RECT rc {};
    GetWindowRect(m_Frame, &rc);
    EXPECT_EQ(rc.right - rc.left, 198) << "maximising takes the size the window asks for" << rc.left << " " << rc.top << " " << rc.right << " " << rc.bottom << " " << IsZoomed(m_Frame);
    EXPECT_EQ(rc.bottom - rc.top, 128);
}

// The outline drag follows the pointer and ends on the release. On a quick click the press and
// the release reach the queue before the press is handled, so the release waits as a non-client
// message, not as one of the captured window's: it ends the drag where it came up all the same,
// and the other messages queued meanwhile stay for the main loop.
TEST_F(FrameStore, CaptionDragOfAFramedTemplateMovesTheWindowByThePointerToAnyRelease)
{
    ASSERT_TRUE(LoadStore(std::nullopt));
    HWND window = MakeWindow(WS_POPUP | WS_VISIBLE, 40, 30, 80, 60);
    m_Windows.push_back(window);
    ASSERT_NE(AddStoredPage("child", window, 1), nullptr);
    Pump();

    plat::InputEvent event;
    event.kind = plat::InputEvent::Kind::ButtonDown;
    event.point = POINT { 50, 35 };
    plat::InjectInput(event);
    Pump();
    event.kind = plat::InputEvent::Kind::MouseMove;
    event.point = POINT { 60, 40 };
    plat::InjectInput(event);
    event.kind = plat::InputEvent::Kind::ButtonUp;
    event.point = POINT { 70, 45 };
    plat::InjectInput(event);
    EXPECT_EQ(SendMessageA(window, WM_NCLBUTTONDOWN, 2, At(50, 35)), 0);

    RECT rc {};
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.left, 60);
    EXPECT_EQ(rc.top, 40);
    EXPECT_EQ(rc.right - rc.left, 80) << "the size stays";
    EXPECT_NE(GetCapture(), window);

    // The press was taken, the button is down; its release waits behind it, hit tested on the
    // caption before anything held the capture.
    plat::ApplyKeyStateChange(plat::KeyStateChange { true, VK_LBUTTON, 0x80, 0 });
    plat::QueueInputMessage(MSG { window, WM_NCLBUTTONUP, 2, At(80, 50), plat::ClockNow(), POINT { 80, 50 } },
        plat::KeyStateChange { true, VK_LBUTTON, 0, 0 });
    PostMessageA(m_Frame, WM_APP, 0, 0);
    EXPECT_EQ(SendMessageA(window, WM_NCLBUTTONDOWN, 2, At(70, 45)), 0);
    GetWindowRect(window, &rc);
    EXPECT_EQ(rc.left, 70);
    EXPECT_EQ(rc.top, 45);
    EXPECT_NE(GetCapture(), window);
    EXPECT_GE(GetKeyState(VK_LBUTTON), 0) << "the button reads up";
    MSG other {};
    EXPECT_TRUE(PeekMessageA(&other, m_Frame, WM_APP, WM_APP, PM_REMOVE)) << "the message queued meanwhile still waits";
}

}
}
