// The real program driven from outside: it starts to its frame window without loading SDL, takes
// input through the headless back end, shows its screen, ends with code 0 when its frame window is closed, keeps a
// second copy out while it runs, and a copy that crashes or hangs fails the call with its
// standard error instead of hanging the test.
#include "platform/win32/User.h"
#include "tests/support/ProcessMaps.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using zq::driver::DriverWindow;
using zq::driver::ProgramDriver;

class ProgramDriving : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // Starts the program on the sample title and lets it run past its start-up.
    static void StartOnSample(ProgramDriver& program)
    {
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        ASSERT_TRUE(program.Start()) << program.Error();
        ASSERT_TRUE(program.Run(5000)) << program.Error();
    }

    // The frame window of a started program.
    static DriverWindow Frame(ProgramDriver& program)
    {
        const std::optional<DriverWindow> frame = program.FindTopLevel("ZQTorvo");
        EXPECT_TRUE(frame.has_value()) << program.Error();
        return frame.value_or(DriverWindow {});
    }
};

TEST_F(ProgramDriving, StartsToAVisibleFrameWindowWithTheKeyboardFocus)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    const DriverWindow frame = Frame(program);
    EXPECT_TRUE(frame.visible);
    EXPECT_EQ(frame.caption, "3D Vexaworld");
    // The engine sizes the frame to the sample's page size less 2 and 22 with the window's frame
    // and caption around it: the page's 640 x 480 pixels with the 3-pixel frame on each side and
    // the 19-row caption, the whole screen, from the page's origin.
    EXPECT_EQ(frame.right - frame.left, 646);
    EXPECT_EQ(frame.bottom - frame.top, 505);
    EXPECT_EQ(frame.left, -zq::driver::PageLeft);
    EXPECT_EQ(frame.top, -zq::driver::PageTop);
    const auto focus = program.Focus();
    ASSERT_TRUE(focus) << program.Error();
    EXPECT_EQ(focus->first, frame.hwnd);
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_TRUE(boxes->empty());
}

// The SDL2 back end is a module the program loads from its own folder only when it chooses SDL2:
// a headless run with the module right beside it maps neither the module nor SDL.
TEST_F(ProgramDriving, AHeadlessRunMapsNoSdlEvenWithTheModuleBesideIt)
{
#ifdef ZQ_SDL_MODULE
    ProgramDriver program;
    std::filesystem::copy_file(ZQ_SDL_MODULE, program.Host("libzq_sdl.so"));
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_GT(program.ProcessId(), 0);
    const std::string all = zqtest::ProcessMaps(program.ProcessId());
    EXPECT_NE(all.find("/torvo"), std::string::npos) << "the maps were read";
    EXPECT_EQ(all.find("libSDL2"), std::string::npos);
    EXPECT_EQ(all.find("libzq_sdl.so"), std::string::npos);
#else
    GTEST_SKIP() << "the build has no SDL2 back end";
#endif
}

// FFmpeg's libraries come with the video module, which the program loads from its own folder the
// first time it opens a video: a run to its first page, which plays none, maps neither.
TEST_F(ProgramDriving, ARunThatPlaysNoVideoMapsNoFfmpeg)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.Run(4000)) << program.Error();
    ASSERT_TRUE(std::filesystem::exists(program.Host("libzq_video.so"))) << "the module lies beside the program";
    ASSERT_GT(program.ProcessId(), 0);
    const std::string all = zqtest::ProcessMaps(program.ProcessId());
    EXPECT_NE(all.find("/torvo"), std::string::npos) << "the maps were read";
    EXPECT_EQ(all.find("libzq_video.so"), std::string::npos);
    EXPECT_EQ(all.find("libavformat"), std::string::npos);
    EXPECT_EQ(all.find("libavcodec"), std::string::npos);
}

// The first page sets its text in a face of the font cache's own table, so a run to it never loads
// fontconfig: neither its library nor any of the font caches it maps is mapped.
TEST_F(ProgramDriving, ARunToTheFirstPageLoadsNoFontconfig)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_GT(program.ProcessId(), 0);
    const std::string all = zqtest::ProcessMaps(program.ProcessId());
    EXPECT_NE(all.find("/truetype/liberation2/LiberationSans-"), std::string::npos) << "the page's text is set in a face of the table";
    EXPECT_EQ(all.find("libfontconfig"), std::string::npos) << all;
    EXPECT_EQ(all.find("fontconfig/"), std::string::npos) << all;
}

TEST_F(ProgramDriving, ClosingTheFrameWindowEndsTheProgramWithCodeZero)
{
    struct Case {
        const char* name;
        unsigned message;
        std::uintptr_t wParam;
    };
    const Case cases[] = {
        { "WM_CLOSE", WM_CLOSE, 0 },
        { "the close command", WM_SYSCOMMAND, SC_CLOSE },
    };
    for (const Case& c : cases) {
        ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << c.name << ": " << program.Error();
        ASSERT_TRUE(program.Start()) << c.name << ": " << program.Error();
        ASSERT_TRUE(program.PostToFrame(c.message, c.wParam)) << c.name << ": " << program.Error();
        EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << c.name << ": " << program.Error();
    }
}

// Key and button states change as the program's loop takes their messages from the queue, so a
// changed state shows that the injected input went through the back end, the routing and the
// program's own loop.
TEST_F(ProgramDriving, InjectedInputReachesTheProgramsLoopWhenItRuns)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    const auto isDown = [&](int key) {
        const std::optional<int> state = program.KeyState(key);
        EXPECT_TRUE(state.has_value()) << program.Error();
        return (state.value_or(0) & 0x8000) != 0;
    };

    ASSERT_TRUE(program.KeyDown(VK_SHIFT)) << program.Error();
    EXPECT_FALSE(isDown(VK_SHIFT)) << "input waits until the program runs";
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_TRUE(isDown(VK_SHIFT));
    ASSERT_TRUE(program.KeyUp(VK_SHIFT)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_FALSE(isDown(VK_SHIFT));

    ASSERT_TRUE(program.MouseDown(320, 240)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_TRUE(isDown(VK_LBUTTON));
    ASSERT_TRUE(program.MouseUp(320, 240)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_FALSE(isDown(VK_LBUTTON));
}

TEST_F(ProgramDriving, RunsForClockTimeAndShowsItsScreen)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    const std::uint32_t started = program.Clock();
    ASSERT_TRUE(program.Run(2500)) << program.Error();
    EXPECT_GE(program.Clock() - started, 2500u);

    const auto pixel = program.Pixel(320, 240);
    ASSERT_TRUE(pixel) << program.Error();
    const auto screen = program.Screen();
    ASSERT_TRUE(screen) << program.Error();
    ASSERT_EQ(screen->width, 640);
    ASSERT_EQ(screen->height, 480);
    EXPECT_EQ(screen->At(320, 240), pixel->index) << "the PNG holds the screen's indices";
    const auto& colour = screen->palette.at(static_cast<std::size_t>(pixel->index));
    EXPECT_EQ((std::array<int, 3> { colour[0], colour[1], colour[2] }), (std::array<int, 3> { pixel->red, pixel->green, pixel->blue }));

    EXPECT_FALSE(program.Pixel(646 - zq::driver::PageLeft, 0)) << "a point off the screen is refused";
    EXPECT_NE(program.Error().find("pixel needs X Y on the screen"), std::string::npos) << program.Error();
}

TEST_F(ProgramDriving, SecondCopyEndsAtOnceWhileTheFirstRuns)
{
    ProgramDriver first;
    ASSERT_TRUE(first.InstallSample()) << first.Error();
    ASSERT_TRUE(first.Start()) << first.Error();
    ProgramDriver second(ProgramDriver::SameFolderAs { first });
    EXPECT_FALSE(second.Start());
    EXPECT_TRUE(second.Exited()) << second.Error();
    EXPECT_EQ(second.ExitCode(), 0) << second.Error();
    // It cannot reach the first copy's window, so it says which process runs and where the lock is.
    const std::string lock = std::filesystem::path(first.Folder()).parent_path().string() + "/locks/torvo-locks/LDNSRVWCDC.lock";
    EXPECT_NE(second.StandardError().find("another copy of the program is running (pid " + std::to_string(first.ProcessId())
                  + "); its lock is " + lock + "\n"),
        std::string::npos)
        << second.StandardError();
    EXPECT_TRUE(first.RunUntilIdle()) << "the first copy runs on: " << first.Error();
    ASSERT_TRUE(first.PostToFrame(WM_CLOSE)) << first.Error();
    EXPECT_EQ(first.WaitForExit(), std::optional<int>(0)) << first.Error();
}

// An end due while the splash animation plays stops the animation there, and the start picture's
// three-second pause is not cut short: a run told to end after a second ends some four seconds in,
// with code 0.
TEST_F(ProgramDriving, AnEndDueDuringTheSplashWaitsForTheStartPicturesPause)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    program.FirstRunFor(1);
    ASSERT_TRUE(program.Start({ "--quit-after=1000" })) << program.Error();
    ASSERT_TRUE(program.Run(3900)) << "still running at " << program.Clock() << " ms: " << program.Error();
    std::uint32_t last = program.Clock();
    while (!program.Exited() && last < 5000 && program.Run(1))
        last = program.Clock();
    EXPECT_TRUE(program.Exited()) << program.Error();
    EXPECT_EQ(program.ExitCode(), 0) << program.Error();
    EXPECT_GE(last, 4000u) << "the last moment it ran";
    EXPECT_LT(last, 4100u) << "the last moment it ran";
}

TEST_F(ProgramDriving, SampleTitleStartsAndItsScreenReadsBack)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(StartOnSample(program));
    const auto screen = program.Screen();
    ASSERT_TRUE(screen) << program.Error();
    EXPECT_EQ(screen->width, 640);
    EXPECT_EQ(screen->height, 480);
    ASSERT_TRUE(program.PostToFrame(WM_CLOSE)) << program.Error();
    EXPECT_EQ(program.WaitForExit(), std::optional<int>(0)) << program.Error();
}

TEST_F(ProgramDriving, SampleTitlesFirstPageIsNotBlank)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(StartOnSample(program));
    const auto screen = program.Screen();
    ASSERT_TRUE(screen) << program.Error();
    EXPECT_GE(screen->CountColours(), 3u) << "the meadow page shows its three panels";
}

// Stand-in programs that misbehave: the driver reports them with their standard error.
TEST_F(ProgramDriving, ProgramThatCrashesOrHangsFailsTheCallWithItsStandardError)
{
    struct Case {
        const char* name;
        const char* script;
        const char* inError;
    };
    const Case cases[] = {
        { "crash", "#!/bin/sh\necho 'about to crash' >&2\nkill -SEGV $$\n", "died with signal 11" },
        { "hang", "#!/bin/sh\necho 'about to hang' >&2\nexec sleep 60\n", "did not answer within" },
        { "exit", "#!/bin/sh\necho 'about to leave' >&2\nexit 3\n", "ended with code 3" },
    };
    for (const Case& c : cases) {
        const std::filesystem::path script = std::filesystem::temp_directory_path() / ("zq-driver-" + std::string(c.name) + ".sh");
        std::ofstream(script) << c.script;
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        ProgramDriver program(script.string());
        // Long enough for a loaded machine to start the shell and let it write its line.
        program.SetTimeout(std::chrono::milliseconds(2000));
        EXPECT_FALSE(program.Start()) << c.name;
        EXPECT_NE(program.Error().find(c.inError), std::string::npos) << c.name << ": " << program.Error();
        EXPECT_NE(program.Error().find("about to"), std::string::npos) << c.name << ": " << program.Error();
        std::filesystem::remove(script);
    }
}

}
