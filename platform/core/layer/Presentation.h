// Live presentation: the screen reaches the back end when it is dirty and a frame interval has
// passed, from clock reads, Sleep and the layer's waits, so a fade that spins on the clock shows
// every step and host events keep being collected while the program is busy.
#pragma once

#include <cstdint>

namespace plat {

// The shortest time between two presents made on the program's behalf (about 60 frames a second).
constexpr std::uint32_t FrameIntervalMs = 16;

// Presents the dirty part of the screen now, when there is one. Does nothing inside another
// present or off the interface thread.
void PresentNow();

// Once a frame interval has passed since the last present or look at the host: presents the dirty
// part of the screen and collects the host's input into the pending input, without routing it, so
// no message is sent and no window procedure runs. Clock reads call it; it does nothing inside
// another present, off the interface thread or before the back end is running.
void PresentIfDue();

}
