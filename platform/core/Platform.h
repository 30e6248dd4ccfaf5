// Start-up and shut-down of the platform layer: the one place where the back end and the clock are
// chosen, the screen made and the window, message and input state started afresh.
#pragma once

#include "platform/core/Clock.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plat {

// A headless program run that nobody can close ends by itself after this long on the virtual clock.
constexpr std::uint32_t DefaultHeadlessRunMs = 10000;

struct Options {
    // "" takes ZQ_BACKEND from the environment when it is set and not empty, or else the first
    // back end of the registry that starts; any other value names one.
    std::string backend;
    ClockKind clock = ClockKind::Real;
    int screenWidth = 640;
    int screenHeight = 480;
    // Non-zero: WM_QUIT with code 0 once this long has passed on the clock and nothing else waits.
    // Zero: never. Unset: never, except for an unattended run (below).
    std::optional<std::uint32_t> quitAfterMs;
    // A whole program run rather than a test. When it lands on the headless back end and no
    // quitAfterMs was given, nobody can end it: it runs on the virtual clock and ends after
    // DefaultHeadlessRunMs.
    bool unattendedEndsByItself = false;
};

// Starts the layer; false, with one log line, when no back end can be made. Calling it again
// shuts the previous run down first.
[[nodiscard]] bool Initialise(const Options& options);

// Destroys the layer's whole state, so another Initialise starts afresh in the same process.
void Shutdown();

bool IsInitialised();

// What Initialise settled on: the back end's registered name in backend, the clock, and the
// scripted end (0 for none). Only while the layer runs.
const Options& SettledOptions();
const std::string& ChosenBackendName();

}
