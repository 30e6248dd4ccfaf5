// The one start-up decision: which back end runs (the options, ZQ_BACKEND, the registry order), that
// a headless run never loads SDL, which clock and scripted end an unattended headless run gets, and how such a run winds down when
// nobody answers its questions.
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/User.h"
#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

namespace {

using zq::test::EnvironmentOverride;

class PlatformStart : public testing::Test {
protected:
    // No display is named, so the registry's first available back end is the headless one.
    EnvironmentOverride m_X11 { "DISPLAY", nullptr };
    EnvironmentOverride m_Wayland { "WAYLAND_DISPLAY", nullptr };
};

TEST_F(PlatformStart, ChoosesTheBackEndAndClockOnceAndReportsThem)
{
    struct Case {
        const char* name;
        const char* backend;
        const char* environment;
        bool unattended;
        std::optional<std::uint32_t> quitAfterMs;
        plat::ClockKind expectedClock;
        std::uint32_t expectedQuitAfterMs;
    };
    const Case cases[] = {
        { "the options name it over the environment", "headless", "nonesuch", false, std::nullopt, plat::ClockKind::Real, 0 },
        { "the environment names it", "", "headless", false, std::nullopt, plat::ClockKind::Real, 0 },
        { "an empty environment value names none", "", "", false, std::nullopt, plat::ClockKind::Real, 0 },
        { "no name: the first that starts", "", nullptr, false, std::nullopt, plat::ClockKind::Real, 0 },
        { "unattended headless ends by itself on the virtual clock", "", nullptr, true, std::nullopt, plat::ClockKind::Virtual, plat::DefaultHeadlessRunMs },
        { "unattended with an end given keeps its clock and end", "headless", nullptr, true, 500u, plat::ClockKind::Real, 500 },
        { "unattended told never to end", "headless", nullptr, true, 0u, plat::ClockKind::Real, 0 },
    };
    for (const Case& c : cases) {
        EnvironmentOverride environment("ZQ_BACKEND", c.environment);
        plat::Options options;
        options.backend = c.backend;
        options.unattendedEndsByItself = c.unattended;
        options.quitAfterMs = c.quitAfterMs;
        ASSERT_TRUE(plat::Initialise(options)) << c.name;
        EXPECT_EQ(plat::ChosenBackendName(), "headless") << c.name;
        EXPECT_EQ(plat::GetClockKind(), c.expectedClock) << c.name;
        EXPECT_EQ(plat::SettledOptions().clock, c.expectedClock) << c.name;
        EXPECT_EQ(plat::SettledOptions().quitAfterMs, c.expectedQuitAfterMs) << c.name;
    }
}

// The SDL2 back end lives in a module loaded only when it is chosen: a headless run, also one forced
// while a display is named, never maps SDL or the module.
TEST_F(PlatformStart, AHeadlessRunNeverMapsSdl)
{
    auto mapped = [](const std::string& text) {
        std::ifstream maps("/proc/self/maps");
        for (std::string line; std::getline(maps, line);)
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    };
    struct Case {
        const char* name;
        const char* display;
        const char* backend;
    };
    const Case cases[] = {
        { "no display: the first that starts", nullptr, "" },
        { "a display, headless named", ":zq-test", "headless" },
    };
    for (const Case& c : cases) {
        EnvironmentOverride display("DISPLAY", c.display);
        EnvironmentOverride environment("ZQ_BACKEND", nullptr);
        plat::Options options;
        options.backend = c.backend;
        ASSERT_TRUE(plat::Initialise(options)) << c.name;
        EXPECT_EQ(plat::ChosenBackendName(), "headless") << c.name;
        EXPECT_FALSE(mapped("/libSDL2")) << c.name;
        EXPECT_FALSE(mapped("/libzq_sdl.so")) << c.name;
    }
}

TEST_F(PlatformStart, AnUnattendedHeadlessRunQuitsAfterTheDefaultTime)
{
    EnvironmentOverride environment("ZQ_BACKEND", nullptr);
    plat::Options options;
    options.unattendedEndsByItself = true;
    ASSERT_TRUE(plat::Initialise(options));
    const std::uint32_t start = plat::ClockNow();
    MSG msg;
    EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(plat::ClockNow() - start, plat::DefaultHeadlessRunMs);
}

TEST_F(PlatformStart, AnUnknownBackEndFailsWithALogLine)
{
    for (const char* environment : { "nonesuch", static_cast<const char*>(nullptr) }) {
        EnvironmentOverride override("ZQ_BACKEND", environment);
        plat::Options options;
        options.backend = environment ? "" : "nonesuch";
        plat::CaptureLog(true);
        EXPECT_FALSE(plat::Initialise(options));
        const std::vector<std::string> log = plat::TakeCapturedLog();
        plat::CaptureLog(false);
        EXPECT_FALSE(plat::IsInitialised());
        ASSERT_FALSE(log.empty());
        EXPECT_NE(log.front().find("nonesuch"), std::string::npos) << log.front();
    }
}

// A run nobody answers meets a question that would come back for ever: Yes to "choose another?",
// the chooser cancelled, the same question again. The first dialog nobody answers ends such a run,
// and its boxes from then on take their way out; so it does in a driven run before its driver has
// first held it, when nobody on the channel can answer yet. A test's headless run, and a driven
// run once greeted, keep their default answers.
TEST_F(PlatformStart, AnUnansweredDialogEndsOnlyARunNobodyAnswers)
{
    enum class Driven { No, BeforeTheGreeting, AfterTheGreeting };
    struct Case {
        const char* name;
        bool unattended;
        std::optional<std::uint32_t> quitAfterMs;
        Driven driven;
        int secondAnswer;
        bool ends;
    };
    const Case cases[] = {
        { "a run nobody answers", true, std::nullopt, Driven::No, IDNO, true },
        { "a run nobody answers, told never to end", true, 0u, Driven::No, IDNO, true },
        { "a test's headless run", false, std::nullopt, Driven::No, IDYES, false },
        { "a driven run before its greeting", false, 0u, Driven::BeforeTheGreeting, IDNO, true },
        { "a driven run after its greeting", false, 0u, Driven::AfterTheGreeting, IDYES, false },
    };
    for (const Case& c : cases) {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        options.unattendedEndsByItself = c.unattended;
        options.quitAfterMs = c.quitAfterMs;
        // The test's end of the channel; the run's end goes with the back end.
        int channel[2] = { -1, -1 };
        if (c.driven != Driven::No) {
            ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, channel), 0) << c.name;
            options.driverDescriptor = channel[0];
        }
        ASSERT_TRUE(plat::Initialise(options)) << c.name;
        if (c.driven == Driven::AfterTheGreeting) {
            // The program waits for its timer: the driver greets the test, which lets it run on.
            const char run[] = "run 100\n";
            ASSERT_EQ(write(channel[1], run, sizeof run - 1), static_cast<ssize_t>(sizeof run - 1)) << c.name;
            ASSERT_NE(SetTimer(nullptr, 0, 10, nullptr), 0u) << c.name;
            MSG timer {};
            ASSERT_EQ(GetMessageA(&timer, nullptr, 0, 0), 1) << c.name;
            EXPECT_EQ(timer.message, static_cast<UINT>(WM_TIMER)) << c.name;
        }
        EXPECT_EQ(MessageBoxA(nullptr, "Choose another?", "Data", MB_YESNO), IDYES) << c.name << ": the default before";
        char file[260] = "";
        OPENFILENAMEA ofn {};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFile = file;
        ofn.nMaxFile = sizeof file;
        EXPECT_FALSE(GetOpenFileNameA(&ofn)) << c.name << ": nobody answers, so it is cancelled";
        EXPECT_EQ(plat::UnattendedRunHasEnded(), c.ends) << c.name;
        EXPECT_EQ(MessageBoxA(nullptr, "Choose another?", "Data", MB_YESNO), c.secondAnswer) << c.name;
        EXPECT_EQ(MessageBoxA(nullptr, "Save first?", "Data", MB_YESNOCANCEL), c.ends ? IDCANCEL : IDYES) << c.name;
        MSG msg {};
        EXPECT_EQ(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && msg.message == WM_QUIT, c.ends) << c.name << ": WM_QUIT waits";
        EXPECT_EQ(plat::UnattendedRunHasEnded(), c.ends) << c.name << ": and stays after it was taken";
        if (channel[1] >= 0) {
            // The run goes before the test's end closes, which would end a run that waits.
            plat::Shutdown();
            close(channel[1]);
        }
    }
}

TEST_F(PlatformStart, AnUnattendedRunWhoseTimeIsOverTakesTheWayOutOfItsBoxes)
{
    plat::Options options;
    options.backend = "headless";
    options.unattendedEndsByItself = true;
    ASSERT_TRUE(plat::Initialise(options));
    EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Run", MB_OKCANCEL), IDOK);
    MSG msg {};
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0);
    EXPECT_TRUE(plat::UnattendedRunHasEnded());
    EXPECT_EQ(MessageBoxA(nullptr, "Go on?", "Run", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "Disc not ready", "Run", MB_ABORTRETRYIGNORE), IDIGNORE);
}


// A program that lets WM_QUIT go by and asks for messages again must still end: once the run is
// over, every wait gives it another WM_QUIT, even with a timer of its own that would keep it busy.
TEST_F(PlatformStart, AnEndedUnattendedRunNeverWaitsAgain)
{
    struct Case {
        const char* name;
        std::optional<std::uint32_t> quitAfterMs;
        bool dialogEndsIt;
    };
    const Case cases[] = {
        { "its time is over", std::nullopt, false },
        { "told never to end, a dialog went unanswered", 0u, true },
    };
    for (const Case& c : cases) {
        plat::Options options;
        options.backend = "headless";
        options.unattendedEndsByItself = true;
        options.quitAfterMs = c.quitAfterMs;
        ASSERT_TRUE(plat::Initialise(options)) << c.name;
        if (c.dialogEndsIt) {
            char file[260] = "";
            OPENFILENAMEA ofn {};
            ofn.lStructSize = sizeof ofn;
            ofn.lpstrFile = file;
            ofn.nMaxFile = sizeof file;
            EXPECT_FALSE(GetOpenFileNameA(&ofn)) << c.name;
        }
        MSG msg {};
        ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0) << c.name;
        ASSERT_NE(SetTimer(nullptr, 0, 100, nullptr), 0u) << c.name;
        for (int again = 0; again < 3; ++again) {
            ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 0) << c.name << ": asked again";
            EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << c.name;
        }
        EXPECT_TRUE(WaitMessage()) << c.name << ": nor does WaitMessage wait";
    }
}

}
