// What the list box and the combo box share: the entries and the selection, directory listings,
// keyboard movement, and how a list of entries is laid out and drawn.
#pragma once

#include "platform/win32/Controls.h"

#include <string>
#include <vector>

namespace plat {

// The width of a list's scroll bar and the inset of a bordered list's entries.
constexpr int ListScrollWidth = 16;
constexpr int ListInset = 2;

struct ListEntry {
    std::string text;
    ULONG_PTR data = 0;
};

// The entries of a list box or combo box and the selection.
struct ListModel {
    std::vector<ListEntry> entries;
    int selected = -1;
    bool sorted = false;
    // Texts are kept for each entry unless the control is owner-drawn without LBS_HASSTRINGS, in
    // which case the value added is item data.
    bool hasStrings = true;

    int Count() const { return static_cast<int>(entries.size()); }
    bool Valid(LRESULT index) const { return index >= 0 && index < Count(); }

    // Adds an entry at index (-1: the end; a sorted list of strings finds its own place); the
    // index it took, or LB_ERR.
    LRESULT Insert(LRESULT index, LPARAM value, bool useSort);
    // Removes an entry; the count left, or LB_ERR.
    LRESULT Delete(LRESULT index);
    // The first entry after start (wrapping; -1 searches from the top) whose text starts with, or
    // (exact) equals, the text without regard to case.
    LRESULT Find(LRESULT start, LPCSTR text, bool exact) const;
    // The entry after the selection that starts with the typed character.
    LRESULT FindTyped(WPARAM character) const;
    // Copies an entry's text (or item data, for a list without strings) into the buffer; its length.
    LRESULT GetText(LRESULT index, LPARAM buffer) const;
};

// Adds the directory listing LB_DIR and CB_DIR ask for: files matching the pattern, folders as
// "[name]" (with "[..]" below a root) and drives as "[-x-]". Answers the index of the last entry
// added, or LB_ERR when none was added or the folder cannot be read.
LRESULT AddDirectoryListing(ListModel& model, UINT attributes, LPCSTR pattern);

// The entry a navigation key moves the selection to in a list of count entries showing page of
// them; -1 for a key that does not move it.
int KeyedIndex(WPARAM key, int index, int count, int page);

inline bool IsOwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// The height the parent gives an owner-drawn entry (WM_MEASUREITEM), else the font's line.
int MeasureItemHeight(HWND control, UINT controlType, int itemId, HFONT font, bool ownerDrawn);

// Draws one entry: owner-drawn entries by the parent (WM_DRAWITEM), the rest as text, selected
// ones in the highlight colours.
void DrawEntry(HWND control, HWND notify, UINT controlType, HDC hdc, const RECT& rc, const ListModel& model, int index, UINT state,
    bool ownerDrawn, HFONT font);

// The layout of a list window: where entries go and where the scroll bar is (empty when none).
struct ListLayout {
    RECT items {};
    RECT bar {};
    int visible = 1;
};

ListLayout LayOutList(HWND hwnd, int itemHeight, int count, bool border, bool scrollStyle);

// The first entry shown, kept so that a full page shows whenever there are entries enough.
int ClampTop(int top, int count, int visible);

// Scrolls a list so that index shows.
int TopShowing(int top, int index, int visible);

// Paints a list window: its entries from top, the focus rectangle, and the scroll bar.
void PaintList(HWND hwnd, HWND notify, UINT controlType, const ListModel& model, int top, int itemHeight, int focusIndex, bool focused,
    HFONT font, bool border);

// Where a click in a list box's client area falls on the entry at index, when the entry shows
// whole; false when it does not show.
bool ListBoxEntryPoint(HWND list, int index, POINT& client);
// Where a click on a list box's scroll bar moves the list by one entry, towards later entries
// (down) or earlier ones; false when the list has no scroll bar.
bool ListBoxScrollPoint(HWND list, bool down, POINT& client);

// The list messages that a list box and a combo box answer alike; false for any other message.
bool HandleListMessage(ListModel& model, UINT message, WPARAM wParam, LPARAM lParam, bool isCombo, LRESULT& answer, bool& changed);

}
