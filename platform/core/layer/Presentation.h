// Live presentation: the screen reaches the back end when it is dirty and a frame interval has
// passed, from clock reads, Sleep and the layer's waits, so a fade that spins on the clock shows
// every step and host events keep being collected while the program is busy.
#pragma once

#include <cstdint>

namespace plat {

// The shortest time between two looks at the host made from clock reads (about 60 a second).
constexpr std::uint32_t FrameIntervalMs = 16;

// The shortest time between two presents on a display that shows refreshRate frames a second,
// rounded up so that no more than refreshRate presents fall in a second; 0 (every change shown)
// for 0 or less: a back end without a display.
std::uint32_t PresentIntervalMs(int refreshRate);

// Presents the dirty part of the screen now, when there is one, however recently the last present
// came: the program's loop is ending. Does nothing inside another present or off the interface
// thread.
void PresentNow();

// Presents the dirty part of the screen when a present interval has passed since the last present;
// otherwise the changes wait for the next present slot (NextPresentDue). Does nothing inside
// another present or off the interface thread.
void PresentWhenDue();

// When changes drawn since the last present are due to be shown: the next present slot. False when
// nothing waits to be shown, or no present can be made from here (inside another present, off the
// interface thread, before the back end runs), so a wait never wakes for a present it cannot make.
bool NextPresentDue(std::uint32_t& due);

// Once a frame interval (or a longer present interval) has passed since the last present or look at
// the host: presents the dirty part of the screen when a present is due, and collects the host's input into the pending input, without routing it, so
// no message is sent and no window procedure runs. Clock reads call it; it does nothing inside
// another present, off the interface thread or before the back end is running.
void PresentIfDue();

}
