// The bridge from the program's Windows-style paths to host files: drive letters and UNC shares
// mapped to host folders, the current drive and each drive's current directory kept in Windows
// form, and every component looked up without regard to letter case, because the data were authored on a file system that
// ignores it.
#pragma once

#include "platform/win32/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// Drive X: stands for the host folder; a later call for the same letter replaces the mapping.
// Letters are A to Z in either case; false, with a log line, for any other character.
[[nodiscard]] bool MapDrive(char letter, std::string_view hostDirectory);
// \\server\share\... stands for the host folder. Server and share compare without case.
[[nodiscard]] bool MapShare(std::string_view server, std::string_view share, std::string_view hostDirectory);
// Forgets every drive and share mapping, drive types, volume labels, not-ready drives, network
// connections, the current directories of the drives and the Windows directory, and puts the
// current directory back at the root of the program's drive. All of them
// belong to one run of the layer: Initialise starts with only the program's drive mapped.
void UnmapAllDrives();

// What GetDriveTypeA answers for a mapped drive (DRIVE_FIXED unless set) and the label that
// GetVolumeInformationA reports (empty unless set).
void SetDriveType(char letter, UINT driveType);
void SetVolumeLabel(char letter, std::string_view label);
// The host folder of drive X:, or nothing when the letter is unmapped.
std::optional<std::string> DriveRoot(char letter);
// Makes a mapped drive answer every access with the error code, as a CD-ROM drive without a disc
// does (ERROR_NOT_READY): GetVolumeInformationA and every path on the drive fail with it, while
// GetDriveTypeA still reports the drive's type. 0 makes the drive ready again.
void SetDriveNotReady(char letter, DWORD errorCode);
// The network name that WNetGetConnectionA reports for drive X: ("\\server\share"); empty
// removes the connection. No drive has one unless it is set here.
void SetNetworkConnection(char letter, std::string_view remoteName);
// The drive's network name, empty when it has none; null for a letter that names no drive.
const std::string* NetworkConnection(char letter);

enum class ResolveFor {
    Existing, // every component must name an existing entry
    Create,   // the folder part must exist; the last component keeps its case when no entry matches
};

// The host path of a Windows path ("X:\a\b", "\a", "a\b", "X:a", "\\server\share\a"; '\' and '/'
// both separate), with "." and ".." taken lexically and never above the drive or share root.
// Each component matches the directory entry spelled the same way, or else the first entry that
// equals it without regard to ASCII case. Nothing, with the last error set (ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_INVALID_DRIVE), when the path does not resolve.
std::optional<std::string> ResolvePath(std::string_view windowsPath, ResolveFor purpose);

// The full Windows form of a path: drive (or \\server\share), backslashes, "." and ".." removed.
// Nothing for an empty path or a malformed UNC name. No file is looked at.
std::optional<std::string> FullWindowsPath(std::string_view windowsPath);

// The Win32 error for a host errno value (ENOENT is ERROR_FILE_NOT_FOUND, EMFILE
// ERROR_TOO_MANY_OPEN_FILES, EACCES ERROR_ACCESS_DENIED, EROFS ERROR_WRITE_PROTECT, a missing device ERROR_BAD_UNIT, ...).
DWORD ErrorFromErrno(int error);

// True when the path names the root of a drive or of a share; no file is looked at.
bool IsRootPath(std::string_view windowsPath);

// DOS wildcard matching of one name: '*' and '?', case ignored; "*.*" matches names with and
// without a dot, "*." only names without one, and '?' may match nothing before a dot or the end.
bool MatchesDosPattern(std::string_view pattern, std::string_view name);

// The folder that stands for the Windows directory, where bare INI names and WIN.INI are found;
// empty means none (the default). It is mapped as drive W: so that GetWindowsDirectoryA can
// answer a Windows path.
void SetWindowsDirectory(std::string_view hostDirectory);
// The host folder of the Windows directory, empty when none is configured.
std::string WindowsDirectory();

// The program's drive letter of the running layer ('C' for a run not told otherwise, and while
// no layer runs). Setting it puts the current directory at its root; it does nothing while no
// layer runs.
char ProgramDrive();
void SetProgramDrive(char letter);
// Maps the program's drive of the running layer to a host folder at once; each run starts
// without one, so every start-up names it (SetModulePath). False, with a log line, for a bad
// letter, an empty folder or no running layer.
[[nodiscard]] bool SetProgramFolder(char letter, std::string_view hostDirectory);

}
