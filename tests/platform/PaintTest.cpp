// Painting through BeginPaint draws only inside the update rectangle, however much the window
// procedure paints.
#include "platform/core/Platform.h"
#include "platform/core/Screen.h"
#include "platform/core/Surface8.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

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
