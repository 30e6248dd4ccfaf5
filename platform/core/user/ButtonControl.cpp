// The button control: push buttons, the default push button, group boxes and check boxes.
#include "platform/core/user/ControlData.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"

namespace plat {
namespace {

// State kept for each button window. ButtonProc and its helpers change it and the paint functions
// only read it; the button's type is not here but read from the window style each time, so a
// BM_SETSTYLE counts from the next message on.
struct ButtonData {
    HFONT font = nullptr;
    // Holds only BST_CHECKED or BST_UNCHECKED.
    UINT check = BST_UNCHECKED;
    bool pushed = false;
    bool focused = false;
};

// A push button's face, edges and text; pressed buttons sink and move their text by a pixel.
void PaintPushButton(HDC hdc, HWND hwnd, const ButtonData& data, const RECT& client, bool isDefault)
{
    RECT rc = client;
    FillSolid(hdc, rc, GetSysColor(COLOR_BTNFACE));
    if (isDefault) {
        DrawFrame(hdc, rc, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DDKSHADOW));
        // Everything drawn from here on stays inside the default button's dark ring.
        InflateRect(&rc, -1, -1);
    }
    if (data.pushed)
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
    else
        DrawEdge3d(hdc, rc, Edge::Raised);
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const SIZE size = MeasureText(hdc, text, rc.right - rc.left - 4, TextLayout {});
    // Centres the text block by its measured height: with rc from 1 to 22 and text 13 high, it
    // starts at 1 + (21 - 13) / 2 = 5.
    RECT textRect { rc.left + 2, rc.top + (rc.bottom - rc.top - size.cy) / 2, rc.right - 2, rc.bottom - 2 };
    if (data.pushed)
        OffsetRect(&textRect, 1, 1);
    DrawTextInRect(hdc, text, textRect, TextLayout { TextAlign::Centre, true, true });
    if (data.focused) {
        RECT focus { rc.left + 3, rc.top + 3, rc.right - 3, rc.bottom - 3 };
        DrawFocusRect(hdc, &focus);
    }
}

void PaintButton(HWND hwnd, const ButtonData& data)
{
    const ControlPaint painting(hwnd);
    HDC hdc = painting.Dc();
    if (hdc == nullptr)
        return;
    const RECT rc = painting.Client();
    const DWORD type = ControlStyle(hwnd) & BS_TYPEMASK;
    HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLORBTN);
    HGDIOBJ old = SelectObject(hdc, FontOrSystem(data.font));
    char text[256] = "";
    GetWindowTextA(hwnd, text, sizeof text);
    const int lineHeight = FontLineHeight(data.font);
    if (type == BS_GROUPBOX) {
        // An etched frame whose top runs through the middle of the title.
        const int top = lineHeight / 2;
        const RECT frame { rc.left, rc.top + top, rc.right, rc.bottom };
        DrawFrame(hdc, frame, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        // The same frame one pixel further in with its colours swapped, which gives the groove.
        DrawFrame(hdc, RECT { frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1 }, GetSysColor(COLOR_BTNHIGHLIGHT),
            GetSysColor(COLOR_BTNSHADOW));
        if (text[0] != '\0') {
            const SIZE size = MeasureText(hdc, text, 0, TextLayout { TextAlign::Left, false, true });
            // Covers the frame line behind the title, so it must follow both frames. Text 40 wide
            // clears 8 to 52 and is drawn from 10, leaving two pixels on either side.
            const RECT title { rc.left + 8, rc.top, rc.left + 8 + size.cx + 4, rc.top + lineHeight };
            FillRect(hdc, &title, brush);
            SetBkMode(hdc, TRANSPARENT);
            DrawTextInRect(hdc, text, RECT { title.left + 2, title.top, title.right, title.bottom }, TextLayout { TextAlign::Left, false, true });
        }
    } else if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
        FillRect(hdc, &rc, brush);
        const int box = 13;
        const int top = (rc.bottom - rc.top - box) / 2;
        const RECT square { rc.left, top, rc.left + box, top + box };
        FillSolid(hdc, square, GetSysColor(data.pushed ? COLOR_BTNFACE : COLOR_WINDOW));
        DrawEdge3d(hdc, square, Edge::Sunken);
        if (data.check == BST_CHECKED)
            for (int i = 0; i < 7; ++i) {
                // The tick is seven columns, each three pixels high. Their tops lie at 5, 6, 7, 8,
                // 7, 6 and 5 below the square's top, so it falls to the fourth column and rises
                // again.
                const int y = i < 3 ? top + 5 + i : top + 9 - (i - 2);
                FillSolid(hdc, RECT { square.left + 3 + i, y, square.left + 4 + i, y + 3 }, GetSysColor(COLOR_WINDOWTEXT));
            }
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        const RECT label { rc.left + box + 4, (rc.bottom - rc.top - lineHeight) / 2, rc.right, rc.bottom };
        DrawTextInRect(hdc, text, label, TextLayout { TextAlign::Left, true, true });
        if (data.focused) {
            const SIZE size = MeasureText(hdc, text, label.right - label.left, TextLayout {});
            // The focus mark hugs the measured label, not the whole control.
            RECT focus { label.left - 1, label.top, label.left + size.cx + 1, label.top + size.cy };
            DrawFocusRect(hdc, &focus);
        }
    } else {
        PaintPushButton(hdc, hwnd, data, rc, type == BS_DEFPUSHBUTTON);
    }
    SelectObject(hdc, old);
}

// The user's click: check boxes that check themselves change, and the parent hears BN_CLICKED.
// The button may be gone when this returns.
void Click(HWND hwnd)
{
    // Looked up afresh, because the caller may just have released the capture, and the messages
    // from that can destroy the button.
    ButtonData* data = ControlDataOf<ButtonData>(hwnd);
    if (data == nullptr)
        return;
    if ((ControlStyle(hwnd) & BS_TYPEMASK) == BS_AUTOCHECKBOX) {
        // Changed before the parent is told, so a BN_CLICKED handler that asks for the check gets
        // the new one.
        data->check = data->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(hwnd, nullptr, FALSE);
    }
    NotifyParent(hwnd, BN_CLICKED);
}

// Repaints only on a real change, so the calls from every mouse move and from WM_CAPTURECHANGED
// cost nothing when the state already fits.
void SetPushed(HWND hwnd, ButtonData& data, bool pushed)
{
    if (data.pushed == pushed)
        return;
    data.pushed = pushed;
    InvalidateRect(hwnd, nullptr, FALSE);
}

}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ButtonData* data = TrackControlData<ButtonData>(hwnd, message);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const DWORD type = ControlStyle(hwnd) & BS_TYPEMASK;
    const bool isGroup = type == BS_GROUPBOX;
    switch (message) {
    case WM_SETFONT:
        return SetControlFont(hwnd, data->font, wParam, lParam);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case WM_GETDLGCODE:
        // These answers tell the dialog code which button is the default one; a group box answers
        // as static, so it is not taken for a button.
        if (isGroup)
            return DLGC_STATIC;
        if (type == BS_DEFPUSHBUTTON)
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        if (type == BS_PUSHBUTTON)
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        return DLGC_BUTTON;
    case BM_SETSTYLE:
        // Swaps only the type bits; the other style bits stay as they were.
        SetWindowLongA(hwnd, GWL_STYLE, static_cast<LONG>((ControlStyle(hwnd) & ~BS_TYPEMASK) | (wParam & BS_TYPEMASK)));
        if (lParam != 0)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETCHECK:
        return data->check;
    case BM_SETCHECK:
        // Any value but BST_CHECKED is kept as unchecked. Unlike a click, this sends the parent no
        // notice.
        data->check = static_cast<UINT>(wParam) == BST_CHECKED ? BST_CHECKED : BST_UNCHECKED;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case BM_GETSTATE:
        return data->check | (data->pushed ? BST_PUSHED : 0) | (data->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        SetPushed(hwnd, *data, wParam != 0);
        return 0;
    case BM_CLICK:
        if (!isGroup && IsWindowEnabled(hwnd))
            Click(hwnd);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (isGroup)
            return 0;
        // Changing the focus runs other handlers, which may destroy this button; hence the data is
        // fetched again before it is used.
        SetFocus(hwnd);
        SetCapture(hwnd);
        if ((data = ControlDataOf<ButtonData>(hwnd)) != nullptr)
            SetPushed(hwnd, *data, true);
        return 0;
    case WM_MOUSEMOVE:
        // While the button holds the capture, dragging off it raises it and coming back sinks it
        // again.
        if (GetCapture() == hwnd) {
            RECT rc {};
            GetClientRect(hwnd, &rc);
            SetPushed(hwnd, *data, PtInRect(&rc, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }) != 0);
        }
        return 0;
    case WM_LBUTTONUP:
        if (GetCapture() == hwnd) {
            // Read before the state is cleared: a release outside the button finds it raised and
            // makes no click. The state is cleared before ReleaseCapture, and data is not used
            // after it.
            const bool wasPushed = data->pushed;
            SetPushed(hwnd, *data, false);
            ReleaseCapture();
            if (wasPushed)
                Click(hwnd);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the press without a click.
        SetPushed(hwnd, *data, false);
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !isGroup)
            SetPushed(hwnd, *data, true);
        return 0;
    case WM_KEYUP:
        // A space released here counts only if it was also pressed here; losing the focus in
        // between clears the press.
        if (wParam == VK_SPACE && data->pushed) {
            SetPushed(hwnd, *data, false);
            Click(hwnd);
        }
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        data->focused = message == WM_SETFOCUS;
        if (message == WM_KILLFOCUS)
            SetPushed(hwnd, *data, false);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_SETTEXT:
    case WM_ENABLE: {
        // The default procedure stores the new text first, since painting reads it back with
        // GetWindowTextA.
        const LRESULT answer = message == WM_SETTEXT ? DefWindowProcA(hwnd, message, wParam, lParam) : 0;
        InvalidateRect(hwnd, nullptr, TRUE);
        return answer;
    }
    case WM_ERASEBKGND:
        // Claims the erasing as done; push buttons and check boxes fill their whole client area
        // when they paint, which avoids flicker.
        return 1;
    case WM_PAINT:
        PaintButton(hwnd, *data);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}
