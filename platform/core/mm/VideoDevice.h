// What the message queue and the layer's shutdown ask of the MCI video devices: playing devices
// show their next frame when it falls due, and a waiting queue wakes when one does.
#pragma once

#include <cstdint>

namespace plat {

// Moves every playing device on by at most one decoded frame, and ends the plays whose time is
// over (posting their notices).
void AdvanceVideoDevices();
// The moment the next playing device wants its next frame or its end; false when none plays.
bool NextVideoDeadline(std::uint32_t& deadline);
// Closes every device (their sound devices included) without notices; the layer's shutdown.
void CloseAllVideoDevices();

}
