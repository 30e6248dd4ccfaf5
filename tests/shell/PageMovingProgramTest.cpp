// Moving between the sample's pages in the real program, driven from outside: the trail's link
// takes the user to the forest once its delay is over, and the close box goes through the farewell
// page, whose Quit closes the program; from the hollow the user goes to the stream by a hotspot,
// comes back with Back to the page the history recorded, and quits with a button.
#include "platform/win32/User.h"
#include "tests/support/SamplePageProgram.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace page_moving_program_tests {

namespace {

using zq::driver::ProgramDriver;

// A point inside the second panel of the trail and the farewell, and the third of the forest.
constexpr int kPanelX = 400;
constexpr int kPanelY = 200;
// The middle of the frame window's close box, at the caption's right end above the page.
constexpr int kCloseBoxX = 630;
constexpr int kCloseBoxY = -10;

// The panel's index where the trail showed and where the forest shows.
struct TrailAndForest {
    int trail = -1;
    int forest = -1;
};

// Starts the program on the trail and runs it until the trail's link has changed the page to the
// forest, three seconds after the trail opened.
void StartOnTheTrailAndGoToTheForest(ProgramDriver& program, TrailAndForest& shown)
{
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start({ "/start=5" })) << program.Error();
    ASSERT_TRUE(program.Run(1500)) << program.Error();
    const auto trail = program.Pixel(kPanelX, kPanelY);
    ASSERT_TRUE(trail) << program.Error();
    ASSERT_TRUE(program.Run(3000)) << program.Error();
    const auto forest = program.Pixel(kPanelX, kPanelY);
    ASSERT_TRUE(forest) << program.Error();
    shown = TrailAndForest { trail->index, forest->index };
}

TEST(PageMovingProgram, TheTrailLinksToTheForestAndTheCloseBoxQuitsThroughTheFarewell)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    ProgramDriver program;
    TrailAndForest shown;
    ASSERT_NO_FATAL_FAILURE(StartOnTheTrailAndGoToTheForest(program, shown));
    EXPECT_NE(shown.forest, shown.trail) << "the forest's panel shows in another colour";

    // The caption's close box, pressed and released over it, shows the farewell, which closes
    // the program two seconds later.
    ASSERT_TRUE(program.Click(kCloseBoxX, kCloseBoxY)) << program.Error();
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    const auto farewell = program.Pixel(kPanelX, kPanelY);
    ASSERT_TRUE(farewell) << program.Error();
    EXPECT_EQ(farewell->index, shown.trail) << "the farewell shares the trail's template";
    EXPECT_EQ(program.WaitForExit(10000), 0) << program.Error();
}

// A double click on the frame's system-menu box goes through the farewell too: the first press
// opens the system menu, and a second press on the box within the double-click time closes the
// program, whether it comes while the menu shows or with the first. A second press after that
// time only closes the menu.
TEST(PageMovingProgram, ADoubleClickOnTheSystemMenuBoxQuitsThroughTheFarewell)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    constexpr int kSystemMenuX = 8;
    constexpr int kSystemMenuY = -10;
    struct Case {
        const char* name;
        // Clock time between the clicks while the menu shows; below 0 for a double click made
        // before the program looks.
        int gap;
        bool quits;
    };
    const Case cases[] = {
        { "a double click", -1, true },
        { "a second click while the menu shows", 0, true },
        { "a second click after the double-click time", 600, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDriver program;
        TrailAndForest pages;
        ASSERT_NO_FATAL_FAILURE(StartOnTheTrailAndGoToTheForest(program, pages));
        ASSERT_NE(pages.forest, pages.trail);

        if (c.gap < 0) {
            ASSERT_TRUE(program.DoubleClick(kSystemMenuX, kSystemMenuY)) << program.Error();
        } else {
            ASSERT_TRUE(program.Click(kSystemMenuX, kSystemMenuY) && program.RunUntilIdle()) << program.Error();
            if (c.gap > 0) {
                ASSERT_TRUE(program.Run(static_cast<std::uint32_t>(c.gap))) << program.Error();
            }
            ASSERT_TRUE(program.Click(kSystemMenuX, kSystemMenuY)) << program.Error();
        }
        ASSERT_TRUE(program.Run(1000)) << program.Error();
        const auto shown = program.Pixel(kPanelX, kPanelY);
        ASSERT_TRUE(shown) << program.Error();
        if (!c.quits) {
            EXPECT_EQ(shown->index, pages.forest) << "the forest stays";
            EXPECT_TRUE(program.Run(3000)) << "the program runs on";
            continue;
        }
        EXPECT_EQ(shown->index, pages.trail) << "the farewell shows";
        EXPECT_EQ(program.WaitForExit(10000), 0) << program.Error();
    }
}

// Points of the hollow's panel, relative to its top-left corner: the leaf (the way to the stream),
// the moon (Quit), a point on no object; on the stream, its Back button.
const std::pair<int, int> kLeaf { 440, 228 };
const std::pair<int, int> kQuit { 584, 416 };
const std::pair<int, int> kAway { 300, 400 };
const std::pair<int, int> kBack { 64, 416 };

class HollowProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn("/start=8", false); }
};

TEST_F(HollowProgram, AHotspotChangesThePageBackReturnsAndQuitCloses)
{
    const int hollow = IndexAt(kAway);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    const int stream = IndexAt(kAway);
    EXPECT_NE(stream, hollow) << "the page changed to the stream";

    // The history recorded the hollow when the page changed.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBack));
    EXPECT_EQ(IndexAt(kAway), hollow) << "Back returned to the hollow";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    EXPECT_EQ(IndexAt(kAway), stream) << "and the leaf still leads on";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBack));
    EXPECT_EQ(IndexAt(kAway), hollow);

    const int x = m_Left + kQuit.first, y = m_Top + kQuit.second;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle() && m_Program.MouseUp(x, y)) << m_Program.Error();
    EXPECT_EQ(m_Program.WaitForExit(10000), 0) << m_Program.Error();
}

}

}
