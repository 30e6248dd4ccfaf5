// The sample's canopy in the real program, driven from outside: its fern zooms the page in its
// window to the crown, keeping the panel both share as it was, showing the crown's bark apart from
// it and scrolling the crown's new panel to the spot clicked, its acorns show and hide the position
// marker, beneath the crown's panel once zoomed, and the nest's click grows its panel with its
// window. A crown whose picture cannot be read is told once, and the zoom goes on without it.
#include "platform/win32/Types.h"
#include "tests/support/ProgramBoxes.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace zoom_program_tests {

namespace {

constexpr int kCanopyPage = 46;

// Points of the canopy's first panel, which fills the page: one on no object (the probe), one
// where the crown's scrolling panel lies, one of the leaf's panel beside the leaf, one near the
// page's far corner, the fern under the zoom hotspot, the acorns that show and hide the marker and the arrow to the nest;
// areas of the leaf in the shared panel, the marker where it starts and where it is shown, and of
// the crown's scrolling panel.
const std::pair<int, int> kProbe { 620, 250 };
const std::pair<int, int> kFern { 120, 150 };
const std::pair<int, int> kShow { 64, 416 };
const std::pair<int, int> kHide { 144, 416 };
const std::pair<int, int> kNest { 224, 416 };
const std::pair<int, int> kScrolling { 300, 250 };
const std::pair<int, int> kLeafPanel { 580, 150 };
const std::pair<int, int> kFarCorner { 630, 460 };
constexpr int kFernArea[] = { 80, 120, 176, 192 };
constexpr int kLeaf[] = { 420, 60, 500, 156 };
constexpr int kMarkerStart[] = { 400, 300, 528, 380 };
constexpr int kMarkerShown[] = { 132, 300, 260, 380 };
// The panel that shows the leaf on the canopy and the bark on the crown.
constexpr int kBarkPanel[] = { 400, 40, 600, 160 };

// The zoom hotspot over the fern, the crown's scrolling panel, and the crown's plots it scrolls
// over: 960 by 720, in square plots 60 pixels a side, the one in column c and row r painted in
// palette entry 10 + c + 16 r.
constexpr int kHotspot[] = { 80, 120, 240, 240 };
constexpr int kCrownView[] = { 40, 200, 360, 380 };
constexpr int kPlotsWidth = 960;
constexpr int kPlotsHeight = 720;
constexpr int kPlot = 60;
constexpr int kPlotColumns = 16;
constexpr int kFirstPlotEntry = 10;

class ZoomProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kCanopyPage), true, kProbe); }

    std::vector<std::uint8_t> AreaOf(const int (&area)[4]) { return Area(area[0], area[1], area[2], area[3]); }
    // Whether every pixel of the area shows the first panel's own colour.
    bool Plain(const int (&area)[4])
    {
        const std::vector<std::uint8_t> pixels = AreaOf(area);
        return !pixels.empty() && std::all_of(pixels.begin(), pixels.end(), [this](std::uint8_t index) { return index == m_PanelIndex; });
    }
    // The smallest rectangle holding every pixel that differs between the two screens.
    static std::optional<std::vector<int>> Changed(const zq::driver::IndexedImage& before, const zq::driver::IndexedImage& after)
    {
        int left = before.width, top = before.height, right = -1, bottom = -1;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x)
                if (before.At(x, y) != after.At(x, y)) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                    right = std::max(right, x + 1);
                    bottom = std::max(bottom, y + 1);
                }
        if (right < 0)
            return std::nullopt;
        return std::vector<int> { left, top, right, bottom };
    }

    // The point of the crown's plots that the screen shows at a point of the crown's view, read
    // from the plot's entry and the edges of the plots to its right and below; none when the
    // pixel is no plot's or no edge lies inside the view.
    std::optional<std::pair<int, int>> PlotsPointAt(const zq::driver::IndexedImage& screen, std::pair<int, int> point) const
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        const int entry = screen.At(x, y) - kFirstPlotEntry;
        if (entry < 0 || entry >= kPlotColumns * (kPlotsHeight / kPlot))
            return std::nullopt;
        int right = x;
        while (right < m_Left + kCrownView[2] && screen.At(right, y) == screen.At(x, y))
            ++right;
        int below = y;
        while (below < m_Top + kCrownView[3] && screen.At(x, below) == screen.At(x, y))
            ++below;
        if (right == m_Left + kCrownView[2] || below == m_Top + kCrownView[3])
            return std::nullopt;
        return std::pair { (entry % kPlotColumns + 1) * kPlot - (right - x), (entry / kPlotColumns + 1) * kPlot - (below - y) };
    }
};

TEST_F(ZoomProgram, TheFernZoomsToTheCrownKeepingTheSharedPanel)
{
    const std::vector<std::uint8_t> fern = AreaOf(kFernArea);
    const std::vector<std::uint8_t> leaf = AreaOf(kLeaf);
    const int leafPanel = IndexAt(kLeafPanel);
    const int farCorner = IndexAt(kFarCorner);
    ASSERT_EQ(IndexAt(kScrolling), m_PanelIndex) << "the canopy has no scrolling panel";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    EXPECT_EQ(AreaOf(kFernArea), fern) << "the shared first panel kept its objects";
    EXPECT_EQ(IndexAt(kProbe), m_PanelIndex);
    EXPECT_EQ(IndexAt(kFarCorner), farCorner) << "in the same window, neither moved nor resized";
    EXPECT_NE(IndexAt(kLeafPanel), leafPanel) << "the crown's bark replaced the leaf's panel";
    EXPECT_NE(AreaOf(kLeaf), leaf);
    const int scrolling = IndexAt(kScrolling);
    EXPECT_NE(scrolling, m_PanelIndex) << "the crown's scrolling panel was made";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The crown's bark panel holds no objects: its own colour is all that shows it, and it must come
// out as another palette entry than the page's panel around it.
TEST_F(ZoomProgram, TheCrownsBarkPanelShowsApartFromThePage)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    const std::vector<std::uint8_t> bark = AreaOf(kBarkPanel);
    ASSERT_FALSE(bark.empty()) << m_Program.Error();
    EXPECT_TRUE(std::all_of(bark.begin(), bark.end(), [&](std::uint8_t index) { return index == bark.front(); })) << "one colour, nothing on it";
    EXPECT_NE(bark.front(), m_PanelIndex) << "the bark panel shows in the page's own colour";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(ZoomProgram, TheAcornsShowTheMarkerAtThePagesPlaceAndHideIt)
{
    ASSERT_FALSE(Plain(kMarkerStart)) << "the marker starts at its own place";
    ASSERT_TRUE(Plain(kMarkerShown));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kShow));
    EXPECT_FALSE(Plain(kMarkerShown)) << "132 right of and 300 below the place kept for the page, (0, 0)";
    EXPECT_TRUE(Plain(kMarkerStart));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kHide));
    EXPECT_TRUE(Plain(kMarkerShown)) << "hidden";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kHide));
    EXPECT_TRUE(Plain(kMarkerShown)) << "hiding twice changes nothing";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(ZoomProgram, TheMarkerShownAndHiddenUnderTheCrownsPanelLeavesItOnTop)
{
    // On the crown the marker's place lies under the crown's scrolling panel, which comes later in
    // the page: showing or hiding the marker must leave the panel over it as a repaint draws it.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    ASSERT_NE(IndexAt(kScrolling), m_PanelIndex) << "the crown's scrolling panel was made";
    ASSERT_EQ(DifferenceFromFreshPaint(), "");
    ASSERT_NO_FATAL_FAILURE(ClickAt(kShow));
    EXPECT_EQ(DifferenceFromFreshPaint(), "") << "shown";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kHide));
    EXPECT_EQ(DifferenceFromFreshPaint(), "") << "hidden";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(ZoomProgram, TheNestsClickGrowsItsPanelAndItsWindow)
{
    const auto canopy = m_Program.Screen();
    ASSERT_TRUE(canopy) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kNest));
    const auto opened = m_Program.Screen();
    ASSERT_TRUE(opened) << m_Program.Error();
    const auto nest = Changed(*canopy, *opened);
    ASSERT_TRUE(nest) << "the nest opened";
    EXPECT_EQ((*nest)[2] - (*nest)[0], 200);
    EXPECT_EQ((*nest)[3] - (*nest)[1], 120);
    ASSERT_NO_FATAL_FAILURE(ClickAt({ ((*nest)[0] + (*nest)[2]) / 2 - m_Left, ((*nest)[1] + (*nest)[3]) / 2 - m_Top }));
    const auto grown = m_Program.Screen();
    ASSERT_TRUE(grown) << m_Program.Error();
    const auto after = Changed(*canopy, *grown);
    ASSERT_TRUE(after);
    EXPECT_EQ((*after)[2] - (*after)[0], 240);
    EXPECT_EQ((*after)[3] - (*after)[1], 160);
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

// The nest's window is as large as the page and its one panel is smaller: around the panel the
// window erases nothing, and the canopy beneath it shows there as it did, before and after the
// click that grows the panel.
TEST_F(ZoomProgram, TheCanopyShowsAroundTheNestsPanelInItsPageSizedWindow)
{
    const auto canopy = m_Program.Screen();
    ASSERT_TRUE(canopy) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kNest));
    const auto windows = m_Program.Windows();
    ASSERT_TRUE(windows) << m_Program.Error();
    const zq::driver::DriverWindow* nest = nullptr;
    for (const zq::driver::DriverWindow& window : *windows)
        if (window.parent == 0 && window.visible && window.className == "ZQTorvo" && window.left == m_Left && window.top == m_Top)
            nest = &window;
    ASSERT_NE(nest, nullptr) << "the nest opened at the page's corner";
    ASSERT_EQ(std::make_pair(nest->right - nest->left, nest->bottom - nest->top), std::make_pair(640, 480)) << "a window of the page's size";
    const auto opened = m_Program.Screen();
    ASSERT_TRUE(opened) << m_Program.Error();
    EXPECT_EQ(Changed(*canopy, *opened), (std::vector<int> { m_Left, m_Top, m_Left + 200, m_Top + 120 })) << "only the nest's panel";
    EXPECT_EQ(IndexAt(kProbe), m_PanelIndex);

    ASSERT_NO_FATAL_FAILURE(ClickAt({ 100, 60 }));
    const auto grown = m_Program.Screen();
    ASSERT_TRUE(grown) << m_Program.Error();
    EXPECT_EQ(Changed(*canopy, *grown), (std::vector<int> { m_Left, m_Top, m_Left + 240, m_Top + 160 })) << "only the grown panel";
    EXPECT_EQ(IndexAt(kFarCorner), canopy->At(m_Left + kFarCorner.first, m_Top + kFarCorner.second));
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(ZoomProgram, TheCrownsPanelScrollsTheSpotClickedOnTheFernUnderThePointer)
{
    // A click on the fern where it lies over the crown's view: the spot clicked, scaled from the
    // hotspot to the plots, comes to lie under the pointer.
    const std::pair<int, int> press { 200, 205 };
    ASSERT_NO_FATAL_FAILURE(ClickAt(press));
    const auto screen = m_Program.Screen();
    ASSERT_TRUE(screen) << m_Program.Error();
    const std::pair<int, int> spot { (press.first - kHotspot[0]) * kPlotsWidth / (kHotspot[2] - kHotspot[0]),
        (press.second - kHotspot[1]) * kPlotsHeight / (kHotspot[3] - kHotspot[1]) };
    const auto shown = PlotsPointAt(*screen, press);
    ASSERT_TRUE(shown) << "the crown's view shows its plots under the pointer";
    EXPECT_EQ(*shown, spot);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The crown's picture is there and is no picture: the user is told once that the file cannot be
// read and, going on without it, the zoom goes on to the crown, whose panels show without the
// plots, in place of the canopy's; the program runs on.
TEST_F(ZoomProgram, TheZoomGoesOnWithoutACrownPictureThatCannotBeRead)
{
    const int leafPanel = IndexAt(kLeafPanel);
    m_Program.Write("nature/crown/crown-plots.dib", "not a picture at all");
    ASSERT_TRUE(m_Program.AnswerBoxes({ IDIGNORE })) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    const auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    EXPECT_EQ(zqtest::MessageIds(*boxes), (std::vector<int> { 1003 })) << zqtest::BoxTexts(*boxes);
    EXPECT_NE(IndexAt(kLeafPanel), leafPanel) << "the crown's bark replaced the leaf's panel";
    EXPECT_NE(IndexAt(kScrolling), m_PanelIndex) << "the crown's scrolling panel was made";
    const auto screen = m_Program.Screen();
    ASSERT_TRUE(screen) << m_Program.Error();
    EXPECT_FALSE(PlotsPointAt(*screen, kScrolling)) << "without its plots";
    EXPECT_EQ(DifferenceFromFreshPaint(), "");
    ASSERT_TRUE(m_Program.Run(3000)) << "the program runs on: " << m_Program.Error();
    const std::string log = m_Program.Read("error.log");
    EXPECT_NE(log.find("[1003]: An error has occurred reading from file 'C:\\nature\\crown\\crown-plots.dib'."), std::string::npos) << log;
    EXPECT_EQ(log.find("memory"), std::string::npos) << log;
    EXPECT_EQ(m_Program.StandardError(), "");
}

}

}
