// The program's thin layer over the handle file calls: opening with the user's Retry offered for
// missing files, exhausted handles and CD-ROM errors, the handle calls with the system's
// critical-error boxes off, the directory search, the picture-format probe, the holders of loaded
// resources and the null-safe global-memory helpers.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Files.h"
#include "platform/win32/Types.h"

#include <cstdint>

// Switches the system's critical-error boxes off for a scope, so a missing CD-ROM or an open
// drive door never brings up a system box, and restores the mode that was set before.
class CriticalErrorBoxesOff {
public:
    CriticalErrorBoxesOff() : m_Previous(SetErrorMode(SEM_FAILCRITICALERRORS)) { }
    ~CriticalErrorBoxesOff() { SetErrorMode(m_Previous); }
    CriticalErrorBoxesOff(const CriticalErrorBoxesOff&) = delete;
    CriticalErrorBoxesOff& operator=(const CriticalErrorBoxesOff&) = delete;

private:
    UINT m_Previous;
};

// Picture formats that ProbeImageFileType and ProbeImageStreamType tell apart.
constexpr std::int32_t kImageTypeUnknown = -1;
constexpr std::int32_t kImageTypeBmp = 0;
constexpr std::int32_t kImageTypeGif = 1;
constexpr std::int32_t kImageTypePng = 2;

// Opens a file with OpenFile and the style flags, critical-error boxes off. errorCode receives the
// last nErrCode. When the open fails the user is asked, by error: a missing file (2, 3) is
// reported unless the style holds OF_EXIST; too many open files (4) and the CD-ROM errors
// (101-104) show their message; 20 is silent; any other code shows message 1018. A Retry answer
// opens again. The handle, or HFILE_ERROR whatever the user answered. reported, when given, tells
// whether a failure to open was put to the user in a box, whose answer then let the open give up
// (a confirmed Abort never returns).
HFILE OpenFileWithRetry(const char* name, UINT style, int& errorCode, ZQCBool* reported = nullptr);

// Tells the user that name was not found and answers the box: outside developer mode message
// 1001. In developer mode message 1066, and on Retry the developer may pick the file, which
// replaces name and answers Retry; any other answer gives 0.
int ReportMissingFile(ZQCString& name);

// Asks the developer for a missing file (a file dialog); true with name replaced by the choice.
// Installed by the shell; while none is installed the developer is asked nothing.
using AskForMissingFileHook = ZQCBool (*)(ZQCString& name);
void SetAskForMissingFileHook(AskForMissingFileHook hook);

// The shell's drive calls that a CD-ROM error leads to. readVolumeLabel reads the label of the
// drive with the letter (with its own error boxes) before the open is tried again; chooseDrive
// offers the drives of a class and answers true when the user chose one. Installed by the shell;
// a call left null is skipped, and no drive counts as chosen.
struct CdDriveHooks {
    ZQCBool (*readVolumeLabel)(char letter) { nullptr };
    ZQCBool (*chooseDrive)(int driveClass) { nullptr };
};
void SetCdDriveHooks(const CdDriveHooks& hooks);

// True when a directory search on the name finds an entry: a wildcard pattern that matches, or a
// directory, counts. False for a null or empty name, without looking at the disk.
ZQCBool FileExists(const char* name);

// The folder and the name joined by one backslash: none is added where the folder ends with one
// or the name starts with one (a page's stored name does), one of the two goes where both do, and
// an empty folder gives the name alone.
ZQCString JoinPath(const ZQCStringRef& folder, const ZQCStringRef& name);

// Deletes the file (OpenFile with OF_DELETE), critical-error boxes off; true when it did not fail.
// Shows nothing.
ZQCBool DeleteFileByName(const char* name);

// Opens the file (with the Retry offer of OpenFileWithRetry) and tells its picture format from
// its first 8 bytes: kImageTypeBmp for "BM", kImageTypeGif for "GIF", kImageTypePng for the PNG
// signature, else kImageTypeUnknown, as is a file shorter than 8 bytes. handle receives the open
// file, sought back to 0; the caller reads and closes it. HFILE_ERROR when it did not open;
// openReported, when given, tells whether that failure was put to the user, as OpenFileWithRetry's
// reported does.
std::int32_t ProbeImageFileType(const char* name, HFILE& handle, ZQCBool* openReported = nullptr);

// The reading side of an item stream of the packed resource store, so that the foundation can
// read items without knowing the store.
class ZQCItemStreamBase : public ZQCObject {
public:
    ~ZQCItemStreamBase() override = default;
    // Copies up to count bytes from the position; the number of bytes read (fewer at the end).
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    // Moves the position (origin FILE_BEGIN, FILE_CURRENT or FILE_END); the new position or -1.
    virtual std::int32_t Seek(std::int32_t offset, int origin) = 0;
};

// The same test through an open item stream: fewer than 8 bytes give kImageTypeUnknown at once,
// the stream left where the read left it; otherwise the stream is sought back to 0.
std::int32_t ProbeImageStreamType(ZQCItemStreamBase& stream);

// The handle calls. Each runs with critical-error boxes off and restores the previous mode. A read
// or write answers the bytes moved or -1; an error slot, when given, is set to 0 first and to
// GetLastError when the call fails. They never show a message.
std::int32_t ReadFileBlock(HFILE handle, void* buffer, UINT count, int* error = nullptr);
long ReadFileHuge(HFILE handle, void* buffer, long count, int* error = nullptr);
inline long HugeRead(HFILE handle, void* buffer, long count, int* error = nullptr)
{
    return ReadFileHuge(handle, buffer, count, error);
}
std::int32_t WriteFileBlock(HFILE handle, const void* buffer, UINT count, int& error);
// origin is FILE_BEGIN, FILE_CURRENT or FILE_END; the new position or -1.
LONG SeekFile(HFILE handle, LONG offset, int origin);
void CloseFile(HFILE handle);
DWORD GetFileSizeOf(HFILE handle);

// A directory search over a pattern (wildcards allowed in its last part). Every kind of entry
// matches, files and directories alike; the attribute mask is kept but does not filter.
class ZQCFileFinder : public ZQCObject {
public:
    // Starts the search; the first entry, when there is one, is current. A mask of 0 is kept as
    // read-only and archive (0x21).
    ZQCFileFinder(const ZQCString& pattern, std::int32_t attributes = 0);
    ZQCFileFinder(const ZQCFileFinder&) = delete;
    ZQCFileFinder& operator=(const ZQCFileFinder&) = delete;
    ~ZQCFileFinder() override;

    // Closes the search and starts it again; true when an entry was found.
    ZQCBool First();
    // True when a further entry was found.
    ZQCBool Next();
    // The current entry's name, without its directory.
    const char* GetName() const { return m_FindData.name; }
    // The number of matching entries. Counting walks the search to its end (callers start again
    // with First); a count of 0 is not kept, so an empty directory is counted again on each call.
    std::int32_t Count();

private:
    void Close();

    std::intptr_t m_Handle { -1 };
    _finddata_t m_FindData {};
    ZQCString m_Pattern;
    std::int32_t m_Attributes;
    std::int32_t m_Count { 0 };
};

// A resource of the program's own module, loaded and locked until the holder ends.
class ZQCResourceData : public ZQCObject {
public:
    ZQCResourceData();
    ZQCResourceData(const ZQCResourceData&) = delete;
    ZQCResourceData& operator=(const ZQCResourceData&) = delete;
    // Frees the resource when one was loaded.
    ~ZQCResourceData() override;

    // Loads and locks the found resource; true when its bytes are locked. False, with the holder
    // empty, when no resource was found.
    ZQCBool Load();

    const void* GetData() const { return m_Data; }
    DWORD GetSize() const { return m_Size; }

protected:
    HGLOBAL m_GlobalHandle { nullptr };
    HRSRC m_ResourceHandle { nullptr };
    const void* m_Data { nullptr };
    DWORD m_Size { 0 };
    LPCSTR m_Type;
};

// A "WAVE" resource of the program's module found by name: the bytes that the wave media plays.
class ZQCWaveResource : public ZQCResourceData {
public:
    explicit ZQCWaveResource(const char* name);
    ~ZQCWaveResource() override = default;
};

// GlobalUnlock and GlobalFree that do nothing for a null handle.
void SafeGlobalUnlock(HGLOBAL memory);
void SafeGlobalFree(HGLOBAL memory);
// Releases a block that stayed locked for its whole life, by its locked pointer: the handle of the
// pointer is unlocked and freed. Nothing for null.
void GlobalFreePointer(void* pointer);
