// The handle-based file calls, attributes, path splitting and the directory search, over host
// files found through the path mapping. HFILE values are kernel handles of the layer's own table.
#include "platform/win32/Files.h"

#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Handles.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/testing/FileFaults.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <unordered_map>
#include <utility>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <dirent.h>

namespace plat {

// An open HFILE: a plain host file, or a replacement that takes the named file's place when it
// is closed.
struct OpenHandleEntry {
    // Stays closed in an entry made by CreateReplacementFile, just as replacement stays closed in
    // one made by OpenHandle.
    HostFile file;
    HostReplacement replacement;
    // Set by OpenHandle for plain read access and checked by SetEndOfFile. Replacement entries
    // leave it false, so they may be resized.
    bool readOnly = false;

    // Reads, writes, seeks and size calls go through here, so they need not know which of the two
    // kinds of entry they hold. Closing does need to know, and _lclose tests the replacement
    // itself.
    HostFile& Host() { return replacement.IsOpen() ? replacement.File() : file; }
};

// A search is a snapshot: _findfirst collects and sorts all matching names at once, and _findnext
// walks that list. Files created later do not appear; files deleted later are still named.
struct DirectorySearch {
    // The host folder, kept because FillFindData looks up a name's attributes when the name is
    // handed out, not when the folder is listed.
    std::string directory;
    std::vector<std::string> names;
    // Index of the name the following _findnext returns. It equals names.size() when the search is
    // used up, and the search then stays in the table until _findclose.
    size_t next = 0;
};

// The open files and searches of one run, with the error mode and the open error a test injected.
struct FileState {
    std::unordered_map<HFILE, OpenHandleEntry> files;
    std::unordered_map<std::intptr_t, DirectorySearch> searches;
    // Zero means no error is waiting. OpenFile takes the value and puts zero back, so one
    // injection fails one call; _lopen and _lcreat do not look at it.
    WORD injectedOpenError = 0;
    WORD injectedWriteOpenError = 0;
    UINT errorMode = 0;
};

// The delete has to stand where FileState is a complete type, so creation and destruction are both
// kept beside its definition.
void StateDeleter::operator()(FileState* state) const { delete state; }
StatePtr<FileState> MakeFileState() { return StatePtr<FileState>(new FileState); }

}

namespace {

// Dereferences the layer's pointer without a check, so the layer must have its FileState in place
// before a call in this file uses it.
plat::FileState& State() { return *plat::Layer().files; }

// The entry of an open HFILE, or null with ERROR_INVALID_HANDLE. Values of other kinds, closed
// handles and handles of an earlier run name nothing.
plat::OpenHandleEntry* EntryOf(HFILE file)
{
    // The returned pointer goes into the map. Adding other files leaves it valid, but erasing this
    // handle ends it, so _lclose moves the entry out first.
    auto found = State().files.find(file);
    if (found == State().files.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &found->second;
}

// A fresh handle for the entry; HFILE_ERROR with ERROR_TOO_MANY_OPEN_FILES once handles run out.
HFILE AddFile(plat::OpenHandleEntry entry)
{
    // The entry was taken by value, so when no handle is left it is destroyed on return and the
    // caller has nothing to clean up.
    const HFILE handle = plat::NewHandle<HFILE>(plat::HandleKind::Kernel);
    if (handle == 0) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return HFILE_ERROR;
    }
    State().files.emplace(handle, std::move(entry));
    return handle;
}

// stat follows symbolic links, so a link to a folder counts as a folder. A failed stat answers
// false, which leaves the caller's next host call to report the real error.
bool IsHostDirectory(const std::string& host)
{
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Looks at the two access bits alone and ignores the rest of the style. Values 0 and 3 both fall
// to Read. OF_CREATE is not seen here: OpenHandle decides that case before calling.
plat::HostOpen HostAccess(UINT style)
{
    switch (style & 0x3) {
    case OF_WRITE:
        return plat::HostOpen::Write;
    case OF_READWRITE:
        return plat::HostOpen::ReadWrite;
    default:
        return plat::HostOpen::Read;
    }
}

// Opens or creates the file; HFILE_ERROR with the last error set on failure.
HFILE OpenHandle(LPCSTR name, UINT style)
{
    const bool create = style & OF_CREATE;
    // Creating needs an existing folder but accepts a new last name; opening needs the whole path
    // to exist. An existing entry that differs only in case is reused rather than given a twin.
    std::optional<std::string> host = plat::ResolvePath(name, create ? plat::ResolveFor::Create : plat::ResolveFor::Existing);
    if (!host)
        return HFILE_ERROR;
    plat::OpenHandleEntry entry;
    const plat::HostOpen access = create ? plat::HostOpen::Create : HostAccess(style);
    entry.file = plat::HostFile::Open(*host, access);
    entry.readOnly = access == plat::HostOpen::Read;
    if (!entry.file.IsOpen())
        return HFILE_ERROR;
    return AddFile(std::move(entry));
}

void FillPathName(OFSTRUCT& info, LPCSTR name)
{
    std::optional<std::string> full = plat::FullWindowsPath(name);
    // A name with no full form, such as a malformed UNC name, is reported as the caller gave it.
    // Either text is cut to fit the fixed array with its terminator.
    const std::string text = full ? *full : std::string(name);
    const size_t length = std::min(text.size(), sizeof info.szPathName - 1);
    std::memcpy(info.szPathName, text.data(), length);
    info.szPathName[length] = '\0';
}

// The error goes to two places because OpenFile callers may read either: the structure's field,
// narrowed to a WORD, and the thread's last error in full.
HFILE FailOpen(OFSTRUCT& info, DWORD error)
{
    info.nErrCode = static_cast<WORD>(error);
    SetLastError(error);
    return HFILE_ERROR;
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Copies length bytes of text into an output of size bytes (null means not wanted).
void CopyPiece(char* out, size_t size, const char* text, size_t length)
{
    if (!out || size == 0)
        return;
    // size counts the terminator, so a long piece is silently cut. With a size of 3, "C:" fits
    // exactly: two characters and the zero.
    length = std::min(length, size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// The name is filled in before the host file is examined. If stat fails, as for a dangling link or
// a file deleted since the listing, the name is still returned with attributes, times and size all
// zero. Sizes too big for 32 bits are reported as 0xFFFFFFFF.
void FillFindData(const plat::DirectorySearch& search, const std::string& name, _finddata_t& info)
{
    std::memset(&info, 0, sizeof info);
    CopyPiece(info.name, sizeof info.name, name.data(), name.size());
    std::string host = search.directory;
    if (host.empty() || host.back() != '/')
        host += '/';
    host += name;
    struct stat status;
    if (stat(host.c_str(), &status) != 0)
        return;
    info.attrib = S_ISDIR(status.st_mode) ? _A_SUBDIR : _A_ARCH;
    // Judged by the owner's write bit, not by whether this process could write. Folders can get
    // the flag here, whereas GetFileAttributesA reports a folder as a directory and nothing more.
    if (!(status.st_mode & S_IWUSR))
        info.attrib |= _A_RDONLY;
    info.time_create = status.st_ctime;
    info.time_access = status.st_atime;
    info.time_write = status.st_mtime;
    // A folder has no size of its own.
    if (!S_ISDIR(status.st_mode))
        info.size = status.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<_fsize_t>(status.st_size);
}

}

namespace plat {

void InjectOpenFileError(WORD errorCode) { State().injectedOpenError = errorCode; }
void InjectWriteOpenError(WORD errorCode) { State().injectedWriteOpenError = errorCode; }

bool IsSameFile(LPCSTR first, LPCSTR second)
{
    if (first == nullptr || second == nullptr)
        return false;
    const std::optional<std::string> firstHost = ResolvePath(first, ResolveFor::Existing);
    const std::optional<std::string> secondHost = ResolvePath(second, ResolveFor::Existing);
    struct stat firstInfo;
    struct stat secondInfo;
    if (!firstHost || !secondHost || stat(firstHost->c_str(), &firstInfo) != 0 || stat(secondHost->c_str(), &secondInfo) != 0)
        return false;
    // Device and inode together identify a host file, so two spellings, a symbolic link and its
    // target, or two hard links to one file all compare as the same.
    return firstInfo.st_dev == secondInfo.st_dev && firstInfo.st_ino == secondInfo.st_ino;
}

// Gives a handle that works with the ordinary read, write and seek calls. The caller ends it in
// one of two ways: _lclose commits the new content to the named file, DiscardFile drops the entry
// without a commit.
HFILE CreateReplacementFile(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    std::optional<std::string> host = ResolvePath(fileName, ResolveFor::Create);
    if (!host)
        return HFILE_ERROR;
    OpenHandleEntry entry;
    entry.replacement = HostReplacement::Begin(*host);
    if (!entry.replacement.IsOpen())
        return HFILE_ERROR;
    return AddFile(std::move(entry));
}

std::optional<std::string> CreateUniqueFile(std::string_view folder, std::string_view prefix, std::string_view suffix)
{
    const std::optional<std::string> host = ResolvePath(folder, ResolveFor::Existing);
    if (!host || !IsHostDirectory(*host)) {
        Log("CreateUniqueFile: %.*s is no folder", static_cast<int>(folder.size()), folder.data());
        return std::nullopt;
    }
    std::string windowsFolder(folder);
    if (windowsFolder.empty() || !IsPathSeparator(windowsFolder.back()))
        windowsFolder += '\\';
    // The numbers start at a point of the process's own, so runs side by side seldom meet.
    const unsigned start = static_cast<unsigned>(getpid()) * 7919u;
    for (unsigned attempt = 0; attempt < 10000; ++attempt) {
        const std::string name = std::string(prefix) + std::to_string((start + attempt) % 1000000u) + std::string(suffix);
        const std::string hostPath = *host + (host->back() == '/' ? "" : "/") + name;
        // O_EXCL makes the test for a free name and its creation one step, so two processes cannot
        // both get the same name. The empty file stays behind to hold the name for the caller,
        // readable and writable by its owner alone.
        const int descriptor = open(hostPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (descriptor >= 0) {
            close(descriptor);
            // Built on the folder as the caller wrote it, so a relative folder gives a relative
            // result.
            return windowsFolder + name;
        }
        // Only a taken name is worth another number. Other errors, such as a folder that cannot be
        // written, would most likely repeat for all 10000 attempts.
        if (errno != EEXIST) {
            Log("CreateUniqueFile: %s cannot be made: %s", hostPath.c_str(), std::strerror(errno));
            return std::nullopt;
        }
    }
    Log("CreateUniqueFile: every name is taken in %s", host->c_str());
    return std::nullopt;
}

bool DiscardFile(HFILE file)
{
    if (!EntryOf(file))
        return false;
    // Erasing destroys the entry without calling Commit, which is the difference from _lclose. The
    // handle names nothing afterwards.
    State().files.erase(file);
    return true;
}

}

HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, UINT style)
{
    OFSTRUCT scratch;
    // A caller without a structure gets a local one, so the code below can fill it in without
    // testing for null.
    OFSTRUCT& info = reOpenBuff ? *reOpenBuff : scratch;
    std::memset(&info, 0, sizeof info);
    info.cBytes = sizeof info;
    if (!fileName)
        return FailOpen(info, ERROR_INVALID_PARAMETER);
    // Done before anything can fail on the path, so the caller can read the full name even when
    // the open is refused.
    FillPathName(info, fileName);
    info.fFixedDisk = GetDriveTypeA(info.szPathName) == DRIVE_FIXED;
    // Taken ahead of the style checks, so even an OF_PARSE call uses up the injected error.
    if (const WORD code = std::exchange(State().injectedOpenError, WORD { 0 })) {
        return FailOpen(info, code);
    }
    // Parsing ends here with the structure filled and no file looked up. The 0 means success and
    // is not a handle.
    if (style & OF_PARSE)
        return 0;
    const bool wantsWrite = (style & OF_CREATE) || (style & 0x3) == OF_WRITE || (style & 0x3) == OF_READWRITE;
    // A delete or existence test leaves the injected write error waiting for the next call that
    // really opens for writing.
    if (wantsWrite && !(style & (OF_DELETE | OF_EXIST))) {
        if (const WORD code = std::exchange(State().injectedWriteOpenError, WORD { 0 }))
            return FailOpen(info, code);
    }
    if (style & (OF_DELETE | OF_EXIST)) {
        std::optional<std::string> host = plat::ResolvePath(fileName, plat::ResolveFor::Existing);
        if (!host)
            return FailOpen(info, GetLastError());
        if (IsHostDirectory(*host))
            return FailOpen(info, ERROR_ACCESS_DENIED);
        if ((style & OF_DELETE) && unlink(host->c_str()) != 0)
            return FailOpen(info, plat::ErrorFromErrno(errno));
        // Nothing was opened: 1 merely differs from HFILE_ERROR, and no table entry belongs to it.
        return 1;
    }
    HFILE file = OpenHandle(fileName, style);
    if (file == HFILE_ERROR)
        return FailOpen(info, GetLastError());
    return file;
}

HFILE _lopen(LPCSTR pathName, int readWrite)
{
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    // The mask drops the sharing bits and also OF_CREATE, so this call cannot create a file
    // whatever the caller passes.
    return OpenHandle(pathName, static_cast<UINT>(readWrite) & 0x3);
}

HFILE _lcreat(LPCSTR pathName, int)
{
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    // The attribute argument is ignored. OF_CREATE alone settles the access in OpenHandle; the
    // read-write bits do not change it.
    return OpenHandle(pathName, OF_CREATE | OF_READWRITE);
}

namespace {

// The four block calls share their checks: a handle of the layer's table, a buffer for any
// non-zero count, no negative count. HFILE_ERROR with the last error on failure.
template <typename Transfer, typename Buffer>
long TransferBlock(HFILE file, Buffer buffer, long bytes, Transfer transfer)
{
    // The handle is checked before the arguments, so a bad handle together with a bad buffer
    // reports ERROR_INVALID_HANDLE.
    plat::OpenHandleEntry* entry = EntryOf(file);
    if (!entry)
        return HFILE_ERROR;
    // A null buffer passes when the count is zero. A negative count must stop here, since the cast
    // to size_t below would turn it into a huge one.
    if (bytes < 0 || (!buffer && bytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    return transfer(entry->Host(), buffer, static_cast<size_t>(bytes));
}

long ReadBlock(plat::HostFile& file, LPVOID buffer, size_t count)
{
    return file.Read(buffer, count);
}

long WriteBlock(plat::HostFile& file, LPCSTR buffer, size_t count)
{
    // Answers the full count or failure, never a short count, so callers need not loop over the
    // remainder.
    return file.WriteAll(buffer, count) ? static_cast<long>(count) : HFILE_ERROR;
}

// The 16-bit-era calls count in UINT and answer (UINT)HFILE_ERROR on failure.
UINT AsUint(long result)
{
    return result < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(result);
}

}

UINT _lread(HFILE file, LPVOID buffer, UINT bytes)
{
    // Refused before the cast, because a count beyond the range of long would reach TransferBlock
    // as a negative number.
    if (bytes > static_cast<UINT>(LONG_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(HFILE_ERROR);
    }
    return AsUint(TransferBlock(file, buffer, static_cast<long>(bytes), ReadBlock));
}

long _hread(HFILE file, LPVOID buffer, long bytes)
{
    return TransferBlock(file, buffer, bytes, ReadBlock);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes)
{
    if (bytes > static_cast<UINT>(LONG_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(HFILE_ERROR);
    }
    return AsUint(TransferBlock(file, buffer, static_cast<long>(bytes), WriteBlock));
}

long _hwrite(HFILE file, LPCSTR buffer, long bytes)
{
    return TransferBlock(file, buffer, bytes, WriteBlock);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    plat::OpenHandleEntry* entry = EntryOf(file);
    if (!entry)
        return HFILE_ERROR;
    int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    // A position from the start is a LONG already; only a move from the current position or the
    // end can pass what a LONG answers, and needs the position to return to.
    const long long before = whence == SEEK_SET ? -1 : entry->Host().Seek(0, SEEK_CUR);
    // offset is signed, so moves from the current position or the end can go backwards. A target
    // before the start of the file fails, and the EINVAL it leaves is turned into
    // ERROR_NEGATIVE_SEEK below.
    const long long position = entry->Host().Seek(offset, whence);
    if (position < 0) {
        if (errno == EINVAL)
            SetLastError(ERROR_NEGATIVE_SEEK);
        return HFILE_ERROR;
    }
    // From position 0x7FFFFFF0 a move of 0x20 lands on 0x80000010, which a 32-bit LONG would show
    // as negative and a caller would take for an error.
    if (position > 0x7FFFFFFF) {
        // A position no LONG can answer is refused, and the file stays where it was.
        if (before >= 0)
            (void)entry->Host().Seek(before, SEEK_SET);
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file)
{
    plat::OpenHandleEntry* entry = EntryOf(file);
    if (!entry)
        return HFILE_ERROR;
    // The handle is gone whatever the close answers; a replacement takes the file's place only
    // when every byte reached the disk.
    plat::OpenHandleEntry closing = std::move(*entry);
    // Erased before the commit or close runs, so a second _lclose on the same handle gets
    // ERROR_INVALID_HANDLE even if this one fails.
    State().files.erase(file);
    const bool closed = closing.replacement.IsOpen() ? closing.replacement.Commit() : closing.file.Close();
    return closed ? 0 : HFILE_ERROR;
}

DWORD GetFileSize(HFILE file, LPDWORD sizeHigh)
{
    plat::OpenHandleEntry* entry = EntryOf(file);
    if (!entry)
        return INVALID_FILE_SIZE;
    const long long size = entry->Host().Size();
    if (size < 0)
        return INVALID_FILE_SIZE;
    // The size is split into two halves: 0x100000005 bytes gives 1 in sizeHigh and 5 as the
    // result. Without sizeHigh the upper half is lost to the caller.
    const auto bytes = static_cast<std::uint64_t>(size);
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(bytes >> 32);
    // A size of 0x1FFFFFFFF has a low half equal to the failure value. Clearing the last error
    // lets the caller tell this success from a real failure.
    if (static_cast<DWORD>(bytes) == INVALID_FILE_SIZE)
        SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(bytes);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    // The kind is tested on the full pointer value, before the cast to HFILE can narrow it to a
    // number that might match an open file.
    if (!plat::IsHandleOfKind(file, plat::HandleKind::Kernel)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    return GetFileSize(static_cast<HFILE>(reinterpret_cast<std::uintptr_t>(file)), sizeHigh);
}

BOOL SetEndOfFile(HFILE file)
{
    plat::OpenHandleEntry* entry = EntryOf(file);
    if (!entry)
        return FALSE;
    if (entry->readOnly) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The file pointer decides the new length: at position 100 in a 250-byte file, the last 150
    // bytes are cut off.
    const long long position = entry->Host().Seek(0, SEEK_CUR);
    return position >= 0 && entry->Host().Resize(position) ? TRUE : FALSE;
}

BOOL SetEndOfFile(HANDLE file)
{
    if (!plat::IsHandleOfKind(file, plat::HandleKind::Kernel)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return SetEndOfFile(static_cast<HFILE>(reinterpret_cast<std::uintptr_t>(file)));
}

UINT SetErrorMode(UINT mode)
{
    return std::exchange(State().errorMode, mode);
}

BOOL DeleteFileA(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<std::string> host = plat::ResolvePath(fileName, plat::ResolveFor::Existing);
    if (!host)
        return FALSE;
    // Folders are refused before unlink, so the answer is ERROR_ACCESS_DENIED regardless of which
    // errno the host would give.
    if (IsHostDirectory(*host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (unlink(host->c_str()) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES)
{
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // If "data" exists, asking for "DATA" resolves to the existing entry, so mkdir fails instead
    // of making a second folder that differs only in case.
    std::optional<std::string> host = plat::ResolvePath(pathName, plat::ResolveFor::Create);
    if (!host)
        return FALSE;
    if (mkdir(host->c_str(), 0755) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesA(LPCSTR fileName)
{
    if (!fileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_FILE_ATTRIBUTES;
    }
    std::optional<std::string> host = plat::ResolvePath(fileName, plat::ResolveFor::Existing);
    if (!host)
        return INVALID_FILE_ATTRIBUTES;
    struct stat info;
    if (stat(host->c_str(), &info) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_FILE_ATTRIBUTES;
    }
    if (S_ISDIR(info.st_mode))
        return FILE_ATTRIBUTE_DIRECTORY;
    return FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
}

// "C:\data\a.b.txt" gives "C:", "\data\", "a.b" and ".txt". Separators and the dot stay with their
// pieces, so joining uncut pieces restores the path. Outputs passed as null are skipped.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    if (!path)
        path = "";
    const char* rest = path;
    if (path[0] && path[1] == ':')
        rest = path + 2;
    CopyPiece(drive, _MAX_DRIVE, path, static_cast<size_t>(rest - path));
    const char* nameStart = rest;
    for (const char* p = rest; *p; ++p)
        if (IsPathSeparator(*p))
            nameStart = p + 1;
    CopyPiece(dir, _MAX_DIR, rest, static_cast<size_t>(nameStart - rest));
    const char* end = nameStart + std::strlen(nameStart);
    // Starting at the end makes the extension empty when the name has no dot. The scan begins at
    // nameStart, so dots in folder names do not count; ".cfg" gives an empty name and the
    // extension ".cfg".
    const char* dot = end;
    for (const char* p = nameStart; p < end; ++p)
        if (*p == '.')
            dot = p;
    CopyPiece(fname, _MAX_FNAME, nameStart, static_cast<size_t>(dot - nameStart));
    CopyPiece(ext, _MAX_EXT, dot, static_cast<size_t>(end - dot));
}

void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    if (!path)
        return;
    // Assembled apart from the output, so the parts may point into path itself. "C", "data", "a"
    // and "txt" become "C:data\a.txt": missing punctuation is added, but no root separator after
    // the drive.
    std::string result;
    if (drive && *drive) {
        result += drive[0];
        result += ':';
    }
    if (dir && *dir) {
        result += dir;
        if (!IsPathSeparator(result.back()))
            result += '\\';
    }
    if (fname)
        result += fname;
    if (ext && *ext) {
        if (ext[0] != '.')
            result += '.';
        result += ext;
    }
    CopyPiece(path, _MAX_PATH, result.data(), result.size());
}

std::intptr_t _findfirst(const char* fileSpec, _finddata_t* fileInfo)
{
    if (!fileSpec || !fileInfo) {
        errno = EINVAL;
        return -1;
    }
    std::string_view spec = fileSpec;
    size_t split = spec.size();
    while (split > 0 && !IsPathSeparator(spec[split - 1]))
        --split;
    // Without a separator, "C:*.txt" still has a folder part: "C:", the current directory of that
    // drive. With one, "data\*.txt" splits at 5 into "data\" and "*.txt".
    if (split == 0 && spec.size() >= 2 && spec[1] == ':')
        split = 2;
    std::string_view directory = spec.substr(0, split);
    std::string_view pattern = spec.substr(split);
    std::optional<std::string> host = plat::ResolvePath(directory.empty() ? "." : directory, plat::ResolveFor::Existing);
    if (!host || pattern.empty() || !IsHostDirectory(*host)) {
        errno = ENOENT;
        return -1;
    }
    plat::DirectorySearch search;
    search.directory = *host;
    if (DIR* listing = opendir(host->c_str())) {
        while (const dirent* entry = readdir(listing)) {
            std::string_view name = entry->d_name;
            // The dot entries are left out here because they are added after sorting, in a fixed
            // place and only below a root.
            if (name != "." && name != ".." && plat::MatchesDosPattern(pattern, name))
                search.names.emplace_back(name);
        }
        closedir(listing);
    }
    // readdir promises no order, so sorting makes results repeatable. The comparison is by byte,
    // which puts "B" before "a".
    std::sort(search.names.begin(), search.names.end());
    // A folder below a root lists itself and its parent first, as the directory dialogs expect;
    // a root has neither.
    if (!plat::IsRootPath(directory.empty() ? "." : directory)) {
        // Each match is inserted at the front, so the reversed order here ends with "." first:
        // "a.txt" becomes "..", "a.txt" and then ".", "..", "a.txt".
        for (const char* dots : { "..", "." })
            if (plat::MatchesDosPattern(pattern, dots))
                search.names.insert(search.names.begin(), dots);
    }
    if (search.names.empty()) {
        errno = ENOENT;
        return -1;
    }
    const auto handle = static_cast<std::intptr_t>(plat::NewHandleValue(plat::HandleKind::Search));
    if (handle == 0) {
        errno = ENOMEM;
        return -1;
    }
    // The first name must be read before search is moved into the table; next then starts at 1
    // because name 0 has been handed out.
    FillFindData(search, search.names[0], *fileInfo);
    search.next = 1;
    State().searches.emplace(handle, std::move(search));
    return handle;
}

int _findnext(std::intptr_t handle, _finddata_t* fileInfo)
{
    auto found = State().searches.find(handle);
    if (found == State().searches.end() || !fileInfo) {
        errno = EINVAL;
        return -1;
    }
    plat::DirectorySearch& search = found->second;
    if (search.next >= search.names.size()) {
        // ENOENT marks the normal end of a search, while EINVAL above means an unknown handle or a
        // null output.
        errno = ENOENT;
        return -1;
    }
    FillFindData(search, search.names[search.next++], *fileInfo);
    return 0;
}

int _findclose(std::intptr_t handle)
{
    // erase answers how many entries it removed, so zero means the handle was unknown or already
    // closed.
    if (State().searches.erase(handle) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}
