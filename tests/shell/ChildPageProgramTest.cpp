// A child page in the real program, in a variant of the sample: the trail opens it over itself, or
// its link takes the user to the forest with the child page over it. Either way the child page
// opens once, as it is first shown: its panel's Command counts the opens on its counter and writes
// the count to nature.ini, and no frame shows its counter as it is before the open.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/SampleVariant.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace child_page_program_tests {

namespace {

constexpr int kTrailPage = 5;
// A point of the trail's first panel, and of the forest's, with nothing of another colour left of
// it or above it: the page's top-left corner.
constexpr std::pair<int, int> kProbe { 600, 20 };
// The child page shows at the page's corner: a point of its panel clear of its counter, and the
// counter's rectangle.
constexpr std::pair<int, int> kOnChild { 150, 100 };
constexpr int kCounter[] = { 20, 20, 68, 36 };

// The child page, its counter and the Command its panel runs as it opens, added to the sample
// after the trail's action.
constexpr const char* kChildPage = "template 99 CHILD_PAGE\n"
                                   "panel Display 1 0 0 200 120 #5B4A7A\n"
                                   "page 99 sprig 99\n"
                                   "digits 99 1 5 20 20 12 16 0\n"
                                   "variable 99 number opens\n"
                                   "command 99 1 on_open\n"
                                   "    set opens = opens + 1\n"
                                   "    set #5.Value = opens\n"
                                   "    do writenumber(\"Sprig\", \"Opens\", opens, \"nature.ini\")\n"
                                   "end";

struct ChildPageCase {
    const char* name;
    // What the trail does three seconds after it opens, in place of its link to the forest.
    const char* trailAction;

    friend void PrintTo(const ChildPageCase& test, std::ostream* out) { *out << test.name; }
};

const ChildPageCase kCases[] = {
    { "OpenedOverTheTrail", "action 5 2 on_open OPENPAGE 99" },
    { "LinkedOverTheForest", "action 5 2 on_open Link 3 99" },
};

class ChildPageProgram : public zqtest::SamplePageProgram, public testing::WithParamInterface<ChildPageCase> { };

TEST_P(ChildPageProgram, OpensOnceAsItIsFirstShown)
{
    const ChildPageCase& test = GetParam();
    const std::string sample = zqtest::SampleTitleText();
    m_Variant = zqtest::WithLineReplaced(sample, "action 5 2 on_open Link 3", std::string(test.trailAction) + "\n" + kChildPage);
    ASSERT_NE(*m_Variant, sample) << "the trail's link is where the variant expects it";
    ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(kTrailPage), true, kProbe));
    const int trail = IndexAt(kOnChild);

    ASSERT_TRUE(m_Program.KeepFrames(400)) << m_Program.Error();
    ASSERT_TRUE(m_Program.Run(4000)) << m_Program.Error();
    const auto screen = m_Program.Screen();
    ASSERT_TRUE(screen) << m_Program.Error();
    const int child = screen->At(m_Left + kOnChild.first, m_Top + kOnChild.second);
    ASSERT_NE(child, trail) << "the child page shows";
    EXPECT_NE(m_Program.Read("nature.ini").find("[Sprig]\r\nOpens=1\r\n"), std::string::npos)
        << "its panel's Command ran once: " << m_Program.Read("nature.ini");

    // The counter as the open left it, and in every frame that shows the child page's panel.
    const auto counterOf = [&](const zq::driver::IndexedImage& image) {
        std::vector<std::uint8_t> area;
        for (int y = m_Top + kCounter[1]; y < m_Top + kCounter[3]; ++y)
            for (int x = m_Left + kCounter[0]; x < m_Left + kCounter[2]; ++x)
                area.push_back(image.At(x, y));
        return area;
    };
    const std::vector<std::uint8_t> opened = counterOf(*screen);
    int shown = 0;
    const std::string wrong = KeptFramesShowingWrongly(
        [&](const zq::driver::IndexedImage& frame) { return frame.At(m_Left + kOnChild.first, m_Top + kOnChild.second) == child; },
        [&](const zq::driver::IndexedImage& frame) { return counterOf(frame) != opened; }, shown);
    EXPECT_GT(shown, 0) << "a frame shows the child page";
    EXPECT_EQ(wrong, "") << "frames that show the child page's counter before its open";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

INSTANTIATE_TEST_SUITE_P(Ways, ChildPageProgram, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<ChildPageCase>& info) { return std::string(info.param.name); });

}

}
