// Laying out and drawing styled text.
#include "graphics/ZQCTextWriter.h"

#include "graphics/GraphicsHost.h"
#include "graphics/ZQCStyle.h"
#include "platform/win32/Text.h"

#include <algorithm>
#include <cstring>

namespace {

bool IsBreakCharacter(char c)
{
    return c == ' ' || c == '\t' || c == '-';
}

// Any negative count, or one past the end, stands for the whole text.
int Limit(int count, int length)
{
    // For a length of 5, counts of -1 and 9 both give 5, while 3 stays 3.
    return count < 0 || count > length ? length : count;
}

}

ZQCTextWriter::ZQCTextWriter(HDC dc, ZQCCharacterStyle* style, const ZQCPoint& start, const ZQCRect* clip)
{
    Begin(dc, style, start, clip);
}

ZQCTextWriter::ZQCTextWriter(HDC dc, ZQCParagraphStyle* style, const ZQCPoint& start, const ZQCRect* clip)
    : m_Paragraph(style)
{
    // A missing paragraph style, or one whose character style is not found, leaves the writer
    // without a style, drawing in whatever font the DC already has.
    Begin(dc, style != nullptr ? style->GetCharacterStyle() : nullptr, start, clip);
}

ZQCTextWriter::~ZQCTextWriter()
{
    if (m_DC == nullptr)
        return;
    // The DC gets its own alignment and font back. The font must be restored before the italic
    // copy is deleted, because that copy may still be selected.
    SetTextAlign(m_DC, m_SavedAlign);
    if (m_SavedFont != nullptr)
        SelectObject(m_DC, m_SavedFont);
    if (m_ItalicFont != nullptr)
        DeleteObject(m_ItalicFont);
}

int ZQCTextWriter::Begin(HDC dc, ZQCCharacterStyle* style, const ZQCPoint& start, const ZQCRect* clip)
{
    m_SavedFont = nullptr;
    m_Italic = false;
    m_ItalicFont = nullptr;
    m_StartX = 0;
    // A negative height means not measured yet; GetLineHeight fills it in on demand.
    m_LineHeight = -1;
    m_DC = dc;
    m_Style = style;
    m_HasClip = clip != nullptr;
    if (clip != nullptr) {
        m_Clip = RECT { clip->m_Left, clip->m_Top, clip->m_Right, clip->m_Bottom };
        // One pixel is held back from the clip's width: edges at 10 and 110 give a line width of
        // 99.
        m_LineWidth = clip->m_Right - clip->m_Left - 1;
    } else {
        m_LineWidth = 1000;
    }
    if (dc == nullptr)
        return m_LineHeight;
    m_SavedAlign = GetTextAlign(dc);
    // With TA_UPDATECP the DC's current position is the writer's cursor: text output starts there
    // and moves it on, so the writer keeps no x and y of its own.
    SetTextAlign(dc, m_SavedAlign | TA_UPDATECP);
    if (style != nullptr) {
        if (style->GetFontIfMade() == nullptr)
            m_LineHeight = -1;
        m_SavedFont = SelectObject(dc, style->GetFont(dc));
    }
    MoveToEx(dc, start.m_X, start.m_Y, nullptr);
    m_StartX = start.m_X;
    return GetLineHeight();
}

POINT ZQCTextWriter::CurrentPosition() const
{
    POINT position {};
    if (m_DC != nullptr)
        GetCurrentPositionEx(m_DC, &position);
    return position;
}

ZQCBool ZQCTextWriter::DrawRun(int count, const char* text, ZQCBool highlight)
{
    if (text == nullptr || m_DC == nullptr || count == 0)
        return false;
    // The limit is applied after the null check because it needs the text's length; empty text
    // then counts as nothing drawn and returns false.
    count = Limit(count, static_cast<int>(std::strlen(text)));
    if (count == 0)
        return false;
    const COLORREF savedText = GetTextColor(m_DC);
    const COLORREF savedBackground = GetBkColor(m_DC);
    const int savedMode = GetBkMode(m_DC);
    const UINT savedAlign = GetTextAlign(m_DC);
    if (m_Style != nullptr) {
        // A highlighted run is drawn opaque even in a transparent style, since otherwise its
        // highlight background would not show.
        SetBkMode(m_DC, m_Style->m_Transparent && !highlight ? TRANSPARENT : OPAQUE);
        SetTextColor(m_DC, (highlight ? m_Style->m_HighlightText : m_Style->m_TextColour).ToPaletteRGB());
        SetBkColor(m_DC, (highlight ? m_Style->m_HighlightBackground : m_Style->m_Background).ToPaletteRGB());
    } else {
        SetBkMode(m_DC, TRANSPARENT);
    }
    // This sets left and top alignment along with the moving position, so the current y is the top
    // of the line. The zero coordinates passed to ExtTextOutA are ignored, and the next run
    // continues where this one ended.
    SetTextAlign(m_DC, TA_UPDATECP);
    const BOOL drawn = ExtTextOutA(m_DC, 0, 0, m_HasClip ? ETO_CLIPPED : 0, m_HasClip ? &m_Clip : nullptr, text, static_cast<UINT>(count), nullptr);
    SetTextColor(m_DC, savedText);
    SetBkColor(m_DC, savedBackground);
    SetBkMode(m_DC, savedMode);
    SetTextAlign(m_DC, savedAlign);
    return drawn != FALSE;
}

ZQCBool ZQCTextWriter::WriteText(const char* text, ZQCBool highlight)
{
    if (text == nullptr)
        return false;
    // Without a paragraph style the text is left aligned with no indents.
    const BYTE alignment = m_Paragraph != nullptr ? m_Paragraph->m_Alignment : 'L';
    const bool aligned = alignment == 'C' || alignment == 'R';
    int indent = m_Paragraph != nullptr ? m_Paragraph->m_FirstIndent : 0;
    StartParagraph();
    ZQCBool drew = true;
    // Empty text never enters the loop and returns false, though the paragraph's spacing is still
    // applied.
    ZQCBool result = false;
    const char* rest = text;
    while (*rest != '\0' && drew) {
        // The first line loses the first indent and later ones the ordinary indent: with a line
        // width of 99 and indents of 20 and 10, the widths are 79 and then 89.
        const char* next = FindLineBreak(rest, m_LineWidth - indent, nullptr, 0, 0);
        const int count = next != nullptr ? static_cast<int>(next - rest) : static_cast<int>(std::strlen(rest));
        if (aligned) {
            const int width = MeasureText(rest, count, 0);
            const int room = m_LineWidth - width;
            // Alignment replaces the x set by StartParagraph or NewLine, measuring from the start
            // x. With a line width of 99 and text 59 wide the room is 40, so centred text starts
            // 20 in and right-aligned text 40 in.
            MoveToEx(m_DC, m_StartX + (alignment == 'C' ? room / 2 : room), CurrentPosition().y, nullptr);
        }
        drew = result = DrawRun(count, rest, highlight);
        if (next == nullptr)
            break;
        NewLine();
        rest = next;
        indent = m_Paragraph != nullptr ? m_Paragraph->m_Indent : 0;
    }
    EndParagraph();
    return result;
}

// Returns where the next line starts, or null when the rest goes on one line, either because it
// fits or because not even the first break does. An overlong word is therefore kept whole. The
// break character stays at the end of the line and counts towards its width: when "one two-" fits
// but "one two-three" does not, the result points at "three".
const char* ZQCTextWriter::FindLineBreak(const char* text, int width, const ZQCStyleRun* runs, int runCount, int offset)
{
    if (text == nullptr)
        return nullptr;
    if (width == 0)
        width = m_LineWidth;
    // With runs, offset is the position of text within the string that the runs' offsets refer to.
    auto measure = [&](int count) { return runs != nullptr ? MeasureStyledText(text, count, runs, runCount, offset) : MeasureText(text, count, 0); };
    const int length = static_cast<int>(std::strlen(text));
    if (measure(length) <= width)
        return nullptr;
    // Prefixes only grow, so the walk stops at the first break that no longer fits.
    const char* kept = nullptr;
    for (int i = 0; i < length; ++i) {
        if (!IsBreakCharacter(text[i]))
            continue;
        if (measure(i + 1) > width)
            break;
        kept = text + i + 1;
    }
    return kept;
}

int ZQCTextWriter::MeasureText(const char* text, int count, int offset)
{
    if (m_DC == nullptr || text == nullptr || count == 0)
        return m_LastWidth = 0;
    const int length = static_cast<int>(std::strlen(text));
    offset = std::clamp(offset, 0, length);
    // The count is cut to what follows the offset: 5 characters from offset 7 of a 10-character
    // text measure 3.
    count = Limit(count, length - offset);
    SIZE size {};
    GetTextExtentPoint32A(m_DC, text + offset, count, &size);
    return m_LastWidth = size.cx;
}

int ZQCTextWriter::MeasureStyledText(const char* text, int count, const ZQCStyleRun* runs, int runCount, int offset)
{
    if (m_DC == nullptr || text == nullptr || count == 0)
        return m_LastWidth = 0;
    count = Limit(count, static_cast<int>(std::strlen(text)));
    // The runs that start at or before the text pass by; the last of them covers its start.
    int next = 0;
    while (runs != nullptr && next < runCount && runs[next].m_Offset <= offset)
        ++next;
    int width = 0;
    int at = 0;
    while (at < count) {
        // Each piece is measured in its own run's font, so this changes the writer's current
        // style, and the last style selected stays selected on return.
        if (next > 0)
            (void)SelectStyleById(runs[next - 1].m_StyleId);
        int end = count;
        // A piece ends where the next run starts. For 8 characters at offset 10 with runs at 0, 14
        // and 20, the pieces are 4 characters in the first run and 4 in the second. The lower
        // bound of one character keeps the loop moving when two runs share an offset.
        if (runs != nullptr && next < runCount)
            end = std::clamp(runs[next].m_Offset - offset, at + 1, count);
        SIZE size {};
        GetTextExtentPoint32A(m_DC, text + at, end - at, &size);
        width += size.cx;
        at = end;
        ++next;
    }
    return m_LastWidth = width;
}

int ZQCTextWriter::CharsInWidth(const char* text, int width)
{
    if (m_DC == nullptr || text == nullptr || width <= 0)
        return 0;
    const int length = static_cast<int>(std::strlen(text));
    int count = 0;
    while (count < length) {
        ++count;
        SIZE size {};
        GetTextExtentPoint32A(m_DC, text, count, &size);
        // The character that reaches the width is included: at 10 pixels each, a width of 25 gives
        // 3 and a width of 20 gives 2. Shorter text gives its full length.
        if (size.cx >= width)
            break;
    }
    return count;
}

int ZQCTextWriter::CountLines(const char* text)
{
    if (text == nullptr)
        return 0;
    int lines = 0;
    int indent = m_Paragraph != nullptr ? m_Paragraph->m_FirstIndent : 0;
    const char* rest = text;
    // This follows the same breaks and indents as WriteText, so the count matches the lines drawn.
    // Empty text counts as one line.
    for (;;) {
        ++lines;
        rest = FindLineBreak(rest, m_LineWidth - indent, nullptr, 0, 0);
        if (rest == nullptr)
            return lines;
        indent = m_Paragraph != nullptr ? m_Paragraph->m_Indent : 0;
    }
}

int ZQCTextWriter::LinesHeight(int n)
{
    // Three lines of 16 with 4 before and 6 after come to 58.
    int height = n * GetLineHeight();
    if (m_Paragraph != nullptr)
        height += m_Paragraph->m_SpaceBefore + m_Paragraph->m_SpaceAfter;
    return height;
}

int ZQCTextWriter::GetLineHeight()
{
    if (m_LineHeight < 0 && m_DC != nullptr) {
        TEXTMETRICA metrics {};
        if (GetTextMetricsA(m_DC, &metrics))
            m_LineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    }
    // A height that could not be measured is reported as 0, while the member stays negative so
    // that a later call tries again.
    return std::max(m_LineHeight, 0);
}

ZQCRect ZQCTextWriter::GetCurrentLineRect()
{
    // The clip gives the sides and the current position the top, so the rectangle follows the
    // cursor from line to line.
    const int y = CurrentPosition().y;
    return ZQCRect(m_Clip.left, y, m_Clip.right, y + GetLineHeight());
}

ZQCColour ZQCTextWriter::GetHighlightColour() const
{
    return m_Style != nullptr ? m_Style->m_HighlightBackground : ZQCColour();
}

ZQCColour ZQCTextWriter::GetTextColour() const
{
    return m_Style != nullptr ? m_Style->m_TextColour : ZQCColour();
}

void ZQCTextWriter::SelectItalicVariant()
{
    if (m_DC == nullptr || m_Style == nullptr)
        return;
    if (m_ItalicFont == nullptr) {
        LOGFONTA description {};
        // The copy is taken from the style's own font with only the italic flag changed. It is
        // kept for reuse until another style is selected or the writer ends.
        if (GetObjectA(m_Style->GetFont(m_DC), sizeof description, &description) == 0)
            return;
        description.lfItalic = 1;
        m_ItalicFont = CreateFontIndirectA(&description);
    }
    if (m_ItalicFont != nullptr)
        SelectObject(m_DC, m_ItalicFont);
}

void ZQCTextWriter::SetItalic(ZQCBool italic)
{
    if (italic == m_Italic)
        return;
    // The flag is recorded even when there is no style to apply it to, so that
    // SelectCharacterStyle can make the italic copy once one is chosen.
    m_Italic = italic;
    if (m_DC == nullptr || m_Style == nullptr)
        return;
    if (italic)
        SelectItalicVariant();
    else
        SelectObject(m_DC, m_Style->GetFont(m_DC));
}

ZQCBool ZQCTextWriter::SelectCharacterStyle(ZQCCharacterStyle* style)
{
    if (style == nullptr)
        return false;
    if (m_DC == nullptr) {
        m_Style = style;
        return false;
    }
    if (style == m_Style && m_SavedFont != nullptr)
        return true;
    // Putting the DC's original font back first makes the SelectObject below return that font
    // again, rather than the previous style's, so the destructor restores the right one.
    if (m_SavedFont != nullptr)
        SelectObject(m_DC, m_SavedFont);
    m_Style = style;
    if (style->GetFontIfMade() == nullptr)
        m_LineHeight = -1;
    HFONT font = style->GetFont(m_DC);
    m_SavedFont = SelectObject(m_DC, font);
    if (m_Italic) {
        // The old style's italic copy goes; the new style's is made and selected.
        if (m_ItalicFont != nullptr)
            DeleteObject(m_ItalicFont);
        m_ItalicFont = nullptr;
        SelectItalicVariant();
    }
    return font != nullptr;
}

ZQCBool ZQCTextWriter::SelectStyleById(int id)
{
    ZQCStyleTable* table = zq::GetTitleStyleTable();
    // An unknown number or a missing table passes null, which returns false and leaves the current
    // style in place.
    return SelectCharacterStyle(table != nullptr ? table->FindCharacterStyle(id) : nullptr);
}

int ZQCTextWriter::NewLine()
{
    // Called for its effect of filling in m_LineHeight, which the move below uses.
    GetLineHeight();
    const int indent = m_Paragraph != nullptr ? m_Paragraph->m_Indent : 0;
    MoveToEx(m_DC, m_StartX + indent, CurrentPosition().y + std::max(m_LineHeight, 0), nullptr);
    return indent;
}

void ZQCTextWriter::StartParagraph()
{
    if (m_Paragraph == nullptr) {
        MoveToEx(m_DC, m_StartX, CurrentPosition().y, nullptr);
        return;
    }
    // Only the x offset differs from later lines: the first indent applies here, and NewLine uses
    // the ordinary one.
    MoveToEx(m_DC, m_StartX + m_Paragraph->m_FirstIndent, CurrentPosition().y + m_Paragraph->m_SpaceBefore, nullptr);
}

void ZQCTextWriter::EndParagraph()
{
    // Returns to the start x and adds the space after, but no line height, so y is still counted
    // from the top of the last line.
    MoveToEx(m_DC, m_StartX, CurrentPosition().y + (m_Paragraph != nullptr ? m_Paragraph->m_SpaceAfter : 0), nullptr);
}
