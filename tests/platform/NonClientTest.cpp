// The frame and caption of captioned windows: the client area they leave and the places it has on
// the screen, what points over them hit, how they show in the active and inactive colours, and the
// caption's boxes as the mouse presses them.
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Menu.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zqtest::PlatformTest;
using zqtest::ReceivedOf;

// A frame window as the program makes its own: caption, system menu and minimise box, no
// sizing frame.
constexpr DWORD FrameStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

class NonClient : public PlatformTest {
protected:
    static void Mouse(plat::InputEvent::Kind kind, POINT at)
    {
        plat::InputEvent event;
        event.kind = kind;
        event.point = at;
        plat::InjectInput(event);
    }
    // A press at one point and its release at another, routed and handled.
    static void PressAndRelease(POINT down, POINT up)
    {
        Mouse(plat::InputEvent::Kind::MouseMove, down);
        Mouse(plat::InputEvent::Kind::ButtonDown, down);
        Mouse(plat::InputEvent::Kind::MouseMove, up);
        Mouse(plat::InputEvent::Kind::ButtonUp, up);
        Drain();
    }
    static void Key(int virtualKey, char character)
    {
        plat::InputEvent event;
        event.kind = plat::InputEvent::Kind::KeyDown;
        event.virtualKey = virtualKey;
        event.character = character;
        plat::InjectInput(event);
        event.kind = plat::InputEvent::Kind::KeyUp;
        event.character = 0;
        plat::InjectInput(event);
    }
    static BYTE ScreenAt(int x, int y) { return plat::GetScreen().Row(y)[x]; }
    // The screen's index for a colour as window DCs draw it.
    static BYTE IndexOf(COLORREF colour)
    {
        HDC hdc = GetDC(nullptr);
        const COLORREF old = SetPixel(hdc, 0, 0, colour);
        (void)old;
        const BYTE index = ScreenAt(0, 0);
        ReleaseDC(nullptr, hdc);
        return index;
    }
    // Where the system menu showed.
    static inline RECT s_MenuPlace {};
    // The second press of a double click on the system-menu box: where, and how long after the first.
    static inline POINT s_SecondPress {};
    static inline std::uint32_t s_Gap = 0;

    static std::vector<WPARAM> Commands()
    {
        std::vector<WPARAM> commands;
        for (const zqtest::Received& r : ReceivedOf({ WM_SYSCOMMAND }))
            commands.push_back(r.wParam & 0xFFF0);
        return commands;
    }
};

TEST_F(NonClient, ACaptionedWindowsClientAreaLiesInsideItsFrameAndCaption)
{
    struct Case {
        const char* name;
        DWORD style;
        RECT insets;
    };
    const Case cases[] = {
        { "caption and system menu", WS_CAPTION | WS_SYSMENU, { 3, 22, 3, 3 } },
        { "with a sizing frame", WS_OVERLAPPEDWINDOW, { 4, 23, 4, 4 } },
        { "a pop-up without a caption", WS_POPUP, { 0, 0, 0, 0 } },
        { "a border alone is the window's own to draw", WS_POPUP | WS_BORDER, { 0, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND hwnd = TopLevel(10, 20, 200, 100, c.style | WS_VISIBLE);
        ASSERT_NE(hwnd, nullptr);
        RECT window {};
        RECT client {};
        ASSERT_TRUE(GetWindowRect(hwnd, &window));
        ASSERT_TRUE(GetClientRect(hwnd, &client));
        EXPECT_EQ(window.left, 10);
        EXPECT_EQ(window.top, 20);
        EXPECT_EQ(window.right, 210);
        EXPECT_EQ(window.bottom, 120);
        EXPECT_EQ(client.right, 200 - c.insets.left - c.insets.right);
        EXPECT_EQ(client.bottom, 100 - c.insets.top - c.insets.bottom);
        POINT origin { 0, 0 };
        ClientToScreen(hwnd, &origin);
        EXPECT_EQ(origin.x, 10 + c.insets.left);
        EXPECT_EQ(origin.y, 20 + c.insets.top);
        RECT adjusted = client;
        ASSERT_TRUE(AdjustWindowRectEx(&adjusted, c.style, FALSE, 0));
        EXPECT_EQ(adjusted.right - adjusted.left, 200) << "AdjustWindowRectEx gives the window around the client area back";
        EXPECT_EQ(adjusted.bottom - adjusted.top, 100);
        DestroyWindow(hwnd);
    }
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CXFRAME), 4);
}

// WM_SIZE tells the client area's size and WM_MOVE its place, and a child sits in the client area.
TEST_F(NonClient, SizeMoveAndChildrenCountFromTheClientArea)
{
    HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
    ASSERT_NE(frame, nullptr);
    zqtest::g_RecordEverything = true;
    zqtest::g_Received.clear();
    ASSERT_TRUE(SetWindowPos(frame, nullptr, 30, 40, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE));
    const auto sizes = ReceivedOf({ WM_SIZE });
    const auto moves = ReceivedOf({ WM_MOVE });
    ASSERT_EQ(sizes.size(), 1u);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(sizes[0].lParam, MAKELPARAM(294, 125));
    EXPECT_EQ(moves[0].lParam, MAKELPARAM(33, 62));

    HWND child = Child(frame, 1, 0, 0, 50, 50);
    RECT placed {};
    GetWindowRect(child, &placed);
    EXPECT_EQ(placed.left, 33);
    EXPECT_EQ(placed.top, 62);
    EXPECT_EQ(WindowFromPoint(POINT { 40, 70 }), child);
    EXPECT_EQ(WindowFromPoint(POINT { 40, 50 }), frame) << "the caption above the child is the frame's";
    EXPECT_EQ(WindowFromPoint(POINT { 31, 70 }), frame) << "so is the border beside it";
}

TEST_F(NonClient, HitTestingFindsTheCaptionItsBoxesAndTheFrame)
{
    struct Case {
        const char* name;
        DWORD style;
        DWORD exStyle;
        POINT at;
        LRESULT hit;
    };
    // The window is 200 x 100 at 10, 20: the caption bar runs from 13, 23 to 207, 41; the close box
    // is 16 x 14 two pixels inside its right end, the maximise and minimise boxes left of it.
    const Case cases[] = {
        { "client area", FrameStyle, 0, { 100, 80 }, HTCLIENT },
        { "the client area's first pixel", FrameStyle, 0, { 13, 42 }, HTCLIENT },
        { "caption", FrameStyle, 0, { 100, 30 }, HTCAPTION },
        { "the row below the caption bar", FrameStyle, 0, { 100, 41 }, HTCAPTION },
        { "system-menu box", FrameStyle, 0, { 16, 30 }, HTSYSMENU },
        { "close box", FrameStyle, 0, { 198, 30 }, HTCLOSE },
        { "the greyed maximise box still hits", FrameStyle, 0, { 180, 30 }, HTMAXBUTTON },
        { "minimise box", FrameStyle, 0, { 165, 30 }, HTMINBUTTON },
        { "frame", FrameStyle, 0, { 11, 80 }, HTBORDER },
        { "outside", FrameStyle, 0, { 300, 300 }, HTNOWHERE },
        { "no boxes without a system menu", WS_CAPTION | WS_VISIBLE, 0, { 198, 30 }, HTCAPTION },
        { "no system-menu box with a modal frame", FrameStyle, WS_EX_DLGMODALFRAME, { 16, 30 }, HTCAPTION },
        { "no minimise box without the style", WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, { 165, 30 }, HTCAPTION },
        { "a pop-up is client area to its edge", WS_POPUP | WS_VISIBLE, 0, { 10, 20 }, HTCLIENT },
    };
    for (const Case& c : cases) {
        HWND hwnd = CreateWindowExA(c.exStyle, DoubleClickClass, "hit", c.style, 10, 20, 200, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd, nullptr) << c.name;
        EXPECT_EQ(SendMessageA(hwnd, WM_NCHITTEST, 0, MAKELPARAM(c.at.x, c.at.y)), c.hit) << c.name;
        DestroyWindow(hwnd);
    }
}

// The frame draws around the client area and leaves it alone; the caption takes the inactive
// colour when another window is activated, and keeps the active one where the procedure answers
// WM_NCACTIVATE itself without drawing.
TEST_F(NonClient, TheCaptionShowsTheActivationItsWindowLastDrew)
{
    HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
    ASSERT_NE(frame, nullptr);
    SetActiveWindow(frame);
    HDC hdc = GetDC(frame);
    RECT client {};
    GetClientRect(frame, &client);
    FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(frame, hdc);
    Drain();
    const BYTE active = IndexOf(GetSysColor(COLOR_ACTIVECAPTION));
    const BYTE inactive = IndexOf(GetSysColor(COLOR_INACTIVECAPTION));
    ASSERT_NE(active, inactive);
    EXPECT_EQ(ScreenAt(100, 24), active) << "the bar, between the icon and the boxes";
    EXPECT_EQ(ScreenAt(10, 80), IndexOf(GetSysColor(COLOR_3DLIGHT))) << "the frame's outer edge";
    EXPECT_EQ(ScreenAt(13, 42), IndexOf(RGB(255, 255, 255))) << "the client area keeps what it showed";

    HWND other = TopLevel(300, 300, 50, 50, FrameStyle);
    SetActiveWindow(other);
    Drain();
    EXPECT_EQ(ScreenAt(100, 24), inactive);
    SetActiveWindow(frame);
    Drain();
    EXPECT_EQ(ScreenAt(100, 24), active);

    // The program's frame keeps its caption active while its own pop-ups have the activation.
    SetWindowLongPtrA(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (message == WM_NCACTIVATE && wParam == FALSE)
            return TRUE;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }));
    SetActiveWindow(other);
    Drain();
    EXPECT_EQ(ScreenAt(100, 24), active);
}

// A window uncovered by another gets its frame drawn again, not only its client area.
TEST_F(NonClient, AFrameUncoveredIsDrawnAgain)
{
    HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
    SetActiveWindow(frame);
    Drain();
    const BYTE bar = ScreenAt(100, 24);
    HWND cover = TopLevel(50, 10, 100, 30, WS_POPUP | WS_VISIBLE, PlainClass);
    HDC hdc = GetDC(cover);
    const RECT all { 0, 0, 100, 30 };
    FillRect(hdc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(cover, hdc);
    ASSERT_NE(ScreenAt(100, 24), bar);
    DestroyWindow(cover);
    Drain();
    EXPECT_EQ(ScreenAt(100, 24), bar);
}

// A press on a caption box and its release on it send the box's command; a release elsewhere, or
// a press on a greyed box, sends none.
TEST_F(NonClient, CaptionBoxesActOnAReleaseOverThem)
{
    struct Case {
        const char* name;
        POINT down;
        POINT up;
        std::vector<WPARAM> commands;
    };
    const Case cases[] = {
        { "close", { 198, 30 }, { 199, 31 }, { SC_CLOSE } },
        { "close, released off it", { 198, 30 }, { 100, 30 }, {} },
        { "minimise", { 165, 30 }, { 165, 30 }, { SC_MINIMIZE } },
        { "the greyed maximise box", { 180, 30 }, { 180, 30 }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
        ASSERT_NE(frame, nullptr);
        SetActiveWindow(frame);
        Drain();
        zqtest::g_Received.clear();
        PressAndRelease(c.down, c.up);
        EXPECT_EQ(Commands(), c.commands);
        EXPECT_EQ(GetCapture(), nullptr);
        if (c.commands == std::vector<WPARAM> { SC_CLOSE }) {
            EXPECT_FALSE(IsWindow(frame));
        } else if (c.commands == std::vector<WPARAM> { SC_MINIMIZE }) {
            EXPECT_TRUE(IsIconic(frame));
        }
        if (IsWindow(frame))
            DestroyWindow(frame);
        Drain();
    }
}

// While the window's class has CS_NOCLOSE (as the program's frame has while it prints) the close
// box shows greyed and takes no press; with the style gone and the caption drawn again it closes.
TEST_F(NonClient, TheCloseBoxIsGreyedAndInertWhileTheClassHasNoClose)
{
    HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
    ASSERT_NE(frame, nullptr);
    SetActiveWindow(frame);
    Drain();
    // The close box runs from 189, 25 to 205, 39; its cross starts three rows down, four across.
    const POINT cross { 193, 28 };
    EXPECT_EQ(ScreenAt(cross.x, cross.y), IndexOf(GetSysColor(COLOR_BTNTEXT)));

    const DWORD style = GetClassLongA(frame, GCL_STYLE);
    SetClassLongA(frame, GCL_STYLE, static_cast<LONG>(style | CS_NOCLOSE));
    SendMessageA(frame, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(ScreenAt(cross.x, cross.y), IndexOf(GetSysColor(COLOR_GRAYTEXT)));
    zqtest::g_Received.clear();
    PressAndRelease(POINT { 198, 30 }, POINT { 198, 30 });
    EXPECT_EQ(Commands(), std::vector<WPARAM> {});
    EXPECT_EQ(GetCapture(), nullptr);
    ASSERT_TRUE(IsWindow(frame));
    EXPECT_EQ(ScreenAt(cross.x, cross.y), IndexOf(GetSysColor(COLOR_GRAYTEXT))) << "the press did not draw it enabled";

    SetClassLongA(frame, GCL_STYLE, static_cast<LONG>(style));
    SendMessageA(frame, WM_NCACTIVATE, TRUE, 0);
    EXPECT_EQ(ScreenAt(cross.x, cross.y), IndexOf(GetSysColor(COLOR_BTNTEXT)));
    // A second later, so the press is not a double click.
    plat::AdvanceClock(1000);
    PressAndRelease(POINT { 198, 30 }, POINT { 198, 30 });
    EXPECT_EQ(Commands(), std::vector<WPARAM> { SC_CLOSE });
    EXPECT_FALSE(IsWindow(frame));
}

// A press on the system-menu box opens the system menu beneath it; an item's access key then
// chooses it.
TEST_F(NonClient, TheSystemMenuBoxOpensTheSystemMenu)
{
    HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
    SetActiveWindow(frame);
    SetFocus(frame);
    Drain();
    zqtest::g_Received.clear();
    s_MenuPlace = RECT {};
    // While the menu runs its loop, a timer looks at it and types C, for Close.
    SetTimer(frame, 7, 10, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
        KillTimer(hwnd, id);
        if (HWND popup = FindWindowA("#32768", nullptr))
            GetWindowRect(popup, &s_MenuPlace);
        Key('C', 'c');
    });
    Mouse(plat::InputEvent::Kind::ButtonDown, POINT { 16, 30 });
    Mouse(plat::InputEvent::Kind::ButtonUp, POINT { 16, 30 });
    Drain();
    EXPECT_EQ(s_MenuPlace.left, 13) << "under the box, at the caption bar's left";
    EXPECT_EQ(s_MenuPlace.top, 41);
    EXPECT_EQ(Commands(), (std::vector<WPARAM> { SC_MOUSEMENU, SC_CLOSE }));
    EXPECT_FALSE(IsWindow(frame));
}

// A double click on the system-menu box closes the window: the first press opens the menu, and a
// second press on the box within the double-click time, whether it comes while the menu shows or
// was made before the menu took the mouse, closes the window. A later press, or one elsewhere,
// only closes the menu; so does a double click while Close is greyed.
TEST_F(NonClient, ADoubleClickOnTheSystemMenuBoxClosesTheWindow)
{
    struct Case {
        const char* name;
        // Milliseconds between the presses; below 0 for both made before the menu opens.
        int gap;
        POINT second;
        bool noClose;
        bool closes;
    };
    const Case cases[] = {
        { "a second press while the menu shows", 10, { 16, 30 }, false, true },
        { "both presses before the menu opens", -1, { 16, 30 }, false, true },
        { "a second press at the double-click time's end", 500, { 17, 31 }, false, true },
        { "a second press after the double-click time", 501, { 16, 30 }, false, false },
        { "a second press on the caption", 10, { 100, 30 }, false, false },
        { "Close greyed", 10, { 16, 30 }, true, false },
        { "Close greyed, both presses before the menu opens", -1, { 16, 30 }, true, false },
    };
    const POINT box { 16, 30 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND frame = TopLevel(10, 20, 200, 100, FrameStyle);
        ASSERT_NE(frame, nullptr);
        if (c.noClose)
            SetClassLongA(frame, GCL_STYLE, static_cast<LONG>(GetClassLongA(frame, GCL_STYLE) | CS_NOCLOSE));
        SetActiveWindow(frame);
        SetFocus(frame);
        Drain();
        zqtest::g_Received.clear();
        s_MenuPlace = RECT {};
        s_SecondPress = c.second;
        s_Gap = static_cast<std::uint32_t>(c.gap);
        Mouse(plat::InputEvent::Kind::ButtonDown, box);
        Mouse(plat::InputEvent::Kind::ButtonUp, box);
        if (c.gap < 0) {
            Mouse(plat::InputEvent::Kind::ButtonDown, c.second);
            Mouse(plat::InputEvent::Kind::ButtonUp, c.second);
        } else {
            // The timer fires inside the menu's loop, 10 ms after the first press; the second press
            // comes the gap after that press.
            SetTimer(frame, 7, 10, [](HWND hwnd, UINT, UINT_PTR id, DWORD) {
                KillTimer(hwnd, id);
                if (HWND popup = FindWindowA("#32768", nullptr))
                    GetWindowRect(popup, &s_MenuPlace);
                plat::AdvanceClock(s_Gap - 10);
                Mouse(plat::InputEvent::Kind::ButtonDown, s_SecondPress);
                Mouse(plat::InputEvent::Kind::ButtonUp, s_SecondPress);
            });
        }
        Drain();
        if (c.gap >= 0) {
            EXPECT_EQ(s_MenuPlace.top, 41) << "the menu showed";
        }
        const std::vector<WPARAM> closing { SC_MOUSEMENU, SC_CLOSE };
        EXPECT_EQ(Commands(), c.closes ? closing : std::vector<WPARAM> { SC_MOUSEMENU });
        EXPECT_EQ(IsWindow(frame), c.closes ? FALSE : TRUE);
        EXPECT_EQ(FindWindowA("#32768", nullptr), nullptr) << "the menu went";
        EXPECT_EQ(GetCapture(), nullptr);
        if (IsWindow(frame))
            DestroyWindow(frame);
        plat::AdvanceClock(1000);
        Drain();
    }
}

}
