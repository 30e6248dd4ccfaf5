// The processor time the calling thread has used: what a test on the real clock sets against the
// time that passed, to tell a wait that sleeps from one that spins; and whether the build's
// sanitizers make that time several times what it is in the program users run.
#pragma once

#include <ctime>

namespace zq::test {

// True in a build with AddressSanitizer, whose checks make the same work cost several times the
// processor time: a budget of processor time allows for it there and holds the program to its
// own figure in an optimised build.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitizedBuild = true;
#else
inline constexpr bool kSanitizedBuild = false;
#endif
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// Milliseconds of processor time the calling thread has used so far.
inline double ThreadCpuMilliseconds()
{
    timespec cpu {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    return static_cast<double>(cpu.tv_sec) * 1000.0 + static_cast<double>(cpu.tv_nsec) / 1e6;
}

}
