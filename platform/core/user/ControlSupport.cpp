// What every control shares: painting that always ends, colours and brushes from the parent,
// fonts, and notifications to the parent.
#include "platform/core/user/ControlData.h"
#include "platform/core/user/DialogManager.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Text.h"

namespace plat {

// The client rectangle is read only when BeginPaint gave a DC. The destructor makes the same test,
// so EndPaint pairs with a successful BeginPaint on whichever path the painting code leaves.
ControlPaint::ControlPaint(HWND hwnd) : m_hwnd(hwnd)
{
    m_hdc = BeginPaint(hwnd, &m_paint);
    if (m_hdc != nullptr)
        GetClientRect(hwnd, &m_client);
}

ControlPaint::~ControlPaint()
{
    if (m_hdc != nullptr)
        EndPaint(m_hwnd, &m_paint);
}

// Asks the parent first; a non-zero answer is used as the brush, and the text colours are then
// left as the parent set them on hdc. Otherwise the defaults are set here. The fallback is a
// system brush, which callers must not delete.
HBRUSH ControlBrush(HWND control, HDC hdc, UINT colourMessage)
{
    HWND parent = GetParent(control);
    if (parent != nullptr) {
        const LRESULT brush = SendMessageA(parent, colourMessage, reinterpret_cast<WPARAM>(hdc), reinterpret_cast<LPARAM>(control));
        if (brush != 0)
            return reinterpret_cast<HBRUSH>(brush);
    }
    const int background = colourMessage == WM_CTLCOLOREDIT || colourMessage == WM_CTLCOLORLISTBOX ? COLOR_WINDOW : COLOR_BTNFACE;
    SetBkColor(hdc, GetSysColor(background));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    return GetSysColorBrush(background);
}

HGDIOBJ FontOrSystem(HFONT font)
{
    return font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT);
}

int FontLineHeight(HFONT font)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
    TEXTMETRICA metrics {};
    GetTextMetricsA(hdc, &metrics);
    // The font must be out of the DC before the DC goes, as it may belong to the caller.
    SelectObject(hdc, old);
    DeleteDC(hdc);
    return metrics.tmHeight > 0 ? metrics.tmHeight : 16;
}

// The low word carries the control's id and the high word the code, as WM_COMMAND expects.
void NotifyParent(HWND control, WORD code)
{
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code), reinterpret_cast<LPARAM>(control));
}

}
