// The list box and the drop-down list combo box: entries with texts and item data, sorted
// insertion, searches, directory and drive listings, keyboard and mouse selection, owner-drawn
// entries drawn by the parent (WM_MEASUREITEM, WM_DRAWITEM), and the list a combo box drops down.
#include "platform/core/user/ControlData.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <filesystem>

namespace plat {
namespace {

// Both controls keep their entries in a ListModel and pass messages they do not handle themselves
// to HandleListMessage, which edits or queries it. LayOutList, ClampTop and TopShowing decide
// which entries show, and PaintList draws them for the list box and the dropped list. A combo box
// is a field window plus a popup that lives while the list is down; the popup keeps just the
// combo's handle and works on the combo's data. Sent messages and notifications can destroy a
// window, so code that goes on afterwards looks its data up again.
constexpr int ScrollWidth = 16;
// Space between a bordered list's edge and its rows. Painting, the popup's height and its hit test
// share it and must agree.
constexpr int ListInset = 2;

struct ListEntry {
    std::string text;
    // The value the program attaches to an entry, or the added value itself when the model keeps
    // no strings.
    ULONG_PTR data = 0;
};

// The entries of a list box or combo box and the selection.
struct ListModel {
    std::vector<ListEntry> entries;
    // -1 means none. Insert and Delete shift it so that it stays with the same entry.
    int selected = -1;
    // Affects where Insert puts new entries; setting it does not reorder existing ones.
    bool sorted = false;
    // Texts are kept for each entry unless the control is owner-drawn without LBS_HASSTRINGS, in
    // which case the value added is item data.
    bool hasStrings = true;

    int Count() const { return static_cast<int>(entries.size()); }
    // Takes the wide type, so a large index is compared before it is narrowed to int.
    bool Valid(LRESULT index) const { return index >= 0 && index < Count(); }

    // Answers the index where the entry went, or LB_ERR. With useSort in a sorted list of strings,
    // the index passed in is ignored.
    LRESULT Insert(LRESULT index, LPARAM value, bool useSort)
    {
        ListEntry entry;
        if (hasStrings)
            entry.text = value != 0 ? reinterpret_cast<LPCSTR>(value) : "";
        else
            entry.data = static_cast<ULONG_PTR>(value);
        if (useSort && sorted && hasStrings) {
            // Equal texts go after those already there, so they keep the order they were added in.
            // The binary search presumes entries in order; inserting at a given index, as
            // LB_INSERTSTRING does, can break that order.
            auto at = std::upper_bound(entries.begin(), entries.end(), entry.text,
                [](const std::string& text, const ListEntry& e) { return CompareIgnoringAsciiCase(text, e.text) < 0; });
            index = at - entries.begin();
        } else if (index < 0 || index > Count()) {
            // -1 appends, and an index equal to the count is accepted as the end; other values out
            // of range are errors.
            if (index != -1)
                return LB_ERR;
            index = Count();
        }
        entries.insert(entries.begin() + index, std::move(entry));
        // An entry inserted at or before the selection pushes it down: with 2 selected, inserting
        // at 2 makes it 3. A selection of -1 is below every index and stays.
        if (selected >= index)
            ++selected;
        return index;
    }

    // Answers the number of entries left. Deleting the selected entry clears the selection instead
    // of passing it to a neighbour.
    LRESULT Delete(LRESULT index)
    {
        if (!Valid(index))
            return LB_ERR;
        entries.erase(entries.begin() + index);
        if (selected == index)
            selected = -1;
        else if (selected > index)
            --selected;
        return Count();
    }

    // The first entry after start (wrapping; -1 searches from the top) whose text starts with, or
    // (exact) equals, the text without regard to case.
    LRESULT Find(LRESULT start, LPCSTR text, bool exact) const
    {
        if (text == nullptr || entries.empty())
            return LB_ERR;
        const std::string_view wanted = text;
        const int count = Count();
        // One past the start, so the start entry is examined last. With 5 entries and a start of 3
        // the order is 4, 0, 1, 2, 3; a start of 4 gives 5, which the remainder below wraps to 0.
        const int first = start < 0 || start >= count ? 0 : static_cast<int>(start) + 1;
        for (int step = 0; step < count; ++step) {
            const int index = (first + step) % count;
            const std::string_view candidate = entries[static_cast<std::size_t>(index)].text;
            // A prefix search with an empty text matches the first entry examined.
            if (exact ? EqualsIgnoringAsciiCase(candidate, wanted)
                      : candidate.size() >= wanted.size() && EqualsIgnoringAsciiCase(candidate.substr(0, wanted.size()), wanted))
                return index;
        }
        return LB_ERR;
    }

    // The entry after the selection that starts with the typed character.
    LRESULT FindTyped(WPARAM character) const
    {
        const char typed[2] = { static_cast<char>(character), '\0' };
        // When the selected entry is the sole match, the wrapped search comes back to it and the
        // selection stays.
        return hasStrings ? Find(selected, typed, false) : LB_ERR;
    }

    // Nothing limits the copy, so the caller's buffer must hold the text and its terminator; the
    // length can be asked for first with a null buffer or LB_GETTEXTLEN. Without strings the item
    // data is written instead, and its size is answered.
    LRESULT GetText(LRESULT index, LPARAM buffer) const
    {
        if (!Valid(index))
            return LB_ERR;
        const std::string& text = entries[static_cast<std::size_t>(index)].text;
        if (!hasStrings) {
            if (buffer != 0)
                *reinterpret_cast<ULONG_PTR*>(buffer) = entries[static_cast<std::size_t>(index)].data;
            return sizeof(ULONG_PTR);
        }
        if (buffer != 0) {
            // copy writes no terminator, so the next line adds it.
            text.copy(reinterpret_cast<char*>(buffer), text.size());
            reinterpret_cast<char*>(buffer)[text.size()] = '\0';
        }
        return static_cast<LRESULT>(text.size());
    }
};

// Adds the directory listing LB_DIR and CB_DIR ask for: files matching the pattern, folders as
// "[name]" (with "[..]" below a root) and drives as "[-x-]". Answers the index of the last entry
// added, or LB_ERR when none was added or the folder cannot be read.
LRESULT AddDirectoryListing(ListModel& model, UINT attributes, LPCSTR pattern)
{
    std::string path = pattern != nullptr && *pattern != '\0' ? pattern : "*.*";
    // The colon counts as a separator and stays with the folder: "C:*.txt" splits into "C:" and
    // "*.txt", and "docs\*.c" into "docs\" and "*.c".
    const std::size_t split = path.find_last_of("\\/:");
    std::string folder = split == std::string::npos ? std::string() : path.substr(0, split + 1);
    const std::string namePattern = split == std::string::npos ? path : path.substr(split + 1);
    const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    // DDL_EXCLUSIVE leaves plain files out unless one of the file attributes is asked for too, so
    // with DDL_DIRECTORY it lists folders alone.
    const bool wantsFiles = !exclusive || (attributes & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)) != 0;
    const bool wantsFolders = (attributes & DDL_DIRECTORY) != 0;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    if (wantsFiles || wantsFolders) {
        // The folder may be written the Windows way, so it is turned into a host path before the
        // file system is read. A failure here ends the listing before anything is added, drives
        // included.
        const std::optional<std::string> host = ResolvePath(folder.empty() ? "." : folder, ResolveFor::Existing);
        if (!host)
            return LB_ERR;
        std::error_code ec;
        // The error-code forms report a failure in ec instead of throwing. Names are collected
        // first, so a read that breaks off halfway leaves the model unchanged.
        for (std::filesystem::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // The pattern filters folders as well as files. Names that begin with a dot are left
            // out.
            if (name.empty() || name[0] == '.' || !MatchesDosPattern(namePattern, name))
                continue;
            // A failed type query answers false, so such a name is listed as a file.
            std::error_code typeError;
            if (it->is_directory(typeError))
                folders.push_back("[" + name + "]");
            else
                files.push_back(name);
        }
        if (ec)
            return LB_ERR;
        const std::optional<std::string> full = FullWindowsPath(folder.empty() ? "." : folder);
        // The directory iterator does not report "..", so the entry is added by hand.
        if (wantsFolders && full && !IsRootPath(*full))
            folders.insert(folders.begin(), "[..]");
        // The iterator's order is unspecified, so an unsorted list depends on this for a steady
        // order. A sorted model places the entries again as they are inserted.
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) { return CompareIgnoringAsciiCase(a, b) < 0; });
        std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return CompareIgnoringAsciiCase(a, b) < 0; });
    }
    LRESULT last = LB_ERR;
    auto add = [&](const std::string& text) { last = model.Insert(-1, reinterpret_cast<LPARAM>(text.c_str()), true); };
    if (wantsFiles)
        for (const std::string& name : files)
            add(name);
    if (wantsFolders)
        for (const std::string& name : folders)
            add(name);
    if ((attributes & DDL_DRIVES) != 0) {
        const DWORD drives = GetLogicalDrives();
        // Bit 0 stands for drive a, so a mask of 5 adds "[-a-]" and "[-c-]".
        for (int i = 0; i < 26; ++i)
            if ((drives & (1u << i)) != 0)
                add(std::string("[-") + static_cast<char>('a' + i) + "-]");
    }
    return last;
}

// The entry a navigation key moves the selection to in a list of count entries showing page of
// them; -1 for a key that does not move it.
int KeyedIndex(WPARAM key, int index, int count, int page)
{
    switch (key) {
    case VK_UP: return std::max(0, index - 1);
    case VK_DOWN: return std::min(count - 1, index + 1);
    // A page step is one less than the page, so one entry of the old page stays in view: from
    // entry 20 with a page of 10, Page Up goes to 11 and Page Down to 29. With a page of 1 these
    // keys stay on the current entry.
    case VK_PRIOR: return std::max(0, index - page + 1);
    // Without a selection, counting starts from entry 0 instead of -1.
    case VK_NEXT: return std::min(count - 1, std::max(0, index) + page - 1);
    case VK_HOME: return 0;
    // Callers rule out an empty list first, as this would otherwise give -1, the answer for a key
    // that does not move.
    case VK_END: return count - 1;
    default: return -1;
    }
}

// The view state of one list box around its model: top is the entry in the first row, and redraw
// holds back painting while a program fills the list.
struct ListBoxData {
    HFONT font = nullptr;
    ListModel model;
    int top = 0;
    int itemHeight = 16;
    bool redraw = true;
    bool focused = false;
};

bool IsOwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// The height the parent gives an owner-drawn entry (WM_MEASUREITEM), else the font's line.
int MeasureItemHeight(HWND control, UINT controlType, int itemId, HFONT font, bool ownerDrawn)
{
    const int fallback = FontLineHeight(font);
    if (!ownerDrawn)
        return fallback;
    // The font's line height is filled in beforehand, so a parent that ignores the message leaves
    // a usable value.
    MEASUREITEMSTRUCT measure { controlType, static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(itemId), 0,
        static_cast<UINT>(fallback), 0 };
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageA(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    // Heights from 1 to 255 are accepted, the same range LB_SETITEMHEIGHT takes; 0 or 256 falls
    // back to the font's line.
    return measure.itemHeight > 0 && measure.itemHeight < 256 ? static_cast<int>(measure.itemHeight) : fallback;
}

// Draws one entry: owner-drawn entries by the parent (WM_DRAWITEM), the rest as text, selected
// ones in the highlight colours.
void DrawEntry(HWND control, HWND notify, UINT controlType, HDC hdc, const RECT& rc, const ListModel& model, int index, UINT state,
    bool ownerDrawn, HFONT font)
{
    if (ownerDrawn) {
        DRAWITEMSTRUCT draw {};
        draw.CtlType = controlType;
        // The parent knows the control by notify. For a dropped list that is the combo box, while
        // control is the popup being painted.
        draw.CtlID = static_cast<UINT>(GetDlgCtrlID(notify));
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state;
        draw.hwndItem = notify;
        draw.hDC = hdc;
        draw.rcItem = rc;
        // A combo box with nothing selected passes -1 here: the parent then gets an itemID with
        // all bits set and item data of 0.
        draw.itemData = model.Valid(index) ? model.entries[static_cast<std::size_t>(index)].data : 0;
        HWND parent = GetParent(notify);
        if (parent == nullptr)
            return;
        // The parent draws with the control's font, as it would measure the entry.
        HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
        SendMessageA(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        // The parent's handler may have destroyed the window that the DC belongs to, in which case
        // there is no font to restore.
        if (IsWindow(control))
            SelectObject(hdc, old);
        return;
    }
    const bool selected = (state & ODS_SELECTED) != 0;
    FillSolid(hdc, rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    // An invalid index, such as an empty combo field, still gets its background and focus frame
    // but no text.
    if (model.Valid(index)) {
        HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextInRect(hdc, model.entries[static_cast<std::size_t>(index)].text, RECT { rc.left + 2, rc.top, rc.right, rc.bottom },
            TextLayout { TextAlign::Left, false, false });
        SelectObject(hdc, old);
    }
    if ((state & ODS_FOCUS) != 0)
        DrawFocusRect(hdc, &rc);
}

void DrawScrollBar(HDC hdc, const RECT& bar, int top, int visible, int count)
{
    FillSolid(hdc, bar, GetSysColor(COLOR_SCROLLBAR));
    // Bars shorter than two full arrows split their height between them. The click handling works
    // out the same value, so drawing and clicks agree.
    const int arrow = std::min<int>(ScrollWidth, (bar.bottom - bar.top) / 2);
    const RECT up { bar.left, bar.top, bar.right, bar.top + arrow };
    const RECT down { bar.left, bar.bottom - arrow, bar.right, bar.bottom };
    for (const RECT& box : { up, down }) {
        FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
        DrawEdge3d(hdc, box, Edge::Raised);
    }
    const int midX = (bar.left + bar.right) / 2;
    // Draws each triangle as four one-pixel rows, 1, 3, 5 and 7 wide, starting from its tip; the
    // lower one is the mirror image.
    for (int i = 0; i < 4; ++i) {
        FillSolid(hdc, RECT { midX - i, up.top + 6 + i, midX + i + 1, up.top + 7 + i }, GetSysColor(COLOR_BTNTEXT));
        FillSolid(hdc, RECT { midX - i, down.bottom - 7 - i, midX + i + 1, down.bottom - 6 - i }, GetSysColor(COLOR_BTNTEXT));
    }
    const int track = bar.bottom - bar.top - 2 * arrow;
    if (count > visible && track > 8) {
        // The thumb covers the visible share of the track, but at least 8 pixels. With a track of
        // 68 and 10 of 40 entries visible it is 17 high.
        const int thumb = std::max(8, track * visible / count);
        // Spreads the possible tops over the room the thumb leaves. In the same example the last
        // top, 30, gives 51 * 30 / 30 = 51, and 51 + 17 ends exactly at the track's end.
        const int position = (track - thumb) * top / std::max(1, count - visible);
        const RECT box { bar.left, up.bottom + position, bar.right, up.bottom + position + thumb };
        FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
        DrawEdge3d(hdc, box, Edge::Raised);
    }
}

// The layout of a list window: where entries go and where the scroll bar is (empty when none).
struct ListLayout {
    RECT items {};
    RECT bar {};
    int visible = 1;
};

ListLayout LayOutList(HWND hwnd, int itemHeight, int count, bool border, bool scrollStyle)
{
    ListLayout layout;
    RECT rc {};
    GetClientRect(hwnd, &rc);
    const int inset = border ? ListInset : 0;
    layout.items = RECT { rc.left + inset, rc.top + inset, rc.right - inset, rc.bottom - inset };
    // At least one row, so the paging and scrolling arithmetic has a positive count even in a tiny
    // window.
    layout.visible = std::max(1, static_cast<int>((layout.items.bottom - layout.items.top) / std::max(1, itemHeight)));
    if (scrollStyle && count > layout.visible) {
        // Takes the bar from the right of the items before they are narrowed. The row count needs
        // no second pass, since just the width changes.
        layout.bar = RECT { layout.items.right - ScrollWidth, layout.items.top, layout.items.right, layout.items.bottom };
        layout.items.right -= ScrollWidth;
    }
    return layout;
}

// The last allowed top fills the window with the final entries: top 8 with 12 entries and 5
// visible becomes 7. When everything fits, the difference is zero or negative and the answer is 0.
int ClampTop(int top, int count, int visible)
{
    return std::max(0, std::min(top, count - visible));
}

// Scrolls a list so that index shows.
int TopShowing(int top, int index, int visible)
{
    if (index < 0)
        return top;
    if (index < top)
        return index;
    // Scrolls just far enough for the entry to become the last row: with top 0 and 10 visible,
    // entry 12 gives top 3, showing 3 to 12.
    if (index >= top + visible)
        return index - visible + 1;
    return top;
}

// Paints into hwnd but takes style, colours and drawing messages from notify. For a list box both
// are the same window; for a dropped list hwnd is the popup and notify the combo box.
void PaintList(HWND hwnd, HWND notify, UINT controlType, const ListModel& model, int top, int itemHeight, int focusIndex, bool focused,
    HFONT font, bool border)
{
    const ControlPaint painting(hwnd);
    HDC hdc = painting.Dc();
    if (hdc == nullptr)
        return;
    const RECT rc = painting.Client();
    HBRUSH brush = ControlBrush(notify, hdc, WM_CTLCOLORLISTBOX);
    FillRect(hdc, &rc, brush);
    const DWORD style = ControlStyle(notify);
    if (border)
        DrawEdge3d(hdc, rc, Edge::Sunken);
    // The dropped list gets a bar whenever its entries do not fit, whatever the combo's style
    // says.
    const ListLayout layout = LayOutList(hwnd, itemHeight, model.Count(), border, (style & WS_VSCROLL) != 0 || controlType == ODT_COMBOBOX);
    // Works for a combo box too, because the LBS_ and CBS_ owner-draw flags have the same values.
    const bool ownerDrawn = IsOwnerDrawn(style);
    const int count = model.Count();
    // Copies: the parent's drawing may change the list.
    const ListModel entries = model;
    for (int row = 0; row < layout.visible && top + row < count; ++row) {
        const int index = top + row;
        const RECT item { layout.items.left, layout.items.top + row * itemHeight, layout.items.right, layout.items.top + (row + 1) * itemHeight };
        // The entry at focusIndex is drawn as selected: the selection in a list box, the entry
        // under the pointer in a dropped list.
        UINT state = index == focusIndex ? ODS_SELECTED : 0;
        if (focused && index == focusIndex)
            state |= ODS_FOCUS;
        DrawEntry(hwnd, notify, controlType, hdc, item, entries, index, state, ownerDrawn, font);
        // The parent's WM_DRAWITEM handler may have destroyed the window, after which there is
        // nothing left to draw on.
        if (!IsWindow(hwnd))
            return;
    }
    if (layout.bar.right > layout.bar.left)
        DrawScrollBar(hdc, layout.bar, top, layout.visible, count);
}

// While redraw is off the request is dropped, and WM_SETREDRAW invalidates the whole list when it
// is turned on again.
void Repaint(HWND hwnd, const ListBoxData& data)
{
    if (data.redraw)
        InvalidateRect(hwnd, nullptr, FALSE);
}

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
    // Both steps are needed: TopShowing brings the entry into view, and ClampTop avoids blank rows
    // below the last entry.
    data.top = ClampTop(TopShowing(data.top, index, layout.visible), data.model.Count(), layout.visible);
    const bool changed = data.model.selected != index;
    data.model.selected = index;
    Repaint(hwnd, data);
    // Sent after selection and scroll are stored, so a parent that asks for the selection gets the
    // new one. The data reference may be dead once this returns.
    if (changed && (ControlStyle(hwnd) & LBS_NOTIFY) != 0)
        NotifyParent(hwnd, LBN_SELCHANGE);
}

// The list messages that a list box and a combo box answer alike; false for any other message.
bool HandleListMessage(ListModel& model, UINT message, WPARAM wParam, LPARAM lParam, bool isCombo, LRESULT& answer, bool& changed)
{
    const LRESULT error = isCombo ? CB_ERR : LB_ERR;
    // Narrowing to int first makes an index passed as 0xFFFFFFFF arrive as -1 in a 64-bit WPARAM
    // too.
    const LRESULT index = static_cast<LRESULT>(static_cast<int>(wParam));
    // The LB_ and CB_ messages have different numbers, so a control matches those of its own kind
    // alone.
    auto is = [&](UINT listMessage, UINT comboMessage) { return message == (isCombo ? comboMessage : listMessage); };
    // Set for the editing messages even when they fail, which costs one needless repaint. The
    // queries below reset it.
    changed = true;
    if (is(LB_ADDSTRING, CB_ADDSTRING)) {
        answer = model.Insert(-1, lParam, true);
    } else if (is(LB_INSERTSTRING, CB_INSERTSTRING)) {
        // Goes to the index asked for, even in a sorted list.
        answer = model.Insert(index, lParam, false);
    } else if (is(LB_DELETESTRING, CB_DELETESTRING)) {
        answer = model.Delete(index);
    } else if (is(LB_RESETCONTENT, CB_RESETCONTENT)) {
        model.entries.clear();
        model.selected = -1;
        answer = 0;
    } else if (is(LB_SETCURSEL, CB_SETCURSEL)) {
        if (model.Valid(index)) {
            model.selected = static_cast<int>(index);
            answer = index;
        } else {
            // -1 clears the selection and still answers the error value.
            if (index == -1)
                model.selected = -1;
            answer = error;
        }
    } else if (is(LB_DIR, CB_DIR)) {
        answer = AddDirectoryListing(model, static_cast<UINT>(wParam), reinterpret_cast<LPCSTR>(lParam));
    } else {
        changed = false;
        if (is(LB_GETCOUNT, CB_GETCOUNT))
            answer = model.Count();
        else if (is(LB_GETCURSEL, CB_GETCURSEL))
            answer = model.selected;
        else if (is(LB_GETTEXT, CB_GETLBTEXT))
            answer = model.GetText(index, lParam);
        else if (is(LB_GETTEXTLEN, CB_GETLBTEXTLEN))
            answer = model.Valid(index) ? (model.hasStrings ? static_cast<LRESULT>(model.entries[static_cast<std::size_t>(index)].text.size())
                                                            : static_cast<LRESULT>(sizeof(ULONG_PTR)))
                                        : error;
        else if (is(LB_GETITEMDATA, CB_GETITEMDATA))
            answer = model.Valid(index) ? static_cast<LRESULT>(model.entries[static_cast<std::size_t>(index)].data) : error;
        else if (is(LB_SETITEMDATA, CB_SETITEMDATA)) {
            if (model.Valid(index))
                model.entries[static_cast<std::size_t>(index)].data = static_cast<ULONG_PTR>(lParam);
            answer = model.Valid(index) ? TRUE : error;
        } else if (is(LB_FINDSTRING, CB_FINDSTRING))
            answer = model.Find(index, reinterpret_cast<LPCSTR>(lParam), false);
        else if (is(LB_FINDSTRINGEXACT, CB_FINDSTRINGEXACT))
            answer = model.Find(index, reinterpret_cast<LPCSTR>(lParam), true);
        else if (is(LB_SELECTSTRING, CB_SELECTSTRING)) {
            // A failed search leaves the selection and changed as they were.
            answer = model.Find(index, reinterpret_cast<LPCSTR>(lParam), false);
            if (answer >= 0) {
                model.selected = static_cast<int>(answer);
                changed = true;
            }
        } else
            return false;
    }
    return true;
}

}

// Handles painting, input and view state here and leaves the content messages to HandleListMessage
// in the default case. An entry the user picks goes through UserSelect, so scrolling and
// notification happen in one place.
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    ListBoxData* data = TrackControlData<ListBoxData>(hwnd, message);
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const DWORD style = ControlStyle(hwnd);
    switch (message) {
    case WM_CREATE: {
        data->model.sorted = (style & LBS_SORT) != 0;
        // The sort and string flags are read once, at creation, and decide how later LB_ADDSTRING
        // values are understood.
        data->model.hasStrings = !IsOwnerDrawn(style) || (style & LBS_HASSTRINGS) != 0;
        data->redraw = (style & LBS_NOREDRAW) == 0;
        HWND parent = GetParent(hwnd);
        data->font = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr;
        const int height = MeasureItemHeight(hwnd, ODT_LISTBOX, 0, data->font, IsOwnerDrawn(style));
        // The parent answers the measuring message and may destroy the list meanwhile.
        if ((data = ControlDataOf<ListBoxData>(hwnd)) != nullptr)
            data->itemHeight = height;
        return 0;
    }
    case WM_SETFONT:
        data->font = reinterpret_cast<HFONT>(wParam);
        if (!IsOwnerDrawn(style))
            data->itemHeight = FontLineHeight(data->font);
        if (lParam != 0)
            Repaint(hwnd, *data);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case WM_SETREDRAW:
        data->redraw = wParam != 0;
        Repaint(hwnd, *data);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case LB_GETTOPINDEX:
        return data->top;
    case LB_SETTOPINDEX:
        if (!data->model.Valid(static_cast<int>(wParam)))
            return LB_ERR;
        // Clamping keeps the last page full, so the top actually set can be smaller than the one
        // asked for.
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
        // Entries outside the view are answered too, with a rectangle above or below the items.
        const int row = index - data->top;
        *reinterpret_cast<RECT*>(lParam) = RECT { layout.items.left, layout.items.top + row * data->itemHeight, layout.items.right,
            layout.items.top + (row + 1) * data->itemHeight };
        return LB_OKAY;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        SetFocus(hwnd);
        // The focus change notifies the parent, so the old pointer may no longer be valid.
        if ((data = ControlDataOf<ListBoxData>(hwnd)) == nullptr)
            return 0;
        const ListLayout layout = ListBoxLayout(hwnd, *data);
        const POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        if (PtInRect(&layout.bar, pt)) {
            const int arrow = std::min<int>(ScrollWidth, (layout.bar.bottom - layout.bar.top) / 2);
            // The first and last parts of the bar are the arrows, one entry each; in between, the
            // upper half pages up and the lower half pages down.
            int step = pt.y < layout.bar.top + arrow ? -1 : pt.y >= layout.bar.bottom - arrow ? 1 : 0;
            if (step == 0)
                step = pt.y < (layout.bar.top + layout.bar.bottom) / 2 ? -layout.visible : layout.visible;
            data->top = ClampTop(data->top + step, data->model.Count(), layout.visible);
            Repaint(hwnd, *data);
            return 0;
        }
        if (!PtInRect(&layout.items, pt))
            return 0;
        // With top 4, rows of 16 and a click 35 pixels below the items' top, this is 4 + 2 = 6.
        // Below the last entry the index is invalid and the click is ignored.
        const int index = data->top + (pt.y - layout.items.top) / std::max(1, data->itemHeight);
        if (!data->model.Valid(index))
            return 0;
        UserSelect(hwnd, *data, index);
        // The selection's own notification may have closed the window, for example when the parent
        // ends a dialog.
        if (message == WM_LBUTTONDBLCLK && (style & LBS_NOTIFY) != 0 && IsWindow(hwnd))
            NotifyParent(hwnd, LBN_DBLCLK);
        return 0;
    }
    case WM_MOUSEWHEEL: {
        const ListLayout layout = ListBoxLayout(hwnd, *data);
        // The high word is signed, and turning the wheel away from the user is positive, so
        // subtracting scrolls towards the first entry, three rows per notch.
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
            // A window that stays invalid gets WM_PAINT again and again; validating ends that
            // until WM_SETREDRAW turns drawing on and invalidates it.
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
                // LB_SETCURSEL and LB_SELECTSTRING bring the selection into view; after inserts
                // and deletes the old top is merely clamped to the new count.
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

namespace {

constexpr int ComboButtonWidth = 16;

// State of a closed or dropped combo box. The popup has no copy of it, so a change made here shows
// in both windows once they are repainted.
struct ComboData {
    HFONT font = nullptr;
    ListModel model;
    int itemHeight = 16;
    // The entry's height plus 6, for the 3 pixels PaintCombo leaves above and below it.
    int fieldHeight = 22;
    // The height the template gave: field and dropped list together.
    int dropHeight = 100;
    // Null while the list is up, so this handle also tells whether the list is down.
    HWND dropList = nullptr;
    // The entry under the pointer (or the keys) while the list is down.
    int hover = -1;
    // The first entry shown in the dropped list, like top in a list box.
    int dropTop = 0;
    bool focused = false;
};

// Holds the owner's handle, not a pointer to its data, so each message can find out whether the
// combo box still exists.
struct ComboListData {
    HWND combo = nullptr;
};

ComboData* ComboOf(HWND combo) { return ControlDataOf<ComboData>(combo); }

// Rows in the dropped list: as many as fit below the field, but no more than there are entries. A
// drop height of 100, a field of 22 and rows of 16 leave 78 pixels, so 4 rows; an empty list still
// shows one blank row.
int DropVisible(const ComboData& data)
{
    const int room = std::max(data.itemHeight, data.dropHeight - data.fieldHeight);
    return std::max(1, std::min(std::max(1, data.model.Count()), room / std::max(1, data.itemHeight)));
}

// Closes the popup and, with accept, turns the hovered entry into the selection. Does nothing when
// the list is already closed, which also stops nested calls.
void CloseDropList(HWND combo, bool accept)
{
    ComboData* data = ComboOf(combo);
    if (data == nullptr || data->dropList == nullptr)
        return;
    HWND list = data->dropList;
    const int chosen = data->hover;
    // Cleared before the capture is released and the popup destroyed: both can send
    // WM_CAPTURECHANGED to the popup, which would otherwise close the list a second time.
    data->dropList = nullptr;
    if (GetCapture() == list)
        ReleaseCapture();
    DestroyWindow(list);
    if ((data = ComboOf(combo)) == nullptr)
        return;
    InvalidateRect(combo, nullptr, FALSE);
    // The entry noted earlier is checked again, since the content may have changed while the popup
    // was being destroyed.
    const bool changed = accept && data->model.Valid(chosen) && chosen != data->model.selected;
    if (changed)
        data->model.selected = chosen;
    NotifyParent(combo, CBN_CLOSEUP);
    // The CBN_CLOSEUP handler may have destroyed the combo box; just the local flag and the handle
    // are used from there on.
    if (changed && IsWindow(combo))
        NotifyParent(combo, CBN_SELCHANGE);
}

void OpenDropList(HWND combo)
{
    ComboData* data = ComboOf(combo);
    if (data == nullptr || data->dropList != nullptr)
        return;
    // Sent before anything is measured, so a parent that fills the list in its handler gets a
    // popup of the right height.
    NotifyParent(combo, CBN_DROPDOWN);
    if ((data = ComboOf(combo)) == nullptr)
        return;
    RECT rc {};
    GetWindowRect(combo, &rc);
    const int visible = DropVisible(*data);
    data->hover = data->model.selected;
    // Starts from the top and scrolls just far enough to show the selection.
    data->dropTop = ClampTop(TopShowing(0, data->hover, visible), data->model.Count(), visible);
    // The combo's handle goes along as the creation parameter, which ComboListProc stores in
    // WM_NCCREATE. The height adds the inset above and below the rows.
    HWND list = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, ComboListClassName, "", WS_POPUP | WS_BORDER, rc.left, rc.bottom,
        rc.right - rc.left, visible * data->itemHeight + 2 * ListInset, combo, nullptr, nullptr, combo);
    // Creating a window sends messages, so the combo box may be gone by now; the new popup then
    // has no owner to close it and is destroyed here.
    if ((data = ComboOf(combo)) == nullptr) {
        if (list != nullptr)
            DestroyWindow(list);
        return;
    }
    data->dropList = list;
    if (list == nullptr)
        return;
    // Shown without activation, so the focus and the keyboard stay with the combo box.
    ShowWindow(list, SW_SHOWNA);
    // With the capture, a press outside reaches the popup, which can then close. The handle is
    // stored before this, as the popup's capture handling compares against it.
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
    // Rows 7, 5, 3 and 1 pixels wide make the arrow pointing down.
    for (int i = 0; i < 4; ++i)
        FillSolid(hdc, RECT { midX - 3 + i, midY - 1 + i, midX + 4 - i, midY + i }, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    const RECT field { rc.left + 3, rc.top + 3, button.left - 1, rc.bottom - 3 };
    // While the list is down the highlight belongs to the hovered entry there, so the field is
    // drawn plain.
    const bool showFocus = data.focused && data.dropList == nullptr;
    UINT state = ODS_COMBOBOXEDIT;
    if (showFocus)
        state |= ODS_SELECTED | ODS_FOCUS;
    // A copy, because an owner-drawing parent may change the entries while DrawEntry uses them.
    const ListModel model = data.model;
    const bool ownerDrawn = (GetWindowLongA(hwnd, GWL_STYLE) & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
    DrawEntry(hwnd, hwnd, ODT_COMBOBOX, hdc, field, model, model.selected, state, ownerDrawn, data.font);
}

// Choosing the current entry again does nothing, so CBN_SELCHANGE means a real change. The
// notification comes last, as its handler may destroy the combo box.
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
        data->model.hasStrings = !ownerDrawn || (style & CBS_HASSTRINGS) != 0;
        RECT rc {};
        GetClientRect(hwnd, &rc);
        // The window is created at the height of field and list together; this is kept before
        // SetWindowPos below shrinks the window to the field.
        data->dropHeight = rc.bottom - rc.top;
        HWND parent = GetParent(hwnd);
        data->font = parent != nullptr ? reinterpret_cast<HFONT>(SendMessageA(parent, WM_GETFONT, 0, 0)) : nullptr;
        // A local copy, because the first measuring call may run code that frees the data before
        // the second needs the font.
        const HFONT font = data->font;
        // An item id of -1 asks the parent for the height of the selection field; 0 asks for that
        // of a list row.
        const int fieldItem = MeasureItemHeight(hwnd, ODT_COMBOBOX, -1, font, ownerDrawn);
        const int listItem = MeasureItemHeight(hwnd, ODT_COMBOBOX, 0, font, ownerDrawn);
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
            // Cleared first, so a capture change during the popup's destruction does not run
            // CloseDropList on a combo box that is going away.
            data->dropList = nullptr;
            DestroyWindow(list);
        }
        return 0;
    case WM_SETFONT:
        data->font = reinterpret_cast<HFONT>(wParam);
        if (lParam != 0)
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(data->font);
    case WM_GETDLGCODE:
        // While the list is down, Enter and Escape must come here to close it instead of pressing
        // the dialog's default or cancel button.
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
        // An index of -1 means the field, whose stored height includes the 6 pixels of frame.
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
        // The focus handlers may have destroyed the combo box.
        if ((data = ComboOf(hwnd)) == nullptr)
            return 0;
        if (data->dropList != nullptr)
            CloseDropList(hwnd, false);
        else
            OpenDropList(hwnd);
        return 0;
    case WM_SYSKEYDOWN:
        // Alt with an up or down arrow opens the list, or closes it and takes the hovered entry,
        // as F4 does.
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
            // Arrow keys move the hover and leave the selection alone until the list is closed
            // with acceptance. With no hover, -1, both Up and Down go to entry 0; other keys leave
            // it unchanged.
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
        // With a page of 1, Page Up and Page Down keep the current selection.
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
        // Losing the focus closes the list without taking the hovered entry. That sends
        // CBN_CLOSEUP, whose handler may destroy the window, hence the test below.
        if (message == WM_KILLFOCUS)
            CloseDropList(hwnd, false);
        if (IsWindow(hwnd))
            NotifyParent(hwnd, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        PaintCombo(hwnd, *data);
        return 0;
    default: {
        LRESULT answer = 0;
        bool changed = false;
        if (HandleListMessage(data->model, message, wParam, lParam, true, answer, changed)) {
            if (changed) {
                InvalidateRect(hwnd, nullptr, FALSE);
                // The popup draws from the same model, so it has to be repainted along with the
                // field.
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
    // The combo's handle has to be stored before later messages look up its data. The default
    // handling must still run for the creation to go on.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        list->combo = create != nullptr ? static_cast<HWND>(create->lpCreateParams) : nullptr;
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    HWND combo = list->combo;
    ComboData* data = ComboOf(combo);
    // Covers messages that arrive when the combo box's data is already gone.
    if (data == nullptr)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    const int visible = DropVisible(*data);
    // Answers the entry at a point, -1 inside the list where there is no entry, and -2 outside.
    // The two differ because a press outside closes the list and one on blank space does not.
    auto indexAt = [&](LPARAM point) {
        RECT rc {};
        GetClientRect(hwnd, &rc);
        const POINT pt { GET_X_LPARAM(point), GET_Y_LPARAM(point) };
        if (!PtInRect(&rc, pt))
            return -2;
        // With dropTop 3 and rows of 16, y 36 gives 3 + 34 / 16 = 5. The inset must match the
        // border PaintList draws with.
        const int index = data->dropTop + (pt.y - ListInset) / std::max(1, data->itemHeight);
        return data->model.Valid(index) ? index : -1;
    };
    switch (message) {
    case WM_MOUSEACTIVATE:
        // A click on the popup must not activate it, or the combo box would lose the focus and
        // close the list.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE: {
        const int index = indexAt(lParam);
        // Moving outside the entries keeps the last hover, and the comparison avoids repainting
        // for moves within one row.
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
    case WM_LBUTTONUP: {
        const int index = indexAt(lParam);
        // The choice falls on release, not on the press, so a press on the field can be dragged to
        // an entry. A release elsewhere, such as that of the opening click, leaves the list down.
        if (index >= 0) {
            data->hover = index;
            CloseDropList(combo, true);
        }
        return 0;
    }
    case WM_MOUSEWHEEL:
        // One entry per notch, as opposed to three in a list box.
        data->dropTop = ClampTop(data->dropTop - static_cast<SHORT>(HIWORD(wParam)) / 120, data->model.Count(), visible);
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture closes the list without a choice. During CloseDropList
        // the stored handle is already null, so its own release is ignored here.
        if (reinterpret_cast<HWND>(lParam) != hwnd && data->dropList == hwnd)
            CloseDropList(combo, false);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        // The hovered entry takes the place of the selection. The border is always asked for, in
        // line with the inset used in the hit test and the popup's height.
        PaintList(hwnd, combo, ODT_COMBOBOX, data->model, data->dropTop, data->itemHeight, data->hover, false, data->font, true);
        return 0;
    default:
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
}

}
