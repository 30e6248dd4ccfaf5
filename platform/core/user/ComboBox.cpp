// The drop-down list combo box: a field showing the selection, and the list it drops down, which
// the keyboard and the mouse choose from.
#include "platform/core/user/ControlData.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/user/ListModel.h"

#include <algorithm>

namespace plat {

namespace {

constexpr int ComboButtonWidth = 16;

// The state behind the combo window, which the dropped list works on too: ComboListProc reaches it
// through the combo's handle. Messages to the parent can destroy the combo and this object with
// it, so code that goes on after one fetches the pointer again with ComboOf.
struct ComboData {
    HFONT font = nullptr;
    ListModel model;
    int itemHeight = 16;
    // Includes 6 pixels around the field's item, which CB_GETITEMHEIGHT takes off again and
    // CB_SETITEMHEIGHT adds.
    int fieldHeight = 22;
    // The height the template gave: field and dropped list together.
    int dropHeight = 100;
    // Also the only mark of whether the list is down: null means closed.
    HWND dropList = nullptr;
    // The entry under the pointer (or the keys) while the list is down.
    int hover = -1;
    // The index of the entry in the list's first visible row.
    int dropTop = 0;
    bool focused = false;
};

struct ComboListData {
    HWND combo = nullptr;
};

ComboData* ComboOf(HWND combo) { return ControlDataOf<ComboData>(combo); }

// The number of rows the dropped list shows, at least 1 even when empty. With the default heights
// the room is 100 - 22 = 78, and 78 / 16 gives 4 rows; three entries make it 3.
int DropVisible(const ComboData& data)
{
    const int room = std::max(data.itemHeight, data.dropHeight - data.fieldHeight);
    return std::max(1, std::min(std::max(1, data.model.Count()), room / std::max(1, data.itemHeight)));
}

// Takes the list down, and with accept makes the hovered entry the selection. The parent may
// destroy the combo while it handles a notification, so callers must not use their old state
// pointer afterwards.
void CloseDropList(HWND combo, bool accept)
{
    ComboData* data = ComboOf(combo);
    if (data == nullptr || data->dropList == nullptr)
        return;
    HWND list = data->dropList;
    const int chosen = data->hover;
    // Cleared before the capture is released: ReleaseCapture sends the list WM_CAPTURECHANGED, and
    // its handler would close the list a second time if it were still recorded here.
    data->dropList = nullptr;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    if ((data = ComboOf(combo)) == nullptr)
        return;
    InvalidateRect(combo, nullptr, FALSE);
    const bool changed = accept && data->model.Valid(chosen) && chosen != data->model.selected;
    if (changed)
        data->model.selected = chosen;
    // The new selection is already stored, so a parent that asks during CBN_CLOSEUP gets it.
    // CBN_SELCHANGE follows only for a real change, and only if the combo survived the first
    // notification.
    NotifyParent(combo, CBN_CLOSEUP);
    if (changed && IsWindow(combo))
        NotifyParent(combo, CBN_SELCHANGE);
}

void OpenDropList(HWND combo)
{
    ComboData* data = ComboOf(combo);
    if (data == nullptr || data->dropList != nullptr)
        return;
    // Sent before anything is measured, so entries the parent adds in its handler count towards
    // the list's height.
    NotifyParent(combo, CBN_DROPDOWN);
    if ((data = ComboOf(combo)) == nullptr)
        return;
    RECT rc {};
    GetWindowRect(combo, &rc);
    const int visible = DropVisible(*data);
    // Starting on the selection means that accepting without moving changes nothing.
    data->hover = data->model.selected;
    data->dropTop = ClampTop(TopShowing(0, data->hover, visible), data->model.Count(), visible);
    // The combo is passed twice: as the popup's owner, and as the creation parameter that
    // ComboListProc keeps to find the state.
    HWND list = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ComboListClassName, "", WS_POPUP | WS_BORDER, rc.left, rc.bottom,
        rc.right - rc.left, visible * data->itemHeight + 2 * ListInset, combo, nullptr, nullptr, combo);
    // If the combo went while the list was being created, no state records the list, so it has to
    // be destroyed here.
    if ((data = ComboOf(combo)) == nullptr) {
        if (list != nullptr)
            DestroyWindow(list);
        return;
    }
    data->dropList = list;
    if (list == nullptr)
        return;
    // Shown without activation, so the focus and the keys stay with the combo; losing the focus
    // would close the list at once.
    ShowWindow(list, SW_SHOWNA);
    // The capture brings presses outside the list to ComboListProc, which closes the list on them.
    SetCapture(list);
    UpdateWindow(list);
}

void PaintCombo(HWND hwnd, const ComboData& data)
{
    const ControlPaint painting(hwnd);
    HDC hdc = painting.Dc();
    if (hdc == nullptr)
        return;
    const RECT rc = painting.Client();
    HBRUSH brush = ControlBrush(hwnd, hdc, WM_CTLCOLOREDIT);
    FillRect(hdc, &rc, brush);
    DrawEdge3d(hdc, rc, Edge::Sunken);
    const RECT button { rc.right - 2 - ComboButtonWidth, rc.top + 2, rc.right - 2, rc.bottom - 2 };
    FillSolid(hdc, button, GetSysColor(COLOR_BTNFACE));
    DrawEdge3d(hdc, button, data.dropList != nullptr ? Edge::Sunken : Edge::Raised);
    const int midX = (button.left + button.right) / 2;
    const int midY = (button.top + button.bottom) / 2;
    // The arrow is four rows one pixel high, 7, 5, 3 and 1 pixels wide, the first starting at midY
    // - 1.
    for (int i = 0; i < 4; ++i)
        FillSolid(hdc, RECT { midX - 3 + i, midY - 1 + i, midX + 4 - i, midY + i }, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const RECT field { rc.left + 3, rc.top + 3, button.left - 1, rc.bottom - 3 };
    // While the list is down the highlight belongs to its hovered entry, so the field shows none.
    const bool showFocus = data.focused && data.dropList == nullptr;
    UINT state = ODS_COMBOBOXEDIT;
    if (showFocus)
        state |= ODS_SELECTED | ODS_FOCUS;
    // A copy, so the entry being drawn stays valid if a message sent while drawing changes or
    // destroys the combo.
    const ListModel model = data.model;
    const bool ownerDrawn = (GetWindowLongA(hwnd, GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    DrawEntry(hwnd, hwnd, ODT_COMBOBOX, hdc, field, model, model.selected, state, ownerDrawn, data.font);
}

// A choice made by key or typed character with no list to close. An invalid index or the present
// selection does nothing, so the parent hears only of changes. The notification comes last because
// its handler may destroy the combo and data with it.
void ComboUserSelect(HWND hwnd, ComboData& data, int index)
{
    if (!data.model.Valid(index) || index == data.model.selected)
        return;
    data.model.selected = index;
    InvalidateRect(hwnd, nullptr, FALSE);
    NotifyParent(hwnd, CBN_SELCHANGE);
}

}

LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboData* data = TrackControlData<ComboData>(hwnd, message);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const DWORD style = ControlStyle(hwnd);
    const bool ownerDrawn = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    switch (message) {
    case WM_CREATE: {
        data->model.sorted = (style & CBS_SORT) != 0;
        // Only an owner-drawn combo without CBS_HASSTRINGS goes without strings.
        data->model.hasStrings = !ownerDrawn || (style & CBS_HASSTRINGS) != 0;
        RECT rc {};
        GetClientRect(hwnd, &rc);
        // Must be read before SetWindowPos below shrinks the window to the field. A window 100
        // high with a field item of 16 keeps a field of 22 and leaves 78 for the list.
        data->dropHeight = rc.bottom - rc.top;
        HWND parent = GetParent(hwnd);
        data->font = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr;
        // Copied because measuring can message the parent, after which data may be gone; it is
        // fetched again below before the heights are stored.
        const HFONT font = data->font;
        const int fieldItem = MeasureItemHeight(hwnd, ODT_COMBOBOX, -1, font, ownerDrawn);
        const int listItem = MeasureItemHeight(hwnd, ODT_COMBOBOX, 0, font, ownerDrawn);
        // Answering -1 to WM_CREATE makes the window's creation fail.
        if ((data = ComboOf(hwnd)) == nullptr)
            return -1;
        data->itemHeight = listItem;
        data->fieldHeight = fieldItem + 6;
        // The window is the selection field; the rest of the template's height is the list's.
        SetWindowPos(hwnd, nullptr, 0, 0, rc.right - rc.left, data->fieldHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        if (data->dropList != nullptr) {
            HWND list = data->dropList;
            // Cleared first, so messages the list gets while it is destroyed do not lead back into
            // CloseDropList. The parent gets no CBN_CLOSEUP here.
            data->dropList = nullptr;
            DestroyWindow(list);
        }
        return 0;
    case WM_SETFONT:
        return SetControlFont(hwnd, data->font, wParam, lParam, FALSE);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case WM_GETDLGCODE:
        // With the list down the combo asks for all keys, so that in a dialog Enter and Escape
        // reach WM_KEYDOWN here instead of pressing the default or cancel button.
        return DLGC_WANTARROWS | DLGC_WANTCHARS | (data->dropList != nullptr ? DLGC_WANTALLKEYS : 0);
    case CB_SHOWDROPDOWN:
        if (wParam != 0)
            OpenDropList(hwnd);
        else
            CloseDropList(hwnd, false);
        return TRUE;
    case CB_GETDROPPEDSTATE:
        return data->dropList != nullptr ? TRUE : FALSE;
    case CB_GETITEMHEIGHT:
        // Index -1 asks for the field; any other index gets the one height all list entries share.
        return static_cast<int>(wParam) == -1 ? data->fieldHeight - 6 : data->itemHeight;
    case CB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return CB_ERR;
        if (static_cast<int>(wParam) == -1)
            data->fieldHeight = LOWORD(lParam) + 6;
        else
            data->itemHeight = LOWORD(lParam);
        InvalidateRect(hwnd, nullptr, FALSE);
        return CB_OKAY;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetFocus(hwnd);
        // SetFocus runs focus handlers, the parent's among them, so the state is fetched again.
        if ((data = ComboOf(hwnd)) == nullptr)
            return 0;
        if (data->dropList != nullptr)
            CloseDropList(hwnd, false);
        else
            OpenDropList(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with an arrow opens the list, or closes it and accepts the hovered entry, as F4
        // does.
        if (wParam == VK_DOWN || wParam == VK_UP) {
            if (data->dropList != nullptr)
                CloseDropList(hwnd, true);
            else
                OpenDropList(hwnd);
            return 0;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: {
        const int count = data->model.Count();
        if (wParam == VK_F4) {
            if (data->dropList != nullptr)
                CloseDropList(hwnd, true);
            else
                OpenDropList(hwnd);
            return 0;
        }
        if (data->dropList != nullptr) {
            if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
                CloseDropList(hwnd, wParam == VK_RETURN);
                return 0;
            }
            // Arrows in the open list move only the hover; the selection waits for the close, so
            // the parent hears of one change and not of each step. The ends hold: with 5 entries,
            // Down on 4 stays on 4. From -1 either arrow goes to 0, and an empty list fails the
            // Valid check.
            int hover = data->hover;
            if (wParam == VK_UP)
                hover = std::max(0, hover - 1);
            else if (wParam == VK_DOWN)
                hover = std::min(count - 1, hover + 1);
            if (data->model.Valid(hover)) {
                data->hover = hover;
                data->dropTop = ClampTop(TopShowing(data->dropTop, hover, DropVisible(*data)), count, DropVisible(*data));
                InvalidateRect(data->dropList, nullptr, FALSE);
            }
            return 0;
        }
        if (count == 0)
            return 0;
        // Left and right step through a closed combo box as up and down do.
        const WPARAM key = wParam == VK_LEFT ? VK_UP : wParam == VK_RIGHT ? VK_DOWN : wParam;
        const int index = KeyedIndex(key, data->model.selected, count, 1);
        if (index >= 0)
            ComboUserSelect(hwnd, *data, index);
        return 0;
    }
    case WM_CHAR: {
        const LRESULT index = data->model.FindTyped(wParam);
        if (index >= 0)
            ComboUserSelect(hwnd, *data, static_cast<int>(index));
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        data->focused = message == WM_SETFOCUS;
        InvalidateRect(hwnd, nullptr, FALSE);
        // Closing can notify the parent, which may destroy the combo, so the window is checked
        // before the focus notification.
        if (message == WM_KILLFOCUS)
            CloseDropList(hwnd, false);
        if (IsWindow(hwnd))
            NotifyParent(hwnd, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    // PaintCombo fills the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintCombo(hwnd, *data);
        return 0;
    default: {
        LRESULT answer = 0;
        bool changed = false;
        // The shared list messages act on the model. The open list draws from the same model, so a
        // change repaints both windows.
        if (HandleListMessage(data->model, message, wParam, lParam, true, answer, changed)) {
            if (changed) {
                InvalidateRect(hwnd, nullptr, FALSE);
                if (data->dropList != nullptr)
                    InvalidateRect(data->dropList, nullptr, FALSE);
            }
            return answer;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    }
}

LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ComboListData* list = TrackControlData<ComboListData>(hwnd, message);
    if (list == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    // The combo's handle has to be stored at this first step, since every later message looks up
    // the state through it.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        list->combo = create != nullptr ? static_cast<HWND>(create->lpCreateParams) : nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND combo = list->combo;
    ComboData* data = ComboOf(combo);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const int visible = DropVisible(*data);
    // Answers the entry at a point, -1 inside the list but on no entry, and -2 outside it; only -2
    // makes a press close the list. With dropTop 3 and rows of 16, a point 35 pixels below the
    // inset is in row 2, so entry 5.
    auto indexAt = [&](LPARAM point) {
        RECT rc {};
        GetClientRect(hwnd, &rc);
        const POINT pt { GET_X_LPARAM(point), GET_Y_LPARAM(point) };
        if (!PtInRect(&rc, pt))
            return -2;
        const int index = data->dropTop + (pt.y - ListInset) / std::max(1, data->itemHeight);
        return data->model.Valid(index) ? index : -1;
    };
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click must not activate the popup, or the combo would lose the focus and close the
        // list before the button came up.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
        const int index = indexAt(lParam);
        if (index >= 0 && index != data->hover) {
            data->hover = index;
            InvalidateRect(hwnd, nullptr, FALSE);
        }
        return 0;
    }
    case WM_LBUTTONDOWN: {
        // A press outside the list closes it without a choice.
        if (indexAt(lParam) == -2)
            CloseDropList(combo, false);
        return 0;
    }
    // A release off the entries leaves the list open. The capture also brings here the release of
    // the click on the field that opened the list, and that must not close it.
    case WM_LBUTTONUP: {
        const int index = indexAt(lParam);
        if (index >= 0) {
            data->hover = index;
            CloseDropList(combo, true);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One wheel notch is 120 and moves one row. The cast to SHORT keeps the sign: -240 moves
        // the top from 3 to 5, before clamping.
        data->dropTop = ClampTop(data->dropTop - static_cast<SHORT>(HIWORD(wParam)) / 120, data->model.Count(), visible);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the capture, so presses outside would no longer arrive here.
        // CloseDropList's own release does not pass this test, having cleared dropList first.
        if (reinterpret_cast<HWND>(lParam) != hwnd && data->dropList == hwnd)
            CloseDropList(combo, false);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintList(hwnd, combo, ODT_COMBOBOX, data->model, data->dropTop, data->itemHeight, data->hover, false, data->font, true);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}
