// The one start-up decision: which back end runs (the options, ZQ_BACKEND, the registry order) and
// which clock and scripted end an unattended headless run gets.
#include "platform/core/Log.h"
#include "platform/core/Platform.h"
#include "platform/win32/User.h"
#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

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

}
