// Painting through BeginPaint draws only inside the update rectangle, however much the window
// procedure paints, and update regions stay cheap to add to however many rectangles come in.
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Surface8.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tests/support/ThreadCpuTime.h"
#include "tests/support/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr BYTE kBlack = 0;
constexpr BYTE kWhite = 255;

// Paints the whole client area black on every WM_PAINT.
LRESULT CALLBACK PaintAllBlack(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(hwnd, &paint);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EndPaint(hwnd, &paint);
    return 0;
}

TEST(Paint, ManyScatteredInvalidationsBetweenPaintsStayCheapAndCoverEveryPiece)
{
    ASSERT_NE(zqtest::RegisterProcedureClass("ScatteredInvalidations", DefWindowProcA), 0);
    HWND hwnd = CreateWindowExA(0, "ScatteredInvalidations", "", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ValidateRect(hwnd, nullptr);
    // A program that spins in an effect invalidates sprite after sprite before it paints again;
    // the update region must not become a pile of pieces that each new rectangle is cut against.
    const double cpuBefore = zq::test::ThreadCpuMilliseconds();
    std::vector<RECT> dirty;
    for (int i = 0; i < 20000; ++i) {
        const int x = (i * 37) % 639;
        const int y = (i * 101) % 479;
        dirty.push_back(RECT { x, y, x + 1, y + 1 });
        InvalidateRect(hwnd, &dirty.back(), FALSE);
    }
    // Measured in processor time, which a loaded machine does not stretch: a pile of pieces takes
    // minutes of it, an update region that merges them a fraction of a second.
    EXPECT_LT(zq::test::ThreadCpuMilliseconds() - cpuBefore, 5000.0);
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(hwnd, update, FALSE);
    for (const RECT& rc : dirty)
        ASSERT_TRUE(PtInRegion(update, rc.left, rc.top)) << rc.left << "," << rc.top;
    DeleteObject(update);
    DestroyWindow(hwnd);
}

TEST(Paint, BeginPaintClipsToTheUpdateRectangle)
{
    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = PaintAllBlack;
    windowClass.lpszClassName = "PaintAllBlack";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND hwnd = CreateWindowExA(0, "PaintAllBlack", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    UpdateWindow(hwnd);

    // Whiten the window's pixels behind its back, then repaint one small rectangle.
    HDC screen = GetDC(nullptr);
    const RECT all { 0, 0, 100, 100 };
    FillRect(screen, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    ReleaseDC(nullptr, screen);
    const RECT dirty { 10, 20, 30, 25 };
    InvalidateRect(hwnd, &dirty, FALSE);
    UpdateWindow(hwnd);

    const plat::Surface8& pixels = plat::GetScreen();
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= dirty.left && x < dirty.right && y >= dirty.top && y < dirty.bottom;
            ASSERT_EQ(pixels.Row(y)[x], inside ? kBlack : kWhite) << "at " << x << "," << y;
        }
    }
    DestroyWindow(hwnd);
}

}
