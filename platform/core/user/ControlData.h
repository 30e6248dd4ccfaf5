// How a control keeps its state: an object of its own behind the window's first extra slot, made
// at WM_NCCREATE and deleted at WM_NCDESTROY. Control procedures look it up again by handle after
// any call that sends a message, since the control may be gone by then.
#pragma once

#include "platform/win32/Controls.h"

namespace plat {

template<typename T>
T* ControlDataOf(HWND hwnd)
{
    return IsWindow(hwnd) ? reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0)) : nullptr;
}

// Makes the state at WM_NCCREATE and deletes it at WM_NCDESTROY; answers the state (null after
// WM_NCDESTROY).
template<typename T>
T* TrackControlData(HWND hwnd, UINT message)
{
    if (message == WM_NCCREATE) {
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new T));
    } else if (message == WM_NCDESTROY) {
        delete reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
        SetWindowLongPtrA(hwnd, 0, 0);
        return nullptr;
    }
    return reinterpret_cast<T*>(GetWindowLongPtrA(hwnd, 0));
}

inline DWORD ControlStyle(HWND hwnd) { return static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)); }

// A control's WM_PAINT: painting begins when this is made and ends when it goes, also when a
// message sent while drawing destroyed the control, so its DC is never left handed out. Dc() is
// null when there is nothing to paint.
class ControlPaint {
public:
    explicit ControlPaint(HWND hwnd);
    ~ControlPaint();
    ControlPaint(const ControlPaint&) = delete;
    ControlPaint& operator=(const ControlPaint&) = delete;

    HDC Dc() const { return m_hdc; }
    const RECT& Client() const { return m_client; }

private:
    HWND m_hwnd;
    PAINTSTRUCT m_paint {};
    HDC m_hdc = nullptr;
    RECT m_client {};
};

// The brush and DC colours the parent chooses for a control (WM_CTLCOLOR...), or the defaults.
HBRUSH ControlBrush(HWND control, HDC hdc, UINT colourMessage);

// WM_SETFONT: the control keeps the font and, when lParam asks, repaints (erasing its background
// when erase is set). Answers 0.
inline LRESULT SetControlFont(HWND hwnd, HFONT& font, WPARAM wParam, LPARAM lParam, BOOL erase = TRUE)
{
    font = reinterpret_cast<HFONT>(wParam);
    if (lParam != 0)
        InvalidateRect(hwnd, nullptr, erase);
    return 0;
}

// The control's font (WM_SETFONT), else the stock system font.
HGDIOBJ FontOrSystem(HFONT font);

// The height of a line of text in the font.
int FontLineHeight(HFONT font);

}
