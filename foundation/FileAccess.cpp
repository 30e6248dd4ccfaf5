// Opening files with the user's Retry offer, the handle calls, the directory search, the picture
// probe, the resource holders and the global-memory helpers.
#include "foundation/FileAccess.h"

#include "foundation/ErrorReporting.h"
#include "foundation/FoundationState.h"
#include "foundation/Messages.h"
#include "foundation/Settings.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"

#include <cstring>
#include <string_view>

namespace zq {

// The shell's answers to a missing file and a CD-ROM error, installed at start-up.
struct FileAccessState {
    AskForMissingFileHook askForMissingFile { nullptr };
    CdDriveHooks cdDriveHooks;
};

// FileAccessState is defined only in this file, so this new and the matching delete below must
// stay where the full type is visible.
FoundationPart<FileAccessState> MakeFileAccessState()
{
    return FoundationPart<FileAccessState>(new FileAccessState);
}

void FoundationStateDeleter::operator()(FileAccessState* state) const
{
    delete state;
}

}

namespace {

// Dereferences without a test, so the foundation's fileAccess part must exist before a hook is set
// or consulted.
zq::FileAccessState& State()
{
    return *zq::Foundation().fileAccess;
}

// Messages of the open failures.

// The drive class the drive chooser offers after a CD-ROM error.
constexpr int kCdDriveClass = 2;

// The text of a name for a message: never null, so "%s" always reads a text.
const char* TextOf(const ZQCStringRef& name)
{
    return name.GetText() ? name.GetText() : "";
}

bool IsCdError(int code)
{
    return code >= 101 && code <= 104;
}

// Reads all eight bytes for the PNG test, so the caller must have filled them. The three
// signatures differ in their first byte, so the order of the tests does not matter.
std::int32_t ClassifyImageHead(const BYTE (&head)[8])
{
    static constexpr BYTE kPngSignature[8] = { 0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A };
    if (head[0] == 'B' && head[1] == 'M')
        return kImageTypeBmp;
    if (head[0] == 'G' && head[1] == 'I' && head[2] == 'F')
        return kImageTypeGif;
    if (std::memcmp(head, kPngSignature, sizeof kPngSignature) == 0)
        return kImageTypePng;
    return kImageTypeUnknown;
}

// The answer of the boxes that follow a CD-ROM error, which may re-read the drive or let the user
// choose another one.
int ReportCdError(int code, const ZQCString& name)
{
    // The caller passes only 101 to 104, so CdErrorMessageId gives a real message here and not its
    // empty default.
    int answer = ErrorBoxAbortRetryIgnore(CdErrorMessageId(code), TextOf(name));
    const char letter = name.GetText() ? name.GetText()[0] : '\0';
    if (answer == IDRETRY) {
        // Reading the label makes the drive look at its disc again before the next attempt.
        if (State().cdDriveHooks.readVolumeLabel)
            (void)State().cdDriveHooks.readVolumeLabel(letter);
    } else if (answer == IDIGNORE) {
        // Ignore leads to the drive chooser. A chosen drive is turned into Retry so that the
        // caller opens again; otherwise a second box is shown and its answer counts, Retry
        // included.
        if (State().cdDriveHooks.chooseDrive && State().cdDriveHooks.chooseDrive(kCdDriveClass))
            answer = IDRETRY;
        else
            answer = ErrorBoxAbortRetryIgnore(zq::msg::kCannotFindFile, TextOf(name));
    }
    return answer;
}

}

void SetAskForMissingFileHook(AskForMissingFileHook hook)
{
    State().askForMissingFile = hook;
}

void SetCdDriveHooks(const CdDriveHooks& hooks)
{
    // The struct is copied, so the caller's own may end after the call.
    State().cdDriveHooks = hooks;
}

int ReportMissingFile(ZQCString& name)
{
    if (!IsDeveloperMode())
        return ErrorBoxAbortRetryIgnore(zq::msg::kCannotFindFile, TextOf(name));
    for (;;) {
        if (ErrorBoxAbortRetryIgnore(zq::msg::kCannotFindFileDeveloper, TextOf(name)) != IDRETRY)
            return 0;
        // With no hook installed, or no file picked, the box comes up again, so Retry is returned
        // only once the hook has accepted a name.
        if (State().askForMissingFile && State().askForMissingFile(name))
            return IDRETRY;
    }
}

HFILE OpenFileWithRetry(const char* name, UINT style, int& errorCode, ZQCBool* reported)
{
    // The name is held as a string of its own: the developer may replace it with a longer path.
    ZQCString path(name);
    // Covers the whole loop, the user's boxes between attempts included; the earlier mode returns
    // when the function does.
    CriticalErrorBoxesOff boxesOff;
    HFILE handle = HFILE_ERROR;
    int answer = 0;
    bool told = false;
    do {
        // Both are cleared on each pass, so an old Retry cannot keep the loop going. For example,
        // a missing file answered with Retry that then fails with 20 leaves answer 0 and told
        // false, and the loop ends silently.
        answer = 0;
        told = false;
        OFSTRUCT record {};
        handle = OpenFile(TextOf(path), &record, style);
        errorCode = record.nErrCode;
        // A failure that carries no error code also stops here, without a box and with HFILE_ERROR
        // returned.
        if (handle != HFILE_ERROR || errorCode == 0)
            break;
        if (errorCode == ERROR_FILE_NOT_FOUND || errorCode == ERROR_PATH_NOT_FOUND) {
            // With OF_EXIST the caller is only asking whether the file is there, so a missing one
            // is an ordinary answer.
            if (!(style & OF_EXIST)) {
                // May replace path in developer mode, and the next pass then opens the new name.
                // The caller's own name is not updated.
                answer = ReportMissingFile(path);
                told = true;
            }
        } else if (errorCode == ERROR_TOO_MANY_OPEN_FILES) {
            answer = ErrorBoxAbortRetryIgnore(zq::msg::kTooManyOpenFiles, TextOf(path));
            told = true;
        } else if (errorCode == 20) {
            // Not reported: the caller decides.
        } else if (IsCdError(errorCode)) {
            answer = ReportCdError(errorCode, path);
            told = true;
        } else {
            answer = ErrorBoxAbortRetryIgnore(zq::msg::kErrorOpeningFile, TextOf(path));
            told = true;
        }
    } while (answer == IDRETRY);
    if (reported != nullptr)
        *reported = handle == HFILE_ERROR && told;
    return handle;
}

namespace {

// True when the last part of the path is a plain name: no wildcard, not a folder's own "." or "..",
// and not ending in a dot, which a folder listing reads as "no extension", or in a space.
bool IsPlainName(std::string_view path)
{
    // The colon counts as a separator too, so "D:pic.bmp" gives "pic.bmp". A path that ends in a
    // separator gives an empty last part, which is not plain.
    const std::size_t separator = path.find_last_of("\\/:");
    const std::string_view last = separator == std::string_view::npos ? path : path.substr(separator + 1);
    return !last.empty() && last.find_first_of("*?") == std::string_view::npos && last.back() != '.' && last.back() != ' ';
}

}

ZQCBool FileExists(const char* name)
{
    if (!name || !*name)
        return false;
    // A plain name is looked up directly, which still finds it in another case; only a pattern
    // lists its folder.
    if (IsPlainName(name)) {
        // The lookup sets the last error when the name is missing; saving and restoring it keeps
        // the value the caller had.
        const DWORD lastError = GetLastError();
        const bool exists = GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
        SetLastError(lastError);
        return exists;
    }
    _finddata_t entry {};
    const std::intptr_t search = _findfirst(name, &entry);
    if (search == -1)
        return false;
    // One match settles the question, but the search handle must still be released.
    _findclose(search);
    return true;
}

ZQCString JoinPath(const ZQCStringRef& folder, const ZQCStringRef& name)
{
    ZQCString path(folder);
    const std::int32_t length = folder.GetLength();
    // The length test comes first because an empty folder has no last character to read.
    const bool folderCloses = length > 0 && folder.GetText()[length - 1] == '\\';
    const bool nameOpens = name.GetLength() > 0 && name.GetText()[0] == '\\';
    // "C:\art\" and "\pic.bmp" give "C:\art\pic.bmp": the name is appended from its second
    // character.
    if (folderCloses && nameOpens) {
        path += ZQCStringRef(name.GetText() + 1);
        return path;
    }
    if (length > 0 && !folderCloses && !nameOpens)
        path += ZQCStringRef("\\");
    path += name;
    return path;
}

ZQCBool DeleteFileByName(const char* name)
{
    if (!name)
        return false;
    CriticalErrorBoxesOff boxesOff;
    OFSTRUCT record {};
    // OF_DELETE leaves no open handle behind, so there is nothing to close on success.
    return OpenFile(name, &record, OF_DELETE) != HFILE_ERROR;
}

std::int32_t ProbeImageFileType(const char* name, HFILE& handle, ZQCBool* openReported)
{
    int error = 0;
    handle = OpenFileWithRetry(name, OF_READ, error, openReported);
    if (handle == HFILE_ERROR)
        return kImageTypeUnknown;
    SeekFile(handle, 0, FILE_BEGIN);
    BYTE head[8] = {};
    const std::int32_t got = ReadFileBlock(handle, head, sizeof head);
    // The size is cast to signed because a failed read gives -1, which an unsigned comparison
    // would take for a huge count and let through to the classifier.
    const std::int32_t type = got < static_cast<std::int32_t>(sizeof head) ? kImageTypeUnknown : ClassifyImageHead(head);
    // Done for an unknown format as well: the handle is still open and the caller must close it.
    SeekFile(handle, 0, FILE_BEGIN);
    return type;
}

std::int32_t ProbeImageStreamType(ZQCItemStreamBase& stream)
{
    BYTE head[8] = {};
    if (stream.Read(head, sizeof head) < static_cast<std::int32_t>(sizeof head))
        return kImageTypeUnknown;
    const std::int32_t type = ClassifyImageHead(head);
    stream.Seek(0, FILE_BEGIN);
    return type;
}

std::int32_t ReadFileBlock(HFILE handle, void* buffer, UINT count, int* error)
{
    CriticalErrorBoxesOff boxesOff;
    if (error)
        *error = 0;
    const UINT got = _lread(handle, buffer, count);
    // _lread returns an unsigned count, so its failure value has to be compared as UINT.
    if (got == static_cast<UINT>(HFILE_ERROR)) {
        // The last error is fetched before boxesOff ends, as its destructor makes another system
        // call.
        if (error)
            *error = static_cast<int>(GetLastError());
        return -1;
    }
    return static_cast<std::int32_t>(got);
}

long ReadFileHuge(HFILE handle, void* buffer, long count, int* error)
{
    CriticalErrorBoxesOff boxesOff;
    if (error)
        *error = 0;
    // Takes and returns a signed long, so the failure value is compared without the cast
    // ReadFileBlock needs.
    const long got = _hread(handle, buffer, count);
    if (got == HFILE_ERROR) {
        if (error)
            *error = static_cast<int>(GetLastError());
        return -1;
    }
    return got;
}

std::int32_t WriteFileBlock(HFILE handle, const void* buffer, UINT count, int& error)
{
    CriticalErrorBoxesOff boxesOff;
    error = 0;
    const UINT written = _lwrite(handle, static_cast<LPCSTR>(buffer), count);
    // Only an outright failure becomes -1. A shorter write returns its smaller count, so a caller
    // that needs every byte written must compare it with count.
    if (written == static_cast<UINT>(HFILE_ERROR)) {
        error = static_cast<int>(GetLastError());
        return -1;
    }
    return static_cast<std::int32_t>(written);
}

LONG SeekFile(HFILE handle, LONG offset, int origin)
{
    CriticalErrorBoxesOff boxesOff;
    return _llseek(handle, offset, origin);
}

void CloseFile(HFILE handle)
{
    _lclose(handle);
}

DWORD GetFileSizeOf(HFILE handle)
{
    // The high half of the size is not asked for, so the result describes files below 4 GB.
    return GetFileSize(handle, nullptr);
}

ZQCFileFinder::ZQCFileFinder(const ZQCString& pattern, std::int32_t attributes)
    : m_Pattern(pattern)
    , m_Attributes(attributes != 0 ? attributes : _A_RDONLY | _A_ARCH)
{
    // The first entry is already loaded here, so a caller must read GetName before calling Next or
    // it skips that entry. No match leaves the handle at -1.
    m_Handle = _findfirst(TextOf(m_Pattern), &m_FindData);
}

ZQCFileFinder::~ZQCFileFinder()
{
    Close();
}

void ZQCFileFinder::Close()
{
    if (m_Handle != -1)
        _findclose(m_Handle);
    // Resetting to -1 makes a repeated Close harmless; First and the destructor both rely on it.
    m_Handle = -1;
}

ZQCBool ZQCFileFinder::First()
{
    Close();
    m_Handle = _findfirst(TextOf(m_Pattern), &m_FindData);
    return m_Handle != -1;
}

ZQCBool ZQCFileFinder::Next()
{
    if (m_Handle == -1)
        return false;
    // Reaching the end does not close the search; the handle is kept until First or the destructor
    // closes it.
    return _findnext(m_Handle, &m_FindData) == 0;
}

std::int32_t ZQCFileFinder::Count()
{
    // Once a nonzero count is kept, later calls return it without touching the search, so entries
    // that appear afterwards are not counted.
    if (m_Count == 0) {
        std::int32_t found = 0;
        // First restarts the search, so entries already passed are counted too. With three
        // matches, First and two calls of Next succeed, the third Next fails, and found is 3.
        for (ZQCBool more = First(); more; more = Next())
            ++found;
        m_Count = found;
    }
    return m_Count;
}

ZQCResourceData::ZQCResourceData()
    : m_Type(RT_RCDATA)
{
}

ZQCResourceData::~ZQCResourceData()
{
    if (m_GlobalHandle)
        FreeResource(m_GlobalHandle);
}

// Finding the resource is left to the derived class, which must set m_ResourceHandle before
// calling this.
ZQCBool ZQCResourceData::Load()
{
    if (!m_ResourceHandle)
        return false;
    const HMODULE module = plat::ProgramInstance();
    // The size is stored before the load is known to succeed, so judge success by the result or by
    // GetData, not by GetSize.
    m_Size = SizeofResource(module, m_ResourceHandle);
    m_GlobalHandle = LoadResource(module, m_ResourceHandle);
    if (m_GlobalHandle)
        m_Data = LockResource(m_GlobalHandle);
    return m_Data != nullptr;
}

ZQCWaveResource::ZQCWaveResource(const char* name)
{
    // Replaces the RT_RCDATA set by the base constructor, and must come before the search that
    // uses it. A constructor returns nothing, so a missing resource shows as a null GetData.
    m_Type = "WAVE";
    m_ResourceHandle = FindResourceA(plat::ProgramInstance(), name, m_Type);
    (void)Load();
}

void SafeGlobalUnlock(HGLOBAL memory)
{
    if (memory)
        GlobalUnlock(memory);
}

void SafeGlobalFree(HGLOBAL memory)
{
    if (memory)
        GlobalFree(memory);
}

void GlobalFreePointer(void* pointer)
{
    if (!pointer)
        return;
    // Maps the locked address back to its handle; a pointer for which none is found is left alone.
    const HGLOBAL memory = GlobalHandle(pointer);
    if (!memory)
        return;
    // Undoes exactly one lock before the free, so the block must not be locked more than once.
    GlobalUnlock(memory);
    GlobalFree(memory);
}
