// The layer's log: one line per failure, to standard error or to a list that tests read.
#include "platform/core/layer/Log.h"

#include "platform/testing/LayerHooks.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {
namespace {

bool s_Capturing = false;
std::vector<std::string> s_Captured;

void WriteLine(const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    if (s_Capturing) {
        s_Captured.emplace_back(line);
        return;
    }
    std::fprintf(stderr, "platform: %s\n", line);
}

}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args);
    va_end(args);
}

bool Fail(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args);
    va_end(args);
    return false;
}

void CaptureLog(bool capture)
{
    s_Capturing = capture;
    if (!capture)
        s_Captured.clear();
}

std::vector<std::string> TakeCapturedLog()
{
    std::vector<std::string> lines;
    lines.swap(s_Captured);
    return lines;
}

}
