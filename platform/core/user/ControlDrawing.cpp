// Edges, text layout and icons, drawn with the layer's own GDI.
#include "platform/core/user/ControlDrawing.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/user/Cursor.h"
#include "platform/core/user/IconHandles.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Resources.h"

#include <algorithm>

namespace plat {
namespace {

// Removes mnemonic marks: "&x" becomes "x", whose place in the result goes into marks, "&&"
// becomes "&", a trailing "&" goes.
std::string StripPrefix(std::string_view text, std::vector<std::size_t>& marks)
{
    // Marks are indexes into out, not into text. The size of out is taken just before the marked
    // character is appended, so it equals that character's place: "A&bc" gives "Abc" and the mark
    // 1.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            // An "&" with nothing after it fails this test and is dropped by the continue below.
            if (i + 1 < text.size()) {
                if (text[i + 1] != '&')
                    marks.push_back(out.size());
                // The step past the "&" consumes the character after it too. Without that, the
                // second "&" of "a&&b" would be read again as a mark on "b".
                out.push_back(text[++i]);
            }
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Answers 0 for empty text and also when the measuring call fails, so the wrapping code then takes
// the text as fitting.
int TextWidth(HDC hdc, std::string_view text)
{
    SIZE size {};
    if (text.empty() || !GetTextExtentPoint32A(hdc, text.data(), static_cast<int>(text.size()), &size))
        return 0;
    return size.cx;
}

// The step from one line to the next. DrawTextInRect and MeasureText both take it from here, which
// keeps measured and drawn heights in the same unit, also when the metrics cannot be read and 16
// stands in.
int LineHeight(HDC hdc)
{
    TEXTMETRICA metrics {};
    if (!GetTextMetricsA(hdc, &metrics))
        return 16;
    return metrics.tmHeight;
}

// The longest start of text, at least one character, that fits width.
std::size_t FittingPrefix(HDC hdc, std::string_view text, int width)
{
    // A binary search between low and high; text must not be empty. Longer prefixes are taken to
    // be at least as wide as shorter ones.
    std::size_t low = 1;
    std::size_t high = text.size();
    while (low < high) {
        // Rounded up so that low = middle makes progress. With low 4 and high 5, rounding down
        // would give 4 again, and the loop would not end once 4 characters fit.
        const std::size_t middle = (low + high + 1) / 2;
        if (TextWidth(hdc, text.substr(0, middle)) <= width)
            low = middle;
        else
            high = middle - 1;
    }
    // One character is answered even if it is wider than the line. WrapParagraph relies on this to
    // shorten its paragraph on each pass.
    return low;
}

// Breaks the paragraph into lines width pixels wide; the lines are views into the paragraph's text.
void WrapParagraph(HDC hdc, std::string_view paragraph, int width, std::vector<std::string_view>& lines)
{
    while (!paragraph.empty()) {
        if (TextWidth(hdc, paragraph) <= width) {
            lines.push_back(paragraph);
            return;
        }
        // The last blank that lets the line fit; a word wider than the line is cut.
        std::size_t cut = std::string_view::npos;
        // Tries the blanks from left to right and stops at the first whose prefix is too wide.
        // With characters 10 pixels wide and a width of 50, "aa bb cc" is cut at the blank at 5,
        // giving "aa bb" and then "cc".
        for (std::size_t blank = paragraph.find(' '); blank != std::string_view::npos; blank = paragraph.find(' ', blank + 1)) {
            if (TextWidth(hdc, paragraph.substr(0, blank)) > width)
                break;
            cut = blank;
        }
        std::size_t next = 0;
        // A cut at 0 comes from a leading blank with no later blank that fits. Using it would
        // yield an empty line, so the text is cut by characters as if there were no blank.
        if (cut == std::string_view::npos || cut == 0) {
            cut = FittingPrefix(hdc, paragraph, width);
            next = cut;
        } else {
            // The blank at the cut belongs to neither line; the loop below also drops further
            // blanks, so a continued line starts with a visible character.
            next = cut + 1;
        }
        lines.push_back(paragraph.substr(0, cut));
        paragraph.remove_prefix(next);
        while (!paragraph.empty() && paragraph.front() == ' ')
            paragraph.remove_prefix(1);
    }
}

// The layer's own pictures for the stock icons: a coloured square with a symbol letter.
void DrawStockIcon(HDC hdc, int x, int y, std::uint16_t stockId)
{
    // Blue with "i" is what remains for an id that none of the branches below names.
    COLORREF fill = RGB(0, 0, 255);
    const char* symbol = "i";
    if (stockId == 32513) {
        fill = RGB(255, 0, 0);
        symbol = "X";
    } else if (stockId == 32514) {
        symbol = "?";
    } else if (stockId == 32515) {
        fill = RGB(255, 255, 0);
        symbol = "!";
    } else if (stockId == 32512) {
        fill = RGB(255, 255, 255);
        symbol = "";
    }
    // A 28-pixel square, leaving a margin of 2 pixels on each side of a 32 x 32 cell.
    const RECT box { x + 2, y + 2, x + 30, y + 30 };
    FillSolid(hdc, box, fill);
    DrawFrame(hdc, box, RGB(0, 0, 0), RGB(0, 0, 0));
    const int oldMode = SetBkMode(hdc, TRANSPARENT);
    // Black lettering on the yellow and white fills, white on the others. The old colour and mode
    // are put back below, since the DC belongs to the caller.
    const COLORREF oldColour = SetTextColor(hdc, fill == RGB(255, 255, 0) || fill == RGB(255, 255, 255) ? RGB(0, 0, 0) : RGB(255, 255, 255));
    DrawTextInRect(hdc, symbol, RECT { box.left, box.top + 6, box.right, box.bottom }, TextLayout { TextAlign::Centre, false, false });
    SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
}

}

// As with FillRect, the right and bottom edges are outside the filled area. The brush lives for
// this call alone, so a caller has nothing to free.
void FillSolid(HDC hdc, const RECT& rc, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(hdc, &rc, brush);
    DeleteObject(brush);
}

// The light bars stop one pixel short, so the top-right and bottom-left corners are dark. For a
// rectangle from 0, 0 to 10, 10 the top bar covers columns 0 to 8 and the right bar column 9 in
// full. An empty rectangle draws nothing.
void DrawFrame(HDC hdc, const RECT& rc, COLORREF light, COLORREF dark)
{
    if (rc.right <= rc.left || rc.bottom <= rc.top)
        return;
    FillSolid(hdc, RECT { rc.left, rc.top, rc.right - 1, rc.top + 1 }, light);
    FillSolid(hdc, RECT { rc.left, rc.top, rc.left + 1, rc.bottom - 1 }, light);
    FillSolid(hdc, RECT { rc.left, rc.bottom - 1, rc.right, rc.bottom }, dark);
    FillSolid(hdc, RECT { rc.right - 1, rc.top, rc.right, rc.bottom }, dark);
}

// Two nested one-pixel frames. In a rectangle up to 2 pixels wide or high the inner one is empty
// or inverted, and DrawFrame skips it.
void DrawEdge3d(HDC hdc, const RECT& rc, Edge edge)
{
    const RECT inner { rc.left + 1, rc.top + 1, rc.right - 1, rc.bottom - 1 };
    if (edge == Edge::Raised) {
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
        DrawFrame(hdc, inner, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
    } else {
        DrawFrame(hdc, rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        DrawFrame(hdc, inner, GetSysColor(COLOR_3DDKSHADOW), GetSysColor(COLOR_3DLIGHT));
    }
}

std::vector<TextLine> LayOutText(HDC hdc, std::string_view text, int width, const TextLayout& layout)
{
    std::vector<std::size_t> marks;
    // The pieces below are views into this string, so it must stay alive and unchanged until their
    // text has been copied into the resulting lines.
    const std::string shown = layout.prefix ? StripPrefix(text, marks) : std::string(text);
    std::vector<std::string_view> pieces;
    std::string_view rest = shown;
    for (;;) {
        const std::size_t feed = rest.find('\n');
        // Without a further line feed, feed is npos and substr takes the whole rest.
        std::string_view paragraph = rest.substr(0, feed);
        if (!paragraph.empty() && paragraph.back() == '\r')
            paragraph.remove_suffix(1);
        // Empty paragraphs are added here because WrapParagraph adds nothing for them, and a blank
        // line must keep its height. Hence "a\n" gives two lines, and an empty text gives one.
        if (!layout.wrap || width <= 0 || paragraph.empty())
            pieces.push_back(paragraph);
        else
            WrapParagraph(hdc, paragraph, width, pieces);
        if (feed == std::string_view::npos)
            break;
        rest.remove_prefix(feed + 1);
    }
    std::vector<TextLine> lines;
    lines.reserve(pieces.size());
    for (const std::string_view piece : pieces) {
        TextLine& line = lines.emplace_back();
        line.text = piece;
        // Turns a mark's place in the whole text into a place in its line. "ab &cd" is shown as
        // "ab cd" with mark 3; if it wraps before "cd", that line starts at 3 and its mark becomes
        // 0. A mark on a blank dropped by wrapping falls in no line.
        const auto start = static_cast<std::size_t>(piece.data() - shown.data());
        for (const std::size_t mark : marks)
            if (mark >= start && mark < start + piece.size())
                line.marked.push_back(mark - start);
    }
    return lines;
}

char MnemonicOf(std::string_view text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] != '&')
            return AsciiToUpper(text[i + 1]);
        // Skips the second half of "&&", so that "&&x" does not report X.
        ++i;
    }
    return 0;
}

int DrawTextInRect(HDC hdc, std::string_view text, const RECT& rc, const TextLayout& layout)
{
    const int width = rc.right - rc.left;
    const int height = LineHeight(hdc);
    TEXTMETRICA metrics {};
    // Kept within the line's own height: an ascent of 13 in a height of 16 puts the bar at 14,
    // while an ascent of 15 would give 16 and is held at 15.
    const int underline = GetTextMetricsA(hdc, &metrics) ? std::min<int>(metrics.tmAscent + 1, height - 1) : height - 2;
    int y = rc.top;
    for (const TextLine& line : LayOutText(hdc, text, width, layout)) {
        // Lines that start below the rectangle are neither drawn nor counted in the answer; one
        // that is partly visible counts with its full height.
        if (y >= rc.bottom)
            break;
        // A centred line wider than the rectangle gets a negative offset, for instance -10 for 60
        // pixels in 40. It then sticks out equally on both sides, and ETO_CLIPPED trims it.
        const int lineWidth = TextWidth(hdc, line.text);
        int x = rc.left;
        if (layout.align == TextAlign::Centre)
            x = rc.left + (width - lineWidth) / 2;
        else if (layout.align == TextAlign::Right)
            x = rc.right - lineWidth;
        if (!line.text.empty())
            ExtTextOutA(hdc, x, y, ETO_CLIPPED, &rc, line.text.data(), static_cast<UINT>(line.text.size()), nullptr);
        // The mnemonic's underline: a row of text colour under its character, one below the
        // baseline.
        for (const std::size_t column : line.marked) {
            const int left = x + TextWidth(hdc, std::string_view(line.text).substr(0, column));
            const int right = left + TextWidth(hdc, std::string_view(line.text).substr(column, 1));
            RECT bar { left, y + underline, right, y + underline + 1 };
            // The clipping given to ExtTextOutA does not apply to this fill, so the bar is trimmed
            // to rc by hand, and skipped if nothing of it lies inside.
            if (IntersectRect(&bar, &bar, &rc))
                FillSolid(hdc, bar, GetTextColor(hdc));
        }
        y += height;
    }
    return y - rc.top;
}

// Uses the same line breaking as DrawTextInRect, so the same width and layout must be passed to
// both. Unlike the drawing, it counts each line, as there is no lower edge to stop at.
SIZE MeasureText(HDC hdc, std::string_view text, int width, const TextLayout& layout)
{
    SIZE size {};
    const std::vector<TextLine> lines = LayOutText(hdc, text, width, layout);
    for (const TextLine& line : lines)
        size.cx = std::max<LONG>(size.cx, TextWidth(hdc, line.text));
    size.cy = static_cast<LONG>(lines.size()) * LineHeight(hdc);
    return size;
}

BOOL DrawIconAt(HDC hdc, int x, int y, HICON icon, int size)
{
    const IconRecord* record = FindIconRecord(icon);
    if (record == nullptr || record->isCursor)
        return FALSE;
    // A record without a file entry is a stock icon, which has no pixels to scale.
    if (record->entry == nullptr) {
        if (size != 0)
            return FALSE;
        DrawStockIcon(hdc, x, y, record->stockId);
        return TRUE;
    }
    PointerImage image;
    if (!DecodeCursorFile(record->entry->data, record->entry->size, image) || image.width <= 0 || image.height <= 0)
        return FALSE;
    const int width = size != 0 ? size : image.width;
    const int height = size != 0 ? size : image.height;
    // Icons are drawn seldom and are small; each opaque pixel goes through SetPixel, which maps
    // it to the nearest colour of the DC's palette. A smaller size takes every n-th pixel.
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column) {
            // Multiplying before dividing picks the source pixel: a 32-pixel image drawn at 16
            // takes source row 10 for row 5, and one drawn at 64 uses each source pixel twice.
            const std::size_t from = static_cast<std::size_t>(row * image.height / height) * image.width + column * image.width / width;
            const std::uint32_t pixel = image.pixels[from];
            // Clear pixels are skipped, which leaves the background in place. The channels are
            // taken apart because a COLORREF holds red in its lowest byte, while the image holds
            // blue there.
            if ((pixel >> 24) != 0)
                SetPixel(hdc, x + column, y + row, RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
        }
    return TRUE;
}

}
