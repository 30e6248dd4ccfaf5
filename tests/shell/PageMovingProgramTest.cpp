// Moving between the sample's pages in the real program, driven from outside: the trail's link
// takes the user to the forest once its delay is over, and the close box goes through the farewell
// page, whose Quit closes the program.
#include "platform/win32/User.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

namespace {

using zq::driver::ProgramDriver;

// A point inside the second panel of the trail and the farewell, and the third of the forest.
constexpr int kPanelX = 400;
constexpr int kPanelY = 200;

TEST(PageMovingProgram, TheTrailLinksToTheForestAndTheCloseBoxQuitsThroughTheFarewell)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start({ "/start=5" })) << program.Error();
    ASSERT_TRUE(program.Run(1500)) << program.Error();
    const auto trail = program.Pixel(kPanelX, kPanelY);
    ASSERT_TRUE(trail) << program.Error();

    // Three seconds after the trail opened, its link has changed the page to the forest.
    ASSERT_TRUE(program.Run(3000)) << program.Error();
    const auto forest = program.Pixel(kPanelX, kPanelY);
    ASSERT_TRUE(forest) << program.Error();
    EXPECT_NE(forest->index, trail->index) << "the forest's panel shows in another colour";

    // The close box shows the farewell, which closes the program two seconds later.
    ASSERT_TRUE(program.PostToFrame(WM_SYSCOMMAND, SC_CLOSE)) << program.Error();
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    const auto farewell = program.Pixel(kPanelX, kPanelY);
    ASSERT_TRUE(farewell) << program.Error();
    EXPECT_EQ(farewell->index, trail->index) << "the farewell shares the trail's template";
    EXPECT_EQ(program.WaitForExit(10000), 0) << program.Error();
}

}
