// The dialog class's window procedure and the default dialog procedure: the dialog's face, the
// default button, focus kept across activation, and the colours dialogs give their controls.
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"
#include "platform/win32/Controls.h"

namespace plat {
namespace {

void ApplyColour(HDC hdc, int background)
{
    SetBkColor(hdc, GetSysColor(background));
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
}

// Makes the push button with the id look like the default one and every other push button not.
void ShowDefaultButton(HWND dialog, WORD id)
{
    const DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return;
    // A copy, because the messages sent below run other window procedures, which may change the
    // dialog's record while the loop runs. For the same reason each item is tested with IsWindow
    // before use.
    const std::vector<HWND> items = record->items;
    for (HWND item : items) {
        if (!IsWindow(item) || !IsPushButton(item))
            continue;
        const bool isDefault = GetDlgCtrlID(item) == id;
        SendMessageA(item, BM_SETSTYLE, isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
    }
}

}

LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Comes before the lookup, so that a record attached to the window here is found for this same
    // message.
    if (message == WM_NCCREATE)
        AdoptPendingDialog(hwnd);
    const DialogRecord* record = FindDialog(hwnd);
    // Taken out of the record beforehand, as the procedure may end the dialog; record is not used
    // after the call.
    const DLGPROC proc = record != nullptr ? record->proc : nullptr;
    // The dialog's own procedure does not see the first and last messages of the window's life.
    if (proc != nullptr && message != WM_NCCREATE && message != WM_NCDESTROY) {
        // Cleared so that a procedure which handles a message without setting a result answers 0,
        // not a value left from an earlier message.
        SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, 0);
        const INT_PTR handled = proc(hwnd, message, wParam, lParam);
        switch (message) {
        // For these messages the procedure's return value is itself the answer, a brush or the
        // focus flag, so DWLP_MSGRESULT is not read. A zero brush goes on to the default colours,
        // while a zero from WM_INITDIALOG is returned as it is.
        case WM_INITDIALOG:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            if (handled != 0 || message == WM_INITDIALOG)
                return handled;
            break;
        default:
            if (handled != 0)
                return IsWindow(hwnd) ? GetWindowLongPtrA(hwnd, DWLP_MSGRESULT) : 0;
            break;
        }
        // The procedure may have destroyed the window although it answered 0; default handling
        // must not run on it then.
        if (!IsWindow(hwnd))
            return 0;
    }
    return DefDlgProcA(hwnd, message, wParam, lParam);
}

}

LRESULT CALLBACK DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    using namespace plat;
    DialogRecord* record = FindDialog(dialog);
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased without drawing, since WM_PAINT fills the whole face.
        return 1;
    case WM_PAINT: {
        // The frame and caption are the non-client area's; the dialog paints its face.
        PAINTSTRUCT paint {};
        HDC hdc = BeginPaint(dialog, &paint);
        if (hdc != nullptr) {
            RECT client {};
            GetClientRect(dialog, &client);
            FillSolid(hdc, client, GetSysColor(COLOR_BTNFACE));
        }
        EndPaint(dialog, &paint);
        return 0;
    }
    case WM_CLOSE:
        // Closing a dialog is its Cancel, whether or not it has a Cancel button.
        PressDialogButton(dialog, IDCANCEL);
        return 0;
    case DM_GETDEFID:
        // The id is in the low word and the flag in the high word; 0 means there is no default
        // button.
        return record != nullptr && record->defId != 0 ? MAKELONG(record->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
        if (record != nullptr) {
            record->defId = static_cast<WORD>(wParam);
            ShowDefaultButton(dialog, record->defId);
        }
        return TRUE;
    case WM_GETFONT:
        return record != nullptr ? reinterpret_cast<LRESULT>(record->font) : 0;
    case WM_ACTIVATE:
        if (record != nullptr) {
            // On deactivation the focus is remembered if it lies inside the dialog, and on
            // activation it is given back. The saved control may have been destroyed meanwhile,
            // hence the IsWindow test.
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                if (focus != nullptr && IsChild(dialog, focus))
                    record->savedFocus = focus;
            } else if (record->savedFocus != nullptr && IsWindow(record->savedFocus)) {
                SetFocus(record->savedFocus);
            }
        }
        return 0;
    case WM_SETFOCUS:
        if (record != nullptr) {
            // The dialog itself does not keep the focus: it goes to the saved control or, without
            // a live one, to the first tab stop.
            HWND target = record->savedFocus != nullptr && IsWindow(record->savedFocus) ? record->savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
            if (target != nullptr)
                SetFocus(target);
        }
        return 0;
    case WM_NEXTDLGCTL: {
        // The meaning of wParam depends on lParam: with a non-zero lParam it is the window to
        // focus, otherwise non-zero means the previous tab stop and zero the next.
        HWND target = lParam != 0 ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (target != nullptr)
            FocusControl(target);
        return 0;
    }
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
        ApplyColour(reinterpret_cast<HDC>(wParam), COLOR_BTNFACE);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        ApplyColour(reinterpret_cast<HDC>(wParam), COLOR_WINDOW);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    case WM_NCDESTROY:
        if (record != nullptr) {
            record->destroyed = true;
            // The default font is shared and must outlive this dialog; another font is deleted
            // with it. Clearing the field afterwards keeps a modal record, which lives on, from
            // holding a deleted handle.
            if (record->font != nullptr && record->font != DefaultDialogFont())
                DeleteObject(record->font);
            record->font = nullptr;
            // A modal dialog's record stays for its loop, which reads the result and drops it.
            if (!record->modal)
                ForgetDialog(dialog);
        }
        // The record may be gone by now, so nothing after the clean-up uses it.
        return DefWindowProcA(dialog, message, wParam, lParam);
    default:
        return DefWindowProcA(dialog, message, wParam, lParam);
    }
}
