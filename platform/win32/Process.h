// The process as the program sees it: its module and instance, its command line, the named
// semaphore that keeps a second copy from starting, and leaving the process.
#pragma once

#include "platform/win32/Types.h"

#include <functional>
#include <string>
#include <string_view>

// A named semaphore is held through an exclusive lock on a file named after it in the lock
// directory. When another process holds it, or another handle of this process does, the answer
// is still a valid handle and the last error is ERROR_ALREADY_EXISTS. The lock ends when the
// last handle that holds it is closed, or when the holder dies. Null, with a log line, when the
// lock file cannot be made. Without a name the semaphore is private to the process.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name);
// Adds to the count; FALSE with ERROR_TOO_MANY_POSTS past the maximum.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);
// FALSE with ERROR_INVALID_HANDLE for a handle the layer did not hand out, one already closed or
// one of a run of the layer that has ended. Kernel handle values are never reused.
BOOL CloseHandle(HANDLE object);

// Null answers the program instance; any other module name is not found.
HMODULE GetModuleHandleA(LPCSTR moduleName);
// The program file in Windows form ("C:\NAME.EXE") for null or the program instance. A short
// buffer receives as much as fits, terminated; the answer is then the buffer size and the last
// error ERROR_INSUFFICIENT_BUFFER.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
LPSTR GetCommandLineA();

// Ends the process with the code at once, running none of the program's exit handlers or static
// destructors, unless a test has put its own exit in place (platform/testing/LayerHooks.h): then the
// call returns. The end of run the entry point set (plat::SetEndOfRun) runs first.
void ExitProcess(UINT exitCode);

// There is no per-process file-handle limit to raise; answers the count asked for.
UINT SetHandleCount(UINT count);

constexpr UINT HELP_QUIT = 0x0002;
// There is no help viewer: every command, HELP_QUIT included, does nothing and succeeds.
BOOL WinHelpA(HWND hwnd, LPCSTR helpFile, UINT command, ULONG_PTR data);

namespace plat {
// The one instance handle the whole layer gives the program. Never null.
HINSTANCE ProgramInstance();
// Maps the drive to the executable's folder, makes the module file name "X:\<file name>" and
// the current directory the root of that drive. The name, like the command line and the lock
// folder below, is the running layer's: a later run starts from the defaults.
void SetModulePath(std::string_view hostExecutablePath, char driveLetter = 'C');
// The host path of the running executable with every symbolic link resolved, whatever name or
// link it was started through; empty when the host cannot tell.
std::string RunningExecutablePath();
void SetCommandLine(std::string_view commandLine);
// The folder holding the lock files; empty restores the default ($XDG_RUNTIME_DIR, else /tmp,
// with a subfolder of this user's).
void SetLockDirectory(std::string_view hostDirectory);
// What the entry point does as the run ends (the screenshot its switches ask for), which a program
// that ends through ExitProcess would otherwise skip: ExitProcess runs it, once, with its code and
// ends the process with the code it answers. Null sets none. The entry point takes it back
// (TakeEndOfRun) to run it itself when the program returns. Like the module path, it is the
// running layer's.
void SetEndOfRun(std::function<UINT(UINT)> endOfRun);
std::function<UINT(UINT)> TakeEndOfRun();
// Logs one line naming the process that holds the named semaphore (by the process id its holder
// keeps in the lock file) and the lock file's path: what a second copy of the program says when
// the first copy's window is out of its reach.
void ReportRunningCopy(const char* semaphoreName);
}
