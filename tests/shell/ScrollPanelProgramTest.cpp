// The sample's valley in the real program, driven from outside: its buttons scroll the valley with
// SCROLLPANEL actions by a pixel, a view, a distance and to a position while the locator's frame
// follows, and dragging the frame scrolls the valley.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kValleyPage = 38;
// The view is 480 x 360 at the page's origin, of a 960 x 720 valley; the buttons' strip is below
// it, from y = 360, and the locator's map (96 x 72, a tenth of the valley) at (512, 40).
constexpr int kViewWidth = 480, kViewHeight = 360, kStripTop = 360;
constexpr int kMapLeft = 512, kMapTop = 40;
// A point of the page on the strip with no object left of it or above it in the strip.
const std::pair<int, int> kProbe { 629, 370 };

// The buttons, as points of the strip.
const std::pair<int, int> kRightByPixel { 44, 56 };
const std::pair<int, int> kLeftByPixel { 104, 56 };
const std::pair<int, int> kRightByView { 164, 56 };
const std::pair<int, int> kDownRightBy50 { 224, 56 };
const std::pair<int, int> kUpLeftByView { 284, 56 };
const std::pair<int, int> kToTheMiddle { 360, 68 };

// A point of the locator's map as a point of the strip.
std::pair<int, int> Map(int x, int y)
{
    return { kMapLeft + x, kMapTop + y - kStripTop };
}

class ValleyProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kValleyPage), true, { kProbe.first, kProbe.second }); }

    // The view's pixels, row by row.
    std::vector<std::uint8_t> View() { return Area(0, -kStripTop, kViewWidth, kViewHeight - kStripTop); }

    // Whether the view shows the valley at (x, y), given the view at (0, 0): the part both share.
    static bool ShowsFrom(const std::vector<std::uint8_t>& view, const std::vector<std::uint8_t>& start, int x, int y)
    {
        if (view.size() != start.size() || view.empty())
            return false;
        for (int row = 0; row + y < kViewHeight; ++row)
            for (int column = 0; column + x < kViewWidth; ++column)
                if (view[static_cast<std::size_t>(row * kViewWidth + column)] != start[static_cast<std::size_t>((row + y) * kViewWidth + column + x)])
                    return false;
        return true;
    }

    void Drag(std::pair<int, int> to)
    {
        const int x = m_Left + to.first, y = m_Top + to.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    }
};

TEST_F(ValleyProgram, ScrollPanelButtonsScrollTheValleyWhileTheLocatorsFrameFollows)
{
    const std::vector<std::uint8_t> start = View();
    // The frame's outer line runs down the map's left edge at first, in the palette's red.
    const int red = IndexAt(Map(0, 17));
    ASSERT_NE(red, IndexAt(Map(20, 17)));

    ASSERT_NO_FATAL_FAILURE(ClickAt(kRightByPixel));
    EXPECT_TRUE(ShowsFrom(View(), start, 1, 0)) << "a pixel to the right";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kRightByView));
    EXPECT_TRUE(ShowsFrom(View(), start, 480, 0)) << "a view to the right stops at the valley's end";
    EXPECT_EQ(IndexAt(Map(47, 17)), red) << "the frame at 95 x 480 / 960 of the map";
    EXPECT_NE(IndexAt(Map(0, 17)), red);

    ASSERT_NO_FATAL_FAILURE(ClickAt(kToTheMiddle));
    EXPECT_TRUE(ShowsFrom(View(), start, 240, 180));
    EXPECT_EQ(IndexAt(Map(23, 18 + 17)), red);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kUpLeftByView));
    EXPECT_EQ(View(), start) << "up and left by a view stops at the corner";
    EXPECT_EQ(IndexAt(Map(0, 17)), red);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kDownRightBy50));
    EXPECT_TRUE(ShowsFrom(View(), start, 50, 50));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeftByPixel));
    EXPECT_TRUE(ShowsFrom(View(), start, 49, 50));
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(ValleyProgram, DraggingTheLocatorsFrameScrollsTheValley)
{
    const std::vector<std::uint8_t> start = View();
    const std::pair<int, int> press = Map(10, 10);
    ASSERT_TRUE(m_Program.MoveMouse(m_Left + press.first, m_Top + press.second)
        && m_Program.MouseDown(m_Left + press.first, m_Top + press.second) && m_Program.RunUntilIdle())
        << m_Program.Error();
    // 24 pixels of the map across its 95 are 242 of the valley; 18 of 72 down are 180.
    ASSERT_NO_FATAL_FAILURE(Drag(Map(34, 28)));
    EXPECT_TRUE(ShowsFrom(View(), start, 242, 180)) << "the valley follows the frame while it is dragged";
    ASSERT_NO_FATAL_FAILURE(Drag(Map(-30, -30)));
    EXPECT_EQ(View(), start) << "the frame stops at the map's corner";
    ASSERT_NO_FATAL_FAILURE(Drag(Map(90, 70)));
    EXPECT_TRUE(ShowsFrom(View(), start, 480, 360)) << "and at its far corner, the valley's end";
    const std::pair<int, int> end = Map(90, 70);
    ASSERT_TRUE(m_Program.MouseUp(m_Left + end.first, m_Top + end.second) && m_Program.Run(500)) << m_Program.Error();
    EXPECT_TRUE(ShowsFrom(View(), start, 480, 360));
    // Let go, the frame no longer follows the mouse.
    ASSERT_NO_FATAL_FAILURE(Drag(Map(10, 10)));
    EXPECT_TRUE(ShowsFrom(View(), start, 480, 360));
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
