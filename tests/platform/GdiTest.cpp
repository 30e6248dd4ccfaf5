// Drawing on the emulated screen: the edges of Rectangle and FillRect, DC hand-out rules, handle
// validation, device capabilities and MulDiv.
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <string>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace gdi_tests {

namespace {

// Reads the palette index straight from the surface, without going through GDI, so drawing calls
// are checked independently of GetPixel. Neither coordinate is checked: both must lie within the
// current screen.
BYTE ScreenPixel(int x, int y)
{
    return plat::GetScreen().Row(y)[x];
}

// The extent of pixels equal to index in the box (0, 0)..(limit, limit), as a rectangle with
// right and bottom excluded; all zero when none.
RECT ExtentOf(BYTE index, int limit = 40)
{
    // Starts inside out, so the first match sets all four sides. Matches at 11 to 18 give left 11
    // and right 18 + 1 = 19.
    RECT rc { limit, limit, 0, 0 };
    for (int y = 0; y < limit; ++y)
        for (int x = 0; x < limit; ++x)
            if (ScreenPixel(x, y) == index) {
                rc.left = std::min<LONG>(rc.left, x);
                rc.top = std::min<LONG>(rc.top, y);
                rc.right = std::max<LONG>(rc.right, x + 1);
                rc.bottom = std::max<LONG>(rc.bottom, y + 1);
            }
    // A match makes right at least 1, so 0 can only mean that none was found. The result is a
    // bounding box: it does not show that the shape is solid, and pixels at or beyond limit are
    // not seen.
    return rc.right == 0 ? RECT {} : rc;
}

// RECT has no comparison of its own; comparing text also puts all four sides in the failure
// message.
std::string Describe(const RECT& rc)
{
    return std::to_string(rc.left) + "," + std::to_string(rc.top) + "," + std::to_string(rc.right) + "," + std::to_string(rc.bottom);
}

// These indices hold static colours, which sit in the first and last ten of the 256 palette
// entries, so a solid brush of such a colour draws with a known index whatever palette is
// realised.
constexpr BYTE Black = 0;
constexpr BYTE Red = 249;   // static colour (255, 0, 0)
constexpr BYTE Blue = 252;  // static colour (0, 0, 255)
constexpr BYTE White = 255;

}

TEST(Rectangle, PenOutlinesAndNullPenStopsShort)
{
    struct Case {
        const char* name;
        bool nullPen;
        RECT brushArea;   // pixels left in the brush colour
        RECT paintedArea; // pixels touched at all
    };
    // For Rectangle(10, 10, 20, 20) the pen draws on 10 and 19, leaving 11 to 18 for the brush,
    // hence {11, 11, 19, 19}. With the null pen the brush covers 10 to 18, so column and row 19
    // stay untouched.
    const Case cases[] = {
        { "width-1 pen outlines l..r-1, t..b-1 and fills inside it", false, { 11, 11, 19, 19 }, { 10, 10, 20, 20 } },
        { "a null pen fills l..r-2, t..b-2", true, { 10, 10, 19, 19 }, { 10, 10, 19, 19 } },
    };
    for (const Case& c : cases) {
        // Each case needs a clean surface, since ExtentOf would also count pixels left by the case
        // before.
        plat::InitialiseScreen(640, 480);
        HDC dc = GetDC(nullptr);
        HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
        HPEN pen = c.nullPen ? static_cast<HPEN>(GetStockObject(NULL_PEN)) : CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        HGDIOBJ oldBrush = SelectObject(dc, brush);
        HGDIOBJ oldPen = SelectObject(dc, pen);
        EXPECT_TRUE(Rectangle(dc, 10, 10, 20, 20)) << c.name;
        // Both objects are deselected before they are deleted below, because deleting a selected
        // object is put off until it leaves the DC.
        SelectObject(dc, oldBrush);
        SelectObject(dc, oldPen);
        EXPECT_EQ(Describe(ExtentOf(Red)), Describe(c.brushArea)) << c.name;
        // Without a pen the brush colour is all that was painted. With one, the blue outline
        // encloses the fill, so its extent replaces this.
        RECT painted = ExtentOf(Red);
        if (!c.nullPen) {
            painted = ExtentOf(Blue);
            // The extents alone would also fit a hollow shape, so the centre and one pixel on the
            // right and bottom edges are checked as well.
            EXPECT_EQ(ScreenPixel(15, 15), Red) << c.name;
            EXPECT_EQ(ScreenPixel(19, 15), Blue) << c.name;
            EXPECT_EQ(ScreenPixel(15, 19), Blue) << c.name;
        }
        EXPECT_EQ(Describe(painted), Describe(c.paintedArea)) << c.name;
        EXPECT_TRUE(DeleteObject(brush));
        // In the null pen case this is a stock object, for which DeleteObject also answers TRUE.
        EXPECT_TRUE(DeleteObject(pen));
        EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
    }
}

TEST(FillRect, ExcludesRightAndBottomAndMarksScreenDirty)
{
    plat::InitialiseScreen(640, 480);
    RECT dirty;
    // A new screen starts out dirty. Taking that state first leaves only the fill's own rectangle
    // for the next call to report.
    ASSERT_TRUE(plat::TakeScreenDirty(dirty));
    HDC dc = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    // Five columns, 3 to 7, and two rows, 4 and 5.
    const RECT rc { 3, 4, 8, 6 };
    EXPECT_EQ(FillRect(dc, &rc, brush), 1);
    EXPECT_EQ(Describe(ExtentOf(White)), Describe(rc));
    ASSERT_TRUE(plat::TakeScreenDirty(dirty));
    EXPECT_EQ(Describe(dirty), Describe(rc));
    // Taking the dirty rectangle also clears it, so a second call with no drawing in between has
    // nothing to give.
    EXPECT_FALSE(plat::TakeScreenDirty(dirty));

    // A fill reaching past the screen's edges is clipped, not a write outside the surface.
    const RECT past { -5, 470, 700, 500 };
    EXPECT_EQ(FillRect(dc, &past, brush), 1);
    // The clipped fill covers columns 0 to 639 and rows 470 to 479; the two pixels checked are
    // opposite corners of that strip.
    EXPECT_EQ(ScreenPixel(0, 479), White);
    EXPECT_EQ(ScreenPixel(639, 470), White);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
}

TEST(Dc, ReleaseAnswersOneOnlyForAHandedOutDc)
{
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(memory, nullptr);
    // Only a DC from GetDC can be released. The refusal must leave the memory DC alive, as
    // DeleteDC still has to succeed on it below.
    EXPECT_EQ(ReleaseDC(nullptr, memory), 0) << "a memory DC is not handed out";
    EXPECT_EQ(ReleaseDC(nullptr, reinterpret_cast<HDC>(0x1234)), 0) << "a made-up handle";
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    EXPECT_EQ(ReleaseDC(nullptr, screen), 0) << "released twice";
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));
}

TEST(GdiObjects, BadHandlesGiveNullOrFalse)
{
    HDC dc = GetDC(nullptr);
    // The same made-up number is passed both as an object and as a DC, so both lookups have to
    // refuse it.
    const auto bogus = reinterpret_cast<HGDIOBJ>(0x10008);
    EXPECT_EQ(SelectObject(dc, bogus), nullptr);
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(0x10008), GetStockObject(BLACK_BRUSH)), nullptr);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_EQ(GetObjectType(bogus), 0u);
    EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(bogus), 0, 0, 1, 1));
    const RECT rc { 0, 0, 1, 1 };
    EXPECT_EQ(FillRect(dc, &rc, static_cast<HBRUSH>(bogus)), 0);
    EXPECT_EQ(GetDeviceCaps(nullptr, LOGPIXELSY), 0);
    // Stock objects survive DeleteObject.
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(GetObjectType(GetStockObject(WHITE_BRUSH)), OBJ_BRUSH);
    ReleaseDC(nullptr, dc);
}

TEST(GdiObjects, DeletingASelectedObjectWaitsUntilItIsDeselected)
{
    plat::InitialiseScreen(640, 480);
    HDC dc = GetDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, brush);
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH)) << "a fresh DC holds the white brush";
    // TRUE here means the request was accepted. The brush stays usable until the SelectObject
    // below puts the old one back, and that step completes the deletion.
    EXPECT_TRUE(DeleteObject(brush));
    // Still usable while selected.
    const RECT rc { 0, 0, 2, 2 };
    EXPECT_EQ(FillRect(dc, &rc, brush), 1);
    EXPECT_EQ(ScreenPixel(1, 1), Red);
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_EQ(GetObjectType(brush), 0u) << "gone once deselected";
    ReleaseDC(nullptr, dc);
}

TEST(DeviceCaps, PaletteScreenAndLogPixelsHook)
{
    plat::InitialiseScreen(640, 480);
    HDC dc = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 640);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 480);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 256);
    // The 20 static colours; the other 236 of the 256 entries are free for palettes.
    EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 20);
    EXPECT_NE(GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE, 0);
    plat::SetLogPixels(144);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 144);
    // 240 * 144 / 1440 = 24, where 96 would give 16. The DC was obtained before the change, so the
    // setting is read at each query.
    EXPECT_EQ(MulDiv(240, GetDeviceCaps(dc, LOGPIXELSY), 1440), 24);
    // The setting belongs to the layer and not to this DC, so later tests would otherwise see 144.
    plat::SetLogPixels(96);
    ReleaseDC(nullptr, dc);
}

TEST(MulDiv, RoundsHalfAwayFromZeroAndFailsOnZeroDivisor)
{
    struct Case { const char* name; int a, b, c, expected; };
    // -3 * 1 / 2 is -1.5 and becomes -2, while 4 / 3 becomes 1. 0x40000000 * 4 needs more than 32
    // bits, yet divided by 8 it fits again, so the product has to be kept wide. Failure is -1,
    // which an ordinary division can also give.
    const Case cases[] = {
        { "exact", 240, 72, 1440, 12 },
        { "half rounds up", 3, 1, 2, 2 },
        { "negative half rounds away from zero", -3, 1, 2, -2 },
        { "negative divisor", 3, 1, -2, -2 },
        { "below half rounds down", 4, 1, 3, 1 },
        { "product past 32 bits", 0x40000000, 4, 8, 0x20000000 },
        { "zero divisor", 5, 5, 0, -1 },
        { "result past 32 bits", 0x7FFFFFFF, 4, 1, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.name;
}

TEST(PatBlt, RasterOperationsOnTheScreen)
{
    plat::InitialiseScreen(640, 480);
    HDC dc = GetDC(nullptr);
    // With black selected, WHITENESS painting white shows that it ignores the brush, and PATCOPY
    // painting black shows that it uses it.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 4, WHITENESS));
    EXPECT_EQ(ScreenPixel(3, 3), White);
    EXPECT_EQ(ScreenPixel(4, 3), Black);
    EXPECT_TRUE(PatBlt(dc, 0, 0, 2, 2, PATCOPY));
    EXPECT_EQ(ScreenPixel(1, 1), Black);
    // Row 0 now holds two black pixels and then two white ones, so a single inversion tests both
    // directions.
    EXPECT_TRUE(PatBlt(dc, 0, 0, 4, 1, DSTINVERT));
    EXPECT_EQ(ScreenPixel(0, 0), White) << "black inverts to white";
    EXPECT_EQ(ScreenPixel(3, 0), Black) << "white inverts to black";
    // Capture is on only around the refused call, so exactly one message is expected, and it is
    // switched off again for the tests that follow.
    plat::CaptureLog(true);
    EXPECT_FALSE(PatBlt(dc, 0, 0, 1, 1, SRCCOPY)) << "a ROP with a source is refused";
    EXPECT_EQ(plat::TakeCapturedLog().size(), 1u);
    plat::CaptureLog(false);
    ReleaseDC(nullptr, dc);
}

TEST(Screen, WritesAnIndexedPng)
{
    // Width and height differ, so swapping them would show, and both fit in the last byte of their
    // four-byte fields.
    plat::InitialiseScreen(8, 4);
    const std::string path = testing::TempDir() + "screen.png";
    ASSERT_TRUE(plat::WriteScreenPng(path.c_str()));
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    // A PNG opens with an 8-byte signature, then the header chunk's length and type, 4 bytes each.
    // Width fills bytes 16 to 19 and height 20 to 23, high byte first; bit depth is byte 24 and
    // colour type byte 25, so 26 bytes are enough.
    unsigned char head[26] {};
    EXPECT_EQ(std::fread(head, 1, sizeof head, file), sizeof head);
    std::fclose(file);
    EXPECT_EQ(head[1], 'P');
    EXPECT_EQ(head[19], 8u) << "width";
    EXPECT_EQ(head[23], 4u) << "height";
    EXPECT_EQ(head[25], 3u) << "indexed colour";
    std::remove(path.c_str());
    plat::CaptureLog(true);
    EXPECT_FALSE(plat::WriteScreenPng("/nonexistent-folder/screen.png"));
    EXPECT_EQ(plat::TakeCapturedLog().size(), 1u);
    plat::CaptureLog(false);
    // Puts back the usual size, as an 8 by 4 surface is too small for pixel reads in other tests.
    plat::InitialiseScreen(640, 480);
}

TEST(WindowDc, DrawsInTheClientAreaOnly)
{
    plat::InitialiseScreen(640, 480);
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "GdiTestWindow";
    RegisterClassA(&wc);
    // A popup without a border is all client area, so this one covers screen columns 100 to 139
    // and rows 50 to 79.
    HWND shown = CreateWindowExA(0, "GdiTestWindow", "", WS_POPUP | WS_VISIBLE, 100, 50, 40, 30, nullptr, nullptr, nullptr, nullptr);
    HWND hidden = CreateWindowExA(0, "GdiTestWindow", "", WS_POPUP, 0, 0, 40, 30, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);

    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    // Far larger than either window, so only clipping decides which pixels change.
    const RECT everything { -1000, -1000, 1000, 1000 };
    HDC dc = GetDC(shown);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(FillRect(dc, &everything, brush), 1);
    RECT box {};
    EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
    EXPECT_EQ(Describe(box), "0,0,40,30");
    // The window has to be the one the DC was obtained for. A refused release leaves the DC handed
    // out, so the correct one below still answers 1.
    EXPECT_EQ(ReleaseDC(hidden, dc), 0) << "released for another window";
    EXPECT_EQ(ReleaseDC(shown, dc), 1);
    EXPECT_EQ(ScreenPixel(100, 50), White) << "client origin";
    EXPECT_EQ(ScreenPixel(139, 79), White);
    EXPECT_EQ(ScreenPixel(99, 50), Black);
    EXPECT_EQ(ScreenPixel(140, 79), Black);
    EXPECT_EQ(ScreenPixel(139, 80), Black);

    dc = GetDC(hidden);
    // The fill reports success although nothing is visible. The hidden window sits at the screen's
    // origin, so any leak would show at (0, 0).
    EXPECT_EQ(FillRect(dc, &everything, brush), 1);
    EXPECT_EQ(ScreenPixel(0, 0), Black) << "a hidden window draws nothing";
    ReleaseDC(hidden, dc);

    // A paint-style clip narrows what the window DC touches, in device coordinates.
    plat::InitialiseScreen(640, 480);
    dc = GetDC(shown);
    // Device columns and rows 10 and 11 are screen columns 110 and 111 and rows 60 and 61. Moving
    // the window origin afterwards shifts logical coordinates only, so the clip must stay where it
    // is.
    EXPECT_EQ(IntersectClipRect(dc, 10, 10, 12, 12), SIMPLEREGION);
    OffsetWindowOrgEx(dc, 5, 5, nullptr);
    EXPECT_EQ(FillRect(dc, &everything, brush), 1);
    EXPECT_EQ(ScreenPixel(110, 60), White);
    EXPECT_EQ(ScreenPixel(112, 60), Black);
    EXPECT_EQ(ScreenPixel(109, 61), Black);
    ReleaseDC(shown, dc);

    EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x4321)), nullptr);
    DeleteObject(brush);
    DestroyWindow(shown);
    DestroyWindow(hidden);
}

TEST(Drawing, ExtremeCoordinatesAreClippedWithoutOverflow)
{
    plat::InitialiseScreen(640, 480);
    HDC dc = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
    // Pen and brush are both white, so whichever of them covers a pixel, the final check expects
    // the same index.
    HPEN pen = CreatePen(PS_SOLID, INT_MAX, RGB(255, 255, 255));
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    // The width, INT_MAX - INT_MIN, does not fit in an int, so the rectangle must be clipped
    // before any size is computed in 32 bits.
    const RECT huge { INT_MIN, INT_MIN, INT_MAX, INT_MAX };
    EXPECT_EQ(FillRect(dc, &huge, brush), 1);
    EXPECT_TRUE(Rectangle(dc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    // The right edge would be INT_MAX + INT_MAX. Nothing lands on the screen, which still counts
    // as success.
    EXPECT_TRUE(PatBlt(dc, INT_MAX, INT_MAX, INT_MAX, INT_MAX, PATCOPY));
    EXPECT_TRUE(BitBlt(dc, INT_MIN, 0, INT_MAX, INT_MAX, dc, INT_MAX, INT_MIN, SRCCOPY));
    EXPECT_TRUE(OffsetWindowOrgEx(dc, INT_MAX, INT_MAX, nullptr));
    // The second call takes the origin past the range of int, so the sum has to be handled without
    // overflowing.
    EXPECT_TRUE(OffsetWindowOrgEx(dc, INT_MAX, INT_MAX, nullptr));
    // Unlike the fills, SetPixel reports a point outside the clip area as CLR_INVALID.
    EXPECT_EQ(SetPixel(dc, INT_MIN, INT_MIN, RGB(0, 0, 0)), CLR_INVALID);
    EXPECT_EQ(ScreenPixel(639, 479), White);
    // A memory DC without a section of its own draws nowhere and reports no failure.
    EXPECT_TRUE(BitBlt(memory, 0, 0, 10, 10, dc, 0, 0, SRCCOPY));
    EXPECT_TRUE(Rectangle(memory, 0, 0, 10, 10));
    // Stock objects replace the white brush and the pen so that both are deselected and the
    // deletions below take effect at once.
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(brush);
    DeleteObject(pen);
    DeleteDC(memory);
    ReleaseDC(nullptr, dc);
}

}
