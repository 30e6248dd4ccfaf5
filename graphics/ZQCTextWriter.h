// The text writer: styled text laid out and drawn into a DC from a start point within a clipping
// rectangle, broken into lines at spaces, tabs and hyphens, aligned by the paragraph style, and
// measured without drawing. A writer lives for one job on one DC; it keeps the DC's current
// position at TA_UPDATECP for its life and gives the DC back its alignment and font at its end.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "graphics/Forward.h"
#include "platform/win32/Gdi.h"

#include <cstdint>

// One change of character style inside a text: from m_Offset on, the text is in the style of
// number m_StyleId. Runs come in increasing offset order.
struct ZQCStyleRun {
    std::int32_t m_StyleId;
    std::int32_t m_Offset;
};

class ZQCTextWriter : public ZQCObject {
public:
    // Both run Begin; the second takes the paragraph style's character style. A null DC makes a
    // writer that draws nothing and measures 0. clip is in the DC's coordinates, or null.
    ZQCTextWriter(HDC dc, ZQCCharacterStyle* style, const ZQCPoint& start, const ZQCRect* clip);
    ZQCTextWriter(HDC dc, ZQCParagraphStyle* style, const ZQCPoint& start, const ZQCRect* clip);
    ZQCTextWriter(const ZQCTextWriter&) = delete;
    ZQCTextWriter& operator=(const ZQCTextWriter&) = delete;
    // Puts the DC's alignment and font back and deletes the italic variant.
    ~ZQCTextWriter() override;

    // Sets the writer up: the line width (the clip's width less 1, or 1000 without a clip), the
    // style's font selected, the current position at the start. The line height.
    int Begin(HDC dc, ZQCCharacterStyle* style, const ZQCPoint& start, const ZQCRect* clip);

    // One paragraph from the current position, wrapped and aligned; the last run's result (false
    // for an empty text). A paragraph ends without a new line.
    ZQCBool WriteText(const char* text, ZQCBool highlight);
    // count characters (any negative count, or one above the length: the whole text) at the
    // current position, clipped, in the style's normal or highlight colours; false for no text,
    // no DC or nothing to draw. The DC's colours, background mode and alignment are put back.
    ZQCBool DrawRun(int count, const char* text, ZQCBool highlight);

    // Where the next line starts: after the last space, tab or hyphen whose line still fits the
    // width (0: the line width); null when the whole text fits or not even the first break does.
    // With runs the text is measured in its styles, offset being where it starts in the runs' text.
    const char* FindLineBreak(const char* text, int width, const ZQCStyleRun* runs, int runCount, int offset);
    // Width of count characters from offset (negative: to the end); kept as the last width.
    int MeasureText(const char* text, int count, int offset);
    // Width of count characters from the text (negative: to the end) whose style changes at the
    // runs; the last style measured stays selected. Kept as the last width.
    int MeasureStyledText(const char* text, int count, const ZQCStyleRun* runs, int runCount, int offset);
    // How many characters it takes to reach the width: the first whose prefix is at least as wide
    // is counted; 0 for no DC, no text or a width of 0 or less.
    int CharsInWidth(const char* text, int width);
    // Lines the text takes in the line width with the paragraph's indents; 1 for an empty text, 0
    // for none.
    int CountLines(const char* text);
    // n lines, plus the paragraph's space before and after.
    int LinesHeight(int n);
    // tmHeight + tmExternalLeading of the selected font, measured once.
    int GetLineHeight();
    ZQCRect GetCurrentLineRect();
    // The style's highlight background, or its text colour; black without a style.
    ZQCColour GetHighlightColour() const;
    ZQCColour GetTextColour() const;

    // Italic on selects an italic copy of the style's font (made once), off the font itself.
    void SetItalic(ZQCBool italic);
    // Makes the style current and selects its font; false for none. With italic on, the new
    // style's italic copy is selected.
    ZQCBool SelectCharacterStyle(ZQCCharacterStyle* style);
    // The style of that number in the title's style table; false when there is none.
    ZQCBool SelectStyleById(int id);

    // Moves to the next line at the start x plus the paragraph's indent; the indent.
    int NewLine();
    void StartParagraph();
    void EndParagraph();

    ZQCCharacterStyle* GetCharacterStyle() const { return m_Style; }
    int GetLineWidth() const { return m_LineWidth; }
    int GetLastWidth() const { return m_LastWidth; }

private:
    POINT CurrentPosition() const;
    // Selects the italic copy of the current style's font, made when there is none.
    void SelectItalicVariant();

    HDC m_DC { nullptr };
    ZQCCharacterStyle* m_Style { nullptr };
    ZQCParagraphStyle* m_Paragraph { nullptr };
    int m_LineHeight { -1 };
    int m_LineWidth { 1000 };
    int m_StartX { 0 };
    ZQCBool m_Italic;
    HFONT m_ItalicFont { nullptr };
    int m_LastWidth { 0 };
    RECT m_Clip {};
    bool m_HasClip { false };
    UINT m_SavedAlign { 0 };
    HGDIOBJ m_SavedFont { nullptr };
};
