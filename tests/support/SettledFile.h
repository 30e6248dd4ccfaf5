// Waiting for a file to settle: the file-time clock passing the second of the file's last change, as
// it has for a settings file a run finds already written. The profile functions keep the lines only
// of a file read after it settled; tests that count reads of the disk wait for it first.
#pragma once

#include <chrono>
#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace zq::test {

inline void WaitUntilSettled(const std::string& hostPath)
{
    struct stat file {};
    ASSERT_EQ(stat(hostPath.c_str(), &file), 0) << hostPath;
    // Not a bound on how long the wait takes, which a loaded machine may stretch: only a guard
    // against a file stamped ahead of the host's clock, which would never settle.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        timespec now {};
        ASSERT_EQ(clock_gettime(CLOCK_REALTIME_COARSE, &now), 0);
        if (file.st_ctim.tv_sec < now.tv_sec)
            return;
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << hostPath << " never settled";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}
