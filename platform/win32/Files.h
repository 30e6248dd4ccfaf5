// Files as the program sees them: OpenFile and the handle calls, the C run-time's path splitting
// and directory search, file attributes, drives, volumes and the current directory. Paths are
// Windows paths; platform/core/kernel/FileSystem.h maps them to host files.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

// OpenFile.
constexpr UINT OF_READ = 0x0000;
constexpr UINT OF_WRITE = 0x0001;
constexpr UINT OF_READWRITE = 0x0002;
constexpr UINT OF_SHARE_COMPAT = 0x0000;
constexpr UINT OF_SHARE_EXCLUSIVE = 0x0010;
constexpr UINT OF_SHARE_DENY_WRITE = 0x0020;
constexpr UINT OF_SHARE_DENY_READ = 0x0030;
constexpr UINT OF_SHARE_DENY_NONE = 0x0040;
constexpr UINT OF_PARSE = 0x0100;
constexpr UINT OF_DELETE = 0x0200;
constexpr UINT OF_CREATE = 0x1000;
constexpr UINT OF_EXIST = 0x4000;

constexpr int OFS_MAXPATHNAME = 128;

struct OFSTRUCT {
    BYTE cBytes;
    BYTE fFixedDisk;
    WORD nErrCode;
    WORD Reserved1;
    WORD Reserved2;
    CHAR szPathName[OFS_MAXPATHNAME];
};
using LPOFSTRUCT = OFSTRUCT*;

// Opens, creates, tests (OF_EXIST: 1 when the file exists, the file is not kept open) or deletes
// (OF_DELETE: 1) a file. The share flags are accepted and ignored. On failure HFILE_ERROR, with
// nErrCode and the last error set: 2 file not found, 3 path not found, 4 too many open files,
// 5 access denied, 20 device not available. szPathName receives the full Windows path, cut to
// fit; the path itself has no such limit.
HFILE OpenFile(LPCSTR fileName, LPOFSTRUCT reOpenBuff, UINT style);
HFILE _lopen(LPCSTR pathName, int readWrite);
HFILE _lcreat(LPCSTR pathName, int attribute);

// Reads and writes move the file position; a short count means the end of the file, never an
// error. Failure answers HFILE_ERROR (as UINT or long) with the last error set; a handle that is
// not an open file of this run gives ERROR_INVALID_HANDLE.
UINT _lread(HFILE file, LPVOID buffer, UINT bytes);
long _hread(HFILE file, LPVOID buffer, long bytes);
UINT _lwrite(HFILE file, LPCSTR buffer, UINT bytes);
long _hwrite(HFILE file, LPCSTR buffer, long bytes);

constexpr int FILE_BEGIN = 0;
constexpr int FILE_CURRENT = 1;
constexpr int FILE_END = 2;
// The new position, or HFILE_ERROR for a bad handle, origin or a position before the start.
LONG _llseek(HFILE file, LONG offset, int origin);
// 0, or HFILE_ERROR for a handle that is not open or when the host reports a failed write on
// closing; the handle is closed either way.
HFILE _lclose(HFILE file);

constexpr DWORD INVALID_FILE_SIZE = 0xFFFFFFFF;
// The program passes the HFILE from OpenFile, cast to a HANDLE or as it stands; sizes of 4 GB
// and more put the high part in *sizeHigh.
DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh);
DWORD GetFileSize(HFILE file, LPDWORD sizeHigh);

// Cuts or extends the file at its current position. The program passes the HFILE from OpenFile,
// cast to a HANDLE or as it stands. FALSE, with the last error, for a handle that is not open or
// a file opened only for reading (ERROR_ACCESS_DENIED).
BOOL SetEndOfFile(HANDLE file);
BOOL SetEndOfFile(HFILE file);

// The error mode is kept and the previous one answered; the layer shows no system boxes in any
// mode.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);

BOOL DeleteFileA(LPCSTR fileName);
BOOL CreateDirectoryA(LPCSTR pathName, LPSECURITY_ATTRIBUTES securityAttributes);

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD INVALID_FILE_ATTRIBUTES = 0xFFFFFFFF;
// A folder answers FILE_ATTRIBUTE_DIRECTORY; a file FILE_ATTRIBUTE_ARCHIVE, with READONLY when
// its owner may not write it.
DWORD GetFileAttributesA(LPCSTR fileName);

// The Windows form of the current directory; the length copied, or the size needed (with the
// terminator) when the buffer is too small.
DWORD GetCurrentDirectoryA(DWORD bufferLength, LPSTR buffer);
// Fails (FALSE, ERROR_PATH_NOT_FOUND) unless the path names an existing folder.
BOOL SetCurrentDirectoryA(LPCSTR pathName);
// "T:\"; drive T: is mapped to the host temporary folder ($TMPDIR, else /tmp) when unmapped.
DWORD GetTempPathA(DWORD bufferLength, LPSTR buffer);

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;
// Only the "X:" at the front of the root matters ("a:\*" is asked for too); null means the
// current drive; a mapped share answers DRIVE_REMOTE.
UINT GetDriveTypeA(LPCSTR rootPathName);
// Bit 0 for A: up to bit 25 for Z:, one for each mapped drive.
DWORD GetLogicalDrives();
// The label of the drive whose root is named ("X:\"; null is the current drive). FALSE with
// ERROR_PATH_NOT_FOUND for an unmapped drive, with the drive's own code for one that is not ready,
// and with ERROR_INSUFFICIENT_BUFFER when a name does not fit.
BOOL GetVolumeInformationA(LPCSTR rootPathName, LPSTR volumeNameBuffer, DWORD volumeNameSize,
    LPDWORD volumeSerialNumber, LPDWORD maximumComponentLength, LPDWORD fileSystemFlags,
    LPSTR fileSystemNameBuffer, DWORD fileSystemNameSize);

// The C run-time's drive calls. Drives are numbered 1 for A: to 26 for Z:; every drive keeps its
// own current directory, which becomes the current directory again when the drive is made current.
// The current drive's number; 0 while the current directory is on a share.
int _getdrive();
// 0, or -1 with errno EACCES for a drive that is unmapped or not ready.
int _chdrive(int drive);
// The current directory of the drive (0: the current drive) in Windows form. Null with errno
// EACCES for a drive that is unmapped or not ready, ERANGE when maxlen does not hold the text and
// its terminator. A null buffer is allocated with malloc, at least maxlen bytes; the caller frees it.
char* _getdcwd(int drive, char* buffer, int maxlen);
char* _getcwd(char* buffer, int maxlen);
// 0, or -1 with errno ENOENT when the path names no folder; a path on another drive changes that
// drive's directory and makes the drive current.
int _chdir(const char* path);

// The network name the local drive ("X:") is connected to. NO_ERROR with the name;
// ERROR_NOT_CONNECTED for a drive without a connection; ERROR_MORE_DATA with *length set to the
// size needed (terminator included) when the buffer is too small; ERROR_BAD_DEVICE for a name that
// is not a drive.
DWORD WNetGetConnectionA(LPCSTR localName, LPSTR remoteName, LPDWORD length);

// The C run-time's path pieces. Output buffers may be null; each receives at most its size
// minus one characters and a terminator.
constexpr int _MAX_PATH = 260;
constexpr int _MAX_DRIVE = 3;
constexpr int _MAX_DIR = 256;
constexpr int _MAX_FNAME = 256;
constexpr int _MAX_EXT = 256;
void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
// Writes at most _MAX_PATH - 1 characters and a terminator into path.
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

// Directory search with DOS wildcards in the last component. Every entry matches whatever its
// kind. Entries come in name order.
constexpr unsigned _A_NORMAL = 0x00;
constexpr unsigned _A_RDONLY = 0x01;
constexpr unsigned _A_HIDDEN = 0x02;
constexpr unsigned _A_SYSTEM = 0x04;
constexpr unsigned _A_SUBDIR = 0x10;
constexpr unsigned _A_ARCH = 0x20;

using _fsize_t = std::uint32_t;

struct _finddata_t {
    unsigned attrib;
    std::time_t time_create;
    std::time_t time_access;
    std::time_t time_write;
    _fsize_t size;
    char name[260];
};

// A search handle, or -1 with errno ENOENT when nothing matches. The last component of the spec
// is a DOS wildcard pattern over files and folders alike. In a folder below a drive or share root
// "." and ".." come first when the pattern matches them; a root has neither. The other entries
// come in byte order of their names, so a search gives the same order on every run. Handles are
// never reused; a closed or foreign one answers -1 with errno EINVAL.
std::intptr_t _findfirst(const char* fileSpec, _finddata_t* fileInfo);
// 0 with the next entry, or -1 with errno ENOENT past the last one (EINVAL for a bad handle).
int _findnext(std::intptr_t handle, _finddata_t* fileInfo);
int _findclose(std::intptr_t handle);

namespace plat {
// Whether the two Windows paths name one existing file once mapped to the host (the same device
// and inode), however they are spelt: letter case, "." and "..", another drive mapped to the same
// folder, a link. False when either names no file.
bool IsSameFile(LPCSTR first, LPCSTR second);

// Creates a file that takes the place of the named one when _lclose closes it: the bytes go to a
// temporary file beside it, and the close flushes them to the disk and renames the file over the
// named one, so a crash or a failed write never leaves the named file shortened. The handle takes
// every handle call. HFILE_ERROR, with the last error, when the folder takes no new file or the
// named file is read-only.
HFILE CreateReplacementFile(LPCSTR fileName);
// Creates a new empty file in the folder whose name is the prefix, a number and the suffix
// ("zq12.htm"), failing rather than opening a file or link already there, so nobody else's file
// is ever truncated or followed. The file's full Windows path, or nothing, with a log line, when
// the folder takes no new file.
std::optional<std::string> CreateUniqueFile(std::string_view folder, std::string_view prefix, std::string_view suffix);
// Closes a handle without putting a replacement in place (the named file stays as it was); any
// other handle is simply closed. False with ERROR_INVALID_HANDLE for a handle that is not open.
[[nodiscard]] bool DiscardFile(HFILE file);
}
