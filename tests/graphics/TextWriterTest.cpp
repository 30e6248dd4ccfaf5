// The text writer and text items: line breaks and the widths they are measured against,
// alignment and indents, paragraph spacing, runs and their counts, colours of normal and
// highlighted text, styles selected by number and in italic, and items drawn into a slate moved
// away from its device origin.
#include "tests/support/GraphicsTestSupport.h"

#include "graphics/TextItems.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCStyle.h"
#include "graphics/ZQCTextWriter.h"
#include "platform/win32/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zqtest::GraphicsTest;
using zqtest::Pixel;

// These are palette indices, distinct from each other and from 0, the index of untouched pixels. A
// pixel read back therefore tells which of the style's colours drew it.
constexpr BYTE kText = 60;
constexpr BYTE kBackground = 70;
constexpr BYTE kHighlightText = 80;
constexpr BYTE kHighlightBackground = 90;

// Styles hold RGB colours while pixels are read as indices, so a colour is taken from the title
// palette entry at the index the test will look for.
ZQCColour Title(int i)
{
    const PALETTEENTRY e = zqtest::TitleColour(i);
    return ZQCColour(e.peRed, e.peGreen, e.peBlue);
}

// A transparent character style in the title colours above.
std::unique_ptr<ZQCCharacterStyle> MakeStyle(int id, int twips, const char* face = "Arial")
{
    // Sizes are in twips, 20 to the point, so 240 gives 12 points.
    auto style = std::make_unique<ZQCCharacterStyle>();
    style->m_Id = static_cast<std::int16_t>(id);
    style->m_Size = static_cast<std::int16_t>(twips);
    style->m_FaceName = ZQCString(face);
    style->m_TextColour = Title(kText);
    style->m_Background = Title(kBackground);
    style->m_HighlightText = Title(kHighlightText);
    style->m_HighlightBackground = Title(kHighlightBackground);
    return style;
}

// With TA_UPDATECP set, text output starts at the DC's current position and moves it, which makes
// this point the writer's visible progress.
POINT Position(HDC dc)
{
    POINT p {};
    GetCurrentPositionEx(dc, &p);
    return p;
}

// The font selected in the DC, read back without changing the DC.
LOGFONTA SelectedFont(HDC dc)
{
    // SelectObject returns the object it replaces, so a stock font is swapped in to learn the
    // current one, and the current one is put straight back.
    HGDIOBJ current = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, current);
    LOGFONTA font {};
    GetObjectA(current, sizeof font, &font);
    return font;
}

// The first column of rows top to bottom - 1 that holds one of the two indices; -1 for none.
int FirstColumn(ZQCOffscreenSlate& slate, int top, int bottom, int width, BYTE a, BYTE b)
{
    // Columns form the outer loop, so the first hit is the leftmost one in the whole band and not
    // just in its top row.
    for (int x = 0; x < width; ++x)
        for (int y = top; y < bottom; ++y)
            if (Pixel(slate, x, y) == a || Pixel(slate, x, y) == b)
                return x;
    return -1;
}

int CountIndex(ZQCOffscreenSlate& slate, const RECT& area, BYTE index)
{
    // The area is half-open like a GDI rectangle: its right column and bottom row are not counted.
    int count = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x)
            count += Pixel(slate, x, y) == index ? 1 : 0;
    return count;
}

// A test with a style table of two character styles (1: 12 pt Arial, 2: 20 pt Times New Roman)
// installed as the title's.
class TextWriter : public GraphicsTest {
protected:
    // The base fixture is set up before the table is installed in its host, and TearDown undoes
    // this in reverse.
    void SetUp() override
    {
        GraphicsTest::SetUp();
        ASSERT_TRUE(table.CharacterStyles().Append(MakeStyle(1, 240)));
        ASSERT_TRUE(table.CharacterStyles().Append(MakeStyle(2, 400, "Times New Roman")));
        host.styleTable = &table;
    }
    void TearDown() override
    {
        // The host lets go of the table before the base is torn down. The table is a member, so it
        // still exists at this point.
        host.styleTable = nullptr;
        GraphicsTest::TearDown();
    }
    // This returns the style held in the table, so a change made through it is seen by later
    // lookups in the same test.
    ZQCCharacterStyle* Style(int id) { return table.FindCharacterStyle(id); }

    ZQCStyleTable table;
};

TEST_F(TextWriter, LinesBreakAfterTheLastBreakThatFits)
{
    ZQCOffscreenSlate slate(400, 100);
    ZQCTextWriter writer(slate.GetDC(), Style(1), ZQCPoint(0, 0), nullptr);
    EXPECT_EQ(writer.GetLineWidth(), 1000) << "no clip: 1000 pixels";
    const char* text = "one two three";
    // Eight characters are "one two " with its trailing space. This width is the boundary that the
    // cases below probe from both sides.
    const int upToTwo = writer.MeasureText(text, 8, 0);
    ASSERT_GT(upToTwo, writer.MeasureText(text, 7, 0)) << "the trailing space has a width";
    const char* hyphenated = "twenty-one";
    const char* tabbed = "a\tb";
    struct Case {
        const char* name;
        const char* text;
        int width;
        const char* next;
    };
    // The expected pointer is the start of the next line, just after the space, hyphen or tab. At
    // exactly upToTwo "one two " fits and the next line is "three". One pixel less leaves "one ",
    // so the next line starts at "two". Null means no further line, either because the text fits
    // or because no break does.
    const Case cases[] = {
        { "room for one two and the space after it", text, upToTwo, text + 8 },
        { "one pixel short of that space", text, upToTwo - 1, text + 4 },
        { "the whole text fits", text, writer.MeasureText(text, -1, 0), nullptr },
        { "not even the first break fits: one clipped line", text, writer.MeasureText(text, 2, 0), nullptr },
        { "after a hyphen", hyphenated, writer.MeasureText(hyphenated, 7, 0), hyphenated + 7 },
        { "after a tab", tabbed, writer.MeasureText(tabbed, 2, 0), tabbed + 2 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(writer.FindLineBreak(c.text, c.width, nullptr, 0, 0), c.next) << c.name;

    // The right edge is one larger than the wanted width because the writer takes one off, so the
    // text breaks into "one two " and "three".
    const ZQCRect narrow(0, 0, upToTwo + 1, 100);
    ZQCTextWriter clipped(slate.GetDC(), Style(1), ZQCPoint(0, 0), &narrow);
    EXPECT_EQ(clipped.GetLineWidth(), upToTwo) << "the clip's width less one";
    EXPECT_EQ(clipped.CountLines(text), 2);
    EXPECT_EQ(clipped.CountLines("unbreakablewordthatrunsonandon"), 1);
    // An empty string still occupies one line, while a null pointer counts as none.
    EXPECT_EQ(clipped.CountLines(""), 1);
    EXPECT_EQ(clipped.CountLines(nullptr), 0);
}

// Negative counts and counts beyond the end both mean the whole string. Zero is a real count and
// gives no width and no drawing.
TEST_F(TextWriter, CountsBeyondTheTextMeanAllOfItAndZeroMeansNothing)
{
    ZQCOffscreenSlate slate(400, 100);
    ZQCTextWriter writer(slate.GetDC(), Style(1), ZQCPoint(0, 0), nullptr);
    const int whole = writer.MeasureText("abc", -1, 0);
    for (int count : { -1, -5, 3, 40 })
        EXPECT_EQ(writer.MeasureText("abc", count, 0), whole) << count;
    EXPECT_EQ(writer.MeasureText("abc", 0, 0), 0);
    for (int count : { -1, -7, 9 }) {
        // The position is read again on each pass because the runs follow one another: after two
        // runs the third starts two widths further on.
        const POINT before = Position(slate.GetDC());
        EXPECT_TRUE(writer.DrawRun(count, "abc", false)) << count;
        EXPECT_EQ(Position(slate.GetDC()).x, before.x + whole) << "the run moves on by its width, count " << count;
    }
    EXPECT_FALSE(writer.DrawRun(0, "abc", false)) << "count 0 draws nothing";
    EXPECT_FALSE(writer.DrawRun(-1, nullptr, false));
    // The first two letters of three just reach the width.
    EXPECT_EQ(writer.CharsInWidth("abc", writer.MeasureText("abc", 2, 0)), 2);
    EXPECT_EQ(writer.CharsInWidth("abc", 0), 0);
    // Without a DC there is nothing to measure or draw with, so a width of 0 and a failed write
    // are expected.
    ZQCTextWriter noDc(nullptr, Style(1), ZQCPoint(0, 0), nullptr);
    EXPECT_EQ(noDc.MeasureText("abc", -1, 0), 0);
    EXPECT_FALSE(noDc.WriteText("abc", false));
}

TEST_F(TextWriter, ParagraphsAlignTheirLinesAndIndentOnlyLeftOnes)
{
    // Highlighted runs fill their cells, so a line's first highlighted column is where it starts.
    const ZQCRect clip(20, 10, 221, 190);
    // A new slate for each call keeps the highlighted pixels of earlier lines out of the scan. The
    // clip runs from 20 to 221, which leaves a line width of 200 after one is taken off.
    auto lineStart = [&](BYTE alignment, int firstIndent) {
        ZQCOffscreenSlate slate(400, 200);
        ZQCParagraphStyle paragraph;
        paragraph.m_CharacterStyleId = 1;
        paragraph.m_Alignment = alignment;
        paragraph.m_FirstIndent = static_cast<std::int16_t>(firstIndent);
        ZQCTextWriter writer(slate.GetDC(), &paragraph, ZQCPoint(20, 10), &clip);
        EXPECT_TRUE(writer.WriteText("short", true));
        // One pixel row just below the line's top at 10 is enough. Either highlight index counts,
        // because the first cell column may hold ink or background.
        return FirstColumn(slate, 12, 13, 400, kHighlightText, kHighlightBackground);
    };
    // Measuring needs a DC but no room to draw, so a tiny slate will do.
    ZQCOffscreenSlate measuring(8, 8);
    ZQCTextWriter measure(measuring.GetDC(), Style(1), ZQCPoint(0, 0), nullptr);
    const int width = measure.MeasureText("short", -1, 0);
    EXPECT_EQ(lineStart('L', 0), 20);
    EXPECT_EQ(lineStart('L', 30), 50) << "the first indent moves left lines";
    // The indent of 30 must have no effect here. If the text were 40 wide, it would start at 20 +
    // 160 = 180 when right-aligned and at 20 + 80 = 100 when centred.
    EXPECT_EQ(lineStart('R', 30), 20 + 200 - width) << "in a line width of 200";
    EXPECT_EQ(lineStart('C', 30), 20 + (200 - width) / 2);
    EXPECT_EQ(lineStart('X', 0), 20) << "any other alignment draws as left";
}

TEST_F(TextWriter, ParagraphsSpaceAndWrapAndTheNextOneStartsOnTheLastLine)
{
    ZQCOffscreenSlate slate(400, 300);
    ZQCParagraphStyle paragraph;
    paragraph.m_CharacterStyleId = 1;
    // The indent differs from the first indent, which is left alone, so the first line and the
    // later ones can be told apart by their starting columns.
    paragraph.m_Indent = 15;
    const ZQCRect clip(0, 0, 121, 300);
    ZQCTextWriter writer(slate.GetDC(), &paragraph, ZQCPoint(0, 0), &clip);
    const int line = writer.GetLineHeight();
    ASSERT_GT(line, 0);
    ASSERT_TRUE(writer.WriteText("one two three four five six seven eight", false));
    const int lines = writer.CountLines("one two three four five six seven eight");
    ASSERT_GT(lines, 1);
    // Three lines would end at y = 2 * line: the position moves down between lines but not after
    // the last one, and x returns to the start.
    EXPECT_EQ(Position(slate.GetDC()).y, (lines - 1) * line) << "a paragraph ends without a new line";
    EXPECT_EQ(Position(slate.GetDC()).x, 0);
    // The scan covers just the second line's rows. At least 15 is asked for, not exactly 15,
    // because a glyph's ink may begin a little inside its cell.
    EXPECT_GE(FirstColumn(slate, line, 2 * line, 400, kText, kText), 15) << "lines after the first take the indent";
    EXPECT_LT(FirstColumn(slate, 0, line, 400, kText, kText), 15);
    ASSERT_TRUE(writer.WriteText("nine", false));
    EXPECT_EQ(Position(slate.GetDC()).y, (lines - 1) * line) << "with no spacing the next paragraph shares that line";

    // The paragraph is changed after the writer was built on it, and the writer is expected to use
    // the new spacing.
    paragraph.m_SpaceBefore = 4;
    paragraph.m_SpaceAfter = 6;
    EXPECT_EQ(writer.LinesHeight(3), 3 * line + 10);
    const int y = Position(slate.GetDC()).y;
    (void)writer.WriteText("ten", false);
    // A single line adds no line height of its own, so the move is 4 before plus 6 after.
    EXPECT_EQ(Position(slate.GetDC()).y, y + 10);
}

// The middle case proves that the normal background appears when the style is opaque, and the last
// that highlighting paints a background even for a transparent style.
TEST_F(TextWriter, HighlightedRunsAreOpaqueInTheHighlightColours)
{
    struct Case {
        const char* name;
        bool transparent;
        bool highlight;
        // Zero says that no background is expected, and then both background colours must be
        // absent.
        int background;
        BYTE ink;
    };
    const Case cases[] = {
        { "normal, transparent style", true, false, 0, kText },
        { "normal, opaque style", false, false, kBackground, kText },
        { "highlighted, transparent style", true, true, kHighlightBackground, kHighlightText },
    };
    for (const Case& c : cases) {
        ZQCOffscreenSlate slate(200, 60);
        // The flag is set on the shared style before the writer is built from it.
        Style(1)->m_Transparent = c.transparent;
        ZQCTextWriter writer(slate.GetDC(), Style(1), ZQCPoint(5, 5), nullptr);
        ASSERT_TRUE(writer.DrawRun(-1, "MMM", c.highlight)) << c.name;
        const RECT area { 0, 0, 200, 60 };
        EXPECT_GT(CountIndex(slate, area, c.ink), 10) << c.name;
        if (c.background != 0) {
            EXPECT_GT(CountIndex(slate, area, static_cast<BYTE>(c.background)), 10) << c.name;
        } else {
            EXPECT_EQ(CountIndex(slate, area, kBackground) + CountIndex(slate, area, kHighlightBackground), 0) << c.name;
        }
    }
    Style(1)->m_Transparent = true;
    ZQCTextWriter writer(nullptr, Style(1), ZQCPoint(0, 0), nullptr);
    EXPECT_EQ(writer.GetTextColour(), Title(kText));
    EXPECT_EQ(writer.GetHighlightColour(), Title(kHighlightBackground));
    // The cast picks the constructor for character styles, since a bare null would fit the one for
    // paragraph styles as well. Without a style the text colour falls back to black.
    ZQCTextWriter unstyled(nullptr, static_cast<ZQCCharacterStyle*>(nullptr), ZQCPoint(0, 0), nullptr);
    EXPECT_EQ(unstyled.GetTextColour(), ZQCColour(0, 0, 0));
}

TEST_F(TextWriter, StylesChangeByNumberAndKeepItalic)
{
    ZQCOffscreenSlate slate(400, 100);
    HDC dc = slate.GetDC();
    // The font and alignment are noted before a writer exists, to be compared once the inner block
    // has destroyed it.
    HGDIOBJ original = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, original);
    const UINT originalAlign = GetTextAlign(dc);
    {
        ZQCTextWriter writer(dc, Style(1), ZQCPoint(0, 0), nullptr);
        EXPECT_EQ(GetTextAlign(dc) & TA_UPDATECP, TA_UPDATECP);
        writer.SetItalic(true);
        EXPECT_EQ(SelectedFont(dc).lfItalic, 1);
        // Italic belongs to the writer and not to the style, so the new font must combine the
        // slant set earlier with the face of style 2.
        ASSERT_TRUE(writer.SelectStyleById(2));
        const LOGFONTA italicTwo = SelectedFont(dc);
        EXPECT_EQ(italicTwo.lfItalic, 1) << "italic stays on across a style change";
        EXPECT_EQ(std::string(italicTwo.lfFaceName), "Times New Roman") << "in the new style's face";
        writer.SetItalic(false);
        EXPECT_EQ(SelectedFont(dc).lfItalic, 0);
        // Switching italic on again has to start from the style selected last. A font remembered
        // from style 1 would bring back Arial.
        writer.SetItalic(true);
        EXPECT_EQ(std::string(SelectedFont(dc).lfFaceName), "Times New Roman") << "off and on again keeps the new style";
        // The table has no style 9, and a null style is refused in the same way.
        EXPECT_FALSE(writer.SelectStyleById(9));
        EXPECT_FALSE(writer.SelectCharacterStyle(nullptr));

        // Styled widths sum their pieces, each in the style of the run that covers it.
        const ZQCStyleRun runs[] = { { 1, 0 }, { 2, 3 } };
        // The expected widths are measured upright, one style at a time, so italic has to be off
        // first.
        writer.SetItalic(false);
        (void)writer.SelectCharacterStyle(Style(1));
        const int small = writer.MeasureText("abc", -1, 0);
        const int smallC = writer.MeasureText("c", -1, 0);
        (void)writer.SelectCharacterStyle(Style(2));
        const int large = writer.MeasureText("def", -1, 0);
        EXPECT_EQ(writer.MeasureStyledText("abcdef", -1, runs, 2, 0), small + large);
        // The last argument is the text's position within the runs. With 2, the "c" falls at
        // position 2 in style 1, and "def" starts at 3 in style 2.
        EXPECT_EQ(writer.MeasureStyledText("cdef", -1, runs, 2, 2), smallC + large) << "the text starts inside the first run";
    }
    EXPECT_EQ(GetTextAlign(dc), originalAlign) << "the writer gives the alignment back";
    // The selected font is compared by handle, so an equal copy of the original would not pass.
    HGDIOBJ now = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, now);
    EXPECT_EQ(now, original) << "and the font";
}

using TextItems = TextWriter;

TEST_F(TextItems, ItemsAreWrittenAtTheirRectangleInDeviceCoordinates)
{
    // The slate's origin is (100, 50): item (110, 60, 200, 80) starts at device (10, 10) and is
    // clipped to (10, 10, 100, 30).
    ZQCOffscreenSlate slate(160, 100);
    // The logical rectangle is as large as the slate, so the mapping is a pure shift: 110 - 100 =
    // 10 across and 60 - 50 = 10 down.
    slate.SetLogicalRect(100, 50, 260, 150);
    const ZQCRect item(110, 60, 200, 80);
    const char* longText = "a text far longer than the rectangle holds on one line";
    ASSERT_TRUE(DrawItemText(&slate, item, longText, Style(1), false));
    const RECT inside { 10, 10, 100, 30 };
    EXPECT_GT(CountIndex(slate, inside, kText), 20);
    // Equal counts for the whole slate and for the rectangle mean that no ink lies outside it, on
    // any side.
    EXPECT_EQ(CountIndex(slate, RECT { 0, 0, 160, 100 }, kText), CountIndex(slate, inside, kText)) << "nothing outside the clip";
    EXPECT_EQ(GetTextAlign(slate.GetDC()) & TA_UPDATECP, 0u) << "the DC's alignment is given back";

    // Wrapped, the same text takes further lines, each clipped to the rectangle.
    ZQCOffscreenSlate wrapped(160, 100);
    wrapped.SetLogicalRect(100, 50, 260, 150);
    ZQCParagraphStyle paragraph;
    paragraph.m_CharacterStyleId = 1;
    // This item reaches device y = 90, which leaves height for several lines at the same width as
    // before.
    const ZQCRect tall(110, 60, 200, 140);
    ASSERT_TRUE(DrawItemTextWrapped(&wrapped, tall, longText, &paragraph, false));
    // This writer draws nothing. It supplies the line height that places the band of the second
    // line.
    ZQCTextWriter measure(wrapped.GetDC(), Style(1), ZQCPoint(0, 0), nullptr);
    const int line = measure.GetLineHeight();
    EXPECT_GT(CountIndex(wrapped, RECT { 10, 10 + line, 100, 10 + 2 * line }, kText), 10) << "the second line";
    EXPECT_EQ(CountIndex(wrapped, RECT { 100, 0, 160, 100 }, kText), 0);
}

TEST_F(TextItems, HighlightedItemsAreFilledWithTheTextColourFirst)
{
    // A new slate holds index 0 throughout, so any other index comes from the item.
    ZQCOffscreenSlate slate(160, 100);
    slate.SetLogicalRect(100, 50, 260, 150);
    const ZQCRect item(110, 60, 200, 80);
    ASSERT_TRUE(DrawItemText(&slate, item, "hi", Style(1), true));
    // Device (95, 25) is inside the rectangle but to the right of the short "hi". The fill alone
    // reaches it, while the cells of the text are painted over in the highlight colours.
    EXPECT_EQ(Pixel(slate, 95, 25), kText) << "the rectangle beyond the text keeps the fill";
    EXPECT_GT(CountIndex(slate, RECT { 10, 10, 100, 30 }, kHighlightText), 5);
    EXPECT_GT(CountIndex(slate, RECT { 10, 10, 100, 30 }, kHighlightBackground), 5);
    EXPECT_EQ(Pixel(slate, 5, 5), 0) << "outside the rectangle nothing changes";
}

}
