// Host files over POSIX descriptors: the interrupted-call loops, the error mapping to the last
// error, the atomic replacement, and the faults tests inject.
#include "platform/core/kernel/HostFile.h"

#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/LayerState.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Errors.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace plat {

struct HostFileState {
    // The errno value an operation of each kind fails with, 0 for none, and how many operations
    // of the kind go through before it.
    int faults[4] {};
    int skips[4] {};
};

void StateDeleter::operator()(HostFileState* state) const { delete state; }
StatePtr<HostFileState> MakeHostFileState() { return StatePtr<HostFileState>(new HostFileState); }

namespace {

// True, with errno set, when a test made this operation fail.
bool TakeFault(HostFileFault fault)
{
    int& error = Layer().hostFile->faults[static_cast<int>(fault)];
    if (error == 0)
        return false;
    int& skip = Layer().hostFile->skips[static_cast<int>(fault)];
    if (skip > 0) {
        --skip;
        return false;
    }
    errno = error;
    error = 0;
    return true;
}

bool FailFromErrno()
{
    SetLastError(ErrorFromErrno(errno));
    return false;
}

int OpenFlags(HostOpen mode)
{
    switch (mode) {
    case HostOpen::Read:
        return O_RDONLY;
    case HostOpen::Write:
        return O_WRONLY;
    case HostOpen::ReadWrite:
        return O_RDWR;
    case HostOpen::Create:
        return O_RDWR | O_CREAT | O_TRUNC;
    case HostOpen::Append:
        return O_WRONLY | O_CREAT | O_APPEND;
    }
    return O_RDONLY;
}

// Where a chain of symbolic links ends, whether or not a file is there yet; the path itself when it
// is no link. A chain longer than the host would follow stays where it stopped, and the open fails.
std::string FollowLinks(std::string path)
{
    constexpr int MaxLinks = 40;
    for (int hop = 0; hop < MaxLinks; ++hop) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0 || length >= PATH_MAX)
            return path;
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') {
            const std::size_t slash = path.rfind('/');
            target.insert(0, slash == std::string::npos ? std::string() : path.substr(0, slash + 1));
        }
        path = std::move(target);
    }
    return path;
}

}

void InjectHostFileFault(HostFileFault fault, int error, int skip)
{
    Layer().hostFile->faults[static_cast<int>(fault)] = error;
    Layer().hostFile->skips[static_cast<int>(fault)] = skip > 0 ? skip : 0;
}

HostFile::HostFile(HostFile&& other) noexcept
    : m_Descriptor(std::exchange(other.m_Descriptor, -1))
{
}

HostFile& HostFile::operator=(HostFile&& other) noexcept
{
    if (this != &other) {
        if (m_Descriptor >= 0)
            ::close(m_Descriptor);
        m_Descriptor = std::exchange(other.m_Descriptor, -1);
    }
    return *this;
}

HostFile::~HostFile()
{
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}

HostFile HostFile::Open(const std::string& hostPath, HostOpen mode)
{
    // Opened without waiting, so that a named pipe in a file's place is refused below instead of
    // holding the open until a writer comes; a plain file then goes back to blocking reads.
    const int descriptor = ::open(hostPath.c_str(), OpenFlags(mode) | O_CLOEXEC | O_NONBLOCK, 0644);
    if (descriptor < 0) {
        FailFromErrno();
        return HostFile();
    }
    HostFile file(descriptor);
    struct stat info;
    if (fstat(descriptor, &info) != 0) {
        FailFromErrno();
        return HostFile();
    }
    // Only a plain file is a file: a folder, a pipe or a device in its place is refused.
    if (!S_ISREG(info.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HostFile();
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags == -1 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == -1) {
        FailFromErrno();
        return HostFile();
    }
    return file;
}

long HostFile::Read(void* buffer, std::size_t count)
{
    if (count > static_cast<std::size_t>(LONG_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    auto* bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t got = TakeFault(HostFileFault::Read) ? -1 : ::read(m_Descriptor, bytes + done, count - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            FailFromErrno();
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<long>(done);
}

bool HostFile::WriteAll(const void* buffer, std::size_t count)
{
    const auto* bytes = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t put = TakeFault(HostFileFault::Write) ? -1 : ::write(m_Descriptor, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return FailFromErrno();
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

long long HostFile::Seek(long long offset, int whence)
{
    const off_t position = ::lseek(m_Descriptor, static_cast<off_t>(offset), whence);
    if (position < 0) {
        FailFromErrno();
        return -1;
    }
    return position;
}

long long HostFile::Size() const
{
    struct stat info;
    if (fstat(m_Descriptor, &info) != 0) {
        FailFromErrno();
        return -1;
    }
    return info.st_size;
}

bool HostFile::Resize(long long size)
{
    if (size < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    while (::ftruncate(m_Descriptor, static_cast<off_t>(size)) != 0) {
        if (errno != EINTR)
            return FailFromErrno();
    }
    return true;
}

bool HostFile::Sync()
{
    if (TakeFault(HostFileFault::Sync) || ::fsync(m_Descriptor) != 0)
        return FailFromErrno();
    return true;
}

bool HostFile::Close()
{
    const int descriptor = std::exchange(m_Descriptor, -1);
    // The descriptor is gone after close whatever it answers, EINTR included.
    if (descriptor >= 0 && ::close(descriptor) != 0 && errno != EINTR)
        return FailFromErrno();
    return true;
}

HostReplacement::HostReplacement(HostReplacement&& other) noexcept
    : m_File(std::move(other.m_File))
    , m_Target(std::move(other.m_Target))
    , m_Temporary(std::exchange(other.m_Temporary, std::string()))
{
}

HostReplacement& HostReplacement::operator=(HostReplacement&& other) noexcept
{
    if (this != &other) {
        Abandon();
        m_File = std::move(other.m_File);
        m_Target = std::move(other.m_Target);
        m_Temporary = std::exchange(other.m_Temporary, std::string());
    }
    return *this;
}

HostReplacement::~HostReplacement()
{
    Abandon();
}

HostReplacement HostReplacement::Begin(const std::string& hostTarget)
{
    HostReplacement replacement;
    // A link keeps pointing where it did: the file it names is the one replaced, or made when
    // the link names no file yet.
    replacement.m_Target = FollowLinks(hostTarget);
    struct stat info;
    // A read-only file stays as it is, even for a user the host would let replace it.
    if (stat(replacement.m_Target.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || !(info.st_mode & S_IWUSR))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HostReplacement();
    }
    const std::size_t slash = replacement.m_Target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : replacement.m_Target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? replacement.m_Target : replacement.m_Target.substr(slash + 1);
    std::string pattern = folder + (folder.back() == '/' ? "" : "/") + "." + name + ".XXXXXX";
    const int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        FailFromErrno();
        return HostReplacement();
    }
    replacement.m_File = HostFile(descriptor);
    replacement.m_Temporary = std::move(pattern);
    return replacement;
}

bool HostReplacement::Commit()
{
    if (!m_File.IsOpen()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    struct stat info;
    const mode_t mode = stat(m_Target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    if (fchmod(m_File.m_Descriptor, mode) != 0 || !m_File.Sync() || !m_File.Close()) {
        const int error = errno;
        Abandon();
        errno = error;
        return FailFromErrno();
    }
    if (TakeFault(HostFileFault::Rename) || ::rename(m_Temporary.c_str(), m_Target.c_str()) != 0) {
        const int error = errno;
        Abandon();
        errno = error;
        return FailFromErrno();
    }
    m_Temporary.clear();
    return true;
}

void HostReplacement::Abandon()
{
    m_File = HostFile();
    if (!m_Temporary.empty())
        ::unlink(m_Temporary.c_str());
    m_Temporary.clear();
}

bool ReadWholeHostFile(const std::string& hostPath, std::string& content)
{
    HostFile file = HostFile::Open(hostPath, HostOpen::Read);
    if (!file.IsOpen())
        return false;
    content.clear();
    char buffer[8192];
    for (;;) {
        const long got = file.Read(buffer, sizeof buffer);
        if (got < 0)
            return false;
        content.append(buffer, static_cast<std::size_t>(got));
        if (static_cast<std::size_t>(got) < sizeof buffer)
            return true;
    }
}

bool ReplaceHostFile(const std::string& hostPath, std::string_view content)
{
    HostReplacement replacement = HostReplacement::Begin(hostPath);
    return replacement.IsOpen() && replacement.File().WriteAll(content.data(), content.size()) && replacement.Commit();
}

}
