// The processor time the calling thread has used: what a test on the real clock sets against the
// time that passed, to tell a wait that sleeps from one that spins.
#pragma once

#include <ctime>

namespace zq::test {

// Milliseconds of processor time the calling thread has used so far.
inline double ThreadCpuMilliseconds()
{
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

}
