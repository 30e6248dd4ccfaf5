// The handle-based file calls, attributes, path splitting and the directory search, over host
// files found through the path mapping. HFILE values index the layer's own table.
#include "platform/win32/Files.h"

#include "platform/core/FileSystem.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <dirent.h>

namespace {

// Open host descriptors; HFILE n is slot n - 1, and -1 marks a free slot.
std::vector<int> g_Files;
// Waits for the next OpenFile call with a file name, which fails with this code and clears it;
// zero means none.
WORD g_InjectedOpenError = 0;
UINT g_ErrorMode = 0;

// Reuses the first free slot before growing the table, so the number of a closed file can come
// back. With slots 5, -1, 7 the new descriptor goes into slot 1 and the answer is HFILE 2.
HFILE AddFile(int descriptor)
{
    for (size_t i = 0; i < g_Files.size(); ++i) {
        if (g_Files[i] < 0) {
            g_Files[i] = descriptor;
            return static_cast<HFILE>(i + 1);
        }
    }
    g_Files.push_back(descriptor);
    return static_cast<HFILE>(g_Files.size());
}

// The host descriptor of an open HFILE, or -1 with ERROR_INVALID_HANDLE.
int DescriptorOf(HFILE file)
{
    // The range is checked before the slot is read. Zero and negative values, HFILE_ERROR among
    // them, stop at the first test.
    if (file < 1 || static_cast<size_t>(file) > g_Files.size() || g_Files[file - 1] < 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return -1;
    }
    return g_Files[file - 1];
}

// A path that cannot be examined counts as no directory, so the caller's next host call reports
// the real error.
bool IsHostDirectory(const std::string& host)
{
    struct stat info;
    return stat(host.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Only the two lowest bits hold the access mode; the sharing and action bits are masked off.
int HostAccess(UINT style)
{
    switch (style & 0x3) {
    case OF_WRITE:
        return O_WRONLY;
    case OF_READWRITE:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

// Opens or creates the file; HFILE_ERROR with the last error set on failure.
HFILE OpenHandle(LPCSTR name, UINT style)
{
    const bool create = style & OF_CREATE;
    std::optional<std::string> host = plat::ResolvePath(name, create ? plat::ResolveFor::Create : plat::ResolveFor::Existing);
    if (!host)
        return HFILE_ERROR;
    // Tested beforehand because a POSIX open for reading succeeds on a directory.
    if (IsHostDirectory(*host)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return HFILE_ERROR;
    }
    // Creating always opens for reading and writing and empties an existing file, whatever access
    // bits the style carries. O_CLOEXEC keeps the descriptor out of programs started with exec.
    int flags = O_CLOEXEC | (create ? (O_RDWR | O_CREAT | O_TRUNC) : HostAccess(style));
    int descriptor = open(host->c_str(), flags, 0644);
    if (descriptor < 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return HFILE_ERROR;
    }
    return AddFile(descriptor);
}

// Falls back to the name as given when no full path can be made, and cuts the text to leave room
// for the terminator.
void FillPathName(OFSTRUCT& info, LPCSTR name)
{
    std::optional<std::string> full = plat::FullWindowsPath(name);
    const std::string text = full ? *full : std::string(name);
    const size_t length = std::min(text.size(), sizeof info.szPathName - 1);
    std::memcpy(info.szPathName, text.data(), length);
    info.szPathName[length] = '\0';
}

// The structure's field is a WORD and keeps only the low 16 bits, while the last error gets the
// full code.
HFILE FailOpen(OFSTRUCT& info, DWORD error)
{
    info.nErrCode = static_cast<WORD>(error);
    SetLastError(error);
    return HFILE_ERROR;
}

// Reads until count bytes or the end of the file; -1 on a host error.
long ReadAll(int descriptor, void* buffer, size_t count)
{
    size_t done = 0;
    auto* bytes = static_cast<char*>(buffer);
    // A single read may deliver fewer bytes than asked, so the loop goes on until the count is met
    // or a read gives 0. Asking for 100 bytes with 40 left answers 40.
    while (done < count) {
        ssize_t got = read(descriptor, bytes + done, count - done);
        if (got < 0) {
            // A signal interrupted the call before any data moved, so the same read is tried
            // again.
            if (errno == EINTR)
                continue;
            SetLastError(plat::ErrorFromErrno(errno));
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long>(done);
}

// Loops like ReadAll, as write may take only part of the data. A host error answers -1 even when
// earlier rounds already wrote some bytes.
long WriteAll(int descriptor, const void* buffer, size_t count)
{
    size_t done = 0;
    auto* bytes = static_cast<const char*>(buffer);
    while (done < count) {
        ssize_t put = write(descriptor, bytes + done, count - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            SetLastError(plat::ErrorFromErrno(errno));
            return -1;
        }
        done += static_cast<size_t>(put);
    }
    return static_cast<long>(done);
}

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

// Copies length bytes of text into an output of size bytes (null means not wanted).
void CopyPiece(char* out, size_t size, const char* text, size_t length)
{
    // The zero test also keeps size - 1 below from wrapping around.
    if (!out || size == 0)
        return;
    // Longer text is cut without an error: "abcdef" into 4 bytes gives "abc" and the terminator.
    length = std::min(length, size - 1);
    std::memcpy(out, text, length);
    out[length] = '\0';
}

// A list of matching names taken once by _findfirst. Files created later do not show up in a
// running search; next is the index of the name to hand out next.
struct Search {
    std::string directory;
    std::vector<std::string> names;
    size_t next = 0;
};

std::map<std::intptr_t, Search> g_Searches;
// Counts up and is not reused, so the handle of a closed search does not reach a newer one.
std::intptr_t g_NextSearch = 1;

// The names come from the list, but the details are read from the host at this moment.
void FillFindData(const Search& search, const std::string& name, _finddata_t& info)
{
    std::memset(&info, 0, sizeof info);
    CopyPiece(info.name, sizeof info.name, name.data(), name.size());
    std::string host = search.directory;
    if (host.empty() || host.back() != '/')
        host += '/';
    host += name;
    struct stat status;
    // A file that has disappeared since the listing is still reported by name, with its other
    // fields left at zero.
    if (stat(host.c_str(), &status) != 0)
        return;
    info.attrib = S_ISDIR(status.st_mode) ? _A_SUBDIR : _A_ARCH;
    // The owner's write permission alone decides, as in GetFileAttributesA.
    if (!(status.st_mode & S_IWUSR))
        info.attrib |= _A_RDONLY;
    info.time_create = status.st_ctime;
    info.time_access = status.st_atime;
    info.time_write = status.st_mtime;
    // The field has 32 bits, so a 5 GiB file is reported as 0xFFFFFFFF instead of a wrapped 1 GiB.
    info.size = status.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<_fsize_t>(status.st_size);
}

}

namespace plat {
void InjectOpenFileError(WORD errorCode) { g_InjectedOpenError = errorCode; }
}

// Fills the structure first, then parses, tests, deletes or opens according to the style. Failures
// go through FailOpen, so nErrCode and the last error are both set.
HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, UINT style)
{
    OFSTRUCT scratch;
    // The scratch structure stands in when the caller passes none, so the code below can write to
    // info without checking.
    OFSTRUCT& info = reOpenBuff ? *reOpenBuff : scratch;
    std::memset(&info, 0, sizeof info);
    info.cBytes = sizeof info;
    if (!fileName)
        return FailOpen(info, ERROR_INVALID_PARAMETER);
    FillPathName(info, fileName);
    // Must follow FillPathName, because the drive is judged from the path stored there.
    info.fFixedDisk = GetDriveTypeA(info.szPathName) == DRIVE_FIXED;
    if (g_InjectedOpenError) {
        const WORD code = g_InjectedOpenError;
        // Cleared before failing, so one injection spoils one call. As this comes before the style
        // is looked at, a call that only parses uses it up too.
        g_InjectedOpenError = 0;
        return FailOpen(info, code);
    }
    // Parsing only fills in the structure. The 0 means success and is not a file handle.
    if (style & OF_PARSE)
        return 0;
    if (style & (OF_DELETE | OF_EXIST)) {
        std::optional<std::string> host = plat::ResolvePath(fileName, plat::ResolveFor::Existing);
        if (!host)
            return FailOpen(info, GetLastError());
        if (IsHostDirectory(*host))
            return FailOpen(info, ERROR_ACCESS_DENIED);
        if ((style & OF_DELETE) && unlink(host->c_str()) != 0)
            return FailOpen(info, plat::ErrorFromErrno(errno));
        // A mark of success, not a handle: no file was opened, so the caller must not close it.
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
    // The mask lets only the access bits through, so flags such as OF_CREATE cannot slip in.
    return OpenHandle(pathName, static_cast<UINT>(readWrite) & 0x3);
}

// The attributes argument is ignored.
HFILE _lcreat(LPCSTR pathName, int)
{
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    return OpenHandle(pathName, OF_CREATE | OF_READWRITE);
}

namespace {

// The four block calls share their checks: a handle of the layer's table, a buffer for any
// non-zero count, no negative count. HFILE_ERROR with the last error on failure.
template <typename Transfer, typename Buffer>
long TransferBlock(HFILE file, Buffer buffer, long bytes, Transfer transfer)
{
    const int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return HFILE_ERROR;
    // A null buffer is fine for a count of zero. The handle was checked first, so a bad handle is
    // reported ahead of a bad buffer.
    if (bytes < 0 || (!buffer && bytes)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    return transfer(descriptor, buffer, static_cast<size_t>(bytes));
}

// The 16-bit-era calls count in UINT and answer (UINT)HFILE_ERROR on failure.
UINT AsUint(long result)
{
    return result < 0 ? static_cast<UINT>(HFILE_ERROR) : static_cast<UINT>(result);
}

}

UINT _lread(HFILE file, LPVOID buffer, UINT bytes)
{
    // Where long has 32 bits, a larger count would turn negative in the conversion below. Where
    // long is wider, the cast yields the largest UINT and nothing is refused.
    if (bytes > static_cast<UINT>(LONG_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(HFILE_ERROR);
    }
    return AsUint(TransferBlock(file, buffer, static_cast<long>(bytes), ReadAll));
}

long _hread(HFILE file, LPVOID buffer, long bytes)
{
    return TransferBlock(file, buffer, bytes, ReadAll);
}

UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes)
{
    if (bytes > static_cast<UINT>(LONG_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return static_cast<UINT>(HFILE_ERROR);
    }
    return AsUint(TransferBlock(file, buffer, static_cast<long>(bytes), WriteAll));
}

long _hwrite(HFILE file, LPCSTR buffer, long bytes)
{
    return TransferBlock(file, buffer, bytes, WriteAll);
}

LONG _llseek(HFILE file, LONG offset, int origin)
{
    int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return HFILE_ERROR;
    // Unknown origins map to -1, which none of the host's seek constants uses, and are refused
    // below.
    int whence = origin == FILE_BEGIN ? SEEK_SET : origin == FILE_CURRENT ? SEEK_CUR : origin == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    off_t position = lseek(descriptor, offset, whence);
    if (position < 0) {
        // whence is already known to be valid, so EINVAL here means that the position would fall
        // before the start of the file.
        SetLastError(errno == EINVAL ? ERROR_NEGATIVE_SEEK : plat::ErrorFromErrno(errno));
        return HFILE_ERROR;
    }
    // A position beyond 2^31 - 1 does not fit the LONG answer and would come out negative, like an
    // error.
    if (position > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return HFILE_ERROR;
    }
    return static_cast<LONG>(position);
}

HFILE _lclose(HFILE file)
{
    int descriptor = DescriptorOf(file);
    if (descriptor < 0)
        return HFILE_ERROR;
    // The slot is marked free instead of erased, because erasing it would renumber the files
    // opened after it.
    g_Files[file - 1] = -1;
    close(descriptor);
    return 0;
}

DWORD GetFileSize(HFILE file, LPDWORD sizeHigh)
{
    int descriptor = DescriptorOf(file);
    struct stat info;
    if (descriptor < 0)
        return INVALID_FILE_SIZE;
    if (fstat(descriptor, &info) != 0) {
        SetLastError(plat::ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The size is split into two halves: 5 GiB, or 0x140000000, gives a high part of 1 and a low
    // part of 0x40000000.
    if (sizeHigh)
        *sizeHigh = static_cast<DWORD>(size >> 32);
    // A real size can have a low half equal to the failure value. Clearing the last error lets
    // callers tell the two apart.
    if (static_cast<DWORD>(size) == INVALID_FILE_SIZE)
        SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size);
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    const auto value = reinterpret_cast<std::intptr_t>(file);
    // Checked before narrowing to HFILE, so that a large pointer value cannot be cut down to the
    // number of an open file.
    if (value < 1 || value > 0x7FFFFFFF) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_FILE_SIZE;
    }
    return GetFileSize(static_cast<HFILE>(value), sizeHigh);
}

// The mode is only stored so that the next call can answer it; nothing else here reads it.
UINT SetErrorMode(UINT mode)
{
    const UINT previous = g_ErrorMode;
    g_ErrorMode = mode;
    return previous;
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
    // Directories are refused up front, so the answer does not depend on which error the host's
    // unlink gives for them.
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
    // Resolved for creation, since the last part of the path is not expected to exist yet.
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
    // Plain files always carry the archive bit, so the answer for a file is never zero.
    return FILE_ATTRIBUTE_ARCHIVE | ((info.st_mode & S_IWUSR) ? 0 : FILE_ATTRIBUTE_READONLY);
}

// Cuts the path into four pieces that join up to the original again when none is shortened.
// "C:\dir\file.tar.gz" gives "C:", "\dir\", "file.tar" and ".gz". A null output is skipped, and
// the others must have room for their _MAX_ sizes.
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext)
{
    if (!path)
        path = "";
    const char* rest = path;
    if (path[0] && path[1] == ':')
        rest = path + 2;
    CopyPiece(drive, _MAX_DRIVE, path, static_cast<size_t>(rest - path));
    // Moves past each separator found, so it ends at the start of the last part; a path ending in
    // a separator leaves an empty name.
    const char* nameStart = rest;
    for (const char* p = rest; *p; ++p)
        if (IsPathSeparator(*p))
            nameStart = p + 1;
    CopyPiece(dir, _MAX_DIR, rest, static_cast<size_t>(nameStart - rest));
    const char* end = nameStart + std::strlen(nameStart);
    // Starts at the end, so a name without a dot gets an empty extension. The scan covers only the
    // name, so a dot in a folder is not mistaken for one.
    const char* dot = end;
    for (const char* p = nameStart; p < end; ++p)
        if (*p == '.')
            dot = p;
    CopyPiece(fname, _MAX_FNAME, nameStart, static_cast<size_t>(dot - nameStart));
    CopyPiece(ext, _MAX_EXT, dot, static_cast<size_t>(end - dot));
}

// Joins the pieces, adding the colon, backslash and dot where they are missing: "C", "\dir",
// "file" and "txt" give "C:\dir\file.txt". Null or empty pieces are left out.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext)
{
    if (!path)
        return;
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
    // Copied only once the text is complete, so a piece may point into path itself. The buffer
    // must hold _MAX_PATH bytes, and longer results are cut.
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
    // Walks back to just after the last separator, so "C:\data\*.txt" splits at 8 into "C:\data\"
    // and "*.txt".
    while (split > 0 && !IsPathSeparator(spec[split - 1]))
        --split;
    // A drive without a folder still belongs to the directory part: "C:*.txt" splits into "C:" and
    // "*.txt".
    if (split == 0 && spec.size() >= 2 && spec[1] == ':')
        split = 2;
    std::string_view directory = spec.substr(0, split);
    std::string_view pattern = spec.substr(split);
    std::optional<std::string> host = plat::ResolvePath(directory.empty() ? "." : directory, plat::ResolveFor::Existing);
    if (!host || pattern.empty() || !IsHostDirectory(*host)) {
        errno = ENOENT;
        return -1;
    }
    Search search;
    search.directory = *host;
    if (DIR* listing = opendir(host->c_str())) {
        while (const dirent* entry = readdir(listing)) {
            std::string_view name = entry->d_name;
            if (name != "." && name != ".." && plat::MatchesDosPattern(pattern, name))
                search.names.emplace_back(name);
        }
        closedir(listing);
    }
    if (search.names.empty()) {
        errno = ENOENT;
        return -1;
    }
    // readdir promises no order, so sorting makes the results repeatable.
    std::sort(search.names.begin(), search.names.end());
    FillFindData(search, search.names[0], *fileInfo);
    // The first name has just been handed out, so _findnext goes on with the second.
    search.next = 1;
    const std::intptr_t handle = g_NextSearch++;
    g_Searches.emplace(handle, std::move(search));
    return handle;
}

// ENOENT marks the normal end of the list and EINVAL a bad handle or null output. The search stays
// in the table after its end, until _findclose removes it.
int _findnext(std::intptr_t handle, _finddata_t* fileInfo)
{
    auto found = g_Searches.find(handle);
    if (found == g_Searches.end() || !fileInfo) {
        errno = EINVAL;
        return -1;
    }
    Search& search = found->second;
    if (search.next >= search.names.size()) {
        errno = ENOENT;
        return -1;
    }
    FillFindData(search, search.names[search.next++], *fileInfo);
    return 0;
}

int _findclose(std::intptr_t handle)
{
    if (g_Searches.erase(handle) == 0) {
        errno = EINVAL;
        return -1;
    }
    return 0;
}
