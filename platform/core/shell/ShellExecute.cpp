// FindExecutableA over the run's file handlers, and the start of another program from an argument
// vector with the files of the run's drives named by their host paths: posix_spawn of the
// program's host file, or, in a headless run, a record of the vector.
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Shell.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <spawn.h>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace plat {

struct ShellState {
    // Program paths by extension, lower case with its point.
    std::map<std::string, std::string> handlers;
    std::vector<std::vector<std::string>> launched;
};

void StateDeleter::operator()(ShellState* state) const { delete state; }

StatePtr<ShellState> MakeShellState()
{
    StatePtr<ShellState> state(new ShellState);
    if (const char* browser = std::getenv("ZQ_BROWSER"); browser != nullptr && *browser != '\0') {
        state->handlers[".htm"] = browser;
        state->handlers[".html"] = browser;
    }
    return state;
}

namespace {

ShellState& Shell() { return *Layer().shell; }

std::string LowerCase(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        c = AsciiToLower(c);
    return lower;
}

// The extension of the path's last component, with its point; empty when it has none.
std::string ExtensionOf(std::string_view path)
{
    const std::size_t name = path.find_last_of("\\/:");
    const std::string_view last = name == std::string_view::npos ? path : path.substr(name + 1);
    const std::size_t point = last.rfind('.');
    return point == std::string_view::npos ? std::string() : LowerCase(last.substr(point));
}

// True for a full Windows path: a drive letter, a colon and a separator, or two separators that
// begin a share's name.
bool IsFullWindowsPath(std::string_view argument)
{
    const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
    const bool driveLetter = argument.size() >= 3 && AsciiToLower(argument[0]) >= 'a' && AsciiToLower(argument[0]) <= 'z';
    if (driveLetter && argument[1] == ':' && isSeparator(argument[2]))
        return true;
    return argument.size() >= 2 && isSeparator(argument[0]) && isSeparator(argument[1]);
}

// What the host program is given for one of its arguments. A full Windows path on one of the run's
// drives or shares whose folder is there becomes the host's path of that file (the file itself
// need not be there yet: the program may make it), because no host program can open the Windows
// form; ".." stops at the drive's root, so it never leads out of the drive's folder. Anything else
// (an address, a switch, a word, a relative path, a path on a drive that maps nowhere) goes as it
// is.
std::string HostArgument(const std::string& argument)
{
    if (!IsFullWindowsPath(argument))
        return argument;
    const std::optional<std::string> host = ResolvePath(argument, ResolveFor::Create);
    return host ? *host : argument;
}

// The vector as one log line, each argument in double quotes.
std::string Quoted(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments)
        line += (line.empty() ? "\"" : " \"") + argument + "\"";
    return line;
}

}

void SetFileHandler(std::string_view extension, std::string_view windowsProgram)
{
    const std::string key = LowerCase(extension);
    if (windowsProgram.empty())
        Shell().handlers.erase(key);
    else
        Shell().handlers[key] = std::string(windowsProgram);
}

bool LaunchProgram(const std::vector<std::string>& arguments)
{
    if (arguments.empty() || arguments[0].empty())
        return Fail("LaunchProgram: no program named");
    const std::optional<std::string> host = ResolvePath(arguments[0], ResolveFor::Existing);
    if (!host)
        return Fail("LaunchProgram: %s names no file", arguments[0].c_str());
    std::vector<std::string> hostArguments { *host };
    for (std::size_t i = 1; i < arguments.size(); ++i)
        hostArguments.push_back(HostArgument(arguments[i]));
    Shell().launched.push_back(hostArguments);
    if (ChosenBackendName() == HeadlessBackendName) {
        Log("LaunchProgram: a headless run starts nothing: %s", Quoted(hostArguments).c_str());
        return true;
    }
    std::vector<char*> argv;
    for (std::string& argument : hostArguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int error = posix_spawn(&child, host->c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0)
        return Fail("LaunchProgram: %s could not be started: %s", host->c_str(), std::strerror(error));
    // Nothing waits for the program; a thread of its own reaps it when it ends.
    std::thread([child] {
        int status = 0;
        (void)waitpid(child, &status, 0);
    }).detach();
    return true;
}

std::vector<std::vector<std::string>> TakeLaunchedPrograms()
{
    std::vector<std::vector<std::string>> launched;
    launched.swap(Shell().launched);
    return launched;
}

}

HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result)
{
    const auto answer = [result](INT_PTR code, const std::string& program) {
        if (result != nullptr) {
            const std::size_t length = std::min<std::size_t>(program.size(), MAX_PATH - 1);
            std::memcpy(result, program.data(), length);
            result[length] = '\0';
        }
        return reinterpret_cast<HINSTANCE>(code);
    };
    if (file == nullptr || *file == '\0')
        return answer(SE_ERR_FNF, {});
    std::string path = file;
    const bool hasFolder = path.find_first_of("\\/:") != std::string::npos;
    if (!hasFolder && directory != nullptr && *directory != '\0') {
        const std::string folder = directory;
        path = folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + path;
    }
    if (!plat::ResolvePath(path, plat::ResolveFor::Existing))
        return answer(GetLastError() == ERROR_PATH_NOT_FOUND ? SE_ERR_PNF : SE_ERR_FNF, {});
    const auto& handlers = plat::Shell().handlers;
    const auto found = handlers.find(plat::ExtensionOf(path));
    if (found == handlers.end())
        return answer(SE_ERR_NOASSOC, {});
    // Found: what ShellExecute-style callers take for an instance above 32.
    return answer(42, found->second);
}
