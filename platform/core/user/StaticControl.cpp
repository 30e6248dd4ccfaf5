// The static control: text laid out in its rectangle, or an icon.
#include "platform/core/user/ControlData.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"

namespace plat {
namespace {

struct StaticData {
    HFONT font = nullptr;
    HICON icon = nullptr;
};

void PaintStatic(HWND hwnd, const StaticData& data)
{
    const ControlPaint painting(hwnd);
    HDC hdc = painting.Dc();
    if (hdc == nullptr)
        return;
    const RECT rc = painting.Client();
    HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLORSTATIC);
    FillRect(hdc, &rc, brush);
    const DWORD style = ControlStyle(hwnd);
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_ICON) {
        if (data.icon != nullptr)
            DrawIconAt(hdc, 0, 0, data.icon);
    } else {
        char text[1024] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        HGDIOBJ old = SelectObject(hdc, FontOrSystem(data.font));
        SetBkMode(hdc, TRANSPARENT);
        if (!IsWindowEnabled(hwnd))
            SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
        TextLayout layout;
        layout.align = type == SS_CENTER ? TextAlign::Centre : type == SS_RIGHT ? TextAlign::Right : TextAlign::Left;
        layout.wrap = type != SS_SIMPLE && type != SS_LEFTNOWORDWRAP;
        layout.prefix = (style & SS_NOPREFIX) == 0;
        DrawTextInRect(hdc, text, rc, layout);
        SelectObject(hdc, old);
    }
}

}

LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    StaticData* data = TrackControlData<StaticData>(hwnd, message);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_SETFONT:
        return SetControlFont(hwnd, data->font, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case STM_SETICON: {
        HICON old = data->icon;
        data->icon = reinterpret_cast<HICON>(wParam);
        // An icon control takes the icon's size.
        if ((ControlStyle(hwnd) & SS_TYPEMASK) == SS_ICON && data->icon != nullptr)
            SetWindowPos(hwnd, nullptr, 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        InvalidateRect(hwnd, nullptr, TRUE);
        return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
        return reinterpret_cast<LRESULT>(data->icon);
    case WM_SETTEXT: {
        const LRESULT answer = DefWindowProcA(hwnd, message, wParam, lParam);
        InvalidateRect(hwnd, nullptr, TRUE);
        return answer;
    }
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintStatic(hwnd, *data);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}
