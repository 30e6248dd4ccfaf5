// The layer's log: one line per failure, and the debug traces when they are on, to standard error
// or to the capture a test program installed, whose lines its tests read.
#include "platform/core/layer/Log.h"

#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace plat {
namespace {

// The capture the test program owns, while it is installed.
LogCapture* s_Capture = nullptr;

void WriteLine(const char* format, va_list args)
{
    char line[1024];
    std::vsnprintf(line, sizeof line, format, args);
    FoldLineBreaks(line);
    if (s_Capture != nullptr && s_Capture->capturing) {
        s_Capture->lines.emplace_back(line);
        return;
    }
    std::fprintf(stderr, "platform: %s\n", line);
}

}

// What is logged (a box's text, a host library's message) stays one line of standard error.
void FoldLineBreaks(char* text)
{
    char* out = text;
    for (const char* in = text; *in != '\0';) {
        if (*in != '\n' && *in != '\r') {
            *out++ = *in++;
            continue;
        }
        while (*in == '\n' || *in == '\r')
            ++in;
        if (*in != '\0' && out != text && out[-1] != ' ')
            *out++ = ' ';
    }
    *out = '\0';
}

void Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args);
    va_end(args);
}

void Trace(const char* format, ...)
{
    if (!DebugTracesOn())
        return;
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

void InstallLogCapture(LogCapture* capture) { s_Capture = capture; }

void CaptureLog(bool capture)
{
    if (s_Capture == nullptr)
        return;
    s_Capture->capturing = capture;
    if (!capture)
        s_Capture->lines.clear();
}

std::vector<std::string> TakeCapturedLog()
{
    std::vector<std::string> lines;
    if (s_Capture != nullptr)
        lines.swap(s_Capture->lines);
    return lines;
}

}
