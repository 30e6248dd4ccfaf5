// The table engine's file object: a stream with one buffer window over OpenFile and the handle
// calls, in the modes "rb", "wb" and "rb+".
#include "foundation/ZQCDbfFile.h"

#include "foundation/Allocation.h"
#include "foundation/DbfStatus.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Gives the table engine reads and writes at any offset of a file through one memory window. Open
// picks the mode and the window, Seek only sets the stream position, and each transfer moves the
// handle to where it needs it. The window holds either bytes read or bytes waiting to be written,
// never both, so FlushPending runs before the window changes use and before the file is measured,
// resized, reopened or closed. Results come back as a status that is also kept in m_Status, with 0
// for success.
constexpr const char* kModeTexts[] = { "rb", "wb", "rb+" };
constexpr std::size_t kMaxNameLength = 255;
constexpr std::size_t kMinBuffer = 4096;
constexpr std::size_t kMaxBuffer = 32768;
constexpr std::size_t kOwnBuffer = 4096;
// The handle calls position with a LONG.
constexpr std::uint64_t kMaxOffset = 0x7FFFFFFF;

// The number is the index into kModeTexts, so the order of that table must match the mode numbers
// callers pass. Null or an unknown text gives -1.
int ModeNumber(const char* text)
{
    for (int mode = 0; mode < 3; ++mode)
        if (text && std::strcmp(text, kModeTexts[mode]) == 0)
            return mode;
    return -1;
}

// "wb" creates the file or empties an existing one, while "rb+" needs a file that is already
// there.
UINT OpenStyle(const char* mode)
{
    if (std::strcmp(mode, "wb") == 0)
        return OF_CREATE | OF_WRITE;
    if (std::strcmp(mode, "rb+") == 0)
        return OF_READWRITE;
    return OF_READ;
}

// name with the extension in place of its own: the last '.', '\' or '/' decides whether the name
// has one. Null when memory runs out.
std::unique_ptr<char[]> BuildName(const char* name, const char* extension)
{
    // Only the name is cut to 255 bytes; the extension is added in full after it.
    const std::size_t length = std::min(std::strlen(name), kMaxNameLength);
    std::size_t keep = length;
    std::size_t extensionLength = 0;
    bool addDot = false;
    if (extension && *extension) {
        extensionLength = std::strlen(extension);
        // The scan runs backwards and stops at the last dot or separator, so a dot in a directory
        // name does not count. With extension "idx", "cust.dbf" keeps 5 characters and gives
        // "cust.idx"; "a.b\cust" stops at the backslash, gets a dot and gives "a.b\cust.idx". The
        // extension is therefore passed without a dot of its own.
        std::size_t at = length;
        while (at > 0 && name[at - 1] != '.' && name[at - 1] != '\\' && name[at - 1] != '/')
            --at;
        if (at > 0 && name[at - 1] == '.')
            keep = at;
        else
            addDot = true;
    }
    const std::size_t total = keep + (addDot ? 1 : 0) + extensionLength;
    std::unique_ptr<char[]> built = zq::MakeArrayNoThrow<char>(std::max<std::size_t>(total + 1, 16));
    if (!built)
        return nullptr;
    std::memcpy(built.get(), name, keep);
    std::size_t at = keep;
    if (addDot)
        built[at++] = '.';
    if (extensionLength)
        std::memcpy(built.get() + at, extension, extensionLength);
    built[total] = '\0';
    return built;
}

}

// The base class does nothing and reports success; a derived file overrides what it supports.
std::int16_t ZQCDbfFileBase::Open(const char*, const char*, int, int) { return 0; }
std::int16_t ZQCDbfFileBase::Read(void*, std::size_t, std::size_t) { return 0; }
std::int16_t ZQCDbfFileBase::Write(const void*, std::size_t, std::size_t) { return 0; }
std::int16_t ZQCDbfFileBase::Seek(std::uint64_t) { return 0; }
std::int16_t ZQCDbfFileBase::Lock() { return 0; }
std::int16_t ZQCDbfFileBase::Unlock() { return 0; }
std::int16_t ZQCDbfFileBase::Flush() { return 0; }
std::int16_t ZQCDbfFileBase::GetSize(std::uint64_t& size)
{
    size = 0;
    return 0;
}
std::int16_t ZQCDbfFileBase::SetSize(std::uint64_t) { return 0; }
std::int16_t ZQCDbfFileBase::Reserved() { return 0; }

// Pending writes still go out here, but a failure is lost with the object. A caller that must know
// calls Close itself.
ZQCDbfFile::~ZQCDbfFile()
{
    (void)Close(false);
}

// Reads the last error, so it must run before another platform call can replace it. Checks in this
// class that fail without a platform call set that error themselves.
std::int16_t ZQCDbfFile::MapSystemError()
{
    return DbfStatusFromSystemError(GetLastError());
}

HFILE ZQCDbfFile::OpenHandle(const char* mode) const
{
    OFSTRUCT info;
    return OpenFile(m_Name.get(), &info, OpenStyle(mode));
}

// Closes whatever was open before. A null or empty name returns status 0 with nothing open, so a 0
// alone does not prove that a file is attached.
std::int16_t ZQCDbfFile::Open(const char* name, const char* extension, int mode, int bufferSize)
{
    (void)Close(false);
    m_Status = 0;
    if (!name || !*name)
        return m_Status;
    m_Name = BuildName(name, extension);
    if (!m_Name)
        return m_Status = kDbfOutOfMemory;
    if (mode < 0 || mode > 2) {
        m_Name.reset();
        return m_Status = kDbfBadArgument;
    }
    m_Mode = kModeTexts[mode];
    m_Handle = OpenHandle(m_Mode);
    if (m_Handle == HFILE_ERROR) {
        // When the requested mode is refused, the file is tried for reading only and the open
        // still succeeds. IsReadOnly then answers true, and later writes fail with access denied.
        m_Mode = kModeTexts[kDbfModeRead];
        m_Handle = OpenHandle(m_Mode);
        if (m_Handle == HFILE_ERROR) {
            Fail();
            m_Name.reset();
            m_Mode = nullptr;
            return m_Status;
        }
    }
    if (bufferSize != 0) {
        // Any non-zero request is brought into 4096 to 32768: 100 or a negative size gives 4096,
        // 100000 gives 32768.
        const std::size_t size = std::clamp<std::size_t>(static_cast<std::size_t>(std::max(bufferSize, 0)), kMinBuffer, kMaxBuffer);
        m_Buffer = zq::MakeArrayNoThrow<std::uint8_t>(size);
        if (m_Buffer)
            m_BufferSize = size;
    }
    if (m_Buffer) {
        m_Window = m_Buffer.get();
        m_WindowCapacity = m_BufferSize;
    } else {
        // Without the caller's buffer the stream keeps a small one of its own, or reads and
        // writes straight through when even that cannot be had.
        m_OwnBuffer = zq::MakeArrayNoThrow<std::uint8_t>(kOwnBuffer);
        m_Window = m_OwnBuffer.get();
        m_WindowCapacity = m_OwnBuffer ? kOwnBuffer : 0;
    }
    m_Use = BufferUse::Empty;
    m_Position = 0;
    return m_Status;
}

std::int16_t ZQCDbfFile::Reopen(int mode)
{
    if (!IsOpen())
        return m_Status;
    if (ModeNumber(m_Mode) < 0 || mode < 0 || mode > 2)
        return m_Status = kDbfBadArgument;
    // Pending bytes must go out through the old handle, because the window is emptied below.
    if (!FlushPending())
        return Fail();
    // The new handle is opened before the old one is closed, so a failed reopen leaves the file
    // open in its former mode. Success puts the position back to 0.
    const HFILE reopened = OpenHandle(kModeTexts[mode]);
    if (reopened == HFILE_ERROR)
        return Fail();
    (void)_lclose(m_Handle);
    m_Handle = reopened;
    m_Mode = kModeTexts[mode];
    m_Use = BufferUse::Empty;
    m_Position = 0;
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::Close(ZQCBool deleteFile)
{
    if (IsOpen()) {
        m_Status = 0;
        if (!FlushPending())
            Fail();
        // A failed flush keeps its status; a close failure is recorded only when nothing failed
        // before it.
        if (_lclose(m_Handle) == HFILE_ERROR && m_Status == 0)
            Fail();
        m_Handle = HFILE_ERROR;
    }
    // Deleting comes after the handle is closed and before the name is released, since it needs
    // the name.
    if (deleteFile && m_Name && !DeleteFileA(m_Name.get()))
        Fail();
    m_Buffer.reset();
    m_OwnBuffer.reset();
    m_BufferSize = 0;
    m_Window = nullptr;
    m_WindowCapacity = 0;
    m_Use = BufferUse::Empty;
    m_Position = 0;
    m_Name.reset();
    m_Mode = nullptr;
    return m_Status;
}

ZQCBool ZQCDbfFile::IsReadOnly() const
{
    return IsOpen() && m_Mode && std::strcmp(m_Mode, "rb") == 0;
}

bool ZQCDbfFile::SeekHandle(std::uint64_t offset)
{
    // A larger offset would turn negative in the cast to LONG.
    if (offset > kMaxOffset) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return false;
    }
    return _llseek(m_Handle, static_cast<LONG>(offset), FILE_BEGIN) != HFILE_ERROR;
}

bool ZQCDbfFile::FlushPending()
{
    // A read window has nothing to save and is simply dropped.
    if (m_Use != BufferUse::Writing) {
        m_Use = BufferUse::Empty;
        return true;
    }
    // What could not be written is dropped, so a failing disk never holds the stream in a loop.
    m_Use = BufferUse::Empty;
    if (!SeekHandle(m_WindowStart))
        return false;
    return _lwrite(m_Handle, reinterpret_cast<const char*>(m_Window), static_cast<UINT>(m_WindowFill)) == m_WindowFill;
}

// Reads the buffer window at the position. False on a failure or at the end of the file.
bool ZQCDbfFile::Fill()
{
    m_Use = BufferUse::Empty;
    if (!SeekHandle(m_Position))
        return false;
    const UINT got = _lread(m_Handle, m_Window, static_cast<UINT>(m_WindowCapacity));
    if (got == static_cast<UINT>(HFILE_ERROR))
        return false;
    // Zero bytes is not a platform error, so the end of the file is given an error code of its
    // own.
    if (got == 0) {
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    m_Use = BufferUse::Reading;
    m_WindowStart = m_Position;
    m_WindowFill = got;
    return true;
}

bool ZQCDbfFile::ReadBytes(std::uint8_t* data, std::uint64_t count)
{
    // This also drops a window left by an earlier read, so each call reads the file afresh.
    if (!FlushPending())
        return false;
    while (count > 0) {
        // On failure the bytes already copied stay in data and the position stays after them.
        // Asking for 100 bytes where 40 remain copies 40, then the next Fill meets the end and the
        // read fails.
        if (m_Use == BufferUse::Reading && m_Position >= m_WindowStart && m_Position < m_WindowStart + m_WindowFill) {
            const std::size_t from = static_cast<std::size_t>(m_Position - m_WindowStart);
            const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(count, m_WindowFill - from));
            std::memcpy(data, m_Window + from, take);
            data += take;
            count -= take;
            m_Position += take;
            continue;
        }
        // With no window the capacity is 0, so every read takes this path and Fill is never asked
        // to read into null.
        if (count >= m_WindowCapacity) {
            // A large block goes straight into the caller's memory.
            if (m_Position + count > kMaxOffset + 1) {
                SetLastError(ERROR_HANDLE_EOF);
                return false;
            }
            if (!SeekHandle(m_Position))
                return false;
            const UINT got = _lread(m_Handle, data, static_cast<UINT>(count));
            if (got == static_cast<UINT>(HFILE_ERROR))
                return false;
            m_Position += got;
            if (got != count) {
                SetLastError(ERROR_HANDLE_EOF);
                return false;
            }
            return true;
        }
        if (!Fill())
            return false;
    }
    return true;
}

bool ZQCDbfFile::WriteBytes(const std::uint8_t* data, std::uint64_t count)
{
    // Tested before the count, so even an empty write to a read-only file is refused.
    if (IsReadOnly()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (count == 0)
        return true;
    // The last byte may lie at kMaxOffset itself, so the end of the write may be one past it.
    if (m_Position + count > kMaxOffset + 1) {
        SetLastError(ERROR_DISK_FULL);
        return false;
    }
    if (m_Use == BufferUse::Reading)
        m_Use = BufferUse::Empty;
    // Only a write that starts exactly where the pending bytes end can join them. With 4000 bytes
    // pending from offset 0 and a capacity of 4096, 90 more join to make 4090; the next 10 would
    // need 4100, so the window is flushed and a new one starts at 4090.
    const bool joins = m_Use == BufferUse::Writing && m_Position == m_WindowStart + m_WindowFill;
    if (joins && m_WindowFill + count <= m_WindowCapacity) {
        std::memcpy(m_Window + m_WindowFill, data, static_cast<std::size_t>(count));
        m_WindowFill += static_cast<std::size_t>(count);
        m_Position += count;
        return true;
    }
    if (!FlushPending())
        return false;
    // Blocks that would fill the window bypass it. The flush above has already put earlier bytes
    // on file, so writes keep their order.
    if (count >= m_WindowCapacity) {
        if (!SeekHandle(m_Position))
            return false;
        if (_lwrite(m_Handle, reinterpret_cast<const char*>(data), static_cast<UINT>(count)) != count)
            return false;
        m_Position += count;
        return true;
    }
    std::memcpy(m_Window, data, static_cast<std::size_t>(count));
    m_Use = BufferUse::Writing;
    m_WindowStart = m_Position;
    m_WindowFill = static_cast<std::size_t>(count);
    m_Position += count;
    return true;
}

// The byte count of count items of size bytes; false, with the last error, when no file is open
// or the count does not fit.
bool ZQCDbfFile::TransferSize(std::size_t size, std::size_t count, std::uint64_t& bytes) const
{
    if (!IsOpen()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    bytes = static_cast<std::uint64_t>(size) * count;
    // A product that overflowed no longer divides back to size. The count is tested first to avoid
    // dividing by zero.
    if (count != 0 && bytes / count != size) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    return true;
}

std::int16_t ZQCDbfFile::Read(void* data, std::size_t size, std::size_t count)
{
    std::uint64_t bytes = 0;
    if (!TransferSize(size, count, bytes) || !ReadBytes(static_cast<std::uint8_t*>(data), bytes))
        return Fail();
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::Write(const void* data, std::size_t size, std::size_t count)
{
    std::uint64_t bytes = 0;
    if (!TransferSize(size, count, bytes) || !WriteBytes(static_cast<const std::uint8_t*>(data), bytes))
        return Fail();
    return m_Status = 0;
}

// Moves only the stream position: the handle and any pending write stay as they are. An offset
// past the end is accepted here, and a read from it then fails.
std::int16_t ZQCDbfFile::Seek(std::uint64_t offset)
{
    if (!IsOpen()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return Fail();
    }
    if (offset > kMaxOffset) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return Fail();
    }
    m_Position = offset;
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::Lock()
{
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::Unlock()
{
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::Flush()
{
    if (!IsOpen())
        return m_Status;
    if (!FlushPending())
        return Fail();
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::GetSize(std::uint64_t& size)
{
    size = 0;
    if (!IsOpen()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return Fail();
    }
    // Pending bytes may extend the file, so they are written before it is measured.
    if (!FlushPending())
        return Fail();
    DWORD high = 0;
    // INVALID_FILE_SIZE can also be the low half of a real size. Only the last error tells the two
    // apart, so it is cleared first.
    SetLastError(ERROR_SUCCESS);
    const DWORD low = GetFileSize(m_Handle, &high);
    if (low == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS)
        return Fail();
    size = (static_cast<std::uint64_t>(high) << 32) | low;
    return m_Status = 0;
}

std::int16_t ZQCDbfFile::SetSize(std::uint64_t size)
{
    if (!IsOpen()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return Fail();
    }
    if (IsReadOnly()) {
        SetLastError(ERROR_ACCESS_DENIED);
        return Fail();
    }
    // The file is cut or extended at the handle's position, hence the seek. Flushing first keeps
    // pending bytes from being written after the resize. The stream position does not move and may
    // lie past the new end.
    if (!FlushPending() || !SeekHandle(size) || !SetEndOfFile(m_Handle))
        return Fail();
    return m_Status = 0;
}

// Leaves the position after the bytes read, so a plain Read carries on from there. A refused
// offset transfers nothing.
std::int16_t ZQCDbfFile::ReadAt(std::uint64_t offset, void* data, std::size_t size, std::size_t count)
{
    if (Seek(offset) != 0)
        return m_Status;
    return Read(data, size, count);
}

std::int16_t ZQCDbfFile::WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::size_t count)
{
    if (Seek(offset) != 0)
        return m_Status;
    return Write(data, size, count);
}

// Returns the status of Open, not a truth value: a file that can be opened for reading gives 0.
std::int16_t TableFileExists(const char* name, const char* extension)
{
    ZQCDbfFile file;
    const std::int16_t status = file.Open(name, extension, kDbfModeRead, 4096);
    (void)file.Close(false);
    return status;
}
