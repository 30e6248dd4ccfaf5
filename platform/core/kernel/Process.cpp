// The program's module and instance, its command line, semaphores (named ones held through lock
// files, which is what keeps a second copy of the program from starting) and the exit hook.
// All of it belongs to the running layer: the program sets its module path, command line, lock
// folder and exit hook once the layer runs, and a run that follows starts from the defaults. The
// program's drive and folder alone are facts of the process, kept by the file system.
#include "platform/win32/Process.h"

#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// The program instance sits at the classic image base: never null, never a heap address, and
// outside every handle kind's range (its kind bits are zero).
constexpr std::uintptr_t ProgramInstanceValue = 0x400000;

struct Semaphore {
    LONG count = 0;
    LONG maximum = 1;
    int lockDescriptor = -1; // held lock file of a named semaphore this process owns
    std::string name;

    Semaphore() = default;
    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;
    ~Semaphore()
    {
        if (lockDescriptor >= 0)
            close(lockDescriptor); // ends the lock
    }
};

}

namespace plat {

// What the program set of its process for this run; empty where it set nothing.
struct ProcessState {
    // "X:\<file name>", made when first asked for when the program named no module path.
    std::string moduleFileName;
    // The command line GetCommandLineA hands out; its buffer stays for the run.
    std::optional<std::string> commandLine;
    std::string lockDirectory;
    std::function<void(UINT)> exitHook;
    std::function<UINT(UINT)> endOfRun;
};

void StateDeleter::operator()(ProcessState* state) const { delete state; }
StatePtr<ProcessState> MakeProcessState() { return StatePtr<ProcessState>(new ProcessState); }

// The kernel objects of the running layer, by handle. Several handles may share one object.
struct KernelObjectState {
    std::unordered_map<HANDLE, std::shared_ptr<Semaphore>> objects;
    // The named semaphores this process holds the lock of, by name.
    std::unordered_map<std::string, std::weak_ptr<Semaphore>> named;
};

void StateDeleter::operator()(KernelObjectState* state) const { delete state; }
StatePtr<KernelObjectState> MakeKernelObjectState() { return StatePtr<KernelObjectState>(new KernelObjectState); }

}

namespace {

plat::KernelObjectState& Objects()
{
    return *plat::Layer().kernelObjects;
}

plat::ProcessState& Facts()
{
    return *plat::Layer().process;
}

// A fresh kernel handle for the object; null with ERROR_NOT_ENOUGH_MEMORY once handles run out.
HANDLE AddObject(std::shared_ptr<Semaphore> object)
{
    const HANDLE handle = plat::NewHandle<HANDLE>(plat::HandleKind::Kernel);
    if (!handle) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    Objects().objects.emplace(handle, std::move(object));
    return handle;
}

// The live object behind a handle; null with ERROR_INVALID_HANDLE for a closed handle or one of
// another kind.
Semaphore* FindObject(HANDLE handle)
{
    if (plat::IsHandleOfKind(handle, plat::HandleKind::Kernel)) {
        auto& objects = Objects().objects;
        if (auto found = objects.find(handle); found != objects.end())
            return found->second.get();
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

std::string BaseName(std::string_view path)
{
    size_t slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

const std::string& ModuleFileName()
{
    std::string& moduleFileName = Facts().moduleFileName;
    if (moduleFileName.empty()) {
        const std::string host = plat::RunningExecutablePath();
        std::string name = host.empty() ? "PROGRAM.EXE" : BaseName(host);
        moduleFileName = std::string(1, plat::ProgramDrive()) + ":\\" + name;
    }
    return moduleFileName;
}

// The lock directory in use: the configured one, or a folder of this user's under
// $XDG_RUNTIME_DIR or /tmp, made private and checked to be ours so no other user can plant it.
std::optional<std::string> LockDirectory()
{
    if (const std::string& configured = Facts().lockDirectory; !configured.empty())
        return configured;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string directory = runtime && runtime[0] == '/'
        ? std::string(runtime) + "/torvo-locks"
        : "/tmp/torvo-locks-" + std::to_string(geteuid());
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        plat::Log("CreateSemaphoreA: cannot make lock folder %s: %s", directory.c_str(), std::strerror(errno));
        return std::nullopt;
    }
    struct stat info;
    if (lstat(directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid()
        || (info.st_mode & 0077)) {
        plat::Log("CreateSemaphoreA: lock folder %s is not a private folder of this user", directory.c_str());
        return std::nullopt;
    }
    return directory;
}

// The lock file's name: letters, digits, '-' and '_' as they are, every other byte as %XX, so
// no name can reach outside the lock folder.
std::string EscapeName(std::string_view name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string result;
    for (char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            result += c;
        } else {
            result += '%';
            result += digits[byte >> 4];
            result += digits[byte & 0xF];
        }
    }
    return result;
}

// The lock file of a named semaphore; none, with a log line, when the lock folder cannot be had.
std::optional<std::string> LockFilePath(std::string_view name)
{
    std::optional<std::string> directory = LockDirectory();
    if (!directory)
        return std::nullopt;
    return *directory + "/" + EscapeName(name) + ".lock";
}

}

namespace plat {

HINSTANCE ProgramInstance() { return reinterpret_cast<HINSTANCE>(ProgramInstanceValue); }

std::string RunningExecutablePath()
{
    // The kernel's link names the file itself, with every symbolic link on the way resolved.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !resolved.is_absolute())
        return {};
    return resolved.string();
}

void SetModulePath(std::string_view hostExecutablePath, char driveLetter)
{
    // A relative program path is taken from the host's working directory once, here.
    std::error_code error;
    std::filesystem::path executable = std::filesystem::absolute(std::filesystem::path(hostExecutablePath), error);
    if (error)
        executable = std::filesystem::path(hostExecutablePath);
    if (!SetProgramFolder(driveLetter, executable.parent_path().string()))
        return;
    Facts().moduleFileName = std::string(1, ProgramDrive()) + ":\\" + BaseName(hostExecutablePath);
}

void SetCommandLine(std::string_view commandLine) { Facts().commandLine = std::string(commandLine); }

void SetLockDirectory(std::string_view hostDirectory) { Facts().lockDirectory = std::string(hostDirectory); }

void SetExitHook(std::function<void(UINT)> hook) { Facts().exitHook = std::move(hook); }

void SetEndOfRun(std::function<UINT(UINT)> endOfRun) { Facts().endOfRun = std::move(endOfRun); }

std::function<UINT(UINT)> TakeEndOfRun() { return std::exchange(Facts().endOfRun, nullptr); }

void ReportRunningCopy(const char* semaphoreName)
{
    const std::optional<std::string> path = LockFilePath(semaphoreName != nullptr ? semaphoreName : "");
    if (!path)
        return;
    std::string holder = "an unknown process id";
    const int descriptor = open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor >= 0) {
        char text[24] {};
        const ssize_t length = pread(descriptor, text, sizeof text - 1, 0);
        close(descriptor);
        long processId = 0;
        const char* end = text + std::max<ssize_t>(length, 0);
        const auto [stop, error] = std::from_chars(text, end, processId);
        if (error == std::errc() && processId > 0 && (stop == end || *stop == '\n'))
            holder = "pid " + std::to_string(processId);
    }
    Log("another copy of the program is running (%s); its lock is %s", holder.c_str(), path->c_str());
}

}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto semaphore = std::make_shared<Semaphore>();
    semaphore->count = initialCount;
    semaphore->maximum = maximumCount;
    if (!name || !*name) {
        HANDLE handle = AddObject(std::move(semaphore));
        if (handle)
            SetLastError(ERROR_SUCCESS);
        return handle;
    }
    if (std::strlen(name) > MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return nullptr;
    }
    auto& named = Objects().named;
    if (auto found = named.find(name); found != named.end()) {
        if (std::shared_ptr<Semaphore> existing = found->second.lock()) {
            HANDLE handle = AddObject(std::move(existing));
            if (handle)
                SetLastError(ERROR_ALREADY_EXISTS);
            return handle;
        }
        named.erase(found);
    }
    const std::optional<std::string> lockFile = LockFilePath(name);
    if (!lockFile) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    const std::string& path = *lockFile;
    int descriptor = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (descriptor < 0) {
        const int error = errno;
        plat::Log("CreateSemaphoreA: cannot open lock file %s: %s", path.c_str(), std::strerror(error));
        SetLastError(plat::ErrorFromErrno(error));
        return nullptr;
    }
    int locked;
    do
        locked = flock(descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const int error = errno;
        close(descriptor);
        if (error != EWOULDBLOCK) {
            plat::Log("CreateSemaphoreA: cannot lock %s: %s", path.c_str(), std::strerror(error));
            SetLastError(plat::ErrorFromErrno(error));
            return nullptr;
        }
        // Another process holds it: the caller gets a handle of its own and learns the object exists.
        HANDLE handle = AddObject(std::move(semaphore));
        if (handle)
            SetLastError(ERROR_ALREADY_EXISTS);
        return handle;
    }
    // The holder's process id, for another process that meets the lock to name; the lock itself
    // does not depend on it.
    const std::string processId = std::to_string(getpid()) + "\n";
    if (ftruncate(descriptor, 0) != 0 || pwrite(descriptor, processId.data(), processId.size(), 0) != static_cast<ssize_t>(processId.size()))
        plat::Log("CreateSemaphoreA: cannot write the process id into %s: %s", path.c_str(), std::strerror(errno));
    semaphore->lockDescriptor = descriptor;
    semaphore->name = name;
    named[name] = semaphore;
    HANDLE handle = AddObject(std::move(semaphore));
    if (handle)
        SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    Semaphore* found = FindObject(semaphore);
    if (!found)
        return FALSE;
    Semaphore& object = *found;
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (releaseCount > object.maximum - object.count) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    if (previousCount)
        *previousCount = object.count;
    object.count += releaseCount;
    return TRUE;
}

BOOL CloseHandle(HANDLE object)
{
    if (!FindObject(object))
        return FALSE;
    Objects().objects.erase(object);
    return TRUE;
}

HMODULE GetModuleHandleA(LPCSTR moduleName)
{
    if (!moduleName)
        return plat::ProgramInstance();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module && module != plat::ProgramInstance()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    if (!fileName || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::string& name = ModuleFileName();
    if (name.size() < size) {
        std::memcpy(fileName, name.c_str(), name.size() + 1);
        return static_cast<DWORD>(name.size());
    }
    std::memcpy(fileName, name.data(), size - 1);
    fileName[size - 1] = '\0';
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return size;
}

LPSTR GetCommandLineA()
{
    std::optional<std::string>& commandLine = Facts().commandLine;
    if (!commandLine)
        commandLine = "\"" + ModuleFileName() + "\"";
    return commandLine->data();
}

void ExitProcess(UINT exitCode)
{
    // Only a running layer holds a hook; the call runs on a copy, as it may end the run.
    if (plat::IsInitialised() && Facts().exitHook) {
        const std::function<void(UINT)> hook = Facts().exitHook;
        hook(exitCode);
        return;
    }
    // The process ends here, as Win32's does: none of the program's exit handlers or static
    // destructors run, for they would tear down the layer's state under a program that still
    // stands (its engine and pages live on the stack of the call that ended it). The entry
    // point's end of run still happens, on the screen as it stands, and may change the code; what
    // the C library still buffers is written after it.
    if (plat::IsInitialised()) {
        if (const std::function<UINT(UINT)> endOfRun = plat::TakeEndOfRun())
            exitCode = endOfRun(exitCode);
    }
    std::fflush(nullptr);
    std::_Exit(static_cast<int>(exitCode));
}

UINT SetHandleCount(UINT count)
{
    return count;
}
