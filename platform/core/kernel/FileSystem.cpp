// Windows paths onto host files: drive and share tables, the current directory, lexical
// normalisation, and component lookup that ignores letter case.
#include "platform/core/kernel/FileSystem.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

namespace plat {
namespace {

// Turns Windows path text into host file names and answers the Win32 and C runtime drive and
// directory calls from that mapping. ParseWindowsPath works on the text, taking relative forms
// from the remembered directories; ResolveParsed then picks the host root and walks the disk one
// component at a time through FindEntry. They share one FileSystemState, reached through the
// running layer, in which an empty driveRoots entry means that the drive does not exist.
// ResolveParsed leaves the reason for a failure in the last-error value, which some callers
// translate. A new current directory is stored only after its path has resolved to a folder.
constexpr int DriveCount = 26;
constexpr char DefaultProgramDrive = 'C';

// One mapped share. MapShare keeps a single entry for a server and share pair, compared without
// case, since HostRootOf takes the first match.
struct Share {
    std::string server;
    std::string share;
    std::string root;
};

// An absolute Windows path taken apart: a drive letter or a share, then the components with
// "." and ".." already applied.
struct WindowsPath {
    char drive = 0; // 'A'..'Z', or 0 for a share
    std::string server;
    std::string share;
    // Holds no empty, "." or ".." entries, as AppendComponents drops or applies them; an empty
    // list is the root.
    std::vector<std::string> components;
};

}

// The drive map of one run: drive and share roots, drive types and labels, drives that are not
// ready and network connections, the Windows directory, the current directory and the one each
// drive keeps for when it becomes current again, and the program's drive with the host folder it
// stands for, which the run is told once it starts.
struct FileSystemState {
    // An upper-case letter, so that subtracting 'A' gives an index into the arrays below.
    char programDrive = DefaultProgramDrive;
    std::string programFolder;
    // Indexed from A: at 0 to Z: at 25. An empty string means the drive is not mapped.
    std::array<std::string, DriveCount> driveRoots;
    // 0 means that no type was set; GetDriveTypeA then answers DRIVE_FIXED.
    std::array<UINT, DriveCount> driveTypes {};
    std::array<std::string, DriveCount> volumeLabels;
    // The error code that use of the drive reports, or 0 while it is ready.
    std::array<DWORD, DriveCount> notReady {};
    std::array<std::string, DriveCount> connections;
    // Components only, as the index already names the drive. "D:file" continues from here when D:
    // is not current, and _chdrive returns to it.
    std::array<std::vector<std::string>, DriveCount> driveDirectories;
    std::vector<Share> shares;
    std::string windowsDirectory;
    WindowsPath current;
};

namespace {

// Needs a running layer, which is why ProgramDrive, SetProgramDrive and SetProgramFolder ask
// IsInitialised before coming here.
FileSystemState& State() { return *Layer().fileSystem; }

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Takes either case, so 'c' and 'C' both give 2. Callers must test for -1 before indexing with the
// result.
int DriveIndex(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

std::string TrimHostDirectory(std::string_view directory)
{
    std::string result(directory);
    // Stops at one character so that the host root "/" survives; "/data/games//" becomes
    // "/data/games".
    while (result.size() > 1 && result.back() == '/')
        result.pop_back();
    return result;
}

std::string JoinHost(const std::string& base, std::string_view name)
{
    std::string result = base;
    // Adds a slash only where one is missing, so joining "zq" to "/" gives "/zq" rather than
    // "//zq".
    if (result.empty() || result.back() != '/')
        result += '/';
    result += name;
    return result;
}

// Appends the components of text to path, taking "." and ".." as they come; ".." at the root
// stays at the root.
void AppendComponents(WindowsPath& path, std::string_view text)
{
    // For "a//b/./.." the parts are "a", an empty one, "b", "." and "..": a and b are added, the
    // last part removes b, and [a] remains. A trailing separator yields one more empty part, which
    // is skipped.
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = start;
        while (end < text.size() && !IsSeparator(text[end]))
            ++end;
        std::string_view part = text.substr(start, end - start);
        if (part == "..") {
            if (!path.components.empty())
                path.components.pop_back();
        } else if (!part.empty() && part != ".") {
            path.components.emplace_back(part);
        }
        start = end + 1;
    }
}

// Two leading separators mean a share, a colon in second place a drive, a single leading separator
// the current root, and anything else continues from the current directory. The share test has to
// come before the single separator test, which would match it too. The disk is not looked at and
// no last-error value is set, so callers set their own.
std::optional<WindowsPath> ParseWindowsPath(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    WindowsPath path;
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1])) {
        std::string_view rest = text.substr(2);
        size_t serverEnd = 0;
        while (serverEnd < rest.size() && !IsSeparator(rest[serverEnd]))
            ++serverEnd;
        // A server name alone is no path: there must be a separator after it and, by the next
        // test, a share name that is not empty.
        if (serverEnd == 0 || serverEnd >= rest.size())
            return std::nullopt;
        size_t shareStart = serverEnd + 1;
        size_t shareEnd = shareStart;
        while (shareEnd < rest.size() && !IsSeparator(rest[shareEnd]))
            ++shareEnd;
        if (shareEnd == shareStart)
            return std::nullopt;
        path.server = std::string(rest.substr(0, serverEnd));
        path.share = std::string(rest.substr(shareStart, shareEnd - shareStart));
        // Server and share are not components, so a dot name here could not be applied to anything
        // and is refused.
        if (path.server == "." || path.server == ".." || path.share == "." || path.share == "..")
            return std::nullopt;
        // What is left is empty or starts with a separator, so ".." can climb no higher than the
        // share: "\\srv\pub\a\..\b" gives the share pub of srv and the one component b.
        AppendComponents(path, rest.substr(shareEnd));
        return path;
    }
    if (text.size() >= 2 && text[1] == ':') {
        int index = DriveIndex(text[0]);
        if (index < 0)
            return std::nullopt;
        char drive = static_cast<char>('A' + index);
        std::string_view rest = text.substr(2);
        path.drive = drive;
        // A drive-relative path continues from that drive's current directory.
        if (rest.empty() || !IsSeparator(rest[0]))
            path.components = State().current.drive == drive ? State().current.components : State().driveDirectories[index];
        AppendComponents(path, rest);
        return path;
    }
    // Keeps the current drive or share but starts again at its root.
    if (IsSeparator(text[0])) {
        path = State().current;
        path.components.clear();
        AppendComponents(path, text);
        return path;
    }
    path = State().current;
    AppendComponents(path, text);
    return path;
}

std::string FormatWindowsPath(const WindowsPath& path)
{
    std::string result;
    if (path.drive) {
        result += path.drive;
        result += ':';
    } else {
        result += "\\\\" + path.server + "\\" + path.share;
    }
    // Only a root ends in a backslash: "C:\" against "C:\GAMES".
    if (path.components.empty())
        return result + "\\";
    for (const std::string& component : path.components)
        result += "\\" + component;
    return result;
}

bool IsHostDirectory(const std::string& hostPath)
{
    struct stat info;
    // stat follows links, so a link to a folder counts as a folder.
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The entry of directory that the name stands for: the one spelled the same, or else the
// smallest (in byte order) of those equal without case, so the choice does not depend on the
// order the host lists them in. isFolder is set when the lookup itself showed a folder, not a link
// to one.
std::optional<std::string> FindEntry(const std::string& directory, const std::string& name, bool& isFolder)
{
    isFolder = false;
    struct stat info;
    // lstat does not follow links, so a link whose target is gone still counts as an entry. It
    // also spares the directory listing when the spelling is exact.
    if (lstat(JoinHost(directory, name).c_str(), &info) == 0) {
        isFolder = S_ISDIR(info.st_mode);
        return name;
    }
    DIR* listing = opendir(directory.c_str());
    if (!listing)
        return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = readdir(listing)) {
        std::string_view entryName = entry->d_name;
        if (entryName == "." || entryName == "..")
            continue;
        // With both "README" and "Readme" on the host, "readme" finds "README", as 'E' sorts
        // before 'e'. isFolder stays false for a match made here, so the caller has to ask the
        // host.
        if (EqualsIgnoringAsciiCase(entryName, name) && (!best || entryName < *best))
            best = std::string(entryName);
    }
    closedir(listing);
    return best;
}

std::optional<std::string> HostRootOf(const WindowsPath& path)
{
    if (path.drive) {
        const std::string& root = State().driveRoots[path.drive - 'A'];
        if (root.empty())
            return std::nullopt;
        return root;
    }
    for (const Share& share : State().shares)
        if (EqualsIgnoringAsciiCase(share.server, path.server) && EqualsIgnoringAsciiCase(share.share, path.share))
            return share.root;
    return std::nullopt;
}

// Walks from the host root, replacing each component by the host's spelling of it. For a purpose
// other than Existing the last component may be missing; its name is then joined on as the caller
// spelled it, ready to be created.
std::optional<std::string> ResolveParsed(const WindowsPath& path, ResolveFor purpose)
{
    // Tested before the root lookup so that a mapped drive reports its own code; an unmapped one
    // falls through to ERROR_PATH_NOT_FOUND.
    if (path.drive && State().notReady[path.drive - 'A'] != 0 && !State().driveRoots[path.drive - 'A'].empty()) {
        SetLastError(State().notReady[path.drive - 'A']);
        return std::nullopt;
    }
    std::optional<std::string> root = HostRootOf(path);
    if (!root) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    std::string host = *root;
    for (size_t i = 0; i < path.components.size(); ++i) {
        const bool last = i + 1 == path.components.size();
        bool isFolder = false;
        std::optional<std::string> entry = FindEntry(host, path.components[i], isFolder);
        if (!entry) {
            // A missing folder on the way is a path error for either purpose; only a missing last
            // name is a file error.
            if (!last) {
                SetLastError(ERROR_PATH_NOT_FOUND);
                return std::nullopt;
            }
            if (purpose == ResolveFor::Existing) {
                SetLastError(ERROR_FILE_NOT_FOUND);
                return std::nullopt;
            }
            return JoinHost(host, path.components[i]);
        }
        host = JoinHost(host, *entry);
        // Something further must lie inside this entry, so it has to be a folder. isFolder saves a
        // second host call when FindEntry has already seen one.
        if (!last && !isFolder && !IsHostDirectory(host)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return std::nullopt;
        }
    }
    // The last entry may be a file or a folder, and a path without components yields the root
    // without touching the disk. Callers that need a folder test with IsHostDirectory.
    return host;
}

}

bool MapDrive(char letter, std::string_view hostDirectory)
{
    int index = DriveIndex(letter);
    if (index < 0)
        return Fail("MapDrive: '%c' is not a drive letter", letter);
    // An empty root would read as an unmapped drive. Whether the folder exists is not tested here.
    if (hostDirectory.empty())
        return Fail("MapDrive: no folder given for drive %c:", letter);
    State().driveRoots[index] = TrimHostDirectory(hostDirectory);
    return true;
}

bool MapShare(std::string_view server, std::string_view share, std::string_view hostDirectory)
{
    if (server.empty() || share.empty() || hostDirectory.empty())
        return Fail("MapShare: server, share and folder are all needed");
    // A pair that is already mapped, in whatever case, gets the new folder instead of a second
    // entry that HostRootOf would never reach.
    for (Share& existing : State().shares) {
        if (EqualsIgnoringAsciiCase(existing.server, server) && EqualsIgnoringAsciiCase(existing.share, share)) {
            existing.root = TrimHostDirectory(hostDirectory);
            return true;
        }
    }
    State().shares.push_back({ std::string(server), std::string(share), TrimHostDirectory(hostDirectory) });
    return true;
}

// Puts a fresh state in place of the old one, saving only the program's drive letter and folder
// across the assignment. The drive roots go as well, the program drive's included, so it must be
// mapped again before its paths resolve. The current directory returns to that drive's root.
void UnmapAllDrives()
{
    FileSystemState& state = State();
    const char programDrive = state.programDrive;
    std::string programFolder = std::move(state.programFolder);
    state = FileSystemState {};
    state.programDrive = programDrive;
    state.programFolder = std::move(programFolder);
    state.current = WindowsPath { programDrive, {}, {}, {} };
}

// A type of 0 brings back the default, and a letter outside A to Z is ignored. The type does not
// show until the drive has a root.
void SetDriveType(char letter, UINT driveType)
{
    int index = DriveIndex(letter);
    if (index >= 0)
        State().driveTypes[index] = driveType;
}

void SetVolumeLabel(char letter, std::string_view label)
{
    int index = DriveIndex(letter);
    if (index >= 0)
        State().volumeLabels[index] = std::string(label);
}

// An error code of 0 makes the drive ready again.
void SetDriveNotReady(char letter, DWORD errorCode)
{
    int index = DriveIndex(letter);
    if (index >= 0)
        State().notReady[index] = errorCode;
}

void SetNetworkConnection(char letter, std::string_view remoteName)
{
    int index = DriveIndex(letter);
    if (index >= 0)
        State().connections[index] = std::string(remoteName);
}

// Null only for a letter outside A to Z; a drive without a connection gives an empty string. The
// pointer leads into the state, so later changes to the connection show through it.
const std::string* NetworkConnection(char letter)
{
    const int index = DriveIndex(letter);
    return index >= 0 ? &State().connections[index] : nullptr;
}

std::optional<std::string> DriveRoot(char letter)
{
    int index = DriveIndex(letter);
    if (index < 0 || State().driveRoots[index].empty())
        return std::nullopt;
    return State().driveRoots[index];
}

std::optional<std::string> ResolvePath(std::string_view windowsPath, ResolveFor purpose)
{
    std::optional<WindowsPath> path = ParseWindowsPath(windowsPath);
    if (!path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return std::nullopt;
    }
    return ResolveParsed(*path, purpose);
}

// Works on the text alone, so the file need not exist nor the drive be mapped: from C:\GAMES,
// "..\A.DAT" gives "C:\A.DAT".
std::optional<std::string> FullWindowsPath(std::string_view windowsPath)
{
    std::optional<WindowsPath> path = ParseWindowsPath(windowsPath);
    if (!path)
        return std::nullopt;
    return FormatWindowsPath(*path);
}

// Folds several host errors into one Win32 code; those not listed become ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error)
{
    switch (error) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP:
        return ERROR_PATH_NOT_FOUND;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES:
    case EPERM:
    case EISDIR:
    case ETXTBSY:
        return ERROR_ACCESS_DENIED;
    case EROFS:
        return ERROR_WRITE_PROTECT;
    case EEXIST:
        return ERROR_ALREADY_EXISTS;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM:
        return ERROR_BAD_UNIT;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    default:
        return ERROR_GEN_FAILURE;
    }
}

// Judged after ".." is applied, so "C:\GAMES\.." is a root, and so is "." while the current
// directory is one.
bool IsRootPath(std::string_view windowsPath)
{
    std::optional<WindowsPath> path = ParseWindowsPath(windowsPath);
    return path && path->components.empty();
}

bool MatchesDosPattern(std::string_view pattern, std::string_view name)
{
    // match[p][n]: pattern from p matches name from n. Filled from the end, one pattern row at a
    // time, so only two rows are kept: on the stack for names of a path's length, from the heap
    // for longer ones. (No thread-local rows: a settings write from a destructor that runs as the
    // process ends would find them already gone.)
    constexpr size_t kStackRow = 512;
    const size_t nameLength = name.size();
    const size_t lastDot = name.rfind('.');
    char stackRows[2][kStackRow];
    std::vector<char> heapRows;
    char* next = stackRows[0];
    char* current = stackRows[1];
    // A row needs one cell more than the name has characters, for the position past its end: 511
    // characters just fill a stack row of 512.
    if (nameLength >= kStackRow) {
        heapRows.resize(2 * (nameLength + 1));
        next = heapRows.data();
        current = next + nameLength + 1;
    }
    std::fill_n(next, nameLength + 1, 0);
    std::fill_n(current, nameLength + 1, 0);
    // The row for the used-up pattern: it matches only where the name is used up too.
    next[nameLength] = 1;
    for (size_t p = pattern.size(); p-- > 0;) {
        const char c = pattern[p];
        // A star before a dot stops at the name's last dot, so "*." and "*.ext" look at the
        // extension and "*.*" also takes names without one.
        const bool starBeforeDot = c == '*' && p + 1 < pattern.size() && pattern[p + 1] == '.';
        // Runs backwards because the star reads current[n + 1], which must already belong to this
        // row.
        for (size_t n = nameLength + 1; n-- > 0;) {
            const bool atEnd = n == nameLength;
            bool matched = false;
            switch (c) {
            case '*':
                // Either the star takes nothing more (next[n]) or it takes this character and
                // stays (current[n + 1]). For "*." against "a.txt" it may not pass the dot at 1,
                // while the pattern's dot matches only at the end, so the name is refused.
                matched = next[n]
                    || (!atEnd && (!starBeforeDot || lastDot == std::string_view::npos || n < lastDot) && current[n + 1]);
                break;
            case '?':
                matched = (!atEnd && name[n] != '.' && next[n + 1]) || ((atEnd || name[n] == '.') && next[n]);
                break;
            case '.':
                // At the name's end the dot matches nothing at all, which lets "*.*" take
                // "readme".
                matched = (!atEnd && name[n] == '.' && next[n + 1]) || (atEnd && next[n]);
                break;
            default:
                matched = !atEnd && AsciiToLower(name[n]) == AsciiToLower(c) && next[n + 1];
                break;
            }
            current[n] = matched;
        }
        // The finished row becomes the one the next pattern character looks at; after the loop
        // next is the row for the whole pattern.
        std::swap(next, current);
    }
    return next[0] != 0;
}

void SetWindowsDirectory(std::string_view hostDirectory)
{
    // The folder also becomes drive W:, which gives it a Windows path; an empty folder removes
    // both.
    State().windowsDirectory = TrimHostDirectory(hostDirectory);
    if (State().windowsDirectory.empty())
        State().driveRoots['W' - 'A'].clear();
    else
        State().driveRoots['W' - 'A'] = State().windowsDirectory;
}

std::string WindowsDirectory() { return State().windowsDirectory; }

// Answers the default letter while there is no layer to ask.
char ProgramDrive() { return IsInitialised() ? State().programDrive : DefaultProgramDrive; }

// Also moves the current directory to the new drive's root. It does not map the drive, which
// SetProgramFolder does.
void SetProgramDrive(char letter)
{
    int index = DriveIndex(letter);
    if (index < 0 || !IsInitialised())
        return;
    State().programDrive = static_cast<char>('A' + index);
    State().current = WindowsPath { State().programDrive, {}, {}, {} };
}

bool SetProgramFolder(char letter, std::string_view hostDirectory)
{
    if (DriveIndex(letter) < 0 || hostDirectory.empty())
        return Fail("SetProgramFolder: drive '%c' and a folder are both needed", letter);
    // SetProgramDrive would return silently here, so the failure is reported before anything
    // changes.
    if (!IsInitialised())
        return Fail("SetProgramFolder: the layer is not running");
    State().programFolder = TrimHostDirectory(hostDirectory);
    SetProgramDrive(letter);
    State().driveRoots[DriveIndex(letter)] = State().programFolder;
    return true;
}

// Defined where FileSystemState is a complete type, so that delete runs the destructors of its
// strings and vectors.
void StateDeleter::operator()(FileSystemState* state) const { delete state; }

namespace {

// A run's further drives may come from its environment, so that a program started by a test finds
// what the test prepared: ZQ_WINDOWS_DIR names the Windows directory's host folder, ZQ_DRIVE_X the
// host folder of drive X:, ZQ_VOLUME_X its label and ZQ_NETWORK_X the network name it is
// connected to, which makes it a remote drive. The program's own drive is never replaced.
void ApplyEnvironmentDrives(FileSystemState& state)
{
    // An unset variable and an empty one both come back as an empty string, so neither maps a
    // drive.
    const auto variable = [](const std::string& name) -> std::string {
        const char* value = std::getenv(name.c_str());
        return value != nullptr ? value : "";
    };
    if (const std::string windows = variable("ZQ_WINDOWS_DIR"); !windows.empty()) {
        state.windowsDirectory = TrimHostDirectory(windows);
        state.driveRoots['W' - 'A'] = state.windowsDirectory;
    }
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const int index = letter - 'A';
        // MakeFileSystemState passes a fresh state, so this skips C:, the default program drive.
        if (letter == state.programDrive)
            continue;
        // Comes after the Windows directory, so ZQ_DRIVE_W can replace the root of W: while
        // windowsDirectory keeps its value.
        if (const std::string folder = variable(std::string("ZQ_DRIVE_") + letter); !folder.empty())
            state.driveRoots[index] = TrimHostDirectory(folder);
        state.volumeLabels[index] = variable(std::string("ZQ_VOLUME_") + letter);
        state.connections[index] = variable(std::string("ZQ_NETWORK_") + letter);
        // Without a folder too, the type is only stored: GetDriveTypeA still answers
        // DRIVE_NO_ROOT_DIR for a drive that has no root.
        if (!state.connections[index].empty())
            state.driveTypes[index] = DRIVE_REMOTE;
    }
}

}

// Works through the pointer rather than State(), since the new object is not yet the layer's.
StatePtr<FileSystemState> MakeFileSystemState()
{
    StatePtr<FileSystemState> state(new FileSystemState);
    state->current = WindowsPath { state->programDrive, {}, {}, {} };
    ApplyEnvironmentDrives(*state);
    return state;
}

}

DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer)
{
    std::string current = plat::FormatWindowsPath(plat::State().current);
    // The two results differ by the terminating null: "C:\GAMES" has 8 characters, so a buffer of
    // 8 is left alone and 9 is returned, while a buffer of 9 is filled and 8 is returned.
    if (!buffer || bufferLength <= current.size())
        return static_cast<DWORD>(current.size() + 1);
    std::memcpy(buffer, current.c_str(), current.size() + 1);
    return static_cast<DWORD>(current.size());
}

BOOL SetCurrentDirectoryA(LPCSTR pathName)
{
    if (!pathName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::optional<plat::WindowsPath> path = plat::ParseWindowsPath(pathName);
    if (!path) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // A missing last component comes back as ERROR_FILE_NOT_FOUND, which is turned into the path
    // error since a folder was asked for.
    std::optional<std::string> host = plat::ResolveParsed(*path, plat::ResolveFor::Existing);
    if (!host) {
        // A drive that is not ready keeps its own code.
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!plat::IsHostDirectory(*host)) {
        SetLastError(ERROR_DIRECTORY);
        return FALSE;
    }
    // Stored in the caller's spelling, not the host's. The drive's own entry is kept in step, so
    // that the folder is still known once another drive becomes current.
    plat::State().current = *path;
    if (path->drive)
        plat::State().driveDirectories[path->drive - 'A'] = path->components;
    return TRUE;
}

UINT GetDriveTypeA(LPCSTR rootPathName)
{
    // Holds for a null or empty name; it is 0 when the current directory is on a share.
    char letter = plat::State().current.drive;
    if (rootPathName && rootPathName[0] && rootPathName[1] == ':') {
        letter = rootPathName[0];
    } else if (rootPathName && plat::IsSeparator(rootPathName[0]) && plat::IsSeparator(rootPathName[1])) {
        // A share is remote if it is mapped and has no root otherwise; the folder behind it is not
        // tested.
        std::optional<plat::WindowsPath> path = plat::ParseWindowsPath(rootPathName);
        return path && plat::HostRootOf(*path) ? DRIVE_REMOTE : DRIVE_NO_ROOT_DIR;
    } else if (rootPathName && rootPathName[0]) {
        return DRIVE_NO_ROOT_DIR;
    }
    if (!letter) {
        std::optional<std::string> root = plat::HostRootOf(plat::State().current);
        return root ? DRIVE_REMOTE : DRIVE_NO_ROOT_DIR;
    }
    int index = plat::DriveIndex(letter);
    if (index < 0 || plat::State().driveRoots[index].empty())
        return DRIVE_NO_ROOT_DIR;
    return plat::State().driveTypes[index] ? plat::State().driveTypes[index] : DRIVE_FIXED;
}

DWORD GetLogicalDrives()
{
    // Bit 0 stands for A:, so with C: and W: mapped the mask is 4 + 4194304 = 4194308. A drive
    // that is not ready is counted as well.
    DWORD mask = 0;
    for (int i = 0; i < plat::DriveCount; ++i)
        if (!plat::State().driveRoots[i].empty())
            mask |= 1u << i;
    return mask;
}

namespace {
// Copies text into a caller's buffer of size bytes; false when it does not fit.
bool CopyOut(const std::string& text, LPSTR buffer, DWORD size)
{
    // A null buffer means that the caller does not want this text, which is no failure.
    if (!buffer)
        return true;
    if (size <= text.size())
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}
}

BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
    LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
    LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize)
{
    char letter = plat::State().current.drive;
    if (rootPathName && rootPathName[0] && rootPathName[1] == ':')
        letter = rootPathName[0];
    // On a share the letter is 0, so without a drive in the name the index is -1 and the call
    // fails.
    int index = plat::DriveIndex(letter);
    if (index < 0 || plat::State().driveRoots[index].empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (plat::State().notReady[index] != 0) {
        SetLastError(plat::State().notReady[index]);
        return FALSE;
    }
    // Goes through the drive type, so CDFS is answered only for a drive that was set to
    // DRIVE_CDROM.
    const UINT type = GetDriveTypeA(std::string { static_cast<char>('A' + index), ':', '\\' }.c_str());
    const std::string fileSystem = type == DRIVE_CDROM ? "CDFS" : "FAT";
    // The label is copied first and may already be in its buffer when the file system name turns
    // out not to fit.
    if (!CopyOut(plat::State().volumeLabels[index], volumeNameBuffer, volumeNameSize)
        || !CopyOut(fileSystem, fileSystemNameBuffer, fileSystemNameSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Depends on the letter alone, so a drive keeps its number from run to run: D: gets
    // 0x1D0C0003.
    if (volumeSerialNumber)
        *volumeSerialNumber = 0x1D0C0000u + static_cast<DWORD>(index);
    if (maximumComponentLength)
        *maximumComponentLength = 255;
    if (fileSystemFlags)
        *fileSystemFlags = 0x2; // names keep their case
    return TRUE;
}

DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer)
{
    // T: is mapped on first use, from TMPDIR or else /tmp, and again after UnmapAllDrives. A T:
    // that is already mapped is left as it is and serves as the temporary folder.
    if (plat::State().driveRoots['T' - 'A'].empty()) {
        const char* host = std::getenv("TMPDIR");
        plat::State().driveRoots['T' - 'A'] = plat::TrimHostDirectory(host && *host ? host : "/tmp");
    }
    const std::string path = "T:\\";
    if (!buffer || bufferLength <= path.size())
        return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<DWORD>(path.size());
}

int _getdrive()
{
    const char drive = plat::State().current.drive;
    // Counts from 1 for A:, and 0 stands for a share.
    return drive ? drive - 'A' + 1 : 0;
}

int _chdrive(int drive)
{
    if (drive < 1 || drive > plat::DriveCount) {
        errno = EACCES;
        return -1;
    }
    const int index = drive - 1;
    // Starts from the folder that the drive remembers, which has to be checked again as it may
    // have been removed meanwhile.
    plat::WindowsPath path { static_cast<char>('A' + index), {}, {}, plat::State().driveDirectories[index] };
    std::optional<std::string> host = plat::ResolveParsed(path, plat::ResolveFor::Existing);
    if (!host || !plat::IsHostDirectory(*host)) {
        // A drive whose remembered folder has gone becomes current at its root.
        path.components.clear();
        host = plat::ResolveParsed(path, plat::ResolveFor::Existing);
        if (!host || !plat::IsHostDirectory(*host)) {
            errno = EACCES;
            return -1;
        }
    }
    plat::State().current = path;
    // Stores what was really entered, so a fallback to the root replaces the lost folder.
    plat::State().driveDirectories[index] = path.components;
    return 0;
}

char* _getdcwd(int drive, char* buffer, int maxlen)
{
    plat::WindowsPath path = plat::State().current;
    if (drive != 0) {
        const int index = drive - 1;
        // The range tests come first, so index is not used on the arrays unless it is within them.
        if (drive < 0 || drive > plat::DriveCount || plat::State().driveRoots[index].empty() || plat::State().notReady[index] != 0) {
            errno = EACCES;
            return nullptr;
        }
        // The current drive keeps the path taken above; another drive answers with its remembered
        // folder.
        if (path.drive != 'A' + index)
            path = plat::WindowsPath { static_cast<char>('A' + index), {}, {}, plat::State().driveDirectories[index] };
    }
    const std::string text = plat::FormatWindowsPath(path);
    if (!buffer) {
        // The new buffer is at least maxlen bytes and larger if the path needs it. It comes from
        // malloc, so the caller must release it with free.
        const std::size_t size = std::max<std::size_t>(text.size() + 1, maxlen > 0 ? static_cast<std::size_t>(maxlen) : 0);
        buffer = static_cast<char*>(std::malloc(size));
        if (!buffer) {
            errno = ENOMEM;
            return nullptr;
        }
    } else if (maxlen <= 0 || static_cast<std::size_t>(maxlen) <= text.size()) {
        // A buffer of the caller's must hold the text and its terminating null; otherwise nothing
        // is written to it.
        errno = ERANGE;
        return nullptr;
    }
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}

char* _getcwd(char* buffer, int maxlen) { return _getdcwd(0, buffer, maxlen); }

int _chdir(const char* path)
{
    if (!path) {
        errno = EINVAL;
        return -1;
    }
    if (!SetCurrentDirectoryA(path)) {
        // Every failure of the change becomes ENOENT; the finer reason stays in the last-error
        // value.
        errno = ENOENT;
        return -1;
    }
    return 0;
}
