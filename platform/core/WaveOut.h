// What the message queue asks of the waveOut devices: buffers whose play time has passed are
// returned with their MM_WOM_DONE notices, and a waiting queue wakes when the next one is due.
#pragma once

#include <cstdint>

namespace plat {

// Marks done, in queue order, every buffer whose play time has passed and posts its notice.
void PostDueWaveNotices();
// The moment the next queued buffer finishes; false when nothing is queued.
bool NextWaveDeadline(std::uint32_t& deadline);

}
