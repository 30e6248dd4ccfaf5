// Slates: the coordinate mapping and its float conversion, the clip rule, state savers, the copy
// between slates with its clipping, off-screen composition shown on a window, transparent copies,
// captures, row orders and the memory-DC pool.
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include "foundation/ErrorReporting.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using zqtest::GraphicsTest;

using zqtest::Pixel;

// Fills the slate's pixel (x, y) with (x + 7 * y) % 200 + 20, a value unique in small slates.
void FillPattern(ZQCOffscreenSlate& slate, int width, int height)
{
    // The values run from 20 to 219, so a pattern pixel never equals index 0, which the tests use
    // as their black background.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            Pixel(slate, x, y) = static_cast<BYTE>((x + 7 * y) % 200 + 20);
}

BYTE Pattern(int x, int y)
{
    // This must stay the same formula as in FillPattern, since the tests compare copied pixels
    // with it instead of reading the source back.
    return static_cast<BYTE>((x + 7 * y) % 200 + 20);
}

TEST(Transform, TruncatesTowardZeroAndSaturates)
{
    struct Case {
        const char* name;
        float scale;
        int x;
        int expected;
    };
    // Half of -3 is -1.5, which becomes -1; rounding down would give -2. Doubling 30000 gives
    // 60000, which is held at 32767 instead of wrapping to a negative coordinate. The last case is
    // the lowest value that fits and must pass unchanged.
    const Case cases[] = {
        { "half of 3", 0.5f, 3, 1 },
        { "half of -3", 0.5f, -3, -1 },
        { "above the range", 2.0f, 30000, 32767 },
        { "below the range", 2.0f, -30000, -32768 },
        { "exactly -32768", 1.0f, -32768, -32768 },
    };
    for (const Case& c : cases) {
        ZQCTransform t;
        t.m_XScale = c.scale;
        std::int16_t x = static_cast<std::int16_t>(c.x);
        std::int16_t y = 0;
        // The point is mapped in place, so x is both the input and the result.
        t.ApplyToPoint(x, y);
        EXPECT_EQ(x, c.expected) << c.name;
    }
    // These two lie one step outside the 16-bit range on either side.
    EXPECT_EQ(SaturateToInt16(32768.0f), 32767);
    EXPECT_EQ(SaturateToInt16(-32769.0f), -32768);
    // The first rectangle runs from 5 to 5, so a scale worked out from the widths would divide 100
    // by 0.
    EXPECT_EQ(ZQCTransform::MapRect(ZQCRect(5, 0, 5, 10), ZQCRect(0, 0, 100, 20)).m_XScale, 1.0f) << "zero width scales by 1";
}

TEST_F(GraphicsTest, OffsetOriginMovesLogicalAgainstDevice)
{
    ZQCOffscreenSlate slate(100, 100);
    EXPECT_TRUE(slate.OffsetOrigin(10, 20));
    // A rectangle without width or height stands in for a point. Logical (10, 20) is the new
    // origin, so it maps to device (0, 0).
    ZQCRect point(10, 20, 10, 20);
    const ZQCRect device = slate.ToDevice(point);
    EXPECT_EQ(device.m_Left, 0);
    EXPECT_EQ(device.m_Top, 0);
    // The opposite direction adds the origin: 0 to 5 becomes 10 to 15 across and 20 to 25 down,
    // with the size kept.
    const ZQCRect logical = slate.ToLogical(ZQCRect(0, 0, 5, 5));
    EXPECT_EQ(logical.m_Left, 10);
    EXPECT_EQ(logical.m_Top, 20);
    EXPECT_EQ(logical.m_Right, 15);
    EXPECT_EQ(logical.m_Bottom, 25);
    EXPECT_EQ(slate.GetOrigin().m_X, 10);
}

TEST_F(GraphicsTest, ClipReachesTheDcOnlyInsideTheScreenArea)
{
    // The slate is larger than 640 x 480, so the clip box tells an unclipped DC (700) from one
    // clipped at the limit (640).
    ZQCOffscreenSlate slate(700, 500);
    RECT box {};
    // The call succeeds even though the DC is left unclipped, so the result alone does not say
    // whether the DC was clipped.
    EXPECT_TRUE(slate.SetClipRect(ZQCRect(0, 0, 641, 100)));
    GetClipBox(slate.GetDC(), &box);
    EXPECT_EQ(box.right, 700) << "a clip reaching past 640 leaves the DC unclipped";
    // The limit is inclusive: a rectangle of exactly 640 x 480 still reaches the DC.
    EXPECT_TRUE(slate.SetClipRect(ZQCRect(0, 0, 640, 480)));
    GetClipBox(slate.GetDC(), &box);
    EXPECT_EQ(box.right, 640);
    EXPECT_EQ(box.bottom, 480);
}

TEST_F(GraphicsTest, SaversRestoreTheStateAndOutliveTheirSlate)
{
    ZQCOffscreenSlate slate(10, 10);
    {
        ZQCSlateStateSaver outer(&slate);
        outer.m_State->m_TextColour = ZQCColour(1, 2, 3);
        {
            ZQCSlateStateSaver inner(&slate);
            inner.m_State->m_TextColour = ZQCColour(4, 5, 6);
            // The narrow clip goes through the inner saver, so it has to be gone when that saver
            // leaves its scope, together with the colour.
            inner.ClipToRect(ZQCRect(0, 0, 5, 5));
        }
        EXPECT_EQ(slate.GetState().m_TextColour, ZQCColour(1, 2, 3));
        // 32767 is the largest 16-bit coordinate, the right edge of a region that does not limit
        // the slate.
        EXPECT_EQ(slate.GetState().m_ClipRegion.GetBox().m_Right, 32767) << "the clip region comes back too";
        // Text writers draw on the DC itself, so its clip must follow the state back.
        RECT box {};
        GetClipBox(slate.GetDC(), &box);
        // The region reaches far beyond the slate, so the box comes out as the 10 x 10 bitmap
        // itself. A DC still holding the inner clip would report 5.
        EXPECT_EQ(box.right, 10) << "the DC is clipped to the restored region again";
        EXPECT_EQ(box.bottom, 10);
    }
    EXPECT_EQ(slate.GetState().m_TextColour, ZQCColour(0, 0, 0));

    auto doomed = std::make_unique<ZQCOffscreenSlate>(10, 10);
    auto saver = std::make_unique<ZQCSlateStateSaver>(doomed.get());
    doomed.reset();
    // Destroying the slate clears the pointer in a saver that is still alive, which is how the
    // saver knows that there is nothing to restore.
    EXPECT_EQ(saver->m_Slate, nullptr);
    saver.reset(); // Restores nothing and touches no freed memory.
}

TEST_F(GraphicsTest, CopyFromKeepsPixelsAlignedWhenEitherSideIsCut)
{
    ZQCOffscreenSlate source(40, 40);
    FillPattern(source, 40, 40);
    struct Case {
        const char* name;
        bool hasSource;
        ZQCRect from;
        bool hasDestination;
        ZQCRect to;
        int checkX, checkY;
        int sourceX, sourceY;
    };
    // A part cut from one side has to be cut from the other by the same amount. In the second case
    // 10 columns of the destination lie off the slate, so destination 0 shows source column 10. In
    // the third case 5 source rows are missing, so source row 0 lands at destination row 2 + 5 =
    // 7.
    const Case cases[] = {
        { "both omitted copy to the same place", false, {}, false, {}, 7, 9, 7, 9 },
        { "destination 10 left of the slate starts the source 10 on", true, ZQCRect(0, 0, 30, 30), true, ZQCRect(-10, 0, 20, 30), 0, 3, 10, 3 },
        { "source 5 above its slate moves the destination down 5", true, ZQCRect(0, -5, 20, 20), true, ZQCRect(2, 2, 22, 27), 2, 7, 0, 0 },
        { "source cut on the left moves the destination right", true, ZQCRect(-4, 0, 20, 20), true, ZQCRect(0, 0, 24, 20), 4, 1, 0, 1 },
        // Destination x -10 takes source x -20: source x 0 lands at 10, and 0..9 keep the black.
        { "both cut on the left keep source 0 at destination 10", true, ZQCRect(-20, 0, 10, 10), true, ZQCRect(-10, 0, 20, 10), 10, 2, 0, 2 },
        { "both cut on the top keep source 0 at destination 10", true, ZQCRect(0, -20, 10, 10), true, ZQCRect(0, -10, 10, 20), 3, 10, 3, 0 },
    };
    for (const Case& c : cases) {
        ZQCOffscreenSlate destination(40, 40);
        // Index 0 does not occur in the pattern, so a pixel that was not copied cannot match by
        // chance.
        destination.FillRect(ZQCRect(0, 0, 41, 41), ZQCColour(0, 0, 0));
        EXPECT_TRUE(destination.CopyFrom(&source, c.hasSource ? &c.from : nullptr, c.hasDestination ? &c.to : nullptr, false)) << c.name;
        EXPECT_EQ(Pixel(destination, c.checkX, c.checkY), Pattern(c.sourceX, c.sourceY)) << c.name;
    }
}

TEST_F(GraphicsTest, CopyFromSaturatesEdgesMovedFarOffTheSlate)
{
    // The destination starts 30000 left of its slate, so the source would start at 40000: past
    // the source's own area, which leaves nothing to copy.
    ZQCOffscreenSlate source(10, 10);
    FillPattern(source, 10, 10);
    ZQCOffscreenSlate destination(10, 10);
    destination.FillRect(ZQCRect(0, 0, 11, 11), ZQCColour(0, 0, 0));
    const BYTE untouched = Pixel(destination, 0, 0);
    // Cutting 30000 columns from the destination moves the source start to 10000 + 30000 = 40000.
    // Wrapped to 16 bits that would be -25536, a start to the left of the source, and the copy
    // would be placed wrongly.
    const ZQCRect from(10000, 0, 10010, 10);
    const ZQCRect to(-30000, 0, 5, 10);
    // Having nothing to copy counts as success.
    EXPECT_TRUE(destination.CopyFrom(&source, &from, &to, false));
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(Pixel(destination, x, 0), untouched) << "column " << x;
}

TEST_F(GraphicsTest, OffscreenCompositionCopiedToAWindowShowsOnScreen)
{
    HWND window = MakeWindow(64, 48);
    ZQCOffscreenSlate panel(64, 48);
    FillPattern(panel, 64, 48);
    ZQCWindowSlate screen(window, 0, 0);
    ASSERT_TRUE(screen.CopyFrom(&panel, nullptr, nullptr, false));
    // Pixels from three corners and the inside show a shifted or upside-down copy. The pattern
    // holds 20 at the top left and 149 at the bottom left, so swapped rows cannot match.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 63, 0 }, { 0, 47 }, { 31, 20 } })
        EXPECT_EQ(ScreenPixel(x, y), Pattern(x, y)) << x << "," << y;

    // A transparent copy leaves the window's pixels where the source holds the transparent index.
    host.transparentIndex = 150;
    ZQCOffscreenSlate sprite(8, 8);
    sprite.FillRect(ZQCRect(0, 0, 9, 9), ZQCColour(0, 0, 0));
    // The sprite holds one transparent pixel, one of index 77 and black everywhere else.
    Pixel(sprite, 0, 0) = 150;
    Pixel(sprite, 1, 0) = 77;
    const ZQCRect at(10, 10, 18, 18);
    ASSERT_TRUE(screen.CopyFrom(&sprite, nullptr, &at, true));
    EXPECT_EQ(ScreenPixel(10, 10), Pattern(10, 10)) << "transparent pixel shows the window";
    EXPECT_EQ(ScreenPixel(11, 10), 77);
    // Black is drawn like other colours: only index 150 is left out, not index 0.
    EXPECT_EQ(ScreenPixel(12, 11), Pixel(sprite, 2, 1));
}

TEST_F(GraphicsTest, WindowPixelsAreCapturedIntoAnOffscreenSlate)
{
    HWND window = MakeWindow(32, 32);
    ZQCOffscreenSlate panel(32, 32);
    FillPattern(panel, 32, 32);
    ZQCWindowSlate screen(window, 0, 0);
    // The pattern has to be on the window first, because the capture below reads it back from
    // there.
    ASSERT_TRUE(screen.CopyFrom(&panel, nullptr, nullptr, false));

    ZQCOffscreenSlate capture(16, 16);
    capture.FillRect(ZQCRect(0, 0, 17, 17), ZQCColour(0, 0, 0));
    // Both rectangles are 10 x 10 but start at different places, so window pixel (4, 6) lands on
    // (2, 2). Right and bottom edges are exclusive, which makes (13, 15) on (11, 11) the last
    // pixel copied.
    const ZQCRect from(4, 6, 14, 16);
    const ZQCRect to(2, 2, 12, 12);
    ASSERT_TRUE(capture.CopyFrom(&screen, &from, &to, false));
    EXPECT_EQ(Pixel(capture, 2, 2), Pattern(4, 6));
    EXPECT_EQ(Pixel(capture, 11, 11), Pattern(13, 15));
    EXPECT_EQ(Pixel(capture, 1, 1), 0) << "outside the copied block the slate is unchanged";
}

TEST_F(GraphicsTest, RowOrdersStayUprightAndNegativeHeightsAreTopDown)
{
    // Both recommended row orders are tried: -1 stands for top-down and 1 for bottom-up.
    for (int orientation : { -1, 1 }) {
        zq::SetRecommendedDibOrientation(orientation);
        host.wing = true;
        zq::GetDCPool().Create(4);
        ZQCOffscreenSlate recommended(4, 4);
        EXPECT_EQ(recommended.GetBitmap().m_TopDown, orientation < 0) << orientation;
        // A negative height asks for top-down rows under either recommendation. The logical
        // rectangle still has a positive height of 4.
        ZQCOffscreenSlate topDown(4, -4);
        EXPECT_TRUE(topDown.GetBitmap().m_TopDown);
        EXPECT_EQ(topDown.GetLogicalRectCopy().m_Bottom, 4);
        // With WinG off the recommendation does not count, and a positive height gives bottom-up
        // rows. The copy below therefore runs between opposite row orders in both rounds.
        host.wing = false;
        ZQCOffscreenSlate bottomUp(4, 4);
        ASSERT_FALSE(bottomUp.GetBitmap().m_TopDown);
        FillPattern(bottomUp, 4, 4);
        EXPECT_TRUE(topDown.CopyFrom(&bottomUp, nullptr, nullptr, false));
        // Row 0 holds 21 in this column and row 3 holds 42, so a copy that ignored the row orders
        // would show here.
        EXPECT_EQ(Pixel(topDown, 1, 0), Pattern(1, 0));
        EXPECT_EQ(Pixel(topDown, 2, 3), Pattern(2, 3));
    }
    // The loop ends with 1, which must not carry over into other tests.
    zq::SetRecommendedDibOrientation(-1);
}

TEST_F(GraphicsTest, CopySlateBitsCopiesTheSmallerBlockOfBoth)
{
    std::vector<BYTE> source(100 * 50, 9);
    // The four extra bytes lie behind the last row and must stay 0. Both widths are multiples of
    // 4, so the rows have no padding and width times height gives the exact size.
    std::vector<BYTE> destination(60 * 80 + 4, 0);
    BITMAPINFOHEADER from {};
    from.biWidth = 100;
    // A negative height marks the rows as top-down.
    from.biHeight = -50;
    from.biBitCount = 8;
    BITMAPINFOHEADER to = from;
    to.biWidth = 60;
    to.biHeight = -80;
    ASSERT_TRUE(CopySlateBits(destination.data(), &to, ZQCRect(0, 0, 60, 80), source.data(), &from, ZQCRect(0, 0, 100, 50), 0, 0));
    // The source is wider and the destination taller, so the common block is 60 columns by 50
    // rows.
    EXPECT_EQ(std::count(destination.begin(), destination.end(), 9), 60 * 50);
    // Rectangles reaching outside their DIBs are cut to them.
    std::fill(destination.begin(), destination.end(), 0);
    // The destination is cut to 10 x 10 at its lower right corner. The source begins 5 before its
    // own first row and column, so source (0, 0) lands at (55, 75) and 5 x 5 pixels remain.
    ASSERT_TRUE(CopySlateBits(destination.data(), &to, ZQCRect(50, 70, 200, 200), source.data(), &from, ZQCRect(-5, -5, 100, 50), 0, 0));
    EXPECT_EQ(std::count(destination.begin(), destination.end(), 9), 5 * 5);
    EXPECT_EQ(destination.back(), 0);
}

TEST_F(GraphicsTest, AttachingItsOwnBitmapHandsItOver)
{
    ZQCDibBitmap kept;
    {
        ZQCOffscreenSlate slate(8, 8);
        kept = slate.GetBitmap();
        // Attaching the bitmap the slate already holds passes ownership to the caller. The slate
        // can still draw on it but no longer deletes it.
        slate.AttachBitmap(kept);
        EXPECT_FALSE(slate.OwnsBitmap());
    }
    EXPECT_EQ(GetBitmapWidth(kept), 8) << "the bitmap outlives the slate";
    // The test owns the bitmap since the hand-over and has to delete it.
    DeleteObject(kept.m_Bitmap);
}

TEST_F(GraphicsTest, RefreshOutsideTheWindowInvalidatesNothing)
{
    HWND window = MakeWindow(32, 32);
    ZQCWindowSlate slate(window, 0, 0);
    const ZQCRect outside(100, 100, 120, 120);
    // No part of the rectangle touches the 32 x 32 window, so false here means that there was
    // nothing to repaint.
    EXPECT_FALSE(slate.Refresh(&outside, false));
    const ZQCRect inside(0, 0, 10, 10);
    EXPECT_TRUE(slate.Refresh(&inside, false));
}

TEST_F(GraphicsTest, WinGPoolHoldsFourDcsAndReportsTheFifth)
{
    zq::test::ProgramFolder folder;
    folder.ReadSettings("Developer=1\nLogErrors=1\n");
    SetMainStarted();
    host.wing = true;
    zq::GetDCPool().Create(4);
    {
        // The inner scope destroys these slates, and with them their hold on the DCs, before the
        // pool is created again below.
        std::vector<std::unique_ptr<ZQCOffscreenSlate>> slates;
        for (int i = 0; i < 4; ++i)
            slates.push_back(std::make_unique<ZQCOffscreenSlate>(8, 8));
        for (const auto& slate : slates)
            EXPECT_NE(slate->GetDC(), nullptr);
        // The slate is still constructed when the pool is empty. It just has no DC, so code that
        // uses GetDC must expect null.
        ZQCOffscreenSlate fifth(8, 8);
        EXPECT_EQ(fifth.GetDC(), nullptr);
        fifth.FillRect(ZQCRect(0, 0, 4, 4), ZQCColour(255, 255, 255)); // Draws nothing, without failing.
        EXPECT_EQ(folder.CountReports(1135), 1);
        EXPECT_NE(folder.Read("error.log").find("limit of 4 WinG"), std::string::npos);
        // Destroying a slate gives its DC back, and the next slate gets it. The fifth one, still
        // alive, holds none.
        slates.pop_back();
        ZQCOffscreenSlate next(8, 8);
        EXPECT_NE(next.GetDC(), nullptr);
    }
    // With TestSwitch set every request gets a fresh DC.
    folder.ReadSettings("Developer=1\nLogErrors=1\nTestSwitch=1\n");
    zq::GetDCPool().Create(4);
    std::vector<std::unique_ptr<ZQCOffscreenSlate>> many;
    // Six slates are two more than the pool holds, and the last one must still have a DC.
    for (int i = 0; i < 6; ++i)
        many.push_back(std::make_unique<ZQCOffscreenSlate>(8, 8));
    EXPECT_NE(many.back()->GetDC(), nullptr);
    EXPECT_EQ(folder.CountReports(1135), 0);
}

TEST_F(GraphicsTest, DeepestPaintPathFitsTheFourDcPool)
{
    // A panel paints a view slate's picture and a transparent bitmap into its off-screen slate,
    // with the scratch slate alive, then copies the panel to its window: four DCs at the most.
    zq::test::ProgramFolder folder;
    folder.ReadSettings("Developer=1\nLogErrors=1\n");
    SetMainStarted();
    host.wing = true;
    host.transparentIndex = 150;
    zq::GetDCPool().Create(4);
    HWND window = MakeWindow(64, 64);
    // The scratch slate holds the first of the four DCs for the whole test. The view takes the
    // second and the panel the third, which leaves one for the transparent drawing.
    ASSERT_NE(GetScratchSlate()->GetDC(), nullptr);
    ZQCOffscreenSlate view(32, 32);
    FillPattern(view, 32, 32);
    ZQCDibBitmap sprite;
    {
        // The helper slate lives in its own scope so that its DC is back in the pool before the
        // panel is made. Otherwise the transparent drawing would find none left.
        ZQCOffscreenSlate maker(8, 8);
        maker.FillRect(ZQCRect(0, 0, 9, 9), ZQCColour(0, 0, 0));
        Pixel(maker, 0, 0) = 150;
        Pixel(maker, 1, 0) = 99;
        sprite = maker.GetBitmap();
        // Attaching its own bitmap makes the helper slate leave it alive for the drawing below.
        maker.AttachBitmap(sprite);
    }
    {
        ZQCOffscreenSlate panel(64, 64);
        EXPECT_TRUE(panel.CopyFrom(&view, nullptr, nullptr, false));
        // The sprite is drawn at (4, 4). Its pixel (0, 0) is transparent, so the view's pattern
        // stays visible there, while pixel (1, 0) puts 99 at (5, 4).
        EXPECT_TRUE(DrawBitmapTransparent(&panel, ZQCRect(0, 0, 8, 8), sprite, ZQCPoint(4, 4), host.palette, true));
        EXPECT_EQ(Pixel(panel, 4, 4), Pattern(4, 4));
        EXPECT_EQ(Pixel(panel, 5, 4), 99);
        ZQCWindowSlate screen(window, 0, 0);
        EXPECT_TRUE(screen.CopyFrom(&panel, nullptr, nullptr, false));
        EXPECT_TRUE(screen.CopyFrom(&panel, nullptr, nullptr, true)) << "a transparent copy to the window uses the fourth DC";
    }
    EXPECT_EQ(ScreenPixel(5, 4), 99);
    // Report 1135 is written when a slate is refused a DC, so a count of 0 shows that four were
    // enough along the whole path.
    EXPECT_EQ(folder.CountReports(1135), 0);
    DeleteObject(sprite.m_Bitmap);
}

TEST_F(GraphicsTest, ColourMapsApplyInsideTheRectangleOnly)
{
    // The map turns each index i into 255 - i. No index maps to itself, because 255 is odd, so a
    // pixel that was skipped shows.
    std::uint16_t map[256];
    for (int i = 0; i < 256; ++i)
        map[i] = static_cast<std::uint16_t>(255 - i);
    ZQCOffscreenSlate slate(16, 16);
    FillPattern(slate, 16, 16);
    EXPECT_TRUE(slate.ApplyColourMap(ZQCRect(4, 4, 8, 8), map));
    EXPECT_EQ(Pixel(slate, 4, 4), 255 - Pattern(4, 4));
    // The right and bottom edges are exclusive: (7, 7) is the last pixel changed and (8, 8) is
    // left as it was.
    EXPECT_EQ(Pixel(slate, 7, 7), 255 - Pattern(7, 7));
    EXPECT_EQ(Pixel(slate, 8, 8), Pattern(8, 8));

    HWND window = MakeWindow(16, 16);
    ZQCWindowSlate screen(window, 0, 0);
    ASSERT_TRUE(screen.CopyFrom(&slate, nullptr, nullptr, false));
    EXPECT_TRUE(screen.ApplyColourMap(ZQCRect(0, 0, 2, 2), map));
    // The slate's own map covered 4 to 7 only, so this pixel reached the window with its pattern
    // value and is mapped here for the first time.
    EXPECT_EQ(ScreenPixel(1, 1), 255 - Pattern(1, 1));
    EXPECT_EQ(ScreenPixel(2, 2), Pattern(2, 2));
}

TEST_F(GraphicsTest, TitleColoursDrawnIntoOffscreenSlatesKeepTheirIndices)
{
    // The slate's DC holds the default palette; its section's colour table is the title palette.
    ZQCOffscreenSlate slate(40, 30);
    // Gives the colour stored at a title palette index, so a drawing call that matches colours
    // correctly must end up at that same index.
    const auto title = [](int i) {
        const PALETTEENTRY e = zqtest::TitleColour(i);
        return ZQCColour(e.peRed, e.peGreen, e.peBlue);
    };
    slate.FillRect(ZQCRect(0, 0, 40, 30), title(50));
    EXPECT_EQ(Pixel(slate, 5, 5), 50) << "FillRect";
    slate.FrameRect(ZQCRect(0, 0, 40, 30), title(100));
    // Column 0 belongs to the frame, which is drawn over the fill of index 50.
    EXPECT_EQ(Pixel(slate, 0, 10), 100) << "FrameRect";
    {
        ZQCSlateStateSaver saver(&slate);
        // The font and the text colour are changed under the saver, so both go back when its scope
        // ends.
        saver.SetFontId(ZQCFontId(ZQCFontSpec(2, 20, 700, false)));
        slate.GetState().m_TextColour = title(200);
        slate.DrawText(4, 22, "WM", -1);
    }
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 1; x < 39; ++x)
            inked += Pixel(slate, x, y) == 200 ? 1 : 0;
    // The number of inked pixels depends on the font's shapes, so the test asks only for more than
    // a few, not for an exact count.
    EXPECT_GT(inked, 10) << "DrawText";
}

TEST_F(GraphicsTest, CapturedWindowPixelsKeepIndicesOfAColourHeldTwice)
{
    std::vector<PALETTEENTRY> entries = zqtest::TitleEntries();
    // Indices 12 and 40 now have the same colour. A capture that matched by colour would find one
    // index for both and change one of the two rows.
    entries[40] = entries[12];
    const zq::harness::LogPalette log(entries);
    HPALETTE twice = CreatePalette(log.get());
    host.palette = twice;
    HDC screenDc = GetDC(nullptr);
    SelectPalette(screenDc, twice, FALSE);
    // The palette with the double entry is realized on the screen before the window is made, so
    // the pixels drawn there refer to it.
    RealizePalette(screenDc);
    ReleaseDC(nullptr, screenDc);
    HWND window = MakeWindow(8, 8);
    ZQCWindowSlate screen(window, 0, 0);
    ZQCOffscreenSlate panel(8, 8);
    for (int x = 0; x < 8; ++x) {
        // Row 0 uses one of the twin indices and row 1 the other. They look the same on the
        // screen, so only the captured indices can tell them apart.
        Pixel(panel, x, 0) = 40;
        Pixel(panel, x, 1) = 12;
    }
    ASSERT_TRUE(screen.CopyFrom(&panel, nullptr, nullptr, false));
    ZQCOffscreenSlate capture(8, 8);
    ASSERT_TRUE(capture.CopyFrom(&screen, nullptr, nullptr, false));
    EXPECT_EQ(Pixel(capture, 3, 0), 40);
    EXPECT_EQ(Pixel(capture, 3, 1), 12);
    // The host lets go of the palette before it is deleted, so it does not keep a dead handle.
    host.palette = nullptr;
    DeleteObject(twice);
}

}
