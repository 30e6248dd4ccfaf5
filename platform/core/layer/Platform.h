// Start-up and shut-down of the platform layer: the one place where the back end and the clock are
// chosen, the screen made and the window, message and input state started afresh.
#pragma once

#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Screen.h"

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
    int screenWidth = DefaultScreenWidth;
    int screenHeight = DefaultScreenHeight;
    // Non-zero: WM_QUIT with code 0 once this long has passed on the clock and nothing else waits.
    // Zero: never. Unset: never, except for an unattended run (below).
    std::optional<std::uint32_t> quitAfterMs;
    // A whole program run that nobody steers (no test's driver channel). When it lands on the
    // headless back end nobody can answer or end it: with no quitAfterMs given it runs on the
    // virtual clock and ends after DefaultHeadlessRunMs, and a dialog nobody answers ends it at
    // once (see UnattendedRunHasEnded). Settled, it stays true only on the headless back end.
    bool unattendedEndsByItself = false;
    // A folder the headless back end saves every frame it presents into, as numbered PNGs
    // (frame-000001.png, ...), made when missing. "" takes ZQ_FRAMES_DIR from the environment when
    // it is set, or saves none. Other back ends save nothing.
    std::string framesFolder;
    // A driven run's channel (see HeadlessDriver.h): the connected socket the headless back end
    // takes over and closes with itself, -1 for none; and its first run, until the clock reaches
    // that many milliseconds from the start instead of until the first wait (0). Other back ends
    // take neither.
    int driverDescriptor = -1;
    std::uint32_t driverFirstRunMs = 0;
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

// A run nobody answers winds down once its time is over or a modal dialog went unanswered: a
// question nobody can answer would otherwise come back for ever (a box whose Yes leads to a
// dialog that is cancelled, then the same box). From then on its boxes take their way out (the
// last button: Cancel, No, Ignore or OK) and its loop gets WM_QUIT when it next looks, and again
// whenever it would wait. Nobody answers a run nobody steers (unattendedEndsByItself, settled),
// nor a driven run until its driver first holds the program (the "ready" greeting): before then
// only the script queued ahead of the start answers, so an unanswered dialog ends it the same
// way. Always false for other runs, a test's own headless run included.
bool UnattendedRunHasEnded();
// A modal dialog of the name was cancelled because nobody answered it: ends a run that nobody can
// answer now, with one log line; nothing for other runs.
void NoteUnansweredDialog(const std::string& name);

// Whether the log takes debug traces (Trace, OutputDebugString): off when the layer starts; the
// program turns them on when its settings ask for them. Set only while the layer runs; without
// one there are none.
void SetDebugTraces(bool on);
bool DebugTracesOn();

}
