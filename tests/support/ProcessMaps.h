// The mappings of a running process, for tests that check which libraries a program has loaded.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <sys/types.h>

namespace zqtest {

// The text of /proc/PID/maps: one line per mapping, naming the file mapped; empty when the process
// is gone.
inline std::string ProcessMaps(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    return std::string((std::istreambuf_iterator<char>(maps)), std::istreambuf_iterator<char>());
}

}
