// The byte sources the GIF decoder reads through: a buffered file, a whole file or store item in
// one memory block, and an item stream of the packed resource store.
#pragma once

#include "foundation/FileAccess.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

// Seek origins of image sources.
constexpr int kSeekFromStart = 0;
constexpr int kSeekFromCurrent = 1;
constexpr int kSeekFromEnd = 2;

class ZQCImageSource : public ZQCObject {
public:
    ~ZQCImageSource() override = default;

    // Opens the named file; false when it cannot.
    virtual ZQCBool Open(const char* name) = 0;
    // The next byte as 0 to 255, or -1 when no byte is left.
    virtual int ReadByte() = 0;
    // Reads up to count bytes; the number of bytes actually read, fewer only at the end of the
    // data (or -1 when the source fails).
    virtual std::int32_t ReadBlock(void* buffer, std::int32_t count) = 0;
    // The same, for the callers that ask for what was read.
    virtual std::int32_t Read(void* buffer, std::int32_t count) = 0;
    // Moves the position by origin kSeekFromStart, kSeekFromCurrent or kSeekFromEnd.
    virtual std::int32_t Seek(std::int32_t offset, int origin) = 0;

protected:
    ZQCImageSource() = default;
};

// A file read through a buffer of its own. The source owns the handle it opened.
class ZQCFileImageSource : public ZQCImageSource {
public:
    ZQCFileImageSource() = default;
    ZQCFileImageSource(const ZQCFileImageSource&) = delete;
    ZQCFileImageSource& operator=(const ZQCFileImageSource&) = delete;
    // Closes the file.
    ~ZQCFileImageSource() override;

    // Opens an existing file for reading (nothing is created); true when it is open.
    ZQCBool Open(const char* name) override;
    int ReadByte() override;
    std::int32_t ReadBlock(void* buffer, std::int32_t count) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The new position, or -1 when the file refuses it.
    std::int32_t Seek(std::int32_t offset, int origin) override;

private:
    static constexpr std::int32_t kBufferSize = 4096;

    HFILE m_File { HFILE_ERROR };
    // Bytes read ahead from the file: m_Buffer[m_Next .. m_End) are still to come.
    std::unique_ptr<BYTE[]> m_Buffer;
    std::int32_t m_Next { 0 };
    std::int32_t m_End { 0 };
};

// The whole data in one movable block, with its start, end and current position.
class ZQCMemoryImageSource : public ZQCImageSource {
public:
    ZQCMemoryImageSource() = default;
    ZQCMemoryImageSource(const ZQCMemoryImageSource&) = delete;
    ZQCMemoryImageSource& operator=(const ZQCMemoryImageSource&) = delete;
    // Frees the block.
    ~ZQCMemoryImageSource() override;

    // Opens the file (OpenFileWithRetry, OF_READ) and loads it whole, closing it again.
    ZQCBool Open(const char* name) override;
    // Loads the open file whole from its start: false when no block can be had or the read comes
    // up short. With closeFile the handle is closed in every case.
    ZQCBool LoadFromHandle(HFILE file, ZQCBool closeFile);
    // Loads the item whole from its start; false when no block can be had or the read is short.
    ZQCBool LoadFromStream(ZQCItemStreamBase& stream);

    int ReadByte() override;
    std::int32_t ReadBlock(void* buffer, std::int32_t count) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The position becomes start + offset, current + offset or end + offset, held within the
    // data; answers 0.
    std::int32_t Seek(std::int32_t offset, int origin) override;

    // The bytes from the position to the end, for decoders that read the block in place.
    const BYTE* GetCurrentData() const { return m_Data != nullptr ? m_Data + m_Position : nullptr; }
    std::int32_t GetRemaining() const { return m_End - m_Position; }

private:
    // Takes a fresh block of size bytes in place of the one held, not cleared: a load fills it
    // whole or lets it go; false without one.
    bool Allocate(std::int32_t size);
    void Release();

    HGLOBAL m_Block { nullptr };
    BYTE* m_Data { nullptr };
    std::int32_t m_Start { 0 };
    std::int32_t m_End { 0 };
    std::int32_t m_Position { 0 };
};

// An item stream of the packed resource store, referred to and not owned.
class ZQCStoreImageSource : public ZQCImageSource {
public:
    ZQCStoreImageSource() = default;
    ~ZQCStoreImageSource() override = default;

    // True when the stream is not null.
    ZQCBool Attach(ZQCItemStreamBase* stream);

    // Store sources are not opened by name: false.
    ZQCBool Open(const char*) override { return false; }
    int ReadByte() override;
    std::int32_t ReadBlock(void* buffer, std::int32_t count) override;
    std::int32_t Read(void* buffer, std::int32_t count) override;
    // The stream's new position, or -1.
    std::int32_t Seek(std::int32_t offset, int origin) override;

private:
    ZQCItemStreamBase* m_Stream { nullptr };
};
