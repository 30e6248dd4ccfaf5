// What a window stops covering repaints beneath it: a window destroyed, hidden, moved, shrunk or
// sent to the back leaves the screen as a fresh paint of every window would show it, down to the
// children of parents that clip their children and the desktop where no window lies, and windows
// away from the area it covered are left alone.
#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Surface8.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tests/support/FreshPaint.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fills the whole client area with the colour its user data holds on every WM_PAINT.
LRESULT CALLBACK PaintOwnColour(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)));
    FillRect(dc, &client, brush);
    DeleteObject(brush);
    EndPaint(hwnd, &paint);
    return 0;
}

class Expose : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(zqtest::RegisterProcedureClass("ExposeColour", PaintOwnColour), 0);
        ASSERT_NO_FATAL_FAILURE(Build());
    }
    void TearDown() override { Clear(); }

    // The windows, each in a static colour of its own, none black.
    void Build()
    {
        // A top-level window that clips its children, with a child and a grandchild; a window away
        // from them, which owns a pop-up that covers part of them and part of the desktop.
        m_Base = Make(WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, RECT { 0, 0, 200, 200 }, nullptr, RGB(255, 255, 255));
        m_Child = Make(WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, RECT { 20, 20, 180, 180 }, m_Base, RGB(192, 192, 192));
        m_Grandchild = Make(WS_CHILD | WS_VISIBLE, RECT { 40, 40, 120, 120 }, m_Child, RGB(0, 0, 255));
        m_Away = Make(WS_POPUP | WS_VISIBLE, RECT { 400, 300, 500, 400 }, nullptr, RGB(0, 255, 0));
        m_Popup = Make(WS_POPUP | WS_VISIBLE, RECT { 50, 50, 260, 150 }, m_Away, RGB(255, 0, 0));
        ASSERT_TRUE(m_Base && m_Child && m_Grandchild && m_Popup && m_Away);
        zqtest::DispatchPaints();
    }
    void Clear()
    {
        DestroyWindow(m_Away);
        DestroyWindow(m_Base);
    }

    // Shown without activation, so that no window's activation paints anything.
    HWND Make(DWORD style, const RECT& rc, HWND parent, COLORREF colour)
    {
        HWND hwnd = CreateWindowExA(0, "ExposeColour", "", style & ~WS_VISIBLE, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top,
            parent, nullptr, nullptr, nullptr);
        if (hwnd) {
            SetWindowLongPtrA(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
            if (style & WS_VISIBLE)
                ShowWindow(hwnd, SW_SHOWNA);
        }
        return hwnd;
    }

public:
    // The table's changes reach the windows through the fixture.
    HWND m_Base = nullptr;
    HWND m_Child = nullptr;
    HWND m_Grandchild = nullptr;
    HWND m_Popup = nullptr;
    HWND m_Away = nullptr;
};

TEST_F(Expose, WhatAWindowStopsCoveringRepaintsBeneathItAsAFreshPaintWould)
{
    struct Case {
        const char* name;
        std::function<void(Expose&)> change;
    };
    const Case cases[] = {
        { "the pop-up destroyed", [](Expose& t) { DestroyWindow(t.m_Popup); } },
        { "the pop-up hidden", [](Expose& t) { ShowWindow(t.m_Popup, SW_HIDE); } },
        { "the pop-up moved", [](Expose& t) { SetWindowPos(t.m_Popup, nullptr, 300, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); } },
        { "the pop-up shrunk", [](Expose& t) { SetWindowPos(t.m_Popup, nullptr, 0, 0, 20, 20, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); } },
        { "the pop-up sent behind the others",
            [](Expose& t) { SetWindowPos(t.m_Popup, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); } },
        { "the grandchild destroyed", [](Expose& t) { DestroyWindow(t.m_Grandchild); } },
        { "the child hidden with the grandchild in it", [](Expose& t) { ShowWindow(t.m_Child, SW_HIDE); } },
        { "the child moved out of its parent", [](Expose& t) { MoveWindow(t.m_Child, 300, 0, 160, 160, TRUE); } },
        { "the owner destroyed with its owned pop-up", [](Expose& t) { DestroyWindow(t.m_Away); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Clear();
        ASSERT_NO_FATAL_FAILURE(Build());
        ASSERT_FALSE(GetUpdateRect(m_Away, nullptr, FALSE));
        c.change(*this);
        EXPECT_FALSE(GetUpdateRect(m_Away, nullptr, FALSE)) << "a window away from the area does not repaint";
        EXPECT_EQ(zqtest::ScreenDifferenceFromFreshPaint(), "");
    }
}

TEST_F(Expose, TheDesktopPaintsWhereNoWindowIsLeftOnTheNextLookForAPaint)
{
    const plat::Surface8& screen = plat::GetScreen();
    const BYTE popup = screen.Row(100)[230];
    ASSERT_NE(popup, 0) << "the pop-up shows past the base window";
    DestroyWindow(m_Popup);
    // The desktop's window is not the program's: it paints when the program next looks for a
    // paint, so a program that ended keeps its last screen.
    EXPECT_EQ(screen.Row(100)[230], popup);
    // A window shown there meanwhile has painted itself, and the desktop leaves it alone.
    HWND late = Make(WS_POPUP | WS_VISIBLE, RECT { 240, 60, 300, 90 }, nullptr, RGB(255, 255, 0));
    ASSERT_NE(late, nullptr);
    UpdateWindow(late);
    zqtest::DispatchPaints();
    const BYTE lateColour = screen.Row(70)[250];
    EXPECT_NE(lateColour, 0);
    EXPECT_NE(lateColour, popup);
    EXPECT_EQ(screen.Row(100)[230], 0);
    EXPECT_EQ(screen.Row(149)[259], 0);
    EXPECT_EQ(screen.Row(60)[240], lateColour);
    EXPECT_EQ(screen.Row(89)[259], lateColour);
    DestroyWindow(late);
}

}
