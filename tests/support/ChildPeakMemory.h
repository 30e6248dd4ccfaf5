// A piece of work run in a child process, for tests of how much memory the work itself makes
// resident: the child's peak resident memory counts only what the child did, whatever the test
// process held before, and nothing else running on the machine moves it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

namespace zqtest {

// What the work answered, and how far the child's peak resident memory grew while it ran, in
// kilobytes; ran is false when the child did not report.
template<typename Result>
struct ChildPeak {
    bool ran = false;
    Result result {};
    long grownKilobytes = -1;
};

// Runs work, which answers a Result of plain bytes, in a child process; the child ends without
// cleaning up after it.
template<typename Result, typename Work>
ChildPeak<Result> RunInChild(Work work)
{
    static_assert(std::is_trivially_copyable_v<Result>, "the result crosses a pipe as bytes");
    ChildPeak<Result> peak;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return peak;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeEnds[0]);
        rusage before {};
        getrusage(RUSAGE_SELF, &before);
        peak.result = work();
        rusage after {};
        getrusage(RUSAGE_SELF, &after);
        peak.grownKilobytes = after.ru_maxrss - before.ru_maxrss;
        peak.ran = true;
        const bool written = write(pipeEnds[1], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
        _exit(written ? 0 : 1);
    }
    close(pipeEnds[1]);
    const bool read = child > 0 && ::read(pipeEnds[0], &peak, sizeof peak) == static_cast<ssize_t>(sizeof peak);
    close(pipeEnds[0]);
    int status = -1;
    if (child > 0)
        waitpid(child, &status, 0);
    EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child reported what it did";
    if (!read)
        peak = ChildPeak<Result> {};
    return peak;
}

// How far a child's peak resident memory grows when it reserves a zeroed block of bytes and
// touches none of it: the yardstick of a reader that may reserve its picture that way. Next to
// nothing where the allocator maps fresh pages; in a build with AddressSanitizer, the shadow it
// writes for the block.
inline long ReservingKilobytes(std::size_t bytes)
{
    const ChildPeak<std::uintptr_t> peak
        = RunInChild<std::uintptr_t>([bytes] { return reinterpret_cast<std::uintptr_t>(std::calloc(bytes, 1)); });
    EXPECT_NE(peak.result, 0u) << "the block was reserved";
    return peak.grownKilobytes;
}

}
