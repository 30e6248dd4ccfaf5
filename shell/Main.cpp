// The process entry on Linux: takes the layer's own switches off the command line, starts the
// platform, and hands the rest of the command line to WinMain as the original program got it.
#include "platform/core/Backend.h"
#include "platform/core/Platform.h"
#include "platform/core/ResourceTable.h"
#include "platform/core/Screen.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "shell/ZQCApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A headless run with nobody to close it ends by itself after this long on the virtual clock.
constexpr std::uint32_t kDefaultHeadlessRunMs = 10000;

struct LaunchOptions {
    plat::Options platform;
    bool quitAfterGiven { false };
    std::string screenshot;
    std::string commandLine;
};

void PrintUsage()
{
    std::puts("usage: torvo [--headless | --sdl | --backend=NAME] [--virtual-clock] [--quit-after=MS]\n"
              "             [--screenshot=FILE.png] [program arguments, e.g. /start=12]");
}

bool ParseArguments(int argc, char** argv, LaunchOptions& launch)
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
            launch.platform.quitAfterMs = static_cast<std::uint32_t>(std::strtoul(argv[i] + 13, nullptr, 10));
            launch.quitAfterGiven = true;
        } else if (argument.starts_with("--screenshot=")) {
            launch.screenshot = std::string(argument.substr(13));
        } else if (argument == "--help") {
            PrintUsage();
            return false;
        } else {
            if (!launch.commandLine.empty())
                launch.commandLine += ' ';
            launch.commandLine += argument;
        }
    }
    return true;
}

// The back end the platform will choose: the named one, or the first available.
std::string ChosenBackend(const plat::Options& options)
{
    if (!options.backend.empty())
        return options.backend;
    if (const char* forced = std::getenv("ZQ_BACKEND"); forced != nullptr && *forced != '\0')
        return forced;
    for (const plat::BackendRegistration* registration : plat::RegisteredBackends())
        if (registration->available == nullptr || registration->available())
            return registration->name;
    return "headless";
}

}

int main(int argc, char** argv)
{
    LaunchOptions launch;
    if (!ParseArguments(argc, argv, launch))
        return 0;

    // Headless and not told when to stop: run on the virtual clock for a while and end.
    if (ChosenBackend(launch.platform) == "headless" && !launch.quitAfterGiven) {
        launch.platform.clock = plat::ClockKind::Virtual;
        launch.platform.quitAfterMs = kDefaultHeadlessRunMs;
    }

    std::error_code ignored;
    plat::SetModulePath(std::filesystem::absolute(argv[0], ignored).string());
    plat::SetModuleResources(&zq::ProgramResources());
    if (!plat::Initialise(launch.platform))
        return 1;

    std::vector<char> commandLine(launch.commandLine.begin(), launch.commandLine.end());
    commandLine.push_back('\0');
    const int exitCode = WinMain(plat::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);

    if (!launch.screenshot.empty() && !plat::WriteScreenPng(launch.screenshot.c_str()))
        std::fprintf(stderr, "torvo: could not write %s\n", launch.screenshot.c_str());
    plat::Shutdown();
    return exitCode;
}
