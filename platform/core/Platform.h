// Start-up and shut-down of the platform layer: the back end, the clock, the screen, and the
// window, message and input state.
#pragma once

#include "platform/core/Clock.h"

#include <cstdint>
#include <string>

namespace plat {

struct Options {
    // "" takes ZQ_BACKEND from the environment, or else the first available back end;
    // "headless" and "sdl" name one.
    std::string backend;
    ClockKind clock = ClockKind::Real;
    int screenWidth = 640;
    int screenHeight = 480;
    // Non-zero: WM_QUIT with code 0 once this long has passed on the clock and nothing else waits.
    std::uint32_t quitAfterMs = 0;
};

// Starts the layer; false, with one log line, when no back end can be made. Calling it again
// shuts the previous run down first.
[[nodiscard]] bool Initialise(const Options& options);

// Destroys every window and clears classes, timers, queue, input and focus state, so another
// Initialise starts afresh in the same process.
void Shutdown();

bool IsInitialised();

}
