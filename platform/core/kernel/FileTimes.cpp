// The file-time clock and the rule by which a file's change has settled.
#include "platform/core/kernel/FileTimes.h"

namespace plat {

bool ReadFileTimeClock(timespec& now)
{
    return clock_gettime(CLOCK_REALTIME_COARSE, &now) == 0;
}

bool IsChangeSettled(const timespec& changed, const timespec& now)
{
    if (changed.tv_nsec == 0)
        return changed.tv_sec < now.tv_sec;
    constexpr long long FinestWholeGrain = 10'000'000;
    const long long changedNs = static_cast<long long>(changed.tv_sec) * 1'000'000'000 + changed.tv_nsec;
    const long long nowNs = static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
    return nowNs - changedNs >= FinestWholeGrain;
}

}
