// The file-time clock, and when a change of a file has settled: from then on any later write gives
// the file a change time of its own, so lines read from it may be kept while its times stay.
#pragma once

#include <ctime>

namespace plat {

// Reads the clock the host stamps file times from (the coarse real-time clock); false when the
// host cannot read it.
[[nodiscard]] bool ReadFileTimeClock(timespec& now);

// Whether a file changed at changed had settled by now, a reading of the file-time clock taken
// after the file was read. A file time is the coarse clock cut to the file system's grain: whole
// seconds where the times carry no fraction of one, and at most 10 ms (the grain of the coarsest
// file systems that keep fractions) where they do.
bool IsChangeSettled(const timespec& changed, const timespec& now);

}
