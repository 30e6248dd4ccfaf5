// The sample's glade in the real program: its sprites move on the virtual clock over the backdrop,
// which stays behind them, a beetle dragged and let go goes on at the drag's speed, the scene
// after a fixed time is a golden screenshot (transparent sprites over the backdrop), and driven
// runs of the sample's sprite pages stop where the program waits between steps.
#include "tests/support/Golden.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zq::driver::ProgramDriver;

// The glade is the sample's fifth start page.
const std::vector<std::string> kGlade { "/start=7" };
// The draggable beetle's anchor and a point of its shell, in page coordinates.
constexpr int kBeetleX = 150;
constexpr int kBeetleY = 430;
constexpr int kShellX = kBeetleX + 4;
constexpr int kShellY = kBeetleY + 7;

class SpriteProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    static void StartOnGlade(ProgramDriver& program)
    {
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        // The first run ends at a fixed time, so every test sees the glade at the same moment.
        program.FirstRunFor(3000);
        ASSERT_TRUE(program.Start(kGlade)) << program.Error();
        ASSERT_TRUE(program.MoveMouse(630, 10)) << program.Error();
        ASSERT_TRUE(program.Run(2000)) << program.Error();
    }

    // The leftmost column of the row showing the index, from x on; -1 when none does.
    static int FindIndex(const zq::driver::IndexedImage& screen, int y, int index, int from)
    {
        for (int x = from; x < screen.width; ++x)
            if (screen.At(x, y) == index)
                return x;
        return -1;
    }

    zq::test::TempDirectory m_Scratch;
};

TEST_F(SpriteProgram, TheGladeMovesOnTheClockOverItsBackdrop)
{
    ProgramDriver program;
    StartOnGlade(program);
    const std::optional<zq::driver::IndexedImage> before = program.Screen();
    ASSERT_TRUE(before) << program.Error();
    ASSERT_TRUE(program.Run(700)) << program.Error();
    const std::optional<zq::driver::IndexedImage> after = program.Screen();
    ASSERT_TRUE(after) << program.Error();
    int changed = 0;
    for (std::size_t i = 0; i < before->pixels.size(); ++i)
        changed += before->pixels[i] != after->pixels[i] ? 1 : 0;
    EXPECT_GT(changed, 100) << "the sprites moved";
    EXPECT_LT(changed, 640 * 480 / 10) << "only the sprites' rectangles were repainted";
    // The backdrop's corners, away from every sprite, are the picture's.
    EXPECT_EQ(before->At(45, 105), after->At(45, 105));
    EXPECT_EQ(before->At(595, 395), after->At(595, 395));
}

TEST_F(SpriteProgram, ABeetleLetGoKeepsTheDragsSpeed)
{
    ProgramDriver program;
    StartOnGlade(program);
    const std::optional<zq::driver::DriverPixel> shell = program.Pixel(kShellX, kShellY);
    ASSERT_TRUE(shell) << program.Error();
    ASSERT_TRUE(program.MouseDown(kShellX, kShellY)) << program.Error();
    ASSERT_TRUE(program.Run(50)) << program.Error();
    for (int step = 1; step <= 10; ++step) {
        ASSERT_TRUE(program.MoveMouse(kShellX + 10 * step, kShellY)) << program.Error();
        ASSERT_TRUE(program.Run(20)) << program.Error();
    }
    ASSERT_TRUE(program.MouseUp(kShellX + 100, kShellY)) << program.Error();
    ASSERT_TRUE(program.Run(25)) << program.Error();
    const std::optional<zq::driver::IndexedImage> released = program.Screen();
    ASSERT_TRUE(released) << program.Error();
    const int atRelease = FindIndex(*released, kShellY, shell->index, kShellX + 50);
    ASSERT_GE(atRelease, kShellX + 80) << "the beetle followed the mouse";
    // Thrown at 100 pixels a second, it is further on a second later.
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    const std::optional<zq::driver::IndexedImage> later = program.Screen();
    ASSERT_TRUE(later) << program.Error();
    const int thrown = FindIndex(*later, kShellY, shell->index, atRelease + 1);
    EXPECT_GE(thrown, atRelease + 60);
}

// A page with sprites always has idle work, yet between the sprites' steps the program waits for
// the next one: a driven run stops there, so the program reports ready at its first wait, stops
// again at once when told to run until it waits, and a timed run moves the clock its time on.
TEST_F(SpriteProgram, DrivenRunsOfTheSpritePagesStopWhereTheProgramWaits)
{
    for (const char* start : { "/start=7", "/start=16", "/start=20", "/start=34" }) {
        ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << start << ": " << program.Error();
        ASSERT_TRUE(program.Start({ start })) << start << ": " << program.Error();
        ASSERT_TRUE(program.RunUntilIdle()) << start << ": " << program.Error();
        const std::uint32_t before = program.Clock();
        ASSERT_TRUE(program.Run(300)) << start << ": " << program.Error();
        EXPECT_GE(program.Clock() - before, 300u) << start;
        EXPECT_LT(program.Clock() - before, 400u) << start;
        ASSERT_TRUE(program.RunUntilIdle()) << start << ": " << program.Error();
    }
}

using SpriteSceneGolden = SpriteProgram;

TEST_F(SpriteSceneGolden, TheGladeAfterAFixedTime)
{
    ProgramDriver program;
    StartOnGlade(program);
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    const std::string path = m_Scratch.Path() + "/glade.png";
    ASSERT_TRUE(program.WritePng(path)) << program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-glade.png"), "");
}

}
