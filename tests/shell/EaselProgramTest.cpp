// The sample's easel in the real program: its hotspot paints a blossom over the fern and the moon
// repaints that area from the fern beneath; the chart's clearing pins a marker, a second click
// moving it, a click elsewhere in the chart pins nothing and closes it only through its open part,
// a marker pinned or not, and a click on the page beside the chart closes it, leaving the page as it was before;
// the arrow gives the meadow its dusk picture scrolled half a view on; the meadow's bird shows and
// beats its wings, its frames cached as the meadow opens, and the sun empties the cache. The
// painted page and the dusk meadow are golden screenshots.
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/ScreenDifference.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

constexpr int kEasel = 89;
// Points of the page: inside the fern's hotspot, outside the blossom but on the fern, the buttons,
// a point inside the blossom (painted at 56, 52, 64 x 48) and the chart's clearing (the chart opens
// at 380, 260; its clearing at 90, 120 of it; the pin at 150, 86, 16 x 16, where the map is open).
const std::pair<int, int> kFern { 50, 50 };
const std::pair<int, int> kBlossomHeart { 88, 76 };
const std::pair<int, int> kMoon { 64, 216 };
const std::pair<int, int> kAcorn { 144, 216 };
const std::pair<int, int> kArrow { 224, 216 };
const std::pair<int, int> kClearing { 380 + 100, 260 + 135 };
const std::pair<int, int> kPinCentre { 380 + 158, 260 + 94 };
// The chart's window, and a point of the page beside it, under the fern.
constexpr int kChartLeft = 380, kChartTop = 260, kChartRight = 380 + 240, kChartBottom = 260 + 180;
const std::pair<int, int> kBesideChart { 60, 150 };
// A point of the meadow's sky, which changes from day to dusk.
const std::pair<int, int> kSky { 330, 10 };
// The meadow's bird (24 x 16) at (100, 60) of the meadow, which lies at (320, 0) of the page, and a
// point of its body that every frame covers.
constexpr int kBirdLeft = 320 + 100, kBirdTop = 60, kBirdWidth = 24, kBirdHeight = 16;
const std::pair<int, int> kBirdBody { kBirdLeft + 10, kBirdTop + 12 };

class EaselProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        const std::string start = zqtest::SampleStartArgument(kEasel);
        ASSERT_NE(start, "/start=0") << "the easel is not among the sample's start pages";
        if (m_Variant) {
            std::string error;
            ASSERT_TRUE(zqtest::InstallSampleVariant(m_Program, *m_Variant, error)) << error;
        } else {
            ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
        }
        // The meadow's bird always has idle work, so the program never waits: runs are timed.
        m_Program.FirstRunFor(3000);
        ASSERT_TRUE(m_Program.Start({ start })) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(630, 470)) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    }

    void Click(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.Run(60)) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(700)) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(m_Left + 630, m_Top + 470) && m_Program.Run(100)) << m_Program.Error();
    }

    int IndexAt(std::pair<int, int> point)
    {
        const auto pixel = m_Program.Pixel(m_Left + point.first, m_Top + point.second);
        EXPECT_TRUE(pixel) << m_Program.Error();
        return pixel ? pixel->index : -1;
    }

    void ExpectGolden(const char* name)
    {
        const std::string path = m_Scratch.Path() + "/" + name;
        ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
        EXPECT_EQ(zq::test::CompareWithGolden(path, name), "");
    }

    // Where the screen's chart rectangle differs from the earlier screen's; "" when it does not.
    std::string ChartAreaDifference(const zq::driver::IndexedImage& earlier)
    {
        const auto now = m_Program.Screen();
        if (!now)
            return m_Program.Error();
        return zqtest::DescribeScreenDifference(
            kChartRight - kChartLeft, kChartBottom - kChartTop,
            [&](int x, int y) { return now->At(m_Left + kChartLeft + x, m_Top + kChartTop + y); },
            [&](int x, int y) { return earlier.At(m_Left + kChartLeft + x, m_Top + kChartTop + y); });
    }

    ProgramDriver m_Program;
    // The title text of a variant of the sample that SetUp installs in its place, when set.
    std::optional<std::string> m_Variant;
    zq::test::TempDirectory m_Scratch;
    // Where the page's content starts in the driver's page coordinates.
    int m_Left { 0 };
    int m_Top { 0 };
};

TEST_F(EaselProgram, TheHotspotPaintsOverTheFernAndTheMoonRepaintsItFromTheFern)
{
    const int fern = IndexAt(kBlossomHeart);
    const int fernEdge = IndexAt(kFern);
    Click(kFern);
    const int heart = IndexAt(kBlossomHeart);
    EXPECT_NE(heart, fern) << "the blossom's heart is painted over the fern";
    EXPECT_EQ(IndexAt(kFern), fernEdge) << "outside the blossom the fern stays";
    ExpectGolden("sample-easel-painted.png");
    Click(kMoon);
    EXPECT_EQ(IndexAt(kBlossomHeart), fern);
}

TEST_F(EaselProgram, TheChartsClearingPinsAMarkerThatASecondClickKeepsAlone)
{
    Click(kAcorn);
    const int beneath = IndexAt(kPinCentre);
    Click(kClearing);
    const int pin = IndexAt(kPinCentre);
    EXPECT_NE(pin, beneath) << "the pin shows at its point";
    Click(kClearing);
    EXPECT_EQ(IndexAt(kPinCentre), pin) << "the second marker replaces the first in its place";
}

// The chart opens over the page's lower right and a click on the page beside it closes it: where it
// was, the screen shows what the page showed before it opened, and what a fresh paint shows.
TEST_F(EaselProgram, AClickBesideTheChartClosesItAndLeavesNothingOfIt)
{
    const auto before = m_Program.Screen();
    ASSERT_TRUE(before) << m_Program.Error();
    Click(kAcorn);
    EXPECT_NE(ChartAreaDifference(*before), "") << "the chart is open";
    Click(kBesideChart);
    EXPECT_EQ(ChartAreaDifference(*before), "");
    EXPECT_EQ(zqtest::DifferenceFromFreshPaint(m_Program), "");
}

// A click in the chart that misses the clearing pins nothing: on the chart's frame or another
// square it leaves the chart open, and through its open part it reaches the page beneath, which
// closes the chart as a click beside it does. A marker pinned first changes none of that: it goes
// under the map, which moves to the top of the chart's objects and still decides where it is open.
TEST_F(EaselProgram, AClickInTheChartOffTheClearingPinsNothingAndClosesItOnlyThroughItsOpenPartPinnedOrNot)
{
    const auto before = m_Program.Screen();
    ASSERT_TRUE(before) << m_Program.Error();
    struct Case { const char* name; std::pair<int, int> point; bool closes; };
    const Case cases[] = {
        { "the frame", { kChartLeft + 5, kChartTop + 90 }, false },
        { "the upper left square", { kChartLeft + 50, kChartTop + 55 }, false },
        { "the upper right square", { kChartLeft + 170, kChartTop + 55 }, false },
        { "the open part", { kChartLeft + 60, kChartTop + 100 }, true },
    };
    for (const bool pinned : { false, true }) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pinned ? ", a marker pinned" : ""));
            Click(kAcorn);
            ASSERT_NE(ChartAreaDifference(*before), "") << "the chart is open";
            const int beneath = IndexAt(kPinCentre);
            if (pinned) {
                Click(kClearing);
                ASSERT_NE(IndexAt(kPinCentre), beneath) << "the marker shows";
            }
            const int shown = IndexAt(kPinCentre);
            Click(c.point);
            if (c.closes) {
                EXPECT_EQ(ChartAreaDifference(*before), "") << "the chart closed";
                continue;
            }
            EXPECT_NE(ChartAreaDifference(*before), "") << "the chart stays open";
            EXPECT_EQ(IndexAt(kPinCentre), shown) << "no marker pinned or moved";
            Click(kBesideChart);
            ASSERT_EQ(ChartAreaDifference(*before), "") << "the chart closed beside it";
        }
    }
}

// The meadow lies away from the window's corner; its bird shows over the sky and beats its wings.
TEST_F(EaselProgram, TheMeadowsBirdShowsOverTheSkyAndBeatsItsWings)
{
    const int sky = IndexAt(kSky);
    // Each shape as a string of its indices.
    std::set<std::string> shapes;
    for (int moment = 0; moment < 4; ++moment) {
        const auto screen = m_Program.Screen();
        ASSERT_TRUE(screen) << m_Program.Error();
        EXPECT_NE(screen->At(m_Left + kBirdBody.first, m_Top + kBirdBody.second), sky) << "moment " << moment;
        std::string shape;
        for (int y = kBirdTop; y < kBirdTop + kBirdHeight; ++y)
            for (int x = kBirdLeft; x < kBirdLeft + kBirdWidth; ++x)
                shape.push_back(static_cast<char>(screen->At(m_Left + x, m_Top + y)));
        shapes.insert(shape);
        // The bird's frames step every 120 ms.
        ASSERT_TRUE(m_Program.Run(120)) << m_Program.Error();
    }
    EXPECT_GT(shapes.size(), 1u) << "the bird's frames follow one another";
}

TEST_F(EaselProgram, TheArrowGivesTheMeadowItsDuskPictureHalfAViewOn)
{
    const int day = IndexAt(kSky);
    Click(kArrow);
    EXPECT_NE(IndexAt(kSky), day);
    ExpectGolden("sample-easel-dusk.png");
}

// The easel of a variant of the sample, whose template has a red panel after its panels, lying over
// the meadow: its left, top, right and bottom on the page.
constexpr int kRedLeft = 560, kRedTop = 20, kRedRight = 620, kRedBottom = 60;

class CoveredEaselProgram : public EaselProgram {
protected:
    void SetUp() override
    {
        m_Variant = zqtest::WithTemplatePanel(zqtest::SampleTitleText(), kEasel, "panel Display 4 560 20 60 40 #C03030");
        EaselProgram::SetUp();
    }
};

// The dusk picture wipes onto the meadow, the effect drawing straight onto the window in steps;
// the later panel stays over every step the program presents, and over the bird's passes.
TEST_F(CoveredEaselProgram, TheWipeOntoTheMeadowStaysBeneathALaterPanel)
{
    const int red = IndexAt({ kRedLeft + 5, kRedTop + 5 });
    ASSERT_NE(red, IndexAt(kSky)) << "the red panel shows";
    const int day = IndexAt(kSky);
    const int x = m_Left + kArrow.first, y = m_Top + kArrow.second;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.Run(60)) << m_Program.Error();
    ASSERT_TRUE(m_Program.KeepFrames(400) && m_Program.MouseUp(x, y) && m_Program.Run(400)) << m_Program.Error();
    const std::optional<std::size_t> kept = m_Program.KeptFrameCount();
    ASSERT_TRUE(kept) << m_Program.Error();
    ASSERT_LT(*kept, 400u) << "every frame was kept";
    // The wipe comes in from the meadow's right edge: a step shows dusk there and day still at the
    // sky's point, left of the red panel.
    int wiping = 0;
    for (std::size_t i = 0; i < *kept; ++i) {
        const auto frame = m_Program.KeptFrame(i);
        ASSERT_TRUE(frame) << m_Program.Error();
        ASSERT_EQ(zqtest::CountPixelsOtherThan(*frame, m_Left + kRedLeft, m_Top + kRedTop, m_Left + kRedRight, m_Top + kRedBottom, red), 0)
            << "kept frame " << i;
        wiping += frame->At(m_Left + kSky.first, m_Top + kSky.second) == day && frame->At(m_Left + 630, m_Top + 10) != day ? 1 : 0;
    }
    EXPECT_NE(IndexAt(kSky), day) << "the meadow shows its dusk";
    EXPECT_GT(wiping, 0) << "frames in the middle of the wipe were presented";
}

}
