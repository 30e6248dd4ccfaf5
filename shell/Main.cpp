// The process entry on Linux: takes the layer's own switches off the command line, starts the
// platform (which chooses the back end and the clock), and hands the rest of the command line to
// WinMain as the original program got it.
#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/version/VersionBlock.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"
#include "shell/ProgramState.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCTorvoApp.h"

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

constexpr std::uint16_t VersionResourceType = 16; // RT_VERSION

struct LaunchOptions {
    plat::Options platform;
    std::string screenshot;
    // Written only when the run is headless, and named on standard error.
    std::string headlessScreenshot;
    std::string commandLine;
    // A test's control channel (see HeadlessDriver.h); -1 for none.
    int driverDescriptor = -1;
    // A driven run's first run in clock milliseconds; 0 for until its first wait. Set only with
    // --driver-first-run, which needs a channel.
    std::optional<std::uint32_t> driverFirstRunMs;
    bool printVersion = false;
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

constexpr const char* Usage =
    "usage: torvo [--headless | --sdl | --backend=NAME] [--virtual-clock] [--quit-after=MS (0: never)]\n"
    "             [--screenshot=FILE.png] [--headless-screenshot=FILE.png] [--frames=DIR] [--driver-fd=N]\n"
    "             [--driver-first-run=MS] [--driver-script=FILE] [-h | --help] [--version]\n"
    "             [program arguments, e.g. /start=12]\n";

void PrintHelp(const std::string& executable)
{
    std::fputs(Usage, stdout);
    // Where the settings file goes: drive C:, the program directory, is the binary's own folder.
    std::printf("drive C: (the program directory) is %s\n", std::filesystem::path(executable).parent_path().c_str());
}

// After the line saying what was wrong with a switch: the usage, and exit code 2.
int UsageError()
{
    std::fputs(Usage, stderr);
    return 2;
}

// A switch the program does not take: one line saying which (format has one %.*s for it), the
// usage, and exit code 2.
int RefuseSwitch(const char* format, std::string_view argument)
{
    std::fprintf(stderr, format, static_cast<int>(argument.size()), argument.data());
    std::fputc('\n', stderr);
    return UsageError();
}

// The product name and file version of the program's version block ("3D Vexaworld 2.0"); false
// when the block is missing or lacks either text.
bool PrintVersion()
{
    const plat::ResourceTable* table = &zq::ProgramResources();
    for (std::size_t i = 0; i < table->entryCount; ++i) {
        const plat::ResourceEntry& entry = table->entries[i];
        if (entry.type.name != nullptr || entry.type.id != VersionResourceType)
            continue;
        const void* value = nullptr;
        std::uint32_t length = 0;
        if (!plat::QueryVersionBlock(entry.data, "\\VarFileInfo\\Translation", &value, &length) || length < 4)
            return false;
        const auto* pair = static_cast<const std::uint8_t*>(value);
        char tableName[9];
        std::snprintf(tableName, sizeof tableName, "%04x%04x", pair[0] | (pair[1] << 8), pair[2] | (pair[3] << 8));
        const auto text = [&](const char* key) -> std::string {
            const std::string path = std::string("\\StringFileInfo\\") + tableName + "\\" + key;
            const void* found = nullptr;
            std::uint32_t characters = 0;
            if (!plat::QueryVersionBlock(entry.data, path.c_str(), &found, &characters) || characters == 0)
                return {};
            return std::string(static_cast<const char*>(found), characters - 1);
        };
        const std::string product = text("ProductName");
        const std::string version = text("FileVersion");
        if (product.empty() || version.empty())
            return false;
        std::printf("%s %s\n", product.c_str(), version.c_str());
        return true;
    }
    return false;
}

// What ends every run of the program that ran, whether WinMain returned or the program ended the
// process through ExitProcess (a confirmed Abort): the screenshot asked for, and for a headless run
// nobody steers its notices and its headless screenshot. Answers the exit code, 1 in place of 0
// when a screenshot asked for was not written. ranNothing: a second copy stood aside, which says
// nothing more.
int EndRun(const LaunchOptions& launch, int exitCode, bool ranNothing)
{
    const auto writeScreenshot = [&exitCode](const std::string& path) {
        if (plat::WriteScreenPng(path.c_str()))
            return true;
        std::fprintf(stderr, "torvo: could not write %s\n", path.c_str());
        if (exitCode == 0)
            exitCode = 1;
        return false;
    };
    if (!launch.screenshot.empty())
        (void)writeScreenshot(launch.screenshot);
    // Nobody saw a run that ended on the headless back end without a test steering it: it says
    // so, and where its screen went when asked to keep it.
    if (plat::SettledOptions().unattendedEndsByItself && !ranNothing) {
        std::fputs("torvo: ran headless, without a window\n", stderr);
        if (!launch.headlessScreenshot.empty() && writeScreenshot(launch.headlessScreenshot)) {
            std::error_code ignored;
            std::fprintf(stderr, "torvo: the screen at the end is in %s\n",
                std::filesystem::absolute(launch.headlessScreenshot, ignored).c_str());
        }
    }
    return exitCode;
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

// Takes the switches of the Linux layer off the command line; every argument that starts with
// '-' is one, and the rest (the program's own, such as /start=N) go to the program. Answers the
// exit code when the run ends here (--help, an unknown or malformed switch).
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
                return UsageError();
            launch.platform.quitAfterMs = milliseconds;
        } else if (argument.starts_with("--screenshot=") || argument.starts_with("--headless-screenshot=")) {
            const std::size_t equals = argument.find('=');
            if (equals + 1 == argument.size())
                return RefuseSwitch("torvo: %.*s needs a file name", argument.substr(0, equals));
            std::string& file = argument.starts_with("--screenshot=") ? launch.screenshot : launch.headlessScreenshot;
            file = std::string(argument.substr(equals + 1));
        } else if (argument.starts_with("--frames=")) {
            if (argument.size() == 9)
                return RefuseSwitch("torvo: %.*s needs a folder name", argument.substr(0, 8));
            launch.platform.framesFolder = std::string(argument.substr(9));
        } else if (argument.starts_with("--driver-fd=")) {
            const std::string_view digits = argument.substr(12);
            int descriptor = -1;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), descriptor);
            if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !plat::IsOpenDescriptor(descriptor))
                return RefuseSwitch("torvo: --driver-fd needs an open descriptor number, not \"%.*s\"", digits);
            launch.driverDescriptor = descriptor;
        } else if (argument.starts_with("--driver-first-run=")) {
            std::uint32_t milliseconds = 0;
            if (!ReadMilliseconds(argument, milliseconds))
                return UsageError();
            launch.driverFirstRunMs = milliseconds;
        } else if (argument.starts_with("--driver-script=")) {
            launch.driverScript = std::string(argument.substr(16));
        } else if (argument == "--help" || argument == "-h") {
            PrintHelp(ExecutablePath(argv[0]));
            return 0;
        } else if (argument == "--version") {
            launch.printVersion = true;
        } else if (argument.starts_with("-")) {
            return RefuseSwitch("torvo: unknown switch \"%.*s\"", argument);
        } else {
            if (!launch.commandLine.empty())
                launch.commandLine += ' ';
            launch.commandLine += argument;
        }
    }
    if (launch.driverFirstRunMs && launch.driverDescriptor < 0)
        return RefuseSwitch("torvo: %.*s needs --driver-fd", "--driver-first-run");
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
        launch.platform.driverDescriptor = launch.driverDescriptor;
        launch.platform.driverFirstRunMs = launch.driverFirstRunMs.value_or(0);
    }

    if (launch.printVersion)
        return PrintVersion() ? 0 : 1;
    if (!plat::Initialise(launch.platform))
        return 1;
    plat::SetModuleResources(&zq::ProgramResources());
    plat::SetModulePath(ExecutablePath(argv[0]));
    if (!launch.driverScript.empty() && !plat::RunDriverScript(launch.driverScript)) {
        std::fprintf(stderr, "torvo: the driver script %s was not taken\n", launch.driverScript.c_str());
        plat::Shutdown();
        return 2;
    }

    std::vector<char> commandLine(launch.commandLine.begin(), launch.commandLine.end());
    commandLine.push_back('\0');
    int exitCode = 0;
    bool ranNothing = false;
    // A program that ends the process itself ends the run here too; a second copy never does.
    plat::SetEndOfRun([&launch](UINT code) { return static_cast<UINT>(EndRun(launch, static_cast<int>(code), false)); });
    {
        // Everything of the program's run lives in its state, which goes before the layer does;
        // the application object registers itself in it.
        zq::ProgramState state;
        ZQCTorvoApp app(0);
        exitCode = WinMain(plat::ProgramInstance(), nullptr, commandLine.data(), SW_SHOWNORMAL);
        ranNothing = zq::StoodAsideForRunningCopy();
    }
    (void)plat::TakeEndOfRun();
    exitCode = EndRun(launch, exitCode, ranNothing);
    plat::Shutdown();
    return exitCode;
}
