// One open file of the table engine: a buffered byte stream over the platform's file handle calls,
// opened by name with the table or memo extension, that reports every failure as a table status.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>

// Mode numbers of ZQCDbfFile::Open and ZQCDbfFile::Reopen.
constexpr int kDbfModeRead = 0;      // "rb": an existing file, for reading
constexpr int kDbfModeCreate = 1;    // "wb": created or emptied, for writing
constexpr int kDbfModeReadWrite = 2; // "rb+": an existing file, for reading and writing

// The operations every table file offers; each does nothing and answers 0 here.
class ZQCDbfFileBase : public ZQCObject {
public:
    ~ZQCDbfFileBase() override = default;
    virtual std::int16_t Open(const char* name, const char* extension, int mode, int bufferSize);
    virtual std::int16_t Read(void* data, std::size_t size, std::size_t count);
    virtual std::int16_t Write(const void* data, std::size_t size, std::size_t count);
    virtual std::int16_t Seek(std::uint64_t offset);
    virtual std::int16_t Lock();
    virtual std::int16_t Unlock();
    virtual std::int16_t Flush();
    virtual std::int16_t GetSize(std::uint64_t& size);
    virtual std::int16_t SetSize(std::uint64_t size);
    virtual std::int16_t Reserved();
};

// Every operation answers the file's status and keeps it: 0, or a table status. A failing system
// call gives the status of the file layer's last error.
class ZQCDbfFile : public ZQCDbfFileBase {
public:
    ZQCDbfFile() = default;
    ZQCDbfFile(const ZQCDbfFile&) = delete;
    ZQCDbfFile& operator=(const ZQCDbfFile&) = delete;
    // Closes the file without deleting it.
    ~ZQCDbfFile() override;

    // Closes the open file, then opens name (at most 255 characters of it) with the extension in
    // place of the name's own, or added when the name has none. A file that does not open in the
    // mode is opened for reading instead, so a file that cannot be written opens read-only. An
    // empty name leaves no file open. bufferSize 0 keeps the stream's own buffer; any other value
    // gives a buffer of 4096 to 32768 bytes.
    std::int16_t Open(const char* name, const char* extension, int mode, int bufferSize) override;
    // Reads or writes count items of size bytes at the position; anything less is a failure (the
    // end of the file answers kDbfEndOfTable). Writing a read-only file is refused.
    std::int16_t Read(void* data, std::size_t size, std::size_t count) override;
    std::int16_t Write(const void* data, std::size_t size, std::size_t count) override;
    // Positions the stream at offset bytes from the start.
    std::int16_t Seek(std::uint64_t offset) override;
    // Mark where a change of the table begins and ends; they succeed without doing anything.
    std::int16_t Lock() override;
    std::int16_t Unlock() override;
    // Hands the buffered bytes to the file; a failure drops them.
    std::int16_t Flush() override;
    std::int16_t GetSize(std::uint64_t& size) override;
    // Cuts or extends the file to size bytes.
    std::int16_t SetSize(std::uint64_t size) override;

    std::int16_t ReadAt(std::uint64_t offset, void* data, std::size_t size, std::size_t count);
    std::int16_t WriteAt(std::uint64_t offset, const void* data, std::size_t size, std::size_t count);
    // Opens the same file again in another mode. When that fails the file stays open as it was,
    // in its previous mode, and the status tells why.
    std::int16_t Reopen(int mode);
    // Flushes and closes; with deleteFile the file is then deleted by name.
    std::int16_t Close(ZQCBool deleteFile);

    ZQCBool IsOpen() const { return m_Handle != HFILE_ERROR; }
    // A file is open and its mode is "rb".
    ZQCBool IsReadOnly() const;
    ZQCBool IsOk() const { return m_Status == 0; }
    std::int16_t GetStatus() const { return m_Status; }
    // The name the file was opened by, extension included; null when no file is named.
    const char* GetName() const { return m_Name.get(); }
    // The size of the caller's stream buffer; 0 when the stream keeps its own.
    std::size_t GetBufferSize() const { return m_BufferSize; }

    // The status of the file layer's last error.
    static std::int16_t MapSystemError();

private:
    enum class BufferUse { Empty, Reading, Writing };

    std::int16_t Fail() { return m_Status = MapSystemError(); }
    bool TransferSize(std::size_t size, std::size_t count, std::uint64_t& bytes) const;
    bool FlushPending();
    bool Fill();
    bool ReadBytes(std::uint8_t* data, std::uint64_t count);
    bool WriteBytes(const std::uint8_t* data, std::uint64_t count);
    bool SeekHandle(std::uint64_t offset);
    HFILE OpenHandle(const char* mode) const;

    std::int16_t m_Status { 0 };
    std::unique_ptr<char[]> m_Name;
    const char* m_Mode { nullptr };
    HFILE m_Handle { HFILE_ERROR };
    // The caller's buffer (m_BufferSize bytes) or, without one, the stream's own.
    std::unique_ptr<std::uint8_t[]> m_Buffer;
    std::size_t m_BufferSize { 0 };
    std::unique_ptr<std::uint8_t[]> m_OwnBuffer;

    // The stream: the logical position, and the window of the file the buffer holds (bytes read
    // ahead, or bytes written and not yet handed to the file).
    std::uint8_t* m_Window { nullptr };
    std::size_t m_WindowCapacity { 0 };
    BufferUse m_Use { BufferUse::Empty };
    std::uint64_t m_WindowStart { 0 };
    std::size_t m_WindowFill { 0 };
    std::uint64_t m_Position { 0 };
};

// Opens name with the extension for reading and closes it again: 0 when the file can be read,
// else the open's status.
std::int16_t TableFileExists(const char* name, const char* extension);
