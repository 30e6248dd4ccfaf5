// The sample's panorama in the real program: its arrows scroll the looping panel by a quarter view
// through SCROLLSPRITEPANEL, on across the seam where the landscape's end meets its start and back
// round it, and the view across the seam, with the bird perched on it, is a golden screenshot.
#include "tests/support/Golden.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace {

using zq::driver::IndexedImage;
using zq::driver::ProgramDriver;

constexpr int kPanorama = 35;
// Points of the page: the arrows on the strip below the panorama, and a row of the panorama that
// crosses its two posts (the red one at the content's columns 8 to 23, the blue one at 1256 to
// 1271 of its 1280).
const std::pair<int, int> kBack { 64, 440 };
const std::pair<int, int> kOn { 576, 440 };
constexpr int kPostRow = 200;

class PanoramaProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        const std::string start = zqtest::SampleStartArgument(kPanorama);
        ASSERT_NE(start, "/start=0") << "the panorama is not among the sample's start pages";
        ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
        // The panorama's sprites always have idle work, so the program never waits: runs are timed.
        m_Program.FirstRunFor(3000);
        ASSERT_TRUE(m_Program.Start({ start })) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(630, 5)) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    }

    // Clicks the times, far enough apart that no two presses make a double click.
    void Click(std::pair<int, int> point, int times = 1)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        for (int i = 0; i < times; ++i) {
            ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.Run(60)) << m_Program.Error();
            ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(700)) << m_Program.Error();
        }
    }

    int IndexAt(int x, int y)
    {
        const auto pixel = m_Program.Pixel(m_Left + x, m_Top + y);
        EXPECT_TRUE(pixel) << m_Program.Error();
        return pixel ? pixel->index : -1;
    }

    ProgramDriver m_Program;
    zq::test::TempDirectory m_Scratch;
    // Where the page's content starts in the driver's page coordinates.
    int m_Left { 0 };
    int m_Top { 0 };
};

TEST_F(PanoramaProgram, TheArrowsScrollThePanoramaRoundItsSeam)
{
    const int red = IndexAt(16, kPostRow);
    EXPECT_NE(red, IndexAt(40, kPostRow)) << "the red post stands out of the landscape";
    Click(kOn, 4);
    // At 640 the view shows the content's second half: the blue post at 616.
    const int blue = IndexAt(624, kPostRow);
    EXPECT_NE(blue, IndexAt(600, kPostRow));
    EXPECT_NE(blue, red);
    Click(kOn, 2);
    // At 960 the seam lies at the view's column 320, the blue post before it, the red after it.
    EXPECT_EQ(IndexAt(304, kPostRow), blue);
    EXPECT_EQ(IndexAt(336, kPostRow), red);
    Click(kOn, 2);
    // At the content's width the view shows its start again.
    EXPECT_EQ(IndexAt(16, kPostRow), red);
    // One more passes the width and wraps to 160.
    Click(kOn);
    Click(kBack, 2);
    // Back from 160 past the start: 0, then 1120, where the red post is at the view's column 168.
    EXPECT_EQ(IndexAt(176, kPostRow), red);
    EXPECT_EQ(IndexAt(144, kPostRow), blue);
}

using PanoramaProgramGolden = PanoramaProgram;

TEST_F(PanoramaProgramGolden, TheViewAcrossTheSeam)
{
    Click(kOn, 6);
    const std::string path = m_Scratch.Path() + "/panorama.png";
    ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-panorama-seam.png"), "");
}

}
