// The scrolling text: a long picture of set text scrolled one line per position, moved by the
// keyboard and by a linked scroll bar, with the list of rows where a printed page may end.
#pragma once

#include "foundation/ZQCColour.h"
#include "objects/ZQCScrollBitmap.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

// The only print mode with a page layout: pages cut at the break rows under the header.
inline constexpr std::int16_t PrintPageLayoutMode = 5;
// PrintPages' answer when the object was destroyed while printing.
inline constexpr std::uint32_t PrintObjectGone = 0x80000000u;
// PrintPages' bit for a page that could not be made; the low-memory message has said so.
inline constexpr std::uint32_t PrintPageNotMade = 0x40000000u;

// A counted list of signed 32-bit entries read from the store; only ever a member.
class ZQCWordHandlerList : public ZQCDisplayObject {
public:
    ZQCWordHandlerList() = default;
    ~ZQCWordHandlerList() override = default;

    // The count (BE16, sign-extended) and, for a count above 0, that many BE32 entries; a count of
    // 0 or below leaves the list empty. False when the entries cannot be allocated or read; the
    // list is empty then.
    ZQCBool Read(ZQCBinaryReader& reader);
    // The entry at the index, -1 for any index outside 0..count - 1.
    std::int32_t Get(std::int32_t index) const;
    std::int32_t GetCount() const { return m_Count; }

private:
    std::int32_t m_Count { 0 };
    std::unique_ptr<std::int32_t[]> m_Entries;
};

// Takes the keyboard focus when its page opens, so the arrow and paging keys scroll it at once;
// a key that moves the text tells the controlling scroll bar. The position is always a line of
// the text: 0 at the top, m_Maximum showing its last rows.
class ZQCPrintableScrollBitmap : public ZQCScrollBitmap {
public:
    ZQCPrintableScrollBitmap() = default;
    // Deletes the header picture; the display-object base makes the panel forget the focus.
    ~ZQCPrintableScrollBitmap() override;

    // The scroll bitmap's record, then the line height, the header rectangle, the header flag and
    // the page breaks; false when the scroll-bitmap part or the page breaks fail.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The cursor becomes "Arrow"; the text picture is loaded. A file that does not open is put to
    // the user by the open (the missing-file message, with its Retry), one that is there and is
    // no picture by the read error, and when the user goes on without it the text stays without a
    // picture, draws nothing and the answer is true. When the file is there and its memory cannot
    // be had, the other open pages free their resources and the load is tried once more, without
    // a message; when that fails too the main window is sent
    // WM_COMPACTING. That happens once until the next Close, and painting does not try again. On
    // success the range is the lines below the first page (maximum 0 for a text no taller than the
    // rectangle), the page step one rectangle height of lines, at least 1. Starts no timer.
    ZQCBool Open() override;
    // The scrollable page opening (start position, link, SetPosition), then the focus; true.
    ZQCBool OnPageOpened() override;
    // Key-down messages (256) only, false for anything else: Page Up, Page Down, End, Home, Up
    // and Down move the position inside 0..maximum; a move (End and Home always count) is told to
    // the controller and repainted. Ctrl+P prints the text (Print in mode 5); the object may be
    // gone when it returns. True for every key-down.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;
    // Becomes the focus object of its page window when it is not; the page's focus moves through
    // the page, which sends the window its focus messages.
    void TakeFocus() override;
    // Gives the focus up when it took it and still holds it.
    void LoseFocus() override;

    // Prints the whole text picture, cut into pages at its break rows under the header picture,
    // with the progress box. Only mode 5 prints; any other answers false and prints nothing. False
    // when the picture does not load, there is no printer or header, another print runs, or the
    // print failed (reported once); a cancel by the user is no failure. The object may be gone
    // when it returns (false).
    virtual ZQCBool Print(std::int16_t mode);

    // The pixels of the text picture per position, at least 1.
    std::int32_t GetLineHeight() const { return m_LineHeight; }
    const ZQCWordHandlerList& GetPageBreaks() const { return m_PageBreaks; }
    const ZQCRect& GetHeaderRect() const { return m_HeaderRect; }
    ZQCBool GetHeaderOnEveryPage() const { return m_HeaderOnEveryPage; }
    ZQCBool HasFocus() const { return m_HasFocus; }

protected:
    // The page loop on the printer DC: the error bits (PrintPageNotMade among them once a page
    // could not be made), or PrintObjectGone when the object was destroyed while the print took
    // messages (the document is aborted and the DC deleted then). After each page the progress
    // box shows the whole percent of the picture's rows printed so far.
    std::uint32_t PrintPages(HDC printer, const char* documentName);
    // The header picture cut from the panel's first Bitmap object; false without a header
    // rectangle, a Bitmap object or a slate.
    ZQCBool PrepareHeader();
    // A white page of the rows s .. s + count - 1 under the header when asked, with 40 white rows
    // below; null when no slate can be made. The caller deletes it.
    ZQCDibBitmap RenderPage(std::int32_t first, std::int32_t count, ZQCBool withHeader);
    // The latest break row after first whose page fits in the available printer rows, else the
    // first break after first, else 0. Rows at or past the picture's end are no breaks.
    std::int32_t FindPageBreak(std::int32_t first, std::int64_t available);
    // Picture rows in printer rows (0 in any mode but 5).
    std::int64_t ScaleToPrinter(std::int64_t rows) const;
    void FreeHeader();

    // After a key moved the position: the bar, when there is one, is told the position, and the
    // owner panel repaints the object. The object may be gone when it returns.
    void ShowKeyMove(ZQCScrollable* bar);

    std::int32_t m_LineHeight { 1 };
    ZQCRect m_HeaderRect;
    ZQCBool m_HeaderOnEveryPage { false };
    ZQCWordHandlerList m_PageBreaks;
    std::int32_t m_PrintWidth { 0 };
    std::int16_t m_PrintMode { 5 };
    // Owned; only while printing.
    ZQCDibBitmap m_HeaderBitmap;
    ZQCBool m_HasFocus { false };

private:
    // The other open pages free their resources; false when this object went meanwhile.
    bool FreeOtherPages();
    // Takes the loaded text's measures.
    void MeasureText();
};

// The scrolling text of a page's record: while a link is under way it opens at the link's index,
// so an index or list entry that links into a text shows the entry's line; otherwise at its start
// position.
class ZQCScrollingBitmap : public ZQCPrintableScrollBitmap {
public:
    // The scrolling text's record; then, while the title has a link in progress, the position and
    // the start position become the link's index, which the page opening clamps into the text's
    // lines.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
};
