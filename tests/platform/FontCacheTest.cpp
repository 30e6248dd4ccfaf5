// The font cache: logical fonts of one description share a face while any of them lives, a few
// released ones are kept for the next font of the same description, and every other face and its
// glyphs go with the last logical font, so a title that makes any number of fonts runs in bounded
// memory.
#include "platform/core/gdi/Font.h"
#include "platform/win32/Gdi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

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

}
