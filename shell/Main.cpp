// The process entry on Linux: takes the layer's own switches off the command line, starts the
// platform (which chooses the back end and the clock), and hands the rest of the command line to
// WinMain as the original program got it.
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "shell/ZQCApp.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct LaunchOptions {
    plat::Options platform;
    std::string screenshot;
    std::string commandLine;
    // A test's control channel (see HeadlessDriver.h); -1 for none.
    int driverDescriptor = -1;
    // A driven run's first run in clock milliseconds; 0 for until its first wait.
    std::uint32_t driverFirstRunMs = 0;
    // Box answers and dialog actions queued before the program starts; empty for none.
    std::string driverScript;
};

// The binary's own file, so drive C: is its folder however it was started (through PATH or a
// link); argv[0] only when the host cannot tell.
std::string ExecutablePath(const char* argv0)
{
    std::string path = plat::RunningExecutablePath();
    if (path.empty()) {
        std::error_code ignored;
        path = std::filesystem::weakly_canonical(std::filesystem::absolute(argv0, ignored), ignored).string();
    }
    return path;
}

void PrintUsage(const std::string& executable)
{
    std::puts("usage: torvo [--headless | --sdl | --backend=NAME] [--virtual-clock] [--quit-after=MS (0: never)]\n"
              "             [--screenshot=FILE.png] [--frames=DIR] [--driver-fd=N] [--driver-first-run=MS] [--driver-script=FILE]\n"
              "             [program arguments, e.g. /start=12]");
    // Where the settings file goes: drive C:, the program directory, is the binary's own folder.
    std::printf("drive C: (the program directory) is %s\n", std::filesystem::path(executable).parent_path().c_str());
}

// The number of milliseconds after the '=' of a switch; false, with a line on standard error,
// when it is not one.
bool ReadMilliseconds(std::string_view argument, std::uint32_t& milliseconds)
{
    const std::size_t equals = argument.find('=');
    const std::string_view name = argument.substr(0, equals);
    const std::string_view digits = argument.substr(equals + 1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), milliseconds);
    if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size())
        return true;
    std::fprintf(stderr, "torvo: %.*s needs a number of milliseconds, not \"%.*s\"\n", static_cast<int>(name.size()), name.data(),
        static_cast<int>(digits.size()), digits.data());
    return false;
}

// Takes the switches of the Linux layer off the command line. Answers the exit code when the run
// ends here (--help, a malformed switch).
std::optional<int> ParseArguments(int argc, char** argv, LaunchOptions& launch)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--headless") {
            launch.platform.backend = "headless";
        } else if (argument == "--sdl") {
            launch.platform.backend = "sdl";
        } else if (argument.starts_with("--backend=")) {
            launch.platform.backend = std::string(argument.substr(10));
        } else if (argument == "--virtual-clock") {
            launch.platform.clock = plat::ClockKind::Virtual;
        } else if (argument.starts_with("--quit-after=")) {
            std::uint32_t milliseconds = 0;
            if (!ReadMilliseconds(argument, milliseconds))
                return 2;
            launch.platform.quitAfterMs = milliseconds;
        } else if (argument.starts_with("--screenshot=")) {
            launch.screenshot = std::string(argument.substr(13));
        } else if (argument.starts_with("--frames=")) {
            launch.platform.framesFolder = std::string(argument.substr(9));
        } else if (argument.starts_with("--driver-fd=")) {
            const std::string_view digits = argument.substr(12);
            int descriptor = -1;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), descriptor);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || descriptor < 0) {
                std::fprintf(stderr, "torvo: --driver-fd needs an open descriptor number, not \"%.*s\"\n",
                    static_cast<int>(digits.size()), digits.data());
                return 2;
            }
            launch.driverDescriptor = descriptor;
        } else if (argument.starts_with("--driver-first-run=")) {
            if (!ReadMilliseconds(argument, launch.driverFirstRunMs))
                return 2;
        } else if (argument.starts_with("--driver-script=")) {
            launch.driverScript = std::string(argument.substr(16));
        } else if (argument == "--help") {
            PrintUsage(ExecutablePath(argv[0]));
            return 0;
        } else {
            if (!launch.commandLine.empty())
                launch.commandLine += ' ';
            launch.commandLine += argument;
        }
    }
    return std::nullopt;
}

}

int main(int argc, char** argv)
{
    LaunchOptions launch;
    if (const std::optional<int> exitCode = ParseArguments(argc, argv, launch))
        return *exitCode;
    // A headless run nobody steers ends by itself; the platform decides when it is one. A driven
    // run has its test to answer it and end it.
    launch.platform.unattendedEndsByItself = launch.driverDescriptor < 0;
    // A driven run is headless on the virtual clock, and ends when the test ends it.
    if (launch.driverDescriptor >= 0) {
        launch.platform.backend = "headless";
        launch.platform.clock = plat::ClockKind::Virtual;
        if (!launch.platform.quitAfterMs)
            launch.platform.quitAfterMs = 0;
        plat::SetHeadlessDriverDescriptor(launch.driverDescriptor);
        plat::SetHeadlessDriverFirstRun(launch.driverFirstRunMs);
    }

    plat::SetModuleResources(&zq::ProgramResources());
    if (!plat::Initialise(launch.platform))
        return 1;
    plat::SetModulePath(ExecutablePath(argv[0]));
    if (!launch.driverScript.empty() && !plat::RunDriverScript(launch.driverScript)) {
        std::fprintf(stderr, "torvo: the driver script %s was not taken\n", launch.driverScript.c_str());
        plat::Shutdown();
        return 2;
    }

    std::vector<char> commandLine(launch.commandLine.begin(), launch.commandLine.end());
    commandLine.push_back('\0');
    const int exitCode = WinMain(plat::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);

    if (!launch.screenshot.empty() && !plat::WriteScreenPng(launch.screenshot.c_str()))
        std::fprintf(stderr, "torvo: could not write %s\n", launch.screenshot.c_str());
    plat::Shutdown();
    return exitCode;
}
