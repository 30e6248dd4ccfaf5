// The list box: entries with texts and item data, sorted insertion, searches, directory and drive
// listings, keyboard and mouse selection, and owner-drawn entries drawn by the parent
// (WM_MEASUREITEM, WM_DRAWITEM).
#include "platform/core/user/ControlData.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/user/ListModel.h"

#include <algorithm>

namespace plat {
namespace {

// Messages reach ListBoxProc, which keeps one ListBoxData per window: the shared ListModel holds
// entries and selection, and the fields here hold the view onto them. Clicks, keys and typed
// characters end in UserSelect, which scrolls, selects and notifies the parent, while selections
// made by messages go through HandleListMessage and send no LBN_SELCHANGE from here. Layout is
// worked out afresh from the window's size whenever it is needed, so hit testing, scrolling and
// the two point functions use the same geometry. Calls that run the parent's code may destroy the
// control, so its data is looked up again or left alone afterwards.
struct ListBoxData {
    HFONT font = nullptr;
    ListModel model;
    // Index of the entry in the first row; ClampTop is applied when scrolling or a content change
    // sets it.
    int top = 0;
    int itemHeight = 16;
    // While false, Repaint does nothing and WM_PAINT draws nothing, so a program can fill the list
    // without repainting for each entry.
    bool redraw = true;
    bool focused = false;
};

void Repaint(HWND hwnd, const ListBoxData& data)
{
    if (data.redraw)
        InvalidateRect(hwnd, nullptr, FALSE);
}

// Asks for a scroll bar when the style has WS_VSCROLL; whether one appears is then up to
// LayOutList.
ListLayout ListBoxLayout(HWND hwnd, const ListBoxData& data)
{
    const DWORD style = ControlStyle(hwnd);
    return LayOutList(hwnd, data.itemHeight, data.model.Count(), (style & WS_BORDER) != 0, (style & WS_VSCROLL) != 0);
}

// A selection made by the user; the parent hears LBN_SELCHANGE when the list notifies.
void UserSelect(HWND hwnd, ListBoxData& data, int index)
{
    if (!data.model.Valid(index))
        return;
    const ListLayout layout = ListBoxLayout(hwnd, data);
    data.top = ClampTop(TopShowing(data.top, index, layout.visible), data.model.Count(), layout.visible);
    // Compared before the new value is stored, so choosing the selected entry again scrolls and
    // repaints but sends no LBN_SELCHANGE. The notification comes last: the parent can already
    // read the new selection, and data is not touched once its handler has run.
    const bool changed = data.model.selected != index;
    data.model.selected = index;
    Repaint(hwnd, data);
    if (changed && (ControlStyle(hwnd) & LBS_NOTIFY) != 0)
        NotifyParent(hwnd, LBN_SELCHANGE);
}

}

// Gives the middle of an entry's row in client coordinates, or false when the entry does not fully
// show. With top 5, rows of 16 and the items starting at y 2, entry 7 is row 2 and its point lies
// at y = 2 + 32 + 8 = 42.
bool ListBoxEntryPoint(HWND list, int index, POINT& client)
{
    const ListBoxData* data = ControlDataOf<ListBoxData>(list);
    if (data == nullptr || !data->model.Valid(index))
        return false;
    const ListLayout layout = ListBoxLayout(list, *data);
    const int row = index - data->top;
    // The bottom is tested as well, because a list lower than one row can still count a row as
    // visible.
    if (row < 0 || row >= layout.visible || layout.items.top + (row + 1) * data->itemHeight > layout.items.bottom)
        return false;
    client = POINT { (layout.items.left + layout.items.right) / 2, layout.items.top + row * data->itemHeight + data->itemHeight / 2 };
    return true;
}

// Gives the middle of a scroll arrow, matching the click test in ListBoxProc. For a bar from y 0
// to 100 with arrows of 16 the points are y 8 and y 91, inside 0 to 15 and 84 to 99.
bool ListBoxScrollPoint(HWND list, bool down, POINT& client)
{
    const ListBoxData* data = ControlDataOf<ListBoxData>(list);
    if (data == nullptr)
        return false;
    const ListLayout layout = ListBoxLayout(list, *data);
    if (IsRectEmpty(&layout.bar))
        return false;
    // The arrows are as tall as the bar is wide, or half the bar each when it is shorter.
    const int arrow = std::min<int>(ListScrollWidth, (layout.bar.bottom - layout.bar.top) / 2);
    client = POINT { (layout.bar.left + layout.bar.right) / 2, down ? layout.bar.bottom - arrow / 2 - 1 : layout.bar.top + arrow / 2 };
    return true;
}

LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxData* data = TrackControlData<ListBoxData>(hwnd, message);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const DWORD style = ControlStyle(hwnd);
    switch (message) {
    case WM_CREATE: {
        data->model.sorted = (style & LBS_SORT) != 0;
        // An owner-drawn list without LBS_HASSTRINGS stores the added values as item data instead
        // of text.
        data->model.hasStrings = !IsOwnerDrawn(style) || (style & LBS_HASSTRINGS) != 0;
        data->redraw = (style & LBS_NOREDRAW) == 0;
        HWND parent = GetParent(hwnd);
        data->font = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr;
        const int height = MeasureItemHeight(hwnd, ODT_LISTBOX, 0, data->font, IsOwnerDrawn(style));
        // Measuring may run the parent's WM_MEASUREITEM handler, so the data is looked up again
        // before the height is stored.
        if ((data = ControlDataOf<ListBoxData>(hwnd)) != nullptr)
            data->itemHeight = height;
        return 0;
    }
    case WM_SETFONT:
        data->font = reinterpret_cast<HFONT>(wParam);
        // Owner-drawn rows keep the height the parent gave; text rows follow the new font.
        if (!IsOwnerDrawn(style))
            data->itemHeight = FontLineHeight(data->font);
        if (lParam != 0)
            Repaint(hwnd, *data);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case WM_SETREDRAW:
        data->redraw = wParam != 0;
        // Turning redraw on repaints for what changed meanwhile; turning it off makes this call do
        // nothing.
        Repaint(hwnd, *data);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_GETTOPINDEX:
        return data->top;
    case LB_SETTOPINDEX:
        if (!data->model.Valid(static_cast<int>(wParam)))
            return LB_ERR;
        data->top = ClampTop(static_cast<int>(wParam), data->model.Count(), ListBoxLayout(hwnd, *data).visible);
        Repaint(hwnd, *data);
        return LB_OKAY;
    case LB_GETITEMHEIGHT:
        return data->itemHeight;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255)
            return LB_ERR;
        data->itemHeight = LOWORD(lParam);
        Repaint(hwnd, *data);
        return LB_OKAY;
    case LB_GETSEL:
        return data->model.Valid(static_cast<int>(wParam)) ? (static_cast<int>(wParam) == data->model.selected ? 1 : 0) : LB_ERR;
    case LB_GETITEMRECT: {
        const int index = static_cast<int>(wParam);
        if (!data->model.Valid(index) || lParam == 0)
            return LB_ERR;
        const ListLayout layout = ListBoxLayout(hwnd, *data);
        // Negative for an entry scrolled out above, which then gets a rectangle above the items
        // instead of an error.
        const int row = index - data->top;
        *reinterpret_cast<RECT*>(lParam) = RECT { layout.items.left, layout.items.top + row * data->itemHeight, layout.items.right,
            layout.items.top + (row + 1) * data->itemHeight };
        return LB_OKAY;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // SetFocus sends focus notifications to the parent, which may destroy the list.
        if ((data = ControlDataOf<ListBoxData>(hwnd)) == nullptr)
            return 0;
        const ListLayout layout = ListBoxLayout(hwnd, *data);
        const POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (PtInRect(&layout.bar, pt)) {
            const int arrow = std::min<int>(ListScrollWidth, (layout.bar.bottom - layout.bar.top) / 2);
            // An arrow moves one entry; the bar between the arrows gives 0 here and moves a page
            // below. The page's direction depends on the bar's middle, not on the thumb's
            // position.
            int step = pt.y < layout.bar.top + arrow ? -1 : pt.y >= layout.bar.bottom - arrow ? 1 : 0;
            if (step == 0)
                step = pt.y < (layout.bar.top + layout.bar.bottom) / 2 ? -layout.visible : layout.visible;
            data->top = ClampTop(data->top + step, data->model.Count(), layout.visible);
            Repaint(hwnd, *data);
            return 0;
        }
        if (!PtInRect(&layout.items, pt))
            return 0;
        const int index = data->top + (pt.y - layout.items.top) / std::max(1, data->itemHeight);
        if (!data->model.Valid(index))
            return 0;
        UserSelect(hwnd, *data, index);
        // UserSelect may have sent LBN_SELCHANGE, whose handler can destroy the window, hence the
        // IsWindow test. The double-click notice follows the selection.
        if (message == WM_LBUTTONDBLCLK && (style & LBS_NOTIFY) != 0 && IsWindow(hwnd))
            NotifyParent(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const ListLayout layout = ListBoxLayout(hwnd, *data);
        // Three entries per wheel notch of 120: a delta of 120 moves top up by 3, and -240 moves
        // it down by 6.
        data->top = ClampTop(data->top - static_cast<SHORT>(HIWORD(wParam)) / 120 * 3, data->model.Count(), layout.visible);
        Repaint(hwnd, *data);
        return 0;
    }
    case WM_KEYDOWN: {
        const int count = data->model.Count();
        if (count == 0)
            return 0;
        const int index = KeyedIndex(wParam, data->model.selected, count, ListBoxLayout(hwnd, *data).visible);
        if (index >= 0)
            UserSelect(hwnd, *data, index);
        return 0;
    }
    case WM_CHAR: {
        // The search starts after the selection, so typing the same letter again steps through the
        // entries that begin with it.
        const LRESULT index = data->model.FindTyped(wParam);
        if (index >= 0)
            UserSelect(hwnd, *data, static_cast<int>(index));
        return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        data->focused = message == WM_SETFOCUS;
        Repaint(hwnd, *data);
        if ((style & LBS_NOTIFY) != 0)
            NotifyParent(hwnd, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        if (!data->redraw) {
            // Marks the window as painted; otherwise Windows would keep sending WM_PAINT while
            // redraw is off.
            ValidateRect(hwnd, nullptr);
            return 0;
        }
        PaintList(hwnd, hwnd, ODT_LISTBOX, data->model, data->top, data->itemHeight, data->model.selected, data->focused, data->font,
            (style & WS_BORDER) != 0);
        return 0;
    }
    default: {
        LRESULT answer = 0;
        bool changed = false;
        if (HandleListMessage(data->model, message, wParam, lParam, false, answer, changed)) {
            if (changed) {
                const ListLayout layout = ListBoxLayout(hwnd, *data);
                // Messages that set the selection scroll it into view; other changes just pull top
                // back into range, for example after entries were deleted.
                data->top = ClampTop(message == LB_SETCURSEL || message == LB_SELECTSTRING ? TopShowing(data->top, data->model.selected, layout.visible) : data->top,
                    data->model.Count(), layout.visible);
                Repaint(hwnd, *data);
            }
            return answer;
        }
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    }
}

}
