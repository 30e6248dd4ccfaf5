// What the message queue asks of the waveOut devices: buffers whose play time has passed are
// returned with their MM_WOM_DONE notices, and a waiting queue wakes when the next one is due.
#pragma once

#include "platform/core/layer/Backend.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace plat {

// Marks done, in queue order, every buffer whose play time has passed and posts its notice.
void PostDueWaveNotices();
// The moment the next queued buffer finishes; false when nothing is queued.
bool NextWaveDeadline(std::uint32_t& deadline);

// What waveOutOpen opens a PCM device's stream with; null for a device that plays silently.
using AudioOpener = std::function<std::unique_ptr<AudioStream>(const AudioFormat&)>;

}
