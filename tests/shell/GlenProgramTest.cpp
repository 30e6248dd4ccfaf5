// The sample's glen in the real program, driven from outside: the window of leaves that opens over
// it shows the glen through its clear middle, a click there goes through to the glen and closes
// the window as a click off it does, a click on the leaves keeps it, and a click on the glen's acorn
// while the window is open only closes the window. A window of leaves whose picture will not open
// is asked for once, when it opens.
#include "platform/win32/Types.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace glen_program_tests {

namespace {

constexpr int kGlenPage = 27;

// Points of the glen's panel, relative to its top-left corner: on the window of leaves, which
// opens at that corner, a point of the leaves and one of the clear middle; a point of the acorn's
// face beside its symbol, whose colour tells its two pictures apart, and of the arrow.
const std::pair<int, int> kLeaves { 10, 10 };
const std::pair<int, int> kMiddle { 120, 90 };
const std::pair<int, int> kAcorn { 406, 66 };
const std::pair<int, int> kArrow { 406, 206 };

class GlenProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kGlenPage), true); }

    std::vector<std::uint8_t> Counter() { return Area(400, 120, 448, 136); }
};

TEST_F(GlenProgram, TheWindowOfLeavesShowsTheGlenThroughItsMiddleAndLetsAClickThrough)
{
    const int leaves = IndexAt(kLeaves);
    EXPECT_NE(leaves, m_PanelIndex) << "the window of leaves opened over the glen";
    EXPECT_EQ(IndexAt(kMiddle), m_PanelIndex) << "the glen shows through the clear middle";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaves));
    EXPECT_EQ(IndexAt(kLeaves), leaves) << "a click on the leaves keeps the window";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMiddle));
    EXPECT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the click through the middle reached the glen, which closed the window";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(IndexAt(kLeaves), leaves) << "the arrow opened it again";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(GlenProgram, AClickOnTheAcornWhileTheWindowIsOpenOnlyClosesTheWindow)
{
    const int raised = IndexAt(kAcorn);
    const std::vector<std::uint8_t> before = Counter();
    const int x = m_Left + kAcorn.first, y = m_Top + kAcorn.second;

    // The window of leaves lies over the whole glen: the press is its own, on no object, and the
    // release, outside its picture, goes through to the glen, where it closes the window.
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    EXPECT_EQ(IndexAt(kAcorn), raised) << "the acorn is not pressed";
    ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    EXPECT_EQ(Counter(), before) << "the acorn did not count";
    EXPECT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the window closed";

    // With the window closed the acorn takes its press and counts.
    ASSERT_TRUE(m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    EXPECT_NE(IndexAt(kAcorn), raised) << "the acorn is pressed";
    ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    EXPECT_NE(Counter(), before) << "the acorn counted";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// A folder lies where the leaves' picture should: the window opens once the user goes on past the
// open's message, and the clicks on it, each of which looks at its picture to tell whether it falls
// through, ask for the picture no more.
TEST_F(GlenProgram, APictureThatWillNotOpenIsAskedForOnceAsTheWindowOpens)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMiddle));
    ASSERT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the window closed";
    std::filesystem::remove(m_Program.Host("nature/leafwindow/leafframe.dib"));
    std::filesystem::create_directory(m_Program.Host("nature/leafwindow/leafframe.dib"));

    ASSERT_TRUE(m_Program.AnswerBoxes({ IDIGNORE })) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_EQ(boxes->front().text.rfind("[1018]: Error opening file C:\\nature\\leafwindow\\leafframe.dib.", 0), 0u) << boxes->front().text;

    for (int click = 0; click < 2; ++click)
        ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaves));
    boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    EXPECT_TRUE(boxes->empty()) << boxes->front().text;
    EXPECT_EQ(m_Program.StandardError(), "");
}

}

}
