// The entries of a list and what the list box and the combo box share in drawing and answering.
#include "platform/core/user/ListModel.h"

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

// The scroll bar: arrows at both ends and a thumb for where the shown page lies.
void DrawScrollBar(HDC hdc, const RECT& bar, int top, int visible, int count)
{
    // The bar is painted back to front: the track colour first, then the arrow boxes, then the
    // thumb on top.
    FillSolid(hdc, bar, GetSysColor(COLOR_SCROLLBAR));
    // Half the height caps the arrows, so in a bar shorter than two full arrows the boxes meet in
    // the middle instead of overlapping.
    const int arrow = std::min<int>(ListScrollWidth, (bar.bottom - bar.top) / 2);
    const RECT up { bar.left, bar.top, bar.right, bar.top + arrow };
    const RECT down { bar.left, bar.bottom - arrow, bar.right, bar.bottom };
    for (const RECT& box : { up, down }) {
        FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
        DrawEdge3d(hdc, box, Edge::Raised);
    }
    const int midX = (bar.left + bar.right) / 2;
    // Each pass adds one row of an arrowhead, 1, 3, 5 and 7 pixels wide. The upper one grows
    // downwards from its tip, the lower one upwards from its own.
    for (int i = 0; i < 4; ++i) {
        FillSolid(hdc, RECT { midX - i, up.top + 6 + i, midX + i + 1, up.top + 7 + i }, GetSysColor(COLOR_BTNTEXT));
        FillSolid(hdc, RECT { midX - i, down.bottom - 7 - i, midX + i + 1, down.bottom - 6 - i }, GetSysColor(COLOR_BTNTEXT));
    }
    const int track = bar.bottom - bar.top - 2 * arrow;
    // A thumb appears only when some entries do not fit and the track is longer than the smallest
    // thumb of 8 pixels.
    if (count > visible && track > 8) {
        // The thumb takes the share of the track that the page takes of the list. A track of 100
        // with 10 of 40 entries shown gives a thumb of 25; top 30, the last possible, then gives
        // position 75, flush with the lower arrow. A top beyond count - visible would push the
        // thumb past the track.
        const int thumb = std::max(8, track * visible / count);
        const int position = (track - thumb) * top / std::max(1, count - visible);
        const RECT box { bar.left, up.bottom + position, bar.right, up.bottom + position + thumb };
        FillSolid(hdc, box, GetSysColor(COLOR_BTNFACE));
        DrawEdge3d(hdc, box, Edge::Raised);
    }
}

}

// Answers the index where the entry landed. LB_ERR and CB_ERR are both -1, so the result serves
// either kind of control unchanged.
LRESULT ListModel::Insert(LRESULT index, LPARAM value, bool useSort)
{
    ListEntry entry;
    // With strings, value is a pointer to text that is copied into the entry, null counting as
    // empty text; otherwise value itself is kept as the entry's data.
    if (hasStrings)
        entry.text = value != 0 ? reinterpret_cast<LPCSTR>(value) : "";
    else
        entry.data = static_cast<ULONG_PTR>(value);
    // A sorted insert ignores the index passed in. The binary search relies on the entries already
    // being in this order, and upper_bound places a new entry after those that compare equal.
    if (useSort && sorted && hasStrings) {
        auto at = std::upper_bound(entries.begin(), entries.end(), entry.text,
            [](const std::string& text, const ListEntry& e) { return CompareIgnoringAsciiCase(text, e.text) < 0; });
        index = at - entries.begin();
    } else if (index < 0 || index > Count()) {
        // -1 means append; any other index outside 0 to Count() is refused before the list is
        // touched. Count() itself is accepted and also appends.
        if (index != -1)
            return LB_ERR;
        index = Count();
    }
    entries.insert(entries.begin() + index, std::move(entry));
    // Keeps the selection on the same entry: with entry 2 selected, an insertion at 2 or before
    // moves it to 3. A selection of -1 is below every valid index and stays as it is.
    if (selected >= index)
        ++selected;
    return index;
}

LRESULT ListModel::Delete(LRESULT index)
{
    if (!Valid(index))
        return LB_ERR;
    entries.erase(entries.begin() + index);
    // Deleting the selected entry leaves nothing selected, while deleting one before it shifts the
    // selection down with its entry. The answer is the number of entries left.
    if (selected == index)
        selected = -1;
    else if (selected > index)
        --selected;
    return Count();
}

// Searches circularly from the entry after start, so start itself is examined last. Case is
// ignored for ASCII letters; without exact, a matching beginning is enough.
LRESULT ListModel::Find(LRESULT start, LPCSTR text, bool exact) const
{
    if (text == nullptr || entries.empty())
        return LB_ERR;
    const std::string_view wanted = text;
    const int count = Count();
    // A start of -1, or one out of range, begins at entry 0. With 5 entries and start 3 the order
    // is 4, 0, 1, 2, 3; with start 4, first is 5 and the remainder below brings it back to 0.
    const int first = start < 0 || start >= count ? 0 : static_cast<int>(start) + 1;
    for (int step = 0; step < count; ++step) {
        const int index = (first + step) % count;
        const std::string_view candidate = entries[static_cast<std::size_t>(index)].text;
        if (exact ? EqualsIgnoringAsciiCase(candidate, wanted)
                  : candidate.size() >= wanted.size() && EqualsIgnoringAsciiCase(candidate.substr(0, wanted.size()), wanted))
            return index;
    }
    return LB_ERR;
}

// Finds the next entry beginning with the typed character. As the search starts after the
// selection, typing the same letter again steps through the entries that share it, provided the
// caller selects each result.
LRESULT ListModel::FindTyped(WPARAM character) const
{
    const char typed[2] = { static_cast<char>(character), '\0' };
    return hasStrings ? Find(selected, typed, false) : LB_ERR;
}

LRESULT ListModel::GetText(LRESULT index, LPARAM buffer) const
{
    if (!Valid(index))
        return LB_ERR;
    const std::string& text = entries[static_cast<std::size_t>(index)].text;
    // A list without strings hands out the entry's data word, and the length answered is the size
    // of that word.
    if (!hasStrings) {
        if (buffer != 0)
            *reinterpret_cast<ULONG_PTR*>(buffer) = entries[static_cast<std::size_t>(index)].data;
        return sizeof(ULONG_PTR);
    }
    // The buffer must hold the text and its terminator, one byte more than the length answered. A
    // null buffer only asks for the length.
    if (buffer != 0) {
        // std::string::copy writes no terminator, so it is added separately.
        text.copy(reinterpret_cast<char*>(buffer), text.size());
        reinterpret_cast<char*>(buffer)[text.size()] = '\0';
    }
    return static_cast<LRESULT>(text.size());
}

// Adds the directory listing LB_DIR and CB_DIR ask for: files matching the pattern, folders as
// "[name]" (with "[..]" below a root) and drives as "[-x-]". Answers the index of the last entry
// added, or LB_ERR when none was added or the folder cannot be read.
LRESULT AddDirectoryListing(ListModel& model, UINT attributes, LPCSTR pattern)
{
    std::string path = pattern != nullptr && *pattern != '\0' ? pattern : "*.*";
    // The folder part keeps its separator: "C:\DATA\*.TXT" splits into "C:\DATA\" and "*.TXT", and
    // "C:*.TXT" into "C:" and "*.TXT".
    const std::size_t split = path.find_last_of("\\/:");
    std::string folder = split == std::string::npos ? std::string() : path.substr(0, split + 1);
    const std::string namePattern = split == std::string::npos ? path : path.substr(split + 1);
    const bool exclusive = (attributes & DDL_EXCLUSIVE) != 0;
    // Files are listed by default. DDL_EXCLUSIVE drops them unless one of the file attribute bits
    // is given as well.
    const bool wantsFiles = !exclusive || (attributes & (DDL_READONLY | DDL_HIDDEN | DDL_SYSTEM | DDL_ARCHIVE)) != 0;
    const bool wantsFolders = (attributes & DDL_DIRECTORY) != 0;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    // A request for drives alone skips the folder entirely, so an unreadable folder cannot make it
    // fail.
    if (wantsFiles || wantsFolders) {
        const std::optional<std::string> host = ResolvePath(folder.empty() ? "." : folder, ResolveFor::Existing);
        if (!host)
            return LB_ERR;
        // The error-code overloads keep the iteration from throwing. Names are collected first and
        // added to the model later, so a failure halfway leaves the list unchanged.
        std::error_code ec;
        for (std::filesystem::directory_iterator it(*host, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Names starting with a dot are left out; the parent entry is added separately below.
            // The pattern applies to folders as well as files.
            if (name.empty() || name[0] == '.' || !MatchesDosPattern(namePattern, name))
                continue;
            // A separate error code keeps one entry whose type cannot be read from ending the
            // loop; such an entry is listed as a file.
            std::error_code typeError;
            if (it->is_directory(typeError))
                folders.push_back("[" + name + "]");
            else
                files.push_back(name);
        }
        if (ec)
            return LB_ERR;
        const std::optional<std::string> full = FullWindowsPath(folder.empty() ? "." : folder);
        if (wantsFolders && full && !IsRootPath(*full))
            folders.insert(folders.begin(), "[..]");
        // Directory iteration has no defined order. An unsorted list appends each name as it
        // comes, so the order has to be made here.
        std::sort(files.begin(), files.end(), [](const std::string& a, const std::string& b) { return CompareIgnoringAsciiCase(a, b) < 0; });
        std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) { return CompareIgnoringAsciiCase(a, b) < 0; });
    }
    LRESULT last = LB_ERR;
    // In a sorted list Insert picks the place, so last is where the final name landed and not
    // necessarily the highest index.
    auto add = [&](const std::string& text) { last = model.Insert(-1, reinterpret_cast<LPARAM>(text.c_str()), true); };
    if (wantsFiles)
        for (const std::string& name : files)
            add(name);
    if (wantsFolders)
        for (const std::string& name : folders)
            add(name);
    if ((attributes & DDL_DRIVES) != 0) {
        const DWORD drives = GetLogicalDrives();
        // Bit 0 stands for drive A, so a mask of binary 101 adds "[-a-]" and "[-c-]".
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
    // Page keys keep one entry of the old page in view: with a page of 5, index 10 goes to 6 or
    // 14. An index of -1, nothing selected, goes to 0 on Up or Down. In an empty list Down and End
    // give -1, but Up and Home still give 0.
    switch (key) {
    case VK_UP: return std::max(0, index - 1);
    case VK_DOWN: return std::min(count - 1, index + 1);
    case VK_PRIOR: return std::max(0, index - page + 1);
    case VK_NEXT: return std::min(count - 1, std::max(0, index) + page - 1);
    case VK_HOME: return 0;
    case VK_END: return count - 1;
    default: return -1;
    }
}

// The height the parent gives an owner-drawn entry (WM_MEASUREITEM), else the font's line.
int MeasureItemHeight(HWND control, UINT controlType, int itemId, HFONT font, bool ownerDrawn)
{
    const int fallback = FontLineHeight(font);
    if (!ownerDrawn)
        return fallback;
    // The height starts as the font's line, so a parent that does not handle the message leaves a
    // usable value behind.
    MEASUREITEMSTRUCT measure { controlType, static_cast<UINT>(GetDlgCtrlID(control)), static_cast<UINT>(itemId), 0,
        static_cast<UINT>(fallback), 0 };
    HWND parent = GetParent(control);
    if (parent != nullptr)
        SendMessageA(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    // A height of 0, or of 256 and more, is rejected in favour of the font's line. The field is
    // unsigned, so a negative answer counts as too large.
    return measure.itemHeight > 0 && measure.itemHeight < 256 ? static_cast<int>(measure.itemHeight) : fallback;
}

// Draws one entry: owner-drawn entries by the parent (WM_DRAWITEM), the rest as text, selected
// ones in the highlight colours.
void DrawEntry(HWND control, HWND notify, UINT controlType, HDC hdc, const RECT& rc, const ListModel& model, int index, UINT state,
    bool ownerDrawn, HFONT font)
{
    // The parent is found through notify, which also supplies the ID and window handle it sees;
    // control is the window whose survival is checked after the call.
    if (ownerDrawn) {
        DRAWITEMSTRUCT draw {};
        draw.CtlType = controlType;
        draw.CtlID = static_cast<UINT>(GetDlgCtrlID(notify));
        draw.itemID = static_cast<UINT>(index);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state;
        draw.hwndItem = notify;
        draw.hDC = hdc;
        draw.rcItem = rc;
        // An index without an entry is still passed on, with data 0.
        draw.itemData = model.Valid(index) ? model.entries[static_cast<std::size_t>(index)].data : 0;
        HWND parent = GetParent(notify);
        if (parent == nullptr)
            return;
        // The parent draws with the control's font, as it would measure the entry.
        HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
        SendMessageA(parent, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
        // The parent may destroy the control while handling the message; the device context is
        // then left alone.
        if (IsWindow(control))
            SelectObject(hdc, old);
        return;
    }
    const bool selected = (state & ODS_SELECTED) != 0;
    // The background is filled even when the index has no entry, which leaves a blank row.
    FillSolid(hdc, rc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    if (model.Valid(index)) {
        HGDIOBJ old = SelectObject(hdc, FontOrSystem(font));
        SetBkMode(hdc, TRANSPARENT);
        SetTextColor(hdc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        DrawTextInRect(hdc, model.entries[static_cast<std::size_t>(index)].text, RECT { rc.left + 2, rc.top, rc.right, rc.bottom },
            TextLayout { TextAlign::Left, false, false });
        SelectObject(hdc, old);
    }
    // DrawFocusRect inverts pixels, so it must come after the fill and the text or they would
    // cover it.
    if ((state & ODS_FOCUS) != 0)
        DrawFocusRect(hdc, &rc);
}

// Splits the client area into the entries' rectangle and, when needed, a scroll bar at its right.
ListLayout LayOutList(HWND hwnd, int itemHeight, int count, bool border, bool scrollStyle)
{
    ListLayout layout;
    RECT rc {};
    GetClientRect(hwnd, &rc);
    const int inset = border ? ListInset : 0;
    layout.items = RECT { rc.left + inset, rc.top + inset, rc.right - inset, rc.bottom - inset };
    // Only whole rows count: 100 pixels at 16 each show 6 entries. At least one row is always
    // reported, and the inner max prevents a division by zero.
    layout.visible = std::max(1, static_cast<int>((layout.items.bottom - layout.items.top) / std::max(1, itemHeight)));
    // The bar takes width but no height, so the row count computed above stays right.
    if (scrollStyle && count > layout.visible) {
        layout.bar = RECT { layout.items.right - ListScrollWidth, layout.items.top, layout.items.right, layout.items.bottom };
        layout.items.right -= ListScrollWidth;
    }
    return layout;
}

// The last useful top puts the final entry on the bottom row: 10 entries with 4 visible allow 0 to
// 6. When all entries fit, the difference is zero or negative and the outer max gives 0.
int ClampTop(int top, int count, int visible)
{
    return std::max(0, std::min(top, count - visible));
}

// Scrolls a list so that index shows.
int TopShowing(int top, int index, int visible)
{
    if (index < 0)
        return top;
    // Scrolls no further than needed: an entry above the page becomes its first row, one below it
    // the last. With top 0 and 5 visible, index 7 gives top 3, showing 3 to 7.
    if (index < top)
        return index;
    if (index >= top + visible)
        return index - visible + 1;
    return top;
}

// Paints hwnd, but takes style and colours from notify and sends the parent's drawing requests in
// its name. The highlighted row is focusIndex, which need not be the model's selection.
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
    // A combo box's list gets a bar whenever its entries overflow, whatever its style says.
    const ListLayout layout = LayOutList(hwnd, itemHeight, model.Count(), border, (style & WS_VSCROLL) != 0 || controlType == ODT_COMBOBOX);
    const bool ownerDrawn = IsOwnerDrawn(style);
    // Taken together with the copy below, before any entry is drawn, so count and entries agree
    // throughout the loop.
    const int count = model.Count();
    // Copies: the parent's drawing may change the list.
    const ListModel entries = model;
    for (int row = 0; row < layout.visible && top + row < count; ++row) {
        const int index = top + row;
        const RECT item { layout.items.left, layout.items.top + row * itemHeight, layout.items.right, layout.items.top + (row + 1) * itemHeight };
        UINT state = index == focusIndex ? ODS_SELECTED : 0;
        if (focused && index == focusIndex)
            state |= ODS_FOCUS;
        DrawEntry(hwnd, notify, controlType, hdc, item, entries, index, state, ownerDrawn, font);
        // Drawing a row may have run parent code that destroyed the window, so nothing more is
        // drawn on it.
        if (!IsWindow(hwnd))
            return;
    }
    if (layout.bar.right > layout.bar.left)
        DrawScrollBar(hdc, layout.bar, top, layout.visible, count);
}

// The list messages that a list box and a combo box answer alike; false for any other message.
bool HandleListMessage(ListModel& model, UINT message, WPARAM wParam, LPARAM lParam, bool isCombo, LRESULT& answer, bool& changed)
{
    const LRESULT error = isCombo ? CB_ERR : LB_ERR;
    // Going through int restores the sign: a 32-bit -1 arriving as 0xFFFFFFFF in a 64-bit wParam
    // would otherwise be a huge positive index.
    const LRESULT index = static_cast<LRESULT>(static_cast<int>(wParam));
    // List boxes and combo boxes use different numbers for the same request, so only the number of
    // the control's own kind is compared.
    auto is = [&](UINT listMessage, UINT comboMessage) { return message == (isCombo ? comboMessage : listMessage); };
    // Set for the whole first group, even when the request answers an error; the caller may then
    // redraw needlessly but misses no change.
    changed = true;
    if (is(LB_ADDSTRING, CB_ADDSTRING)) {
        answer = model.Insert(-1, lParam, true);
    } else if (is(LB_INSERTSTRING, CB_INSERTSTRING)) {
        // An explicit position overrides sorting, even in a sorted list.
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
        // These requests only read, or set data, and do not report a change. The current selection
        // needs no error case, since -1 for none is the error value itself.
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
            answer = model.Find(index, reinterpret_cast<LPCSTR>(lParam), false);
            // A failed search leaves the selection alone and reports no change.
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
