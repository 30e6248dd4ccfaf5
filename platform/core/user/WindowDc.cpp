// The DCs GetDC and GetWindowDC hand out: the screen's, and window DCs on the screen, released by
// ReleaseDC.
#include "platform/core/gdi/Dc.h"

#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

using plat::DcKind;
using plat::DeviceContext;

namespace {

// A DC on the screen that draws on the visible part of the window's client area, its device
// origin the client area's top-left, or (whole) of the whole window, frame and caption included,
// its origin the window's top-left.
HDC WindowDc(HWND hwnd, bool whole)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto dc = std::make_unique<DeviceContext>(DcKind::Window, hwnd);
    dc->m_HandedOut = true;
    if (whole)
        dc->CoverWholeWindow();
    return plat::AddDc(std::move(dc));
}

}

HDC GetDC(HWND hwnd)
{
    if (hwnd == nullptr) {
        auto dc = std::make_unique<DeviceContext>(DcKind::Screen, nullptr);
        dc->m_HandedOut = true;
        return plat::AddDc(std::move(dc));
    }
    return WindowDc(hwnd, false);
}

HDC GetWindowDC(HWND hwnd)
{
    if (hwnd == nullptr)
        return GetDC(nullptr);
    return WindowDc(hwnd, true);
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    DeviceContext* dc = plat::FindDc(hdc);
    if (dc == nullptr || !dc->m_HandedOut || dc->Window() != hwnd)
        return 0;
    plat::GdiTable::Remove(hdc);
    return 1;
}
