// The SDL2 back end's keeping to the back-end contract, on SDL's dummy video driver, loaded from its
// module as the program loads it. This is the one test program that links SDL2 itself, to hand
// the back end host events; every other test process, like a headless run, never maps SDL.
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
#include <fstream>
#include <string>
#include <vector>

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

// Whether a library whose file name holds the text is mapped into this process.
bool IsMapped(const std::string& text)
{
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST_F(SdlContract, TheModuleBesideTheProgramBringsSdlWithIt)
{
    ASSERT_EQ(plat::ChosenBackendName(), "sdl");
    EXPECT_TRUE(IsMapped("/libzq_sdl.so"));
    EXPECT_TRUE(IsMapped("/libSDL2")) << "SDL comes with the module";
}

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

// The window the program sent to an icon is back when the host says so in any of its ways: a
// restore, a show, the focus coming back, or, where no window manager took the window to an icon,
// a click on it, which goes no further. Each tells the core once; the host's restore of a window
// the program did not minimise (the window manager's own button) tells it nothing.
TEST_F(SdlContract, TheHostWindowBackFromTheProgramsIconIsToldOnce)
{
    plat::MarkScreenDirty(plat::GetScreen().Bounds());
    plat::PresentNow();
    plat::Backend* backend = plat::CurrentBackend();
    ASSERT_NE(backend, nullptr);
    const auto windowEvent = [](SDL_WindowEventID id) {
        SDL_Event event {};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        return event;
    };
    SDL_Event press {};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.state = SDL_PRESSED;
    struct Case {
        const char* name;
        SDL_Event event;
        bool minimised;
        int restores;
        int presses;
    };
    const Case cases[] = {
        { "restored", windowEvent(SDL_WINDOWEVENT_RESTORED), true, 1, 0 },
        { "shown", windowEvent(SDL_WINDOWEVENT_SHOWN), true, 1, 0 },
        { "focus back", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), true, 1, 0 },
        { "a click, the second passed on", press, true, 1, 1 },
        { "restored by the window manager alone", windowEvent(SDL_WINDOWEVENT_RESTORED), false, 0, 0 },
    };
    for (const Case& test : cases) {
        std::vector<plat::InputEvent> events;
        backend->PollInput(events);
        if (test.minimised)
            backend->MinimiseHostWindow();
        SDL_Event event = test.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        event = test.event;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        events.clear();
        backend->PollInput(events);
        const auto count = [&](plat::InputEvent::Kind kind) {
            return std::count_if(events.begin(), events.end(), [&](const plat::InputEvent& input) { return input.kind == kind; });
        };
        EXPECT_EQ(count(plat::InputEvent::Kind::HostRestored), test.restores) << test.name;
        EXPECT_EQ(count(plat::InputEvent::Kind::ButtonDown), test.presses) << test.name;
    }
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
