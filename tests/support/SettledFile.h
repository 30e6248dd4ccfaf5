// Waiting for a file to settle, by the rule the profile functions keep the lines of a file by: its
// change time far enough behind the file-time clock that any later write shows, as it is for a
// settings file a run finds already written. Tests that count reads of the disk wait for it first.
#pragma once

#include "platform/core/kernel/FileTimes.h"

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
        ASSERT_TRUE(plat::ReadFileTimeClock(now));
        if (plat::IsChangeSettled(file.st_ctim, now))
            return;
        ASSERT_LT(std::chrono::steady_clock::now(), giveUp) << hostPath << " never settled";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}
