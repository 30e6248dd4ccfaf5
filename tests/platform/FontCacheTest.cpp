// The font cache: logical fonts of one description share a face while any of them lives, a few
// released ones are kept for the next font of the same description, and every other face and its
// glyphs go with the last logical font, so a title that makes any number of fonts runs in bounded
// memory. The faces the cache maps the usual Windows faces to come from its own table of face
// files, the same files fontconfig picks for them, and from fontconfig when a file is not there.
#include "platform/core/gdi/Font.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Gdi.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

HFONT MakeFont(const char* face, LONG height)
{
    LOGFONTA description {};
    description.lfHeight = height;
    std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&description);
}

plat::RealisedFont& RealisedOf(HFONT font)
{
    return plat::Realise(*plat::GdiTable::Find<plat::GdiFont>(font, plat::GdiKind::Font));
}

// Measures and draws a little text with the font on the DC, which renders its glyphs.
void UseFont(HDC dc, HFONT font)
{
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size {};
    EXPECT_TRUE(GetTextExtentPoint32A(dc, "A", 1, &size));
    EXPECT_TRUE(TextOutA(dc, 0, 0, "A", 1));
    SelectObject(dc, old);
}

TEST(FontCache, FontsOfOneDescriptionShareAFaceAndARecentOneIsKept)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT first = MakeFont("Arial", -16);
    HFONT second = MakeFont("arial", -16);
    UseFont(dc, first);
    UseFont(dc, second);
    EXPECT_EQ(&RealisedOf(first), &RealisedOf(second)) << "the face name's letter case makes no other font";
    EXPECT_EQ(plat::MeasureFontCache().fonts, 1u);

    ASSERT_TRUE(DeleteObject(first));
    UseFont(dc, second);
    ASSERT_TRUE(DeleteObject(second));
    EXPECT_EQ(plat::MeasureFontCache().fonts, 1u) << "the font deleted last is kept for the next of its kind";

    for (LONG height = 10; height < 10 + 3 * static_cast<LONG>(plat::RecentFontLimit); ++height) {
        HFONT other = MakeFont("Times New Roman", -height);
        UseFont(dc, other);
        ASSERT_TRUE(DeleteObject(other));
    }
    EXPECT_EQ(plat::MeasureFontCache().fonts, plat::RecentFontLimit) << "only the most recent stay";
    DeleteDC(dc);
}

// The fonts of one face at different sizes share the open face and each keeps its own size: used in
// turn, each renders its glyphs as a font of its description rendered alone does, and one that
// outlives the others renders on after they have gone.
TEST(FontCache, FontsOfOneFaceAtTwoSizesRenderEachAtItsOwnUsedInTurn)
{
    struct Rendered {
        int advance, left, top, width, height;
        std::vector<BYTE> bits;
        bool operator==(const Rendered&) const = default;
    };
    const auto render = [](HFONT font, BYTE code) {
        const plat::Glyph& glyph = RealisedOf(font).GlyphFor(code);
        return Rendered { glyph.advance, glyph.left, glyph.top, glyph.width, glyph.height, glyph.bits };
    };
    // Two descriptions of each size that differ only in their quality are fonts of their own.
    const auto makeFont = [](LONG height, BYTE quality) {
        LOGFONTA description {};
        description.lfHeight = height;
        description.lfQuality = quality;
        std::strncpy(description.lfFaceName, "Arial", LF_FACESIZE - 1);
        return CreateFontIndirectA(&description);
    };
    const BYTE codes[] = { 'W', 'g', 'M', 'a' };
    std::vector<Rendered> smallAlone, largeAlone;
    for (const BYTE code : codes) {
        HFONT small = makeFont(-12, DEFAULT_QUALITY);
        smallAlone.push_back(render(small, code));
        ASSERT_TRUE(DeleteObject(small));
        HFONT large = makeFont(-40, DEFAULT_QUALITY);
        largeAlone.push_back(render(large, code));
        ASSERT_TRUE(DeleteObject(large));
    }
    HFONT alone = makeFont(-40, DEFAULT_QUALITY);
    const Rendered largeQ = render(alone, 'Q');
    ASSERT_TRUE(DeleteObject(alone));
    ASSERT_LT(smallAlone[0].height, largeAlone[0].height);

    HFONT small = makeFont(-12, DRAFT_QUALITY);
    HFONT large = makeFont(-40, DRAFT_QUALITY);
    EXPECT_EQ(RealisedOf(small).File(), RealisedOf(large).File());
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        EXPECT_EQ(render(small, codes[i]), smallAlone[i]) << "the small font's " << codes[i];
        EXPECT_EQ(render(large, codes[i]), largeAlone[i]) << "the large font's " << codes[i];
    }
    TEXTMETRICA metrics {};
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, small);
    ASSERT_TRUE(GetTextMetricsA(dc, &metrics));
    EXPECT_EQ(metrics.tmHeight, RealisedOf(small).Metrics().tmHeight);
    SelectObject(dc, old);
    DeleteDC(dc);

    ASSERT_TRUE(DeleteObject(small));
    // Past the recent list, so that the small font and its size are gone.
    for (LONG height = 50; height < 50 + static_cast<LONG>(plat::RecentFontLimit); ++height) {
        HFONT other = makeFont(-height, PROOF_QUALITY);
        (void)render(other, 'x');
        ASSERT_TRUE(DeleteObject(other));
    }
    EXPECT_EQ(render(large, 'Q'), largeQ) << "the large font renders on after the others have gone";
    ASSERT_TRUE(DeleteObject(large));
}

// Thousands of fonts of distinct faces and heights, up to five hundred pixels, each made, used and
// deleted: the cache never holds more than its recent fonts and their glyphs (the newest font
// stays whatever its size).
TEST(FontCache, ThousandsOfDistinctFontsMadeUsedAndDeletedStayBounded)
{
    HDC dc = CreateCompatibleDC(nullptr);
    const char* const faces[] = { "Arial", "Times New Roman", "Courier New", "System" };
    plat::FontCacheUse most;
    std::size_t largestFont = 0;
    for (int i = 0; i < 2000; ++i) {
        HFONT font = MakeFont(faces[i % 4], -(6 + i / 4));
        ASSERT_NE(font, nullptr);
        UseFont(dc, font);
        largestFont = std::max(largestFont, RealisedOf(font).GlyphBytes());
        ASSERT_TRUE(DeleteObject(font));
        const plat::FontCacheUse use = plat::MeasureFontCache();
        most.fonts = std::max(most.fonts, use.fonts);
        most.glyphBytes = std::max(most.glyphBytes, use.glyphBytes);
    }
    EXPECT_LE(most.fonts, plat::RecentFontLimit);
    EXPECT_LE(most.glyphBytes, plat::RecentGlyphByteLimit + largestFont);
    EXPECT_GT(largestFont, 10000u) << "the large fonts rendered large glyphs";
    DeleteDC(dc);
}

// Text is measured by its glyphs' advances: measuring every code renders no glyph, and each width
// is the advance the glyph has once drawn, in upright, italic, bold and synthesised styles alike,
// at sizes whose scaled widths round either way.
TEST(FontCache, MeasuringTextRendersNoGlyphAndGivesTheDrawnAdvances)
{
    struct Case {
        const char* face;
        LONG weight;
        bool italic;
    };
    const Case cases[] = { { "Arial", FW_NORMAL, false }, { "Times New Roman", FW_BOLD, true }, { "Courier New", FW_NORMAL, true },
        { "System", FW_BOLD, false } };
    // Heights no other test asks for, so each font starts with no glyph rendered.
    const LONG heights[] = { -27, -11, -19, -23, -35 };
    HDC dc = CreateCompatibleDC(nullptr);
    for (const LONG height : heights) {
        for (const Case& c : cases) {
            LOGFONTA description {};
            description.lfHeight = height;
            description.lfWeight = c.weight;
            description.lfItalic = c.italic ? TRUE : FALSE;
            std::strncpy(description.lfFaceName, c.face, LF_FACESIZE - 1);
            HFONT font = CreateFontIndirectA(&description);
            ASSERT_NE(font, nullptr);
            HGDIOBJ old = SelectObject(dc, font);
            plat::RealisedFont& realised = RealisedOf(font);
            std::vector<LONG> widths;
            for (int code = 0; code < 256; ++code) {
                const char text = static_cast<char>(code);
                SIZE size {};
                ASSERT_TRUE(GetTextExtentPoint32A(dc, &text, 1, &size));
                widths.push_back(size.cx);
            }
            SIZE line {};
            ASSERT_TRUE(GetTextExtentPoint32A(dc, "Measured, not drawn", 19, &line));
            EXPECT_EQ(realised.GlyphBytes(), 0u) << c.face << " " << height << ": measuring renders no glyph";

            ASSERT_TRUE(TextOutA(dc, 0, 0, "Measured, not drawn", 19));
            EXPECT_GT(realised.GlyphBytes(), 0u) << c.face << " " << height << ": drawing renders the glyphs drawn";
            for (int code = 0; code < 256; ++code)
                EXPECT_EQ(realised.GlyphFor(static_cast<BYTE>(code)).advance, widths[static_cast<std::size_t>(code)]) << c.face << " " << height << " code " << code;
            SelectObject(dc, old);
            ASSERT_TRUE(DeleteObject(font));
        }
    }
    DeleteDC(dc);
}

// A font of 16 pixels; the quality is kept in the font's description, which the cache keys its
// fonts by, but plays no part in the choice of face.
HFONT MakeStyledFont(const char* face, LONG weight, bool italic, BYTE quality)
{
    LOGFONTA description {};
    description.lfHeight = -16;
    description.lfWeight = weight;
    description.lfItalic = italic ? TRUE : FALSE;
    description.lfQuality = quality;
    description.lfCharSet = std::strcmp(face, "Symbol") == 0 ? SYMBOL_CHARSET : ANSI_CHARSET;
    std::strncpy(description.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirectA(&description);
}

// Every face name the cache maps, at weights either side of where the bold face takes over and
// upright or italic, is realised from the table and again, under another quality, with the table's
// folder empty, so that fontconfig chooses: both give the same file, family, metrics and glyphs.
TEST(FontFaces, TheTableGivesTheFacesFontconfigGives)
{
    const char* const names[] = { "Arial", "Helvetica", "MS Sans Serif", "System", "Times New Roman", "Times", "MS Serif",
        "Courier New", "Courier", "Symbol", "Liberation Sans", "" };
    const LONG weights[] = { 0, 100, 400, 549, 550, 600, 699, 700, 1000 };
    struct Pair {
        std::string name;
        HFONT table = nullptr;
        HFONT fontconfig = nullptr;
    };
    std::vector<Pair> pairs;
    for (const char* name : names)
        for (const LONG weight : weights)
            for (const bool italic : { false, true })
                pairs.push_back({ std::string("\"") + name + "\" weight " + std::to_string(weight) + (italic ? " italic" : ""),
                    MakeStyledFont(name, weight, italic, DEFAULT_QUALITY), MakeStyledFont(name, weight, italic, DRAFT_QUALITY) });
    std::size_t fromTable = 0;
    for (const Pair& pair : pairs)
        if (RealisedOf(pair.table).File().starts_with("/usr/share/fonts/"))
            ++fromTable;
    EXPECT_EQ(fromTable, pairs.size()) << "every face is a file of the host's font folder";

    zq::test::TempDirectory empty;
    plat::SetFaceFolder(empty.Path());
    for (const Pair& pair : pairs) {
        plat::RealisedFont& table = RealisedOf(pair.table);
        plat::RealisedFont& fontconfig = RealisedOf(pair.fontconfig);
        ASSERT_NE(&table, &fontconfig) << pair.name;
        EXPECT_EQ(table.File(), fontconfig.File()) << pair.name;
        EXPECT_EQ(table.Family(), fontconfig.Family()) << pair.name;
        EXPECT_EQ(std::memcmp(&table.Metrics(), &fontconfig.Metrics(), sizeof(TEXTMETRICA)), 0) << pair.name;
        for (const BYTE code : { BYTE { 'W' }, BYTE { 'g' }, BYTE { 0xE9 } }) {
            const plat::Glyph& shown = table.GlyphFor(code);
            const plat::Glyph& expected = fontconfig.GlyphFor(code);
            EXPECT_EQ(shown.advance, expected.advance) << pair.name << ", code " << int { code };
            EXPECT_EQ(shown.bits, expected.bits) << pair.name << ", code " << int { code };
        }
    }
    for (const Pair& pair : pairs) {
        DeleteObject(pair.table);
        DeleteObject(pair.fontconfig);
    }
}

// The table's folder holds the regular sans-serif face only: that face is read from there, and the
// bold one, whose file is missing, comes from fontconfig.
TEST(FontFaces, AFaceMissingFromTheTablesFolderComesFromFontconfig)
{
    const std::string regular = "truetype/liberation2/LiberationSans-Regular.ttf";
    zq::test::TempDirectory folder;
    folder.MakeFolder("truetype/liberation2");
    std::error_code error;
    std::filesystem::create_symlink("/usr/share/fonts/" + regular, folder.At(regular), error);
    ASSERT_FALSE(error) << error.message();
    plat::SetFaceFolder(folder.Path());

    HFONT upright = MakeStyledFont("Arial", FW_NORMAL, false, DEFAULT_QUALITY);
    HFONT bold = MakeStyledFont("Arial", FW_BOLD, false, DEFAULT_QUALITY);
    EXPECT_EQ(RealisedOf(upright).File(), folder.At(regular));
    EXPECT_EQ(RealisedOf(bold).File(), "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf");
    EXPECT_EQ(RealisedOf(bold).Family(), "Liberation Sans");
    DeleteObject(upright);
    DeleteObject(bold);
}

}
