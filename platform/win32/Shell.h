// The shell's file associations and the start of other programs: FindExecutable answers from the
// handlers a run is given, never from the host's own associations, and a program starts from an
// argument vector that no shell parses.
#pragma once

#include "platform/win32/Types.h"

#include <string>
#include <string_view>
#include <vector>

// FindExecutableA's failures; any answer above 32 means found.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

// The program that opens the file, chosen by the file's extension (case ignored), copied into
// result (at least MAX_PATH characters) as its Windows path. Answers a value above 32, cast to
// HINSTANCE, when found; SE_ERR_FNF when the file does not exist, SE_ERR_PNF when its folder does
// not, and SE_ERR_NOASSOC when no handler is set for the extension; result is then empty. A file
// named without a folder is looked for in directory (null: the current directory).
HINSTANCE FindExecutableA(LPCSTR file, LPCSTR directory, LPSTR result);

namespace plat {

// Makes FindExecutableA answer the Windows path of program for files of the extension (".htm");
// an empty program removes the handler. A run starts with the handlers of the environment:
// ZQ_BROWSER names the program of ".htm" and ".html" files.
void SetFileHandler(std::string_view extension, std::string_view windowsProgram);

// Starts the program named by the Windows path in arguments[0] with the other arguments, each
// handed over as one argument: no shell sees them, and the call does not wait for the program.
// The program is started by its host path, and an argument that is a full Windows path ("X:\...",
// "\\server\share\...") on one of the run's drives or shares, in a folder that is there, is
// given as the host's path of that file; every other argument (an address, a switch, a relative
// path, a path on a drive that maps nowhere) goes exactly as given. A headless run starts nothing:
// it records the vector the program would be given (TakeLaunchedPrograms) and logs it. False, with
// a log line, for an empty vector, a path that names no file, or a program that cannot be started.
[[nodiscard]] bool LaunchProgram(const std::vector<std::string>& arguments);

// The argument vectors launched since the last call, oldest first; clears the record.
std::vector<std::vector<std::string>> TakeLaunchedPrograms();

}
