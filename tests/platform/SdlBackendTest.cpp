// The SDL2 back end's window geometry (the whole-factor scale and window points mapped back onto
// the emulated screen) and its keeping to the back-end contract.
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Presentation.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "tests/support/EnvironmentOverride.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

TEST(SdlWindowScale, LargestWholeFactorThatFitsBothDirections)
{
    struct Case { const char* name; int screenWidth, screenHeight, usableWidth, usableHeight, scale; };
    const Case cases[] = {
        { "full HD fits twice, height limits", 640, 480, 1920, 1040, 2 },
        { "4K fits four times", 640, 480, 3840, 2100, 4 },
        { "width limits", 640, 480, 1300, 2000, 2 },
        { "exact fit counts", 640, 480, 1280, 960, 2 },
        { "one pixel short drops a step", 640, 480, 1279, 960, 1 },
        { "desktop smaller than the screen still shows it", 640, 480, 600, 400, 1 },
        { "unknown desktop", 640, 480, 0, 0, 1 },
        { "empty screen", 0, 0, 1920, 1080, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(plat::ChooseWindowScale(c.screenWidth, c.screenHeight, c.usableWidth, c.usableHeight), c.scale) << c.name;
}

TEST(SdlWindowPoint, DividesByTheScaleAndClampsToTheScreen)
{
    struct Case { const char* name; int x, y, windowWidth, windowHeight; LONG screenX, screenY; };
    const Case cases[] = {
        { "origin", 0, 0, 1280, 960, 0, 0 },
        { "both pixels of a doubled pixel map to it", 3, 5, 1280, 960, 1, 2 },
        { "last window pixel is the last screen pixel", 1279, 959, 1280, 960, 639, 479 },
        { "unscaled", 100, 200, 640, 480, 100, 200 },
        { "drag past the right and bottom edges", 1500, 2000, 1280, 960, 639, 479 },
        { "drag past the left and top edges", -40, -1, 1280, 960, 0, 0 },
        { "far outside does not overflow", 2147483647, -2147483647 - 1, 1920, 1440, 639, 0 },
        { "window stretched by the desktop to an odd size", 999, 0, 1000, 480, 639, 0 },
        { "no window yet", 10, 10, 0, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        const POINT pt = plat::MapWindowToScreen(c.x, c.y, c.windowWidth, c.windowHeight, 640, 480);
        EXPECT_EQ(pt.x, c.screenX) << c.name;
        EXPECT_EQ(pt.y, c.screenY) << c.name;
    }
}

}

namespace {

// The SDL back end on SDL's dummy video driver, which needs no display.
class SdlContract : public testing::Test {
protected:
    void SetUp() override
    {
        plat::Options options;
        options.backend = "sdl";
        options.clock = plat::ClockKind::Virtual;
        if (!plat::Initialise(options))
            GTEST_SKIP() << "SDL's dummy video driver does not start here";
        plat::SetClockSpinStep(0);
    }

    zq::test::EnvironmentOverride m_Display { "DISPLAY", ":zq-test" };
    zq::test::EnvironmentOverride m_Driver { "SDL_VIDEODRIVER", "dummy" };
};

TEST_F(SdlContract, InputTakenWhileWaitingIsHandedOverByTheNextPoll)
{
    ASSERT_EQ(plat::ChosenBackendName(), "sdl");
    plat::Backend* backend = plat::CurrentBackend();
    ASSERT_NE(backend, nullptr);
    SDL_Event key {};
    key.type = SDL_KEYDOWN;
    key.key.state = SDL_PRESSED;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    ASSERT_EQ(SDL_PushEvent(&key), 1);

    ASSERT_TRUE(backend->WaitForInput(1000));
    EXPECT_FALSE(plat::HasPendingInput()) << "the wait handed nothing to the core behind the contract";

    std::vector<plat::InputEvent> events;
    backend->PollInput(events);
    const auto found = std::find_if(events.begin(), events.end(), [](const plat::InputEvent& event) {
        return event.kind == plat::InputEvent::Kind::KeyDown && event.virtualKey == 'A';
    });
    EXPECT_NE(found, events.end()) << "the key taken while waiting comes with the next poll";
    events.clear();
    backend->PollInput(events);
    EXPECT_TRUE(std::none_of(events.begin(), events.end(), [](const plat::InputEvent& event) { return event.kind == plat::InputEvent::Kind::KeyDown; }))
        << "and only once";
}

TEST_F(SdlContract, ALostTextureIsMadeAgainInsideTheBackEnd)
{
    plat::MarkScreenDirty(plat::GetScreen().Bounds());
    plat::PresentNow();
    RECT dirty;
    ASSERT_FALSE(plat::TakeScreenDirty(dirty));
    SDL_Event reset {};
    reset.type = SDL_RENDER_DEVICE_RESET;
    ASSERT_EQ(SDL_PushEvent(&reset), 1);
    std::vector<plat::InputEvent> events;
    plat::CurrentBackend()->PollInput(events);
    EXPECT_FALSE(plat::TakeScreenDirty(dirty)) << "the back end restores the screen from its own copy";
}

TEST_F(SdlContract, ThePointerFollowsTheCursorAndTheDisplayCount)
{
    plat::MarkScreenDirty(plat::GetScreen().Bounds());
    plat::PresentNow();
    SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(ShowCursor(FALSE), -1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    EXPECT_EQ(ShowCursor(TRUE), 0);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    SetCursor(nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
}

}
