// The sample's thicket in the real program: its two butterflies, animating bitmaps of one interval,
// step together through their strip on the virtual clock, each frame told by its wings alone, and
// the bud's micon cycles through its three frames.
#include "tests/support/SampleStartPage.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

// The thicket is the sample's ninth start page.
const std::vector<std::string> kThicket { zqtest::SampleStartArgument(13) };
// Page points: the butterflies' frames (40 x 32 pixels of the strip) and a point of the bud, whose
// petals change colour as it opens.
constexpr int kFirstButterflyX = 120, kSecondButterflyX = 320, kButterflyY = 120;
constexpr int kFrameWidth = 40, kFrameHeight = 32;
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

    // The pixels of the butterfly's frame the screen shows, row by row.
    static std::vector<std::uint8_t> FrameAt(const zq::driver::IndexedImage& screen, int left)
    {
        std::vector<std::uint8_t> frame;
        for (int y = kButterflyY; y < kButterflyY + kFrameHeight; ++y)
            for (int x = left; x < left + kFrameWidth; ++x)
                frame.push_back(screen.At(x, y));
        return frame;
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
    std::vector<std::vector<std::uint8_t>> looks;
    for (int look = 0; look < 8; ++look) {
        const auto screen = program.Screen();
        ASSERT_TRUE(screen) << program.Error();
        const std::vector<std::uint8_t> first = FrameAt(*screen, kFirstButterflyX);
        EXPECT_EQ(FrameAt(*screen, kSecondButterflyX), first) << "both show the same frame at look " << look;
        // The frame is sky but for the butterfly: its corners all show the sky, the top-left one
        // too, which carries no mark of its own.
        const std::uint8_t sky = first[kFrameWidth - 1];
        EXPECT_EQ(first.front(), sky) << "look " << look;
        EXPECT_EQ(first[(kFrameHeight - 1) * kFrameWidth], sky) << "look " << look;
        EXPECT_EQ(first.back(), sky) << "look " << look;
        looks.push_back(first);
        ASSERT_TRUE(program.Run(100)) << program.Error();
    }
    // The frames are told apart as strings of their indices.
    std::set<std::string> distinct;
    for (const std::vector<std::uint8_t>& look : looks)
        distinct.emplace(look.begin(), look.end());
    EXPECT_EQ(distinct.size(), 4u) << "the strip's four frames, told by their wings";
    for (std::size_t look = 1; look < looks.size(); ++look)
        EXPECT_NE(looks[look], looks[look - 1]) << "a step every 100 ms, at look " << look;
    for (std::size_t look = 4; look < looks.size(); ++look)
        EXPECT_EQ(looks[look], looks[look - 4]) << "round again after the fourth frame, at look " << look;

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
