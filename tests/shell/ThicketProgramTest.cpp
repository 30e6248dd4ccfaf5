// The sample's thicket in the real program: its two butterflies, animating bitmaps of one interval,
// step together through their strip on the virtual clock, and the bud's micon cycles through its
// three frames.
#include "tests/support/SampleStartPage.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

// The thicket is the sample's ninth start page.
const std::vector<std::string> kThicket { zqtest::SampleStartArgument(13) };
// Page points. Each butterfly frame has a marker of its own colour in its top-left corner; the bud's petals
// change colour as it opens.
constexpr int kFirstMarkerX = 120 + 1, kSecondMarkerX = 320 + 1, kMarkerY = 120 + 1;
constexpr int kBudX = 200 + 15, kBudY = 300 + 12;

class ThicketProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    static int IndexAt(ProgramDriver& program, int x, int y)
    {
        const std::optional<zq::driver::DriverPixel> pixel = program.Pixel(x, y);
        EXPECT_TRUE(pixel) << program.Error();
        return pixel ? pixel->index : -1;
    }
};

TEST_F(ThicketProgram, TheButterfliesStepTogetherAndTheBudCycles)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start(kThicket)) << program.Error();
    ASSERT_TRUE(program.MoveMouse(630, 10)) << program.Error();
    // Halfway between two steps, so that each look falls inside one frame.
    ASSERT_TRUE(program.Run(50)) << program.Error();
    std::vector<int> first;
    std::vector<int> second;
    for (int look = 0; look < 8; ++look) {
        first.push_back(IndexAt(program, kFirstMarkerX, kMarkerY));
        second.push_back(IndexAt(program, kSecondMarkerX, kMarkerY));
        ASSERT_TRUE(program.Run(100)) << program.Error();
    }
    EXPECT_EQ(first, second) << "both show the same frame at every look";
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), 4u) << "the strip's four frames";
    for (std::size_t look = 1; look < first.size(); ++look)
        EXPECT_NE(first[look], first[look - 1]) << "a step every 100 ms, at look " << look;
    EXPECT_EQ(first[0], first[4]) << "round again after the fourth frame";

    // The bud shows its next frame every half second, back to the first after the third.
    ASSERT_TRUE(program.Run(200)) << program.Error();
    std::vector<int> bud;
    for (int look = 0; look < 4; ++look) {
        bud.push_back(IndexAt(program, kBudX, kBudY));
        ASSERT_TRUE(program.Run(500)) << program.Error();
    }
    EXPECT_EQ(std::set<int>(bud.begin(), bud.begin() + 3).size(), 3u) << "three frames";
    EXPECT_EQ(bud[0], bud[3]) << "round again after the third";
}

}
