// The DCs GetDC and GetWindowDC hand out: the screen's, and window DCs on the screen, released by
// ReleaseDC.
#include "platform/core/gdi/Dc.h"

#include "platform/win32/Errors.h"
#include "platform/win32/User.h"

using plat::DcKind;
using plat::DeviceContext;

namespace {

// A DC on the screen whose device origin is the window's top-left and which draws on the window's
// visible region; windows have no non-client area, so GetDC and GetWindowDC give the same.
HDC WindowDc(HWND hwnd)
{
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    auto dc = std::make_unique<DeviceContext>(DcKind::Window, hwnd);
    dc->m_HandedOut = true;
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
    return WindowDc(hwnd);
}

HDC GetWindowDC(HWND hwnd)
{
    if (hwnd == nullptr)
        return GetDC(nullptr);
    return WindowDc(hwnd);
}

int ReleaseDC(HWND hwnd, HDC hdc)
{
    DeviceContext* dc = plat::FindDc(hdc);
    if (dc == nullptr || !dc->m_HandedOut || dc->Window() != hwnd)
        return 0;
    plat::GdiTable::Remove(hdc);
    return 1;
}
