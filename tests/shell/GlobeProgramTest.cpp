// The sample's globe in the real program: a chosen period's markers blink three times before they
// stay, two periods' markers with the zoom box over the close pair are a golden screenshot, a
// marker opens the pop-up of the periods shown, and the leaf makes Tendaguru the current find
// site, whose markers the globe shows alone once its note closes and whose link the forward arrow
// follows.
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kGlobe = 62;
// The buttons below the globe: the sun (Triassic), the acorn (Jurassic), the forward arrow
// (GlobeLink) and the leaf (Tendaguru).
const std::pair<int, int> kTriassic { 44, 436 };
const std::pair<int, int> kJurassic { 104, 436 };
const std::pair<int, int> kFollowLink { 224, 436 };
const std::pair<int, int> kTendaguru { 344, 436 };
// The middles of the markers: Triassic, Jurassic, and both periods.
const std::pair<int, int> kTriassicSite { 202, 122 };
const std::pair<int, int> kJurassicSite { 302, 152 };
const std::pair<int, int> kSharedSite { 252, 252 };
// The note's close button, in its window over the globe, and a point of the pop-ups' panel.
const std::pair<int, int> kNoteClose { 320, 236 };
const std::pair<int, int> kPopupPoint { 230, 150 };

class GlobeProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kGlobe);
        ASSERT_NE(start, "/start=0") << "the globe is not among the sample's start pages";
        // The night sky runs to the page's left edge and top.
        StartOn(start, true, { 5, 100 });
        for (const auto& site : { kTriassicSite, kJurassicSite, kSharedSite })
            m_Globe[site] = IndexAt(site);
    }
    // Presses and releases at the point and runs what the release started, without waiting on.
    void Press(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    }
    // The marker's middle shows something other than the globe beneath it.
    bool MarkerShown(std::pair<int, int> point) { return IndexAt(point) != m_Globe[point]; }

    // The globe's own colours where the markers stand, as the page opened.
    std::map<std::pair<int, int>, int> m_Globe;
};

TEST_F(GlobeProgram, AChosenPeriodsMarkersBlinkBeforeTheyStay)
{
    ASSERT_FALSE(MarkerShown(kJurassicSite)) << "nothing is chosen as the globe opens";
    Press(kJurassic);
    // Half-way through each 500 ms step: hidden, shown, hidden, shown, hidden, shown, and shown
    // after the blink.
    const std::vector<bool> steps { false, true, false, true, false, true, true };
    ASSERT_TRUE(m_Program.Run(250)) << m_Program.Error();
    for (std::size_t step = 0; step < steps.size(); ++step) {
        EXPECT_EQ(MarkerShown(kJurassicSite), steps[step]) << "step " << step;
        EXPECT_EQ(MarkerShown(kSharedSite), steps[step]) << "step " << step << ": the site of both periods";
        ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    }
    EXPECT_FALSE(MarkerShown(kTriassicSite));

    // Triassic joins: the site of both periods stays through the Triassic blink.
    Press(kTriassic);
    for (int step = 0; step < 7; ++step) {
        EXPECT_TRUE(MarkerShown(kSharedSite)) << "step " << step;
        ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    }
    EXPECT_TRUE(MarkerShown(kTriassicSite));

    // A marker opens the pop-up of the two periods shown.
    const int globe = IndexAt(kPopupPoint);
    ClickAt(kJurassicSite);
    EXPECT_NE(IndexAt(kPopupPoint), globe) << "the pop-up lies over the globe";
}

TEST_F(GlobeProgram, TendaguruIsShownAloneAndItsLinkFollowed)
{
    const int sky = IndexAt({ 5, 5 });
    ClickAt(kTendaguru);
    ClickAt(kNoteClose);
    EXPECT_TRUE(MarkerShown(kJurassicSite)) << "Tendaguru's marker";
    EXPECT_FALSE(MarkerShown(kTriassicSite));
    EXPECT_FALSE(MarkerShown(kSharedSite));
    ClickAt(kFollowLink);
    EXPECT_NE(IndexAt({ 5, 5 }), sky) << "Tendaguru's page took the globe's place";
}

using GlobeProgramGolden = GlobeProgram;

TEST_F(GlobeProgramGolden, TheMarkersOfTwoPeriods)
{
    Press(kTriassic);
    ASSERT_TRUE(m_Program.Run(3500)) << m_Program.Error();
    Press(kJurassic);
    ASSERT_TRUE(m_Program.Run(3500)) << m_Program.Error();
    zq::test::TempDirectory scratch;
    const std::string path = scratch.Path() + "/globe.png";
    ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-globe.png"), "");
}

}
