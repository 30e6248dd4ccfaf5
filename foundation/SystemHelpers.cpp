// The timing, message-pumping and screen helpers.
#include "foundation/SystemHelpers.h"

#include "foundation/EngineHooks.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"

namespace {

// Messages that ask the program to close; pumping inside a long operation swallows them.
bool IsCloseRequest(const MSG& msg)
{
    switch (msg.message) {
    case WM_CLOSE:
    case WM_DESTROY:
        return true;
    case WM_NCLBUTTONDBLCLK:
        return static_cast<LRESULT>(msg.wParam) == HTSYSMENU;
    case WM_SYSCOMMAND:
        return (msg.wParam & 0xFFF0) == SC_CLOSE;
    default:
        return false;
    }
}

// Screens of these resolutions count as 72 dpi, so a size in points gives the same pixels.
constexpr int kPointScreenDpi = 72;
constexpr int kTwipsPerInch = 1440;

}

void BusyWait(DWORD ms)
{
    (void)WaitUntilElapsed(timeGetTime(), ms);
}

DWORD WaitUntilElapsed(DWORD start, DWORD ms)
{
    // Elapsed time in unsigned arithmetic, so a wait that crosses the clock's wrap still ends.
    // Sleep ends as the clock reaches the time asked for, so the loop goes round once unless the
    // host wakes it early.
    DWORD now = timeGetTime();
    while (now - start < ms) {
        Sleep(ms - (now - start));
        now = timeGetTime();
    }
    return now;
}

DWORD GetTickCountMs()
{
    return GetTickCount();
}

void DispatchOneMessageUnlessClosing()
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        return;
    if (msg.message == WM_QUIT) {
        // The main loop must still see it.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return;
    }
    if (IsCloseRequest(msg))
        return;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
}

void DispatchPendingStepMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, MM_WOM_DONE, MM_WOM_DONE, PM_REMOVE)) {
        // The filtered peek hands out WM_QUIT too; it belongs to the main loop.
        if (msg.message == WM_QUIT) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

ZQCBool ClearDeferredMessages()
{
    return true;
}

HDC GetScreenDC()
{
    return GetDC(nullptr);
}

ZQCBool ReleaseScreenDC(HDC dc)
{
    return ReleaseDC(nullptr, dc) == 1;
}

std::int32_t TwipsToPixels(std::int32_t value, HDC dc)
{
    const bool borrowed = dc == nullptr;
    if (borrowed)
        dc = GetScreenDC();
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    if (dpi == 96 || dpi == 120)
        dpi = kPointScreenDpi;
    const std::int32_t pixels = MulDiv(value, dpi, kTwipsPerInch);
    if (borrowed && dc)
        (void)ReleaseScreenDC(dc);
    return pixels;
}

ZQCColour NearestPaletteColour(HDC dc, const ZQCColour& colour)
{
    ZQCColour nearest = colour;
    if (!dc || !zq::EngineExists())
        return nearest;
    const HPALETTE palette = zq::GetEnginePalette();
    HPALETTE previous = nullptr;
    if (palette)
        previous = SelectPalette(dc, palette, TRUE);
    const COLORREF answer = GetNearestColor(dc, colour.ToPaletteRGB());
    if (palette)
        SelectPalette(dc, previous, TRUE);
    nearest.m_Red = GetRValue(answer);
    nearest.m_Green = GetGValue(answer);
    nearest.m_Blue = GetBValue(answer);
    return nearest;
}

void FillRectSolid(HDC dc, const ZQCRect& rect, const ZQCColour& colour)
{
    const COLORREF paletteColour = NearestPaletteColour(dc, colour).ToPaletteRGB();
    const HBRUSH brush = CreateSolidBrush(paletteColour);
    if (!brush)
        return;
    // The outline in the same colour makes the filled area exactly left..right-1, top..bottom-1.
    if (const HPEN pen = CreatePen(PS_SOLID, 1, paletteColour)) {
        const HGDIOBJ previousBrush = SelectObject(dc, brush);
        const HGDIOBJ previousPen = SelectObject(dc, pen);
        Rectangle(dc, rect.m_Left, rect.m_Top, rect.m_Right, rect.m_Bottom);
        SelectObject(dc, previousPen);
        SelectObject(dc, previousBrush);
        DeleteObject(pen);
    }
    DeleteObject(brush);
}

void RepaintAllWindows()
{
    zq::ForEachOpenPageWindow(
        [](HWND window, void*) {
            if (!window)
                return;
            InvalidateRect(window, nullptr, FALSE);
            UpdateWindow(window);
            ValidateRect(window, nullptr);
        },
        nullptr);
}

void GetMainClientRectOnScreen(RECT& rect)
{
    rect = RECT { 0, 0, 0, 0 };
    const HWND window = zq::GetFirstOpenPageWindow();
    if (!window || !GetClientRect(window, &rect))
        return;
    POINT origin { 0, 0 };
    ClientToScreen(window, &origin);
    rect.left += origin.x;
    rect.right += origin.x;
    rect.top += origin.y;
    rect.bottom += origin.y;
}

void QuitApplication()
{
    if (const HWND mainWindow = zq::GetEngineMainWindow())
        SendMessageA(mainWindow, WM_CLOSE, 0, 0);
    ExitProcess(0);
}
