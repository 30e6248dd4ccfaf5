// Font descriptions and their cache, the text attributes left on a DC, the title's style records
// and the rectangle and text primitives of slates.
#include "tests/support/GraphicsTestSupport.h"

#include "graphics/DrawBackend.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/ZQCFont.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCStyle.h"
#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zqtest::GraphicsTest;

// Out-of-range values are expected to be replaced when stored, so equality and cache lookups work
// on the normalised spec: height 0 becomes 12, weight 0 becomes 400 and width -3 becomes 0.
TEST_F(GraphicsTest, FontSpecsNormaliseAndCompareAsStored)
{
    ZQCFontSpec spec(0, 0, 0, false);
    spec.SetWidth(-3);
    EXPECT_EQ(spec.GetFamily(), 1) << "family 0 is Times New Roman, not a named face";
    EXPECT_EQ(spec.GetHeight(), 12);
    EXPECT_EQ(spec.GetWeight(), 400);
    EXPECT_EQ(spec.GetWidth(), 0);

    // The 40-character name is cut to 31, because lfFaceName holds 32 bytes including the
    // terminator.
    ZQCFontSpec named;
    named.SetFaceName("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    EXPECT_EQ(std::string(named.GetFaceName()), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcde");
    ZQCFontSpec lower;
    lower.SetFaceName("abcdefghijklmnopqrstuvwxyzabcdefghijklmn");
    EXPECT_FALSE(named == lower) << "face names compare with case";

    // SetFamily(2) has to follow SetFaceName, so that arialA ends in family 2 with "One" still
    // stored as its face. The comparison must ignore that leftover name.
    ZQCFontSpec arialA(2, 14, 400, false);
    ZQCFontSpec arialB(2, 14, 400, false);
    arialA.SetFaceName("One");
    arialA.SetFamily(2);
    EXPECT_TRUE(arialA == arialB) << "only family 0 compares its face";

    // The cache is shared, so the test compares with the count before it. Two equal specs must
    // lead to one entry, which makes the growth 1 and not 2.
    ZQCFontCache& cache = zq::GetFontCache();
    const int before = cache.GetCount();
    EXPECT_EQ(cache.Find(arialA), cache.Find(arialB));
    EXPECT_EQ(cache.GetCount(), before + 1);
    LOGFONTA symbol;
    ZQCFontSpec(3, 12, 400, false).GetLogFont(symbol);
    EXPECT_EQ(symbol.lfCharSet, SYMBOL_CHARSET);
    EXPECT_EQ(std::string(symbol.lfFaceName), "Symbol");
}

// The colour and alignment are read from the DC after the state saver has gone out of scope, so
// this checks what DrawText leaves behind on the DC itself.
TEST_F(GraphicsTest, DrawnTextLeavesBaselineAlignmentAndItsColours)
{
    ZQCOffscreenSlate slate(100, 40);
    // The rectangle is one larger than the 100 by 40 slate because a fill without an outline
    // leaves out its last column and row.
    slate.FillRect(ZQCRect(0, 0, 101, 41), ZQCColour(255, 255, 255));
    {
        ZQCSlateStateSaver saver(&slate);
        saver.m_State->m_TextColour = ZQCColour(0, 0, 0);
        slate.DrawText(2, 20, "Hg", -1);
    }
    EXPECT_EQ(GetTextAlign(slate.GetDC()), TA_BASELINE);
    // The mask keeps the three colour bytes of the COLORREF and drops the high byte.
    EXPECT_EQ(GetTextColor(slate.GetDC()) & 0xFFFFFF, 0u);
    // The baseline is at y = 20: ink above it, and the H leaves nothing far below.
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(slate.GetBitmap(), &header));
    // Rows are stored bottom-up with one byte per pixel, so y counts from the last stored row. In
    // a slate 40 high, y = 0 is stored row 39.
    auto pixel = [&](int x, int y) { return bits[(std::abs(header.biHeight) - 1 - y) * DibStride(header) + x]; };
    bool inkAbove = false;
    // Row 17 lies three pixels above the baseline, and columns 2 to 9 cover the start of the H
    // drawn at x = 2. Pixel (0, 0) serves as the background to compare with.
    for (int x = 2; x < 10; ++x)
        inkAbove |= pixel(x, 17) != pixel(0, 0);
    EXPECT_TRUE(inkAbove);
    EXPECT_GT(slate.TextWidth("Hg", -1), 0);
    const ZQCTextMetrics metrics = slate.GetTextMetrics();
    EXPECT_GT(metrics.m_Ascent, 0);
    EXPECT_GT(metrics.m_MaxCharWidth, 0);
}

TEST_F(GraphicsTest, RectanglePrimitivesKeepTheStateAndTheClip)
{
    ZQCOffscreenSlate slate(20, 20);
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(slate.GetBitmap(), &header));
    auto pixel = [&](int x, int y) { return bits[(19 - y) * DibStride(header) + x]; };
    // The blue brush is a marker: FillRect takes its own colour, and the brush held in the state
    // must come through unchanged.
    slate.GetState().m_Brush.m_Colour = ZQCColour(0, 0, 255);
    slate.FillRect(ZQCRect(0, 0, 21, 21), ZQCColour(255, 255, 255));
    EXPECT_EQ(slate.GetState().m_Brush.m_Colour, ZQCColour(0, 0, 255)) << "the brush stays blue";
    // White is read back from the bitmap as a palette index, so the later checks do not depend on
    // which index the palette gives it.
    const BYTE white = pixel(0, 0);
    EXPECT_EQ(pixel(19, 19), white);

    // A rectangle from 0 to 10 fills pixels 0 to 8, so 8 is the last black one and 9 keeps the
    // white.
    slate.FillRect(ZQCRect(0, 0, 10, 10), ZQCColour(0, 0, 0));
    EXPECT_NE(pixel(8, 8), white);
    EXPECT_EQ(pixel(9, 9), white) << "a fill without an outline stops one pixel short";

    slate.FillRect(ZQCRect(0, 0, 21, 21), ZQCColour(255, 255, 255));
    slate.FrameRect(ZQCRect(2, 2, 12, 12), ZQCColour(0, 0, 0));
    EXPECT_NE(pixel(2, 2), white);
    EXPECT_EQ(pixel(5, 5), white) << "the interior is untouched";

    slate.FillRect(ZQCRect(0, 0, 21, 21), ZQCColour(255, 255, 255));
    EXPECT_TRUE(slate.SetClipRect(ZQCRect(0, 0, 5, 5)));
    // The fill covers the whole slate, so a pixel still white at (6, 6) can come only from the
    // clip set just before.
    slate.FillRect(ZQCRect(0, 0, 21, 21), ZQCColour(0, 0, 0));
    EXPECT_NE(pixel(4, 4), white);
    EXPECT_EQ(pixel(6, 6), white) << "the state's clip limits the primitive";

    // A dashed pen leaves gaps in transparent mode.
    EXPECT_TRUE(slate.SetClipRect(ZQCRect(0, 0, 32767, 32767)));
    slate.FillRect(ZQCRect(0, 0, 21, 21), ZQCColour(255, 255, 255));
    // FrameRect gets a colour but no style, so the dashes have to come from the pen in the slate's
    // state.
    slate.GetState().m_Pen.m_Style = ZQCPen::Dashed;
    slate.FrameRect(ZQCRect(0, 0, 20, 20), ZQCColour(0, 0, 0));
    int gaps = 0;
    for (int x = 0; x < 20; ++x)
        gaps += pixel(x, 0) == white ? 1 : 0;
    EXPECT_GT(gaps, 0) << "a dashed black pen is made, not the solid stock pen";
}

// Big-endian record bytes of a style table.
class StyleBytes {
public:
    // The high byte goes first: 600 is written as 2, 88. A negative value keeps its two's
    // complement form, so -1 becomes 255, 255.
    StyleBytes& Be16(int v)
    {
        bytes.push_back(static_cast<BYTE>(v >> 8));
        bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    StyleBytes& Raw(std::initializer_list<int> values)
    {
        for (int v : values)
            bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    // Text is stored as a 16-bit length followed by the characters, without a terminator.
    StyleBytes& Text(const std::string& text)
    {
        Be16(static_cast<int>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The order of the calls is the record layout, so a changed field has to change here too.
    // After the number and the reserved word come twelve colour bytes, the last three being the
    // highlighted text colour, then the size in twips and the bold flag. The weight follows the
    // face, whose length varies.
    StyleBytes& Character(int id, const std::string& face, int weight, bool bold)
    {
        Be16(id).Be16(77).Raw({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }).Be16(200).Be16(bold).Be16(0).Be16(0).Be16(1);
        return Text(face).Be16(weight);
    }
    // The alignment is a single byte between 16-bit fields, which makes the record 15 bytes long.
    // The final 4 is read back as m_Indent.
    StyleBytes& Paragraph(int id, int characterId)
    {
        return Be16(id).Be16(0).Be16(characterId).Raw({ 'C' }).Be16(1).Be16(2).Be16(3).Be16(4);
    }
    // Finish appending before passing data() to a reader, since growing a vector can move its
    // storage.
    std::vector<BYTE> bytes;
};

TEST_F(GraphicsTest, StyleTablesReadTheirRecordsAndFindTheFirstOfANumber)
{
    StyleBytes data;
    // Two styles share number 5 to show which one a lookup returns. The second has weight 0 and
    // bold set, so its weight must come from the flag.
    data.Be16(3).Character(5, "Arial", 600, false).Character(5, "Times New Roman", 0, true).Character(6, "", 0, false);
    data.Be16(2).Paragraph(1, 5).Paragraph(2, 42);
    ZQCBinaryReader reader(data.bytes.data(), static_cast<std::int32_t>(data.bytes.size()));
    ZQCStyleTable table;
    ASSERT_TRUE(table.Read(reader));
    // A paragraph style is asked for its character style without being given a table, so the table
    // is installed in the host first. It is a local object, hence the reset at the end.
    host.styleTable = &table;

    ZQCCharacterStyle* first = table.FindCharacterStyle(5);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(first->m_FaceName.GetText()), "Arial") << "the first style of a number wins";
    EXPECT_EQ(first->m_Reserved, 77);
    EXPECT_EQ(first->m_HighlightText, ZQCColour(10, 11, 12));
    LOGFONTA font;
    first->GetLogFont(nullptr, font);
    EXPECT_EQ(font.lfWeight, 600);
    EXPECT_EQ(font.lfHeight, -10) << "200 twips at 96 dpi";
    // The second style numbered 5 is reached by position, because a lookup by number stops at the
    // first.
    static_cast<ZQCCharacterStyle*>(table.CharacterStyles().GetAt(1))->GetLogFont(nullptr, font);
    EXPECT_EQ(font.lfWeight, 700);
    table.FindCharacterStyle(6)->GetLogFont(nullptr, font);
    EXPECT_EQ(font.lfFaceName[0], '\0') << "an empty face lets the system choose";

    ZQCParagraphStyle* paragraph = table.FindParagraphStyle(1);
    ASSERT_NE(paragraph, nullptr);
    EXPECT_EQ(paragraph->m_Alignment, 'C');
    EXPECT_EQ(paragraph->m_Indent, 4);
    EXPECT_EQ(paragraph->GetCharacterStyle(), first);
    // No character style has number 42, so the reference resolves to null although the paragraph
    // record itself was read.
    EXPECT_EQ(table.FindParagraphStyle(2)->GetCharacterStyle(), nullptr);
    host.styleTable = nullptr;
}

TEST_F(GraphicsTest, StyleReadsFailOnShortDataAndCutLongFaces)
{
    StyleBytes data;
    // The second record ends after its first four bytes. The read has to fail, yet the complete
    // first record stays in the table.
    data.Be16(2).Character(1, "Arial", 0, false).Be16(2).Be16(0);
    ZQCBinaryReader reader(data.bytes.data(), static_cast<std::int32_t>(data.bytes.size()));
    ZQCStyleTable table;
    EXPECT_FALSE(table.Read(reader)) << "a table cut inside its second record";
    EXPECT_EQ(table.CharacterStyles().GetCount(), 1);

    StyleBytes empty;
    empty.Be16(-1).Be16(0);
    ZQCBinaryReader emptyReader(empty.bytes.data(), static_cast<std::int32_t>(empty.bytes.size()));
    ZQCStyleTable none;
    EXPECT_TRUE(none.Read(emptyReader)) << "a negative count reads nothing";

    StyleBytes longFace;
    // A length of 300 needs both bytes of the length field (1, 44), so the whole name is consumed
    // and the paragraph count after it is still found. The cut to 31 characters shows up in the
    // LOGFONT.
    longFace.Be16(1).Character(1, std::string(300, 'F'), 0, false).Be16(0);
    ZQCBinaryReader longReader(longFace.bytes.data(), static_cast<std::int32_t>(longFace.bytes.size()));
    ZQCStyleTable wide;
    ASSERT_TRUE(wide.Read(longReader));
    LOGFONTA font;
    wide.FindCharacterStyle(1)->GetLogFont(nullptr, font);
    EXPECT_EQ(std::strlen(font.lfFaceName), 31u);
}

}
