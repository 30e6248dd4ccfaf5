// Drawing edge rules pinned on pixel values: styled pens and their gaps, pattern brushes, lines
// under R2_NOT, focus rectangles, monochrome conversions and the masked copy, stretching, DIB
// transfers in both row orders, ScrollDC, GetDIBits and the true-colour display switch.
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tools/harness/LogPalette.h"
#include "tests/support/ChildPeakMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr BYTE Black = 0;
constexpr BYTE Red = 249;
constexpr BYTE Blue = 252;
constexpr BYTE White = 255;

BYTE ScreenPixel(int x, int y)
{
    return plat::GetScreen().Row(y)[x];
}

std::string Row(int y, int from, int to)
{
    std::string out;
    for (int x = from; x < to; ++x)
        out += ScreenPixel(x, y) == Black ? '.' : ScreenPixel(x, y) == White ? 'W' : ScreenPixel(x, y) == Red ? 'R' : '?';
    return out;
}

std::string Describe(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom);
}

// An 8-bit DIB in memory: header, a grey-ramp colour table and rows padded to 4 bytes.
struct Dib {
    std::vector<unsigned char> block;
    std::vector<BYTE> bits;
    int width;
    int height;

    Dib(int w, int h)
        : width(w)
        , height(h < 0 ? -h : h)
    {
        block.resize(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER header {};
        header.biSize = sizeof header;
        header.biWidth = w;
        header.biHeight = h;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        std::memcpy(block.data(), &header, sizeof header);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD q { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
            std::memcpy(block.data() + sizeof header + i * 4, &q, 4);
        }
        bits.assign(static_cast<std::size_t>((w + 3) & ~3) * height, 0);
    }
    BITMAPINFO* Info() { return reinterpret_cast<BITMAPINFO*>(block.data()); }
    BYTE* StoredRow(int i) { return bits.data() + static_cast<std::size_t>((width + 3) & ~3) * i; }
};

// A memory DC holding an 8-bit section whose colour table is the screen's system palette, so
// indices read back are the screen's.
struct ScreenLikeSection {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ old;
    BYTE* bits = nullptr;
    int stride;
    ScreenLikeSection(int w, int h)
        : stride((w + 3) & ~3)
    {
        Dib dib(w, -h);
        std::memcpy(dib.block.data() + sizeof(BITMAPINFOHEADER), plat::GetSystemPalette(), 256 * sizeof(RGBQUAD));
        bitmap = CreateDIBSection(nullptr, dib.Info(), DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        old = SelectObject(dc, bitmap);
    }
    ~ScreenLikeSection()
    {
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    BYTE At(int x, int y) const { return bits[y * stride + x]; }
};

class PixelRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::InitialiseScreen(640, 480);
        dc = GetDC(nullptr);
    }
    void TearDown() override { ReleaseDC(nullptr, dc); }
    HDC dc = nullptr;
};

}

TEST_F(PixelRules, StyledPensPutTheBackgroundInTheGapsOnlyWhenOpaque)
{
    HPEN dot = CreatePen(PS_DOT, 1, RGB(255, 255, 255));
    HGDIOBJ oldPen = SelectObject(dc, dot);
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkColor(dc, RGB(255, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    Rectangle(dc, 0, 0, 14, 4);
    EXPECT_EQ(Row(0, 0, 15), "WWW...WWW...WW.") << "dots of three, gaps untouched";
    SetBkMode(dc, OPAQUE);
    Rectangle(dc, 0, 10, 14, 14);
    EXPECT_EQ(Row(10, 0, 15), "WWWRRRWWWRRRWW.") << "gaps in the background colour";
    EXPECT_EQ(ScreenPixel(13, 11), White) << "the pattern runs on round the corner";
    EXPECT_EQ(ScreenPixel(13, 12), Red);
    EXPECT_EQ(Row(12, 1, 13), "............") << "a null brush leaves the inside alone";

    HPEN dash = CreatePen(PS_DASH, 1, RGB(255, 255, 255));
    SelectObject(dc, dash);
    Rectangle(dc, 0, 20, 40, 24);
    EXPECT_EQ(Row(20, 0, 25), "WWWWWWWWWWWWWWWWWWRRRRRRW") << "dashes of 18 and gaps of 6";
    SelectObject(dc, oldPen);
    DeleteObject(dot);
    DeleteObject(dash);
}

TEST_F(PixelRules, MonochromePatternBrushesUseTextAndBackgroundColours)
{
    // Rows alternate 0xAA and 0x55: a checkerboard whose 1 bits take the background colour.
    const WORD rows[8] = { 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55 };
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    ASSERT_NE(pattern, nullptr);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    ASSERT_NE(brush, nullptr) << "the brush keeps its own copy of the pattern";
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    const RECT rc { 0, 0, 10, 2 };
    FillRect(dc, &rc, brush);
    EXPECT_EQ(Row(0, 0, 10), "WRWRWRWRWR");
    EXPECT_EQ(Row(1, 0, 10), "RWRWRWRWRW");
    // The pattern is fixed to the device origin, not to the rectangle.
    const RECT shifted { 21, 5, 24, 6 };
    FillRect(dc, &shifted, brush);
    EXPECT_EQ(Row(5, 21, 24), "WRW");
    DeleteObject(brush);
}

TEST_F(PixelRules, LinesUnderR2NotLeaveOutTheEndAndUndoThemselves)
{
    const RECT background { 0, 0, 20, 20 };
    FillRect(dc, &background, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(SetROP2(dc, R2_NOT), R2_COPYPEN);
    MoveToEx(dc, 2, 5, nullptr);
    LineTo(dc, 10, 5);
    EXPECT_EQ(Row(5, 0, 12), "WW........WW") << "pixels 2..9 inverted, the end point left out";
    POINT position {};
    MoveToEx(dc, 0, 0, &position);
    EXPECT_EQ(position.x, 10);
    MoveToEx(dc, 2, 5, nullptr);
    LineTo(dc, 10, 5);
    EXPECT_EQ(Row(5, 0, 12), "WWWWWWWWWWWW") << "drawn twice, the line is gone";
    // A rectangle outline under R2_NOT inverts each edge pixel once, corners included.
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, 0, 10, 5, 13);
    EXPECT_EQ(Row(10, 0, 6), ".....W");
    EXPECT_EQ(Row(11, 0, 6), ".WWW.W");
    Rectangle(dc, 0, 10, 5, 13);
    EXPECT_EQ(Row(10, 0, 6), "WWWWWW");
    EXPECT_EQ(SetROP2(dc, 99), 0);
}

TEST_F(PixelRules, FocusRectanglesAndInvertRectUndoThemselves)
{
    const RECT rc { 2, 2, 8, 6 };
    DrawFocusRect(dc, &rc);
    EXPECT_EQ(Row(2, 0, 10), "..W.W.W...");
    EXPECT_EQ(Row(3, 0, 10), ".......W..") << "a checkerboard fixed to the device origin";
    DrawFocusRect(dc, &rc);
    EXPECT_EQ(Row(2, 0, 10), "..........");
    InvertRect(dc, &rc);
    EXPECT_EQ(ScreenPixel(2, 2), White);
    EXPECT_EQ(ScreenPixel(8, 2), Black);
    InvertRect(dc, &rc);
    EXPECT_EQ(ScreenPixel(2, 2), Black);
    EXPECT_TRUE(GdiFlush());
}

TEST_F(PixelRules, MaskedCopyPaintsTheBrushWhereTheMaskIsSet)
{
    // The transparent-copy recipe: a monochrome mask made from the picture's key colour, the
    // picture copied into a work bitmap, the brush painted through the mask, the work bitmap
    // copied to the screen.
    ScreenLikeSection picture(4, 1);
    picture.bits[0] = Red;
    picture.bits[1] = Blue;
    picture.bits[2] = Blue;
    picture.bits[3] = Red;
    HDC maskDc = CreateCompatibleDC(picture.dc);
    HBITMAP mask = CreateCompatibleBitmap(maskDc, 4, 1);
    BITMAP info {};
    GetObject(mask, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1) << "a fresh memory DC holds a monochrome bitmap, so its compatible bitmaps are monochrome";
    HGDIOBJ oldMask = SelectObject(maskDc, mask);
    // Colour to monochrome: the source DC's background colour becomes 1, everything else 0.
    SetBkColor(picture.dc, RGB(0, 0, 255));
    BitBlt(maskDc, 0, 0, 4, 1, picture.dc, 0, 0, SRCCOPY);

    HDC workDc = CreateCompatibleDC(dc);
    HBITMAP work = CreateCompatibleBitmap(dc, 4, 1);
    HGDIOBJ oldWork = SelectObject(workDc, work);
    BitBlt(workDc, 0, 0, 4, 1, picture.dc, 0, 0, SRCCOPY);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    HGDIOBJ oldBrush = SelectObject(workDc, brush);
    // The mask's 1 bits become all-ones (white background), its 0 bits zero (black text).
    SetTextColor(workDc, RGB(0, 0, 0));
    SetBkColor(workDc, RGB(255, 255, 255));
    EXPECT_TRUE(BitBlt(workDc, 0, 0, 4, 1, maskDc, 0, 0, ROP_DSPDxax));
    BitBlt(dc, 10, 10, 4, 1, workDc, 0, 0, SRCCOPY);
    EXPECT_EQ(Row(10, 10, 14), "RWWR");

    // Monochrome to colour: 0 bits in the text colour, 1 bits in the background colour.
    SetTextColor(dc, RGB(255, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    BitBlt(dc, 10, 12, 4, 1, maskDc, 0, 0, SRCCOPY);
    EXPECT_EQ(Row(12, 10, 14), "RWWR");

    SelectObject(workDc, oldBrush);
    SelectObject(workDc, oldWork);
    SelectObject(maskDc, oldMask);
    DeleteDC(workDc);
    DeleteDC(maskDc);
    DeleteObject(brush);
    DeleteObject(work);
    DeleteObject(mask);
}

TEST_F(PixelRules, StretchingTakesTheNearestPixelAndMirrors)
{
    ScreenLikeSection source(2, 1);
    source.bits[0] = Red;
    source.bits[1] = White;
    StretchBlt(dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Row(0, 0, 5), "RRWW.");
    EXPECT_EQ(Row(1, 0, 5), "RRWW.");
    StretchBlt(dc, 4, 4, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Row(4, 0, 6), ".WWRR.") << "a negative destination width mirrors about column 4";
}

TEST_F(PixelRules, NegativeExtentsCoverTheCornerPixelAndReachBack)
{
    // A negative extent covers x, x - 1, ..., x + extent + 1 on either side and in both calls.
    // The pixels are static colours, which DIB colours match on the screen.
    ScreenLikeSection source(4, 2);
    Dib bottomUp(4, 2);
    std::memcpy(bottomUp.block.data() + sizeof(BITMAPINFOHEADER), plat::GetSystemPalette(), 256 * sizeof(RGBQUAD));
    for (int x = 0; x < 4; ++x) {
        source.bits[x] = static_cast<BYTE>(1 + x);
        source.bits[source.stride + x] = static_cast<BYTE>(246 + x);
        // Stored bottom row first: the upper row holds 1..4, the lower one 246..249.
        bottomUp.StoredRow(1)[x] = static_cast<BYTE>(1 + x);
        bottomUp.StoredRow(0)[x] = static_cast<BYTE>(246 + x);
    }
    struct Case {
        const char* name;
        std::function<void()> draw;
        std::vector<BYTE> row0;
        std::vector<BYTE> row1;
    };
    const Case cases[] = {
        { "StretchBlt, destination mirrored", [&] { StretchBlt(dc, 3, 0, -4, 2, source.dc, 0, 0, 4, 2, SRCCOPY); },
            { 4, 3, 2, 1, 0 }, { 249, 248, 247, 246, 0 } },
        { "StretchBlt, source mirrored", [&] { StretchBlt(dc, 0, 0, 4, 1, source.dc, 3, 0, -4, 1, SRCCOPY); },
            { 4, 3, 2, 1, 0 }, { 0, 0, 0, 0, 0 } },
        { "StretchBlt, both mirrored", [&] { StretchBlt(dc, 3, 0, -4, 1, source.dc, 3, 0, -4, 1, SRCCOPY); },
            { 1, 2, 3, 4, 0 }, { 0, 0, 0, 0, 0 } },
        { "StretchBlt, destination rows mirrored", [&] { StretchBlt(dc, 0, 1, 1, -2, source.dc, 1, 0, 1, 2, SRCCOPY); },
            { 247, 0, 0, 0, 0 }, { 2, 0, 0, 0, 0 } },
        { "StretchDIBits, destination mirrored",
            [&] { StretchDIBits(dc, 3, 0, -4, 2, 0, 0, 4, 2, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS, SRCCOPY); },
            { 4, 3, 2, 1, 0 }, { 249, 248, 247, 246, 0 } },
        { "StretchDIBits, source mirrored",
            [&] { StretchDIBits(dc, 0, 0, 4, 2, 3, 0, -4, 2, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS, SRCCOPY); },
            { 4, 3, 2, 1, 0 }, { 249, 248, 247, 246, 0 } },
        { "StretchDIBits, bottom-up source rows mirrored",
            [&] { StretchDIBits(dc, 0, 0, 4, 2, 0, 1, 4, -2, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS, SRCCOPY); },
            { 246, 247, 248, 249, 0 }, { 1, 2, 3, 4, 0 } },
    };
    for (const Case& c : cases) {
        plat::InitialiseScreen(640, 480);
        c.draw();
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(ScreenPixel(x, 0), c.row0[static_cast<std::size_t>(x)]) << c.name << ", row 0, x " << x;
            EXPECT_EQ(ScreenPixel(x, 1), c.row1[static_cast<std::size_t>(x)]) << c.name << ", row 1, x " << x;
        }
    }
}

TEST_F(PixelRules, DibTransfersHonourBothRowOrdersAndTheLowerLeftOrigin)
{
    for (int height : { 3, -3 }) {
        // The DIB shares the screen's colours, so its indices land as they are.
        Dib dib(2, height);
        std::memcpy(dib.block.data() + sizeof(BITMAPINFOHEADER), plat::GetSystemPalette(), 256 * sizeof(RGBQUAD));
        const BYTE stored[3] = { Red, White, Blue };
        for (int i = 0; i < 3; ++i)
            std::memset(dib.StoredRow(i), stored[i], 2);
        const std::string name = height > 0 ? "bottom-up" : "top-down";

        plat::InitialiseScreen(640, 480);
        EXPECT_EQ(StretchDIBits(dc, 0, 0, 2, 3, 0, 0, 2, 3, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY), 3) << name;
        // The first stored row is the bottom of a bottom-up picture and the top of a top-down one.
        EXPECT_EQ(ScreenPixel(0, 0), height > 0 ? Blue : Red) << name;
        EXPECT_EQ(ScreenPixel(0, 2), height > 0 ? Red : Blue) << name;

        // One source row at y 0: the lower-left origin of a bottom-up DIB names its bottom row,
        // which is again the first stored row, as a top-down DIB's top row is.
        StretchDIBits(dc, 10, 0, 2, 1, 0, 0, 2, 1, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        EXPECT_EQ(ScreenPixel(10, 0), Red) << name;

        // A band of one scan line: the bits hold scan line 1 only.
        SetDIBitsToDevice(dc, 20, 0, 2, 3, 0, 0, 1, 1, dib.StoredRow(1), dib.Info(), DIB_RGB_COLORS);
        EXPECT_EQ(ScreenPixel(20, 1), White) << name;
        EXPECT_EQ(ScreenPixel(20, 0), Black) << name << ": rows outside the band stay";
        EXPECT_EQ(ScreenPixel(20, 2), Black) << name;
    }
}

TEST_F(PixelRules, DibSourceRectanglesReachingFarOutsideDrawWhatLiesInTheDib)
{
    Dib topDown(2, -3);
    std::memcpy(topDown.block.data() + sizeof(BITMAPINFOHEADER), plat::GetSystemPalette(), 256 * sizeof(RGBQUAD));
    std::memset(topDown.StoredRow(1), White, 2);
    topDown.StoredRow(1)[1] = Red;
    // Equal huge extents are a 1:1 copy, as BitBlt's are.
    StretchDIBits(dc, 0, 0, INT_MAX, INT_MAX, 1, 1, INT_MAX, INT_MAX, topDown.bits.data(), topDown.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(ScreenPixel(0, 0), Red);
    EXPECT_EQ(ScreenPixel(1, 0), Black) << "the DIB ends there";

    // Source corners at the ends of the int range meet nothing and draw nothing.
    Dib bottomUp(2, 3);
    std::memset(bottomUp.bits.data(), White, bottomUp.bits.size());
    plat::InitialiseScreen(640, 480);
    StretchDIBits(dc, 0, 0, 2, 3, 0, INT_MIN, 2, 3, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS, SRCCOPY);
    StretchDIBits(dc, 0, 0, 2, 3, 0, INT_MAX, 2, INT_MIN, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS, SRCCOPY);
    SetDIBitsToDevice(dc, 0, 0, 2, 3, INT_MIN, INT_MIN, 0, 3, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS);
    SetDIBitsToDevice(dc, 0, 0, 2, 3, INT_MAX, INT_MAX, 0, 3, bottomUp.bits.data(), bottomUp.Info(), DIB_RGB_COLORS);
    EXPECT_EQ(ScreenPixel(0, 0), Black);
    EXPECT_EQ(ScreenPixel(1, 2), Black);
}

TEST_F(PixelRules, AnRle8DibClaimingTheLargestSizeMakesResidentOnlyWhatItDraws)
{
    // 32767 x 32767 over a run of two pixels on the bottom row: drawing that row may reserve the
    // decoded rows but must not write a gigabyte of rows the stream never reaches.
    Dib dib(1, 1);
    std::memcpy(dib.block.data() + sizeof(BITMAPINFOHEADER), plat::GetSystemPalette(), 256 * sizeof(RGBQUAD));
    const std::vector<BYTE> runs = { 2, Red, 0, 0, 0, 1 };
    dib.Info()->bmiHeader.biWidth = 32767;
    dib.Info()->bmiHeader.biHeight = 32767;
    dib.Info()->bmiHeader.biCompression = BI_RLE8;
    dib.Info()->bmiHeader.biSizeImage = static_cast<DWORD>(runs.size());
    struct Drawn {
        int lines;
        BYTE pixels[3];
    };
    const zqtest::ChildPeak<Drawn> seen = zqtest::RunInChild<Drawn>([&] {
        Drawn drawn {};
        drawn.lines = StretchDIBits(dc, 0, 0, 3, 1, 0, 0, 3, 1, runs.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
        for (int x = 0; x < 3; ++x)
            drawn.pixels[x] = ScreenPixel(x, 0);
        return drawn;
    });
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.result.lines, 1);
    EXPECT_EQ(std::vector<BYTE>(seen.result.pixels, seen.result.pixels + 3), (std::vector<BYTE> { Red, Red, Black }));
    const long reserving = zqtest::ReservingKilobytes(std::size_t { 32768 } * 32767);
    EXPECT_LT(seen.grownKilobytes, reserving + 16 * 1024) << "peak resident memory grew by " << seen.grownKilobytes
                                                          << " KB; reserving the rows alone grows it by " << reserving << " KB";
}

TEST_F(PixelRules, DibColoursMatchTheSectionOrTheRealisedPalette)
{
    // A grey ramp drawn into a section with the same table copies indices; drawn into a section
    // whose table differs it takes the nearest colour of that table.
    Dib dib(2, -1);
    dib.bits[0] = 200;
    dib.bits[1] = 7;
    Dib tableOnly(1, 1);
    HBITMAP same = CreateDIBSection(nullptr, tableOnly.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, same);
    StretchDIBits(memory, 0, 0, 1, 1, 0, 0, 1, 1, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(200, 200, 200));
    SelectObject(memory, old);
    DeleteObject(same);
    ScreenLikeSection statics(2, 1);
    StretchDIBits(statics.dc, 0, 0, 2, 1, 0, 0, 2, 1, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
    EXPECT_EQ(statics.At(0, 0), 7) << "grey 200 is nearest to the static silver (192, 192, 192)";
    EXPECT_EQ(statics.At(1, 0), 0) << "grey 7 is nearest to black";
    DeleteDC(memory);
}

TEST_F(PixelRules, ScrollDcMovesPixelsAndReportsWhatItUncovered)
{
    const RECT mark { 10, 10, 12, 12 };
    FillRect(dc, &mark, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT area { 0, 0, 40, 40 };
    RECT uncovered {};
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    EXPECT_TRUE(ScrollDC(dc, 5, -3, &area, &area, update, &uncovered));
    EXPECT_EQ(ScreenPixel(15, 7), White) << "moved by (5, -3)";
    EXPECT_EQ(ScreenPixel(10, 10), Black) << "the old place is not repainted by the scroll";
    EXPECT_EQ(Describe(uncovered), "0,0,40,40") << "the bounds of the left strip and the bottom strip";
    EXPECT_TRUE(PtInRegion(update, 2, 20)) << "left strip";
    EXPECT_TRUE(PtInRegion(update, 20, 38)) << "bottom strip";
    EXPECT_FALSE(PtInRegion(update, 20, 20));
    // Nothing outside the clip rectangle is written.
    const RECT narrow { 0, 0, 12, 40 };
    EXPECT_TRUE(ScrollDC(dc, 5, 0, &area, &narrow, nullptr, &uncovered));
    EXPECT_EQ(ScreenPixel(20, 7), Black);
    EXPECT_EQ(Describe(uncovered), "0,0,5,40");
    // A scroll farther than the area moves nothing and uncovers all of it.
    const RECT strip { 0, 30, 40, 36 };
    EXPECT_TRUE(ScrollDC(dc, 0, -28, &strip, &strip, update, &uncovered));
    EXPECT_EQ(Describe(uncovered), "0,30,40,36");
    EXPECT_TRUE(PtInRegion(update, 20, 33));
    DeleteObject(update);
}

TEST_F(PixelRules, GetDIBitsFillsTheHeaderOrCopiesRowsInTheAskedOrder)
{
    ScreenLikeSection section(3, 2);
    section.bits[0] = Red;
    section.bits[section.stride] = Blue;
    HDC memory = CreateCompatibleDC(dc);
    std::vector<unsigned char> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info->bmiHeader.biBitCount = 0;
    EXPECT_NE(GetDIBits(memory, section.bitmap, 0, 0, nullptr, info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(info->bmiHeader.biWidth, 3);
    EXPECT_EQ(info->bmiHeader.biHeight, 2) << "a fresh header is answered bottom-up";
    EXPECT_EQ(info->bmiHeader.biBitCount, 8);
    EXPECT_EQ(info->bmiHeader.biSizeImage, 8u);

    // The bitmap is still selected in another DC; the bits are read all the same.
    std::vector<BYTE> rows(8, 0xEE);
    EXPECT_EQ(GetDIBits(memory, section.bitmap, 0, 2, rows.data(), info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(rows[0], Blue) << "bottom-up: scan line 0 is the bottom row";
    EXPECT_EQ(rows[4], Red);
    EXPECT_EQ(rows[3], 0) << "padding is cleared";
    info->bmiHeader.biHeight = -2;
    EXPECT_EQ(GetDIBits(memory, section.bitmap, 1, 5, rows.data(), info, DIB_RGB_COLORS), 1) << "lines past the end are not copied";
    EXPECT_EQ(rows[0], Blue) << "top-down: scan line 1 is the second row";
    info->bmiHeader.biSize = 64;
    plat::CaptureLog(true);
    EXPECT_EQ(GetDIBits(memory, section.bitmap, 0, 2, rows.data(), info, DIB_RGB_COLORS), 0);
    plat::TakeCapturedLog();
    plat::CaptureLog(false);
    DeleteDC(memory);
}

TEST_F(PixelRules, SectionsMatchPaletteRgbAgainstTheirOwnColourTable)
{
    // A section holding a colour the DC's default palette lacks: PALETTERGB finds it in the
    // section's table with brushes, pens, text and SetPixel alike.
    const BYTE wanted[3] = { 50, 100, 200 };
    Dib table(8, -8);
    RGBQUAD* colours = reinterpret_cast<RGBQUAD*>(table.block.data() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i)
        colours[i] = RGBQUAD { static_cast<BYTE>(i), static_cast<BYTE>(255 - i), static_cast<BYTE>((i * 37) & 0xFF), 0 };
    const auto colourOf = [&](BYTE i) { return PALETTERGB(colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue); };
    BYTE* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, table.Info(), DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, section);

    HBRUSH brush = CreateSolidBrush(colourOf(wanted[0]));
    const RECT all { 0, 0, 8, 8 };
    FillRect(memory, &all, brush);
    EXPECT_EQ(bits[0], wanted[0]) << "brush";
    SetPixel(memory, 1, 1, colourOf(wanted[1]));
    EXPECT_EQ(bits[8 + 1], wanted[1]) << "SetPixel";
    HPEN pen = CreatePen(PS_SOLID, 1, colourOf(wanted[2]));
    HGDIOBJ oldPen = SelectObject(memory, pen);
    MoveToEx(memory, 0, 7, nullptr);
    LineTo(memory, 8, 7);
    EXPECT_EQ(bits[7 * 8 + 3], wanted[2]) << "pen";
    SelectObject(memory, oldPen);

    // A device bitmap holds the screen's pixels: there the DC's palette still decides.
    HBITMAP device = CreateCompatibleBitmap(dc, 2, 2);
    SelectObject(memory, device);
    SetPixel(memory, 0, 0, colourOf(wanted[0]));
    const COLORREF shown = GetPixel(memory, 0, 0);
    const PALETTEENTRY* system = plat::SystemPaletteEntries();
    bool isStatic = false;
    for (int i : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255 })
        isStatic = isStatic || shown == RGB(system[i].peRed, system[i].peGreen, system[i].peBlue);
    EXPECT_TRUE(isStatic) << "the default palette holds only the static colours";

    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(device);
    DeleteObject(pen);
    DeleteObject(brush);
    DeleteObject(section);
}

TEST_F(PixelRules, GetDIBitsAnswersTheIdentityTableForPaletteIndices)
{
    // A palette holding one colour twice: matching colours would fold entry 40 onto entry 12.
    std::vector<PALETTEENTRY> entries;
    for (int i = 0; i < 256; ++i)
        entries.push_back(PALETTEENTRY { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 });
    entries[40] = entries[12];
    HPALETTE palette = CreatePalette(zq::harness::LogPalette(entries).get());
    ScreenLikeSection section(2, 1);
    HGDIOBJ oldPalette = SelectPalette(section.dc, palette, FALSE);
    std::vector<unsigned char> info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(WORD));
    auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = 2;
    header->biHeight = 1;
    header->biPlanes = 1;
    header->biBitCount = 8;
    std::vector<BYTE> rows(4);
    ASSERT_EQ(GetDIBits(section.dc, section.bitmap, 0, 1, rows.data(), reinterpret_cast<BITMAPINFO*>(info.data()), DIB_PAL_COLORS), 1);
    const BYTE* table = info.data() + sizeof(BITMAPINFOHEADER);
    for (int i : { 0, 12, 40, 200, 255 })
        EXPECT_EQ(table[i * 2] | (table[i * 2 + 1] << 8), i) << "entry " << i;
    SelectPalette(section.dc, static_cast<HPALETTE>(oldPalette), FALSE);
    DeleteObject(palette);
}

TEST_F(PixelRules, TheDisplayCanReportTrueColour)
{
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    plat::SetDisplayBitsPerPixel(24);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
    EXPECT_EQ(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), -1);
}
