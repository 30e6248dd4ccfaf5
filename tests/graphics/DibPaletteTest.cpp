// DIBs and palettes: the format check of outside DIBs, sections made from packed DIBs with a
// bounded decoder, palettes built from DIBs and resources, fades and palette effect maps.
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include "foundation/ErrorReporting.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/PaletteEffects.h"
#include "graphics/Palettes.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/win32/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

using zqtest::GraphicsTest;
using zqtest::PackedDib;

// y counts from the top. A negative height means top-down rows, so y is the row in memory;
// otherwise it is height - 1 - y, and with two rows y = 1 is memory row 0. One byte per pixel is
// assumed.
BYTE SectionPixel(const ZQCDibBitmap& bitmap, int x, int y)
{
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(bitmap, &header));
    const int height = std::abs(header.biHeight);
    return bits[(header.biHeight < 0 ? y : height - 1 - y) * DibStride(header) + x];
}

class DibCheck : public GraphicsTest {
protected:
    // The settings must be read before a report is made: the tests judge the checks by the numbers
    // that reach error.log.
    void SetUp() override
    {
        GraphicsTest::SetUp();
        folder.ReadSettings("Developer=1\nLogErrors=1\n");
        SetMainStarted();
    }
    std::string Log() const { return folder.Read("error.log"); }
    zq::test::ProgramFolder folder;
};

TEST_F(DibCheck, RefusesBrokenHeadersAndReportsTheRest)
{
    struct Case {
        const char* name;
        std::function<void(PackedDib&)> spoil;
        bool accepted;
        const char* report;
    };
    const std::vector<BYTE> rows(8, 5); // 2 rows of 4 bytes
    // The spoilers change header fields of a good picture by their byte offsets in
    // BITMAPINFOHEADER: 4 width, 8 height, 12 planes, 14 bits per pixel, 16 compression, 20 image
    // size, 32 colours used. A height of 3 needs 12 bytes of rows where 8 are given.
    const Case cases[] = {
        { "uncompressed 8-bit is reported only", [](PackedDib&) { }, true, "[1036]" },
        { "4-bit is refused", [](PackedDib& d) { d.Set16(14, 4); }, false, "[1035]" },
        { "two planes", [](PackedDib& d) { d.Set16(12, 2); }, false, "[1003]" },
        { "header size below 40", [](PackedDib& d) { d.Set32(0, 12); }, false, "[1003]" },
        { "header size beyond the block", [](PackedDib& d) { d.Set32(0, 100000); }, false, "[1003]" },
        { "unknown compression", [](PackedDib& d) { d.Set32(16, 2); }, false, "[1003]" },
        { "more than 256 colours", [](PackedDib& d) { d.Set32(32, 257); }, false, "[1003]" },
        { "zero width", [](PackedDib& d) { d.Set32(4, 0); }, false, "[1003]" },
        { "height of 40000", [](PackedDib& d) { d.Set32(8, 40000); }, false, "[1003]" },
        { "rows longer than the block", [](PackedDib& d) { d.Set32(8, 3); }, false, "[1003]" },
        { "stride x height beyond 32 bits", [](PackedDib& d) { d.Set32(4, 32767); d.Set32(8, 32767); }, false, "[1003]" },
        { "no image size on an uncompressed picture", [](PackedDib& d) { d.Set32(20, 0); }, true, "[1091]" },
        { "no image size on RLE8", [](PackedDib& d) { d.Set32(16, BI_RLE8); d.Set32(20, 0); }, false, "[1091]" },
    };
    for (const Case& c : cases) {
        PackedDib dib(4, 2, BI_RGB, rows);
        c.spoil(dib);
        // The log grows from case to case, so the search starts where it ended before this call;
        // otherwise a number from an earlier case would pass for this one.
        const std::string before = Log();
        EXPECT_EQ(static_cast<bool>(CheckDibFormat(dib.bytes.data(), dib.bytes.size(), "pic.bmp")), c.accepted) << c.name;
        EXPECT_NE(Log().find(c.report, before.size()), std::string::npos) << c.name << ": " << Log().substr(before.size());
    }
}

TEST_F(DibCheck, UncompressedDibsSettingSilencesTheReport)
{
    folder.ReadSettings("Developer=1\nLogErrors=1\nUncompressedDibs=1\n");
    PackedDib dib(4, 1, BI_RGB, std::vector<BYTE>(4, 1));
    EXPECT_TRUE(CheckDibFormat(dib.bytes.data(), dib.bytes.size(), "pic.bmp"));
    EXPECT_EQ(Log().find("[1036]"), std::string::npos);
}

TEST_F(DibCheck, HandlesBecomeSectionsWithinTheirData)
{
    // A 3 x 2 RLE8 picture with an end-of-line escape; its rows are bottom-up.
    PackedDib rle(3, 2, BI_RLE8, { 0x03, 40, 0, 0, 0x02, 50, 0x01, 51, 0, 1 });
    // The bytes are copied under a lock and the handle unlocked again before it is passed on,
    // since a moveable block has a fixed address only while locked.
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE, rle.bytes.size());
    std::memcpy(GlobalLock(handle), rle.bytes.data(), rle.bytes.size());
    GlobalUnlock(handle);
    const ZQCDibBitmap section = DibHandleToBitmap(handle, host.palette, "pic.bmp");
    ASSERT_NE(section.m_Bitmap, nullptr);
    EXPECT_EQ(SectionPixel(section, 0, 1), 40) << "the first decoded row is the bottom one";
    EXPECT_EQ(SectionPixel(section, 2, 1), 40);
    // The data decodes to three 40s, an end of line, two 50s and one 51. The second row lies above
    // the first, so it is y = 0: 50 at x 0 and 1, 51 at x 2.
    EXPECT_EQ(SectionPixel(section, 0, 0), 50);
    EXPECT_EQ(SectionPixel(section, 2, 0), 51);
    DeleteObject(section.m_Bitmap);

    // The image size claims more data than the block holds: refused before any decoding.
    rle.Set32(20, 5000);
    // The handle is still the test's after the call, so it is filled again here and freed by the
    // test further down. The header now states 5000 bytes where 10 follow.
    handle = GlobalReAlloc(handle, rle.bytes.size(), GMEM_MOVEABLE);
    std::memcpy(GlobalLock(handle), rle.bytes.data(), rle.bytes.size());
    GlobalUnlock(handle);
    EXPECT_EQ(DibHandleToBitmap(handle, host.palette, "pic.bmp").m_Bitmap, nullptr);
    GlobalFree(handle);

    // Data without an end-of-bitmap escape stops at the stated length (ASan shows any overread).
    PackedDib open(4, 4, BI_RLE8, { 0x04, 7, 0, 0, 0x04, 8 });
    // The last argument is the data length, 6 bytes: four 7s, an end of line and four 8s. They
    // fill y = 3 and y = 2, so (3, 2) is 8 and decoding ends there.
    const ZQCDibBitmap partial = DibToDibSection(open.bytes.data(), host.palette, nullptr, 6);
    ASSERT_NE(partial.m_Bitmap, nullptr);
    EXPECT_EQ(SectionPixel(partial, 3, 2), 8);
    DeleteObject(partial.m_Bitmap);

    // An uncompressed picture whose rows are not all there is refused.
    PackedDib shortRows(4, 4, BI_RGB, std::vector<BYTE>(8, 1));
    // Four rows of 4 bytes need 16, and the call is given 8.
    EXPECT_EQ(DibToDibSection(shortRows.bytes.data(), host.palette, nullptr, 8).m_Bitmap, nullptr);
}

TEST_F(GraphicsTest, CopyDibRectClipsBothRectanglesToTheirDibs)
{
    // Each source byte holds its own position, 0 to 31, so a copied value tells where it came
    // from. 0xEE marks untouched destination bytes, as it is above 31.
    std::vector<BYTE> source(8 * 4);
    for (std::size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<BYTE>(i);
    std::vector<BYTE> destination(8 * 4, 0xEE);
    BITMAPINFOHEADER from {};
    from.biWidth = 8;
    from.biHeight = 4; // bottom-up
    from.biBitCount = 8;
    BITMAPINFOHEADER to = from;
    to.biHeight = -4; // top-down
    // The left 5 columns of the destination rectangle fall outside, so columns 0 to 2 take source
    // columns 5 to 7 and column 3 keeps its mark.
    ASSERT_EQ(CopyDibRect(destination.data(), &to, ZQCRect(-5, 0, 3, 4), source.data(), &from, ZQCRect(0, 0, 8, 4)), 1);
    // Top row of the bottom-up source is its last row in memory; 5 columns were skipped.
    EXPECT_EQ(destination[0], source[3 * 8 + 5]);
    EXPECT_EQ(destination[3], 0xEE);
    // A segment rectangle reaching outside its DIB copies only what lies inside.
    std::fill(destination.begin(), destination.end(), 0xEE);
    ASSERT_EQ(CopyDibRect(destination.data(), &to, ZQCRect(6, 2, 30, 30), source.data(), &from, ZQCRect(0, 0, 30, 30)), 1);
    // What remains of the destination rectangle is columns 6 and 7 of rows 2 and 3, which makes 4
    // bytes.
    EXPECT_EQ(std::count_if(destination.begin(), destination.end(), [](BYTE b) { return b != 0xEE; }), 2 * 2);
    EXPECT_EQ(CopyDibRect(nullptr, &to, ZQCRect(0, 0, 1, 1), source.data(), &from, ZQCRect(0, 0, 1, 1)), 0);
}

TEST_F(GraphicsTest, PalettesFromDibsReserveTheStaticColoursOnAPaletteScreen)
{
    PackedDib full(1, 1, BI_RGB, { 0, 0, 0, 0 });
    // At 8 bits the first and last ten entries belong to the system: PC_EXPLICIT marks them, and
    // the red byte holds the hardware index, not a colour. At 24 bits the picture's own colours
    // fill these places too.
    for (int bits : { 8, 24 }) {
        plat::SetDisplayBitsPerPixel(bits);
        HPALETTE palette = CreatePaletteFromDib(full.bytes.data());
        ASSERT_EQ(PaletteEntryCount(palette), 256);
        PALETTEENTRY entries[256];
        GetPaletteEntries(palette, 0, 256, entries);
        if (bits == 8) {
            EXPECT_EQ(entries[5].peFlags, PC_EXPLICIT);
            EXPECT_EQ(entries[5].peRed, 5);
            EXPECT_EQ(entries[250].peRed, 250);
            EXPECT_EQ(entries[100].peFlags, PC_NOCOLLAPSE);
            EXPECT_EQ(entries[100].peGreen, zqtest::TitleColour(100).peGreen);
        } else {
            EXPECT_EQ(entries[5].peFlags, PC_NOCOLLAPSE);
            EXPECT_EQ(entries[5].peGreen, zqtest::TitleColour(5).peGreen);
        }
        DeleteObject(palette);
    }
    // The loop ended at 24 bits. The depth goes back to 8 to show that a 16-colour palette
    // reserves nothing even on a palette screen: entry 3 has no PC_EXPLICIT flag.
    plat::SetDisplayBitsPerPixel(8);
    PackedDib sixteen(1, 1, BI_RGB, { 0, 0, 0, 0 }, 16);
    HPALETTE small = CreatePaletteFromDib(sixteen.bytes.data());
    ASSERT_EQ(PaletteEntryCount(small), 16);
    PALETTEENTRY entry;
    GetPaletteEntries(small, 3, 1, &entry);
    EXPECT_EQ(entry.peFlags, 0);
    DeleteObject(small);
}

TEST_F(GraphicsTest, SectionColourTablesOnATrueColourScreenForceBlackAndWhite)
{
    plat::SetDisplayBitsPerPixel(24);
    HDC dc = CreateCompatibleDC(nullptr);
    HGLOBAL header = nullptr;
    const ZQCDibBitmap section = CreateDibSection(dc, host.palette, 4, 4, nullptr, &header);
    // The header comes back through a handle that the test must lock to read, then unlock and
    // free; the bitmap is deleted separately.
    ASSERT_NE(header, nullptr);
    const auto* info = static_cast<const BITMAPINFO*>(GlobalLock(header));
    EXPECT_EQ(info->bmiColors[0].rgbRed, 0);
    EXPECT_EQ(info->bmiColors[255].rgbRed, 255);
    EXPECT_EQ(info->bmiColors[255].rgbBlue, 255);
    GlobalUnlock(header);
    GlobalFree(header);
    DeleteObject(section.m_Bitmap);
    DeleteDC(dc);
    plat::SetDisplayBitsPerPixel(8);
}

TEST_F(GraphicsTest, PaletteResourcesAreReadFromTheProgramsBitmaps)
{
    EXPECT_EQ(CreatePaletteFromBitmapResource(31999), nullptr) << "a missing resource gives no palette";
}

TEST_F(GraphicsTest, PaletteColoursReachTheSectionOfAnOffscreenSlate)
{
    // The palette fade transition writes faded colours into the picture its off-screen slate holds,
    // through that slate's DC: the section cannot be selected into a second DC meanwhile.
    ZQCOffscreenSlate slate(4, 4);
    // Entry 25 alone differs from the rest, so a copy shifted by one place shows. Start 20 and
    // count 10 write entries 20 to 29.
    std::vector<PALETTEENTRY> entries(256, PALETTEENTRY { 1, 2, 3, 0 });
    entries[25] = PALETTEENTRY { 200, 100, 50, 0 };
    const zq::harness::LogPalette log(entries);
    HPALETTE faded = CreatePalette(log.get());
    EXPECT_EQ(CopyPaletteToDibColours(slate.GetDC(), faded, 20, 10), 10u);
    RGBQUAD table[256] {};
    ASSERT_EQ(GetDIBColorTable(slate.GetDC(), 0, 256, table), 256u);
    // A PALETTEENTRY starts with red and an RGBQUAD with blue, so checking both ends shows the
    // bytes were matched by colour rather than copied in order.
    EXPECT_EQ(table[25].rgbRed, 200);
    EXPECT_EQ(table[25].rgbBlue, 50);
    EXPECT_EQ(table[30].rgbRed, zqtest::TitleColour(30).peRed) << "entries past the count keep their colour";
    EXPECT_EQ(CopyPaletteToDibColours(nullptr, faded, 20, 10), 0u);

    // A section no DC holds is written through a DC of its own.
    const ZQCDibBitmap loose = CreateDibSection(slate.GetDC(), host.palette, 4, 4, nullptr, nullptr);
    EXPECT_EQ(CopyPaletteToDibColours(loose, faded, 25, 1), 1u);
    DeleteObject(loose.m_Bitmap);
    DeleteObject(faded);
}

class Fade : public GraphicsTest {
protected:
    // Entries 10 to 245 (236 of them) are the ones that may change. Realizing the palette on the
    // screen is what lets the test look for the fade in the system palette. The caller deletes the
    // result.
    HPALETTE Animatable()
    {
        HDC screen = GetDC(nullptr);
        HPALETTE palette = CreateAnimatablePalette(screen, host.palette, 10, 236);
        SelectPalette(screen, palette, FALSE);
        RealizePalette(screen);
        ReleaseDC(nullptr, screen);
        return palette;
    }
};

TEST_F(Fade, ChangesOnlyTheFreeEntriesAndReachesItsGoal)
{
    HPALETTE palette = Animatable();
    PALETTEENTRY before[256];
    GetPaletteEntries(palette, 0, 256, before);
    ASSERT_TRUE(FadePaletteTowards(palette, nullptr, RGB(255, 255, 255), 5, 0));
    PALETTEENTRY after[256];
    GetPaletteEntries(palette, 0, 256, after);
    // These are the edges of the two fixed ranges, 0 to 9 and 246 to 255.
    for (int i : { 0, 9, 246, 255 })
        EXPECT_EQ(std::memcmp(&before[i], &after[i], sizeof(PALETTEENTRY)), 0) << i;
    // Entry 10 has red 10 and green 245: divisor 255 / 5 + 1 = 52.
    EXPECT_EQ(after[10].peRed, 10 + (255 - 10) / 52 + 1);
    // Red moves by 245 / 52 + 1 = 5 to 15; green has 10 to go, 10 / 52 is 0, and the added 1 is
    // what brings it to 246. Without it a channel would stop short of its goal.
    EXPECT_EQ(after[10].peGreen, 245 + (255 - 245) / 52 + 1);
    int steps = 1;
    while (FadePaletteTowards(palette, nullptr, RGB(255, 255, 255), 5, 0))
        ++steps;
    GetPaletteEntries(palette, 0, 256, after);
    EXPECT_EQ(after[10].peRed, 255);
    EXPECT_EQ(after[245].peBlue, 255);
    // Steps shrink near the goal: from a distance of 255 there are 10 steps of 5, 13 of 4, 17 of
    // 3, 26 of 2 and 50 of 1, which make 116.
    EXPECT_LE(steps, 116) << "a channel goes from 0 to 255 in 116 steps of 5";
    EXPECT_EQ(plat::GetSystemPalette()[100].rgbRed, 255) << "the screen shows the fade";
    EXPECT_FALSE(FadePaletteTowards(palette, nullptr, RGB(255, 255, 255), 5, 0)) << "nothing left to change";

    // Back to the title palette, entry by entry.
    while (FadePaletteTowards(palette, host.palette, 0, 5, 1)) { }
    GetPaletteEntries(palette, 100, 1, after);
    // Index 100 was read into after[0], so it is compared with title colour 100.
    EXPECT_EQ(after[0].peGreen, zqtest::TitleColour(100).peGreen);
    EXPECT_FALSE(FadePaletteTowards(palette, nullptr, 0, 5, 1)) << "mode 1 without a target changes nothing";
    DeleteObject(palette);
}

TEST_F(Fade, SmallPalettesAreFadedOnlyWithinTheirEntries)
{
    // PC_RESERVED lets the entries be animated. With 20 entries the range from 10 is cut to 10 to
    // 19, so entry 9 stays black and 19 changes; with 10 entries nothing is left and the call
    // returns false.
    const zq::harness::LogPalette twenty(std::vector<PALETTEENTRY>(20, PALETTEENTRY { 0, 0, 0, PC_RESERVED }));
    HPALETTE palette = CreatePalette(twenty.get());
    EXPECT_TRUE(FadePaletteTowards(palette, nullptr, RGB(200, 0, 0), 5, 0));
    PALETTEENTRY entries[20];
    GetPaletteEntries(palette, 0, 20, entries);
    EXPECT_EQ(entries[9].peRed, 0);
    EXPECT_GT(entries[19].peRed, 0);
    DeleteObject(palette);

    const zq::harness::LogPalette ten(std::vector<PALETTEENTRY>(10, PALETTEENTRY { 0, 0, 0, PC_RESERVED }));
    HPALETTE tiny = CreatePalette(ten.get());
    EXPECT_FALSE(FadePaletteTowards(tiny, nullptr, RGB(200, 0, 0), 5, 0));
    DeleteObject(tiny);
}

TEST_F(GraphicsTest, EffectMapsFollowTheirModes)
{
    // A palette without duplicates: greys, pure reds and the statics.
    std::vector<PALETTEENTRY> entries = zqtest::TitleEntries();
    for (int i = 10; i < 246; ++i)
        entries[i] = PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
    entries[20] = PALETTEENTRY { 200, 0, 0, 0 };
    entries[21] = PALETTEENTRY { 100, 0, 0, 0 };
    entries[22] = PALETTEENTRY { 75, 75, 75, 0 };
    entries[23] = PALETTEENTRY { 255, 0, 0, 0 };
    const zq::harness::LogPalette log(entries);
    HPALETTE palette = CreatePalette(log.get());
    // Expected values are asked of the same palette, so they hold whichever of two equal entries
    // is found first.
    auto nearest = [&](int r, int g, int b) { return static_cast<std::uint16_t>(GetNearestPaletteIndex(palette, RGB(r, g, b))); };
    std::uint16_t map[256];

    ASSERT_TRUE(GetPaletteEffectMap(palette, 0, 0, 0, map));
    // Grey 75 repeats entry 22 and grey 192 the static colour 7; the first match wins.
    for (int i = 10; i < 246; ++i)
        EXPECT_EQ(map[i], i == 75 ? 22 : i == 192 ? 7 : i) << "mode 0 is the identity, entry " << i;

    // Mode 10 takes three quarters of the luminance and holds it to 170: 255 would give 191 and is
    // cut, 100 gives 75.
    ASSERT_TRUE(GetPaletteEffectMap(palette, 10, 0, 0, map));
    EXPECT_EQ(map[255], nearest(170, 170, 170)) << "white dims to 170";
    EXPECT_EQ(map[0], nearest(0, 0, 0));
    EXPECT_EQ(map[100], nearest(75, 75, 75)) << "luminance 100 dims to 75";

    ASSERT_TRUE(GetPaletteEffectMap(palette, 2, RGB(255, 0, 0), 0, map));
    EXPECT_EQ(map[255], 255) << "mode 2 keeps white";
    EXPECT_EQ(map[200], nearest(200, 0, 0));

    ASSERT_TRUE(GetPaletteEffectMap(palette, 7, RGB(255, 0, 0), RGB(255, 255, 255), map));
    EXPECT_EQ(map[100], nearest(255, 0, 0)) << "below the threshold of 254 everything is the tint";
    EXPECT_EQ(map[255], 255);

    // 11 is one past the last mode and is refused.
    EXPECT_FALSE(GetPaletteEffectMap(palette, 11, 0, 0, map));
    DeleteObject(palette);
}

TEST_F(GraphicsTest, EffectModesChangeColoursByTheirTable)
{
    // Entry 30 is (100, 150, 200), luminance 140; entry 31 a dark grey of 40; entry 32 white. The
    // colours each mode should give are in the palette, so the nearest entry is an exact match.
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < 256; ++i)
        entries.push_back(PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 37) & 0xFF), 0 });
    entries[30] = { 100, 150, 200, 0 };
    entries[31] = { 40, 40, 40, 0 };
    entries[32] = { 255, 255, 255, 0 };
    entries[40] = { 78, 58, 39, 0 };     // 1: 100 x 200 / 255, 150 x 100 / 255, 200 x 50 / 255
    // Red is 200 + 140 x 55 / 255 = 230, green 100 + 85 = 185 and blue 50 + 112 = 162.
    entries[41] = { 230, 185, 162, 0 };  // 3: tint + 140 x (255 - tint) / 255
    entries[42] = { 200, 100, 50, 0 };   // the tint
    entries[43] = { 140, 140, 140, 0 };  // 6: its own luminance
    // The 65 takes the place of the luminance in the sum of mode 3: red is 200 + 65 x 55 / 255 =
    // 214.
    entries[44] = { 214, 139, 102, 0 };  // 7: threshold 100, (140 - 100) x 255 / 155 = 65, washed
    entries[45] = { 124, 124, 124, 0 };  // 8: the tint's luminance over a darker grey
    entries[46] = { 109, 54, 27, 0 };    // 9: 140 x tint / 255
    entries[47] = { 105, 105, 105, 0 };  // 10: 140 x 3 / 4
    entries[48] = { 170, 170, 170, 0 };  // 10: the cap
    const zq::harness::LogPalette log(entries);
    HPALETTE palette = CreatePalette(log.get());
    const COLORREF tint = RGB(200, 100, 50);
    // Mode 7 takes its threshold from this grey, 100.
    const COLORREF second = RGB(100, 100, 100);
    struct Case {
        const char* name;
        int mode;
        int entry;
        int expected;
    };
    const Case cases[] = {
        { "0 leaves the colour", 0, 30, 30 },
        { "1 multiplies by the tint", 1, 30, 40 },
        { "1 changes white too", 1, 32, 42 },
        { "2 multiplies by the tint", 2, 30, 40 },
        { "2 keeps white", 2, 32, 32 },
        { "3 washes from the tint by luminance", 3, 30, 41 },
        { "4 washes as 3", 4, 30, 41 },
        { "5 gives the tint", 5, 30, 42 },
        { "5 keeps white", 5, 32, 32 },
        { "6 gives the grey of the luminance", 6, 30, 43 },
        { "7 washes by the thresholded luminance", 7, 30, 44 },
        { "8 keeps a lighter grey", 8, 30, 43 },
        { "8 raises a darker grey to the tint's luminance", 8, 31, 45 },
        { "9 tints the grey", 9, 30, 46 },
        { "9 changes white to the tint", 9, 32, 42 },
        { "10 dims the grey", 10, 30, 47 },
        { "10 dims white to 170", 10, 32, 48 },
    };
    for (const Case& c : cases) {
        std::uint16_t map[256];
        ASSERT_TRUE(GetPaletteEffectMap(palette, c.mode, tint, second, map)) << c.name;
        EXPECT_EQ(map[c.entry], c.expected) << c.name;
    }

    // With an index table, entry i takes its colour from the palette entry the table names.
    std::uint16_t table[256];
    // Every place names entry 31 except place 0, which names 30. Mode 6 turns entry 30 into grey
    // 140, at index 43, and leaves 31 as it is, being grey already.
    std::fill(std::begin(table), std::end(table), std::uint16_t { 31 });
    table[0] = 30;
    HGLOBAL block = BuildPaletteEffectMap(palette, table, 6, 0, 0);
    ASSERT_NE(block, nullptr);
    const auto* map = static_cast<const std::uint16_t*>(GlobalLock(block));
    EXPECT_EQ(map[0], 43);
    EXPECT_EQ(map[1], 31);
    GlobalUnlock(block);
    GlobalFree(block);
    DeleteObject(palette);
}

}
