// The file, memory and store image sources.
#include "graphics/ZQCImageSource.h"

#include "foundation/Allocation.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstring>
#include <new>

// Three implementations of one byte-reading interface. The file source reads ahead in blocks, so
// its file position runs past what callers have received, and reading and seeking must account for
// the bytes between m_Next and m_End. The memory source loads everything once into a block that
// stays locked, and afterwards reading and seeking only move m_Position inside it. The store
// source keeps no buffer or position and passes its calls on to the attached stream. Open, a load
// or Attach has to succeed before reads deliver data.
ZQCFileImageSource::~ZQCFileImageSource()
{
    if (m_File != HFILE_ERROR)
        CloseFile(m_File);
}

ZQCBool ZQCFileImageSource::Open(const char* name)
{
    if (m_File != HFILE_ERROR) {
        CloseFile(m_File);
        m_File = HFILE_ERROR;
    }
    // Emptying the buffer keeps bytes left from the previous file from being handed out as the
    // start of the new one.
    m_Next = m_End = 0;
    if (name == nullptr)
        return false;
    OFSTRUCT info {};
    {
        CriticalErrorBoxesOff boxesOff;
        m_File = OpenFile(name, &info, OF_READ);
    }
    if (m_File == HFILE_ERROR)
        return false;
    // The buffer is made on the first successful open and kept for later ones. Without it the file
    // is closed again, so an open handle implies a buffer, which ReadByte and ReadBlock rely on.
    if (m_Buffer == nullptr)
        m_Buffer = zq::MakeArrayNoThrow<BYTE>(kBufferSize);
    if (m_Buffer == nullptr) {
        CloseFile(m_File);
        m_File = HFILE_ERROR;
        return false;
    }
    return true;
}

int ZQCFileImageSource::ReadByte()
{
    if (m_Next == m_End) {
        if (m_File == HFILE_ERROR)
            return -1;
        const std::int32_t got = ReadFileBlock(m_File, m_Buffer.get(), kBufferSize);
        // m_Next still equals m_End after an empty or failed read, so a later call asks the file
        // again.
        if (got <= 0)
            return -1;
        m_Next = 0;
        m_End = got;
    }
    return m_Buffer[m_Next++];
}

std::int32_t ZQCFileImageSource::ReadBlock(void* buffer, std::int32_t count)
{
    if (m_File == HFILE_ERROR || buffer == nullptr || count <= 0)
        return m_File == HFILE_ERROR ? -1 : 0;
    auto* out = static_cast<BYTE*>(buffer);
    // What is buffered first, then straight from the file.
    const std::int32_t buffered = std::min(count, m_End - m_Next);
    std::memcpy(out, m_Buffer.get() + m_Next, static_cast<std::size_t>(buffered));
    m_Next += buffered;
    if (buffered == count)
        return count;
    const std::int32_t got = ReadFileBlock(m_File, out + buffered, static_cast<UINT>(count - buffered));
    // Bytes taken from the buffer are already in the caller's hands, so they are reported as a
    // short read; -1 is left for a failure that delivered nothing.
    if (got < 0)
        return buffered > 0 ? buffered : -1;
    return buffered + got;
}

std::int32_t ZQCFileImageSource::Read(void* buffer, std::int32_t count)
{
    return ReadBlock(buffer, count);
}

std::int32_t ZQCFileImageSource::Seek(std::int32_t offset, int origin)
{
    if (m_File == HFILE_ERROR)
        return -1;
    // The file stands past the bytes read ahead; a relative move counts from what was handed out.
    std::int64_t target = offset;
    // With 4096 bytes read ahead and 10 handed out, 4086 are pending: a move of 5 becomes 5 - 4086
    // = -4081, which takes the file from 4096 to 15.
    if (origin == kSeekFromCurrent)
        target -= m_End - m_Next;
    if (target < INT32_MIN || target > INT32_MAX)
        return -1;
    const LONG position = SeekFile(m_File, static_cast<LONG>(target), origin);
    if (position == HFILE_ERROR)
        return -1;
    // The pending bytes are dropped only once the file has moved; a refused seek keeps them.
    m_Next = m_End = 0;
    return position;
}

ZQCMemoryImageSource::~ZQCMemoryImageSource()
{
    Release();
}

void ZQCMemoryImageSource::Release()
{
    if (m_Block != nullptr) {
        // Ends the lock held since Allocate; m_Data is valid only up to here.
        GlobalUnlock(m_Block);
        GlobalFree(m_Block);
    }
    m_Block = nullptr;
    m_Data = nullptr;
    m_Start = m_End = m_Position = 0;
}

bool ZQCMemoryImageSource::Allocate(std::int32_t size)
{
    // The old block goes before the size is checked, so a failed call leaves the source empty with
    // its position at 0.
    Release();
    if (size <= 0)
        return false;
    m_Block = GlobalAlloc(GMEM_MOVEABLE, static_cast<SIZE_T>(size));
    m_Data = m_Block != nullptr ? static_cast<BYTE*>(GlobalLock(m_Block)) : nullptr;
    if (m_Data == nullptr) {
        if (m_Block != nullptr)
            GlobalFree(m_Block);
        m_Block = nullptr;
        return false;
    }
    m_End = size;
    return true;
}

ZQCBool ZQCMemoryImageSource::Open(const char* name)
{
    int error = 0;
    const HFILE file = OpenFileWithRetry(name, OF_READ, error);
    if (file == HFILE_ERROR)
        return false;
    return LoadFromHandle(file, true);
}

ZQCBool ZQCMemoryImageSource::LoadFromHandle(HFILE file, ZQCBool closeFile)
{
    const LONG size = SeekFile(file, 0, FILE_END);
    bool loaded = false;
    // Allocate refuses size 0, so an empty file counts as not loaded.
    if (size != HFILE_ERROR && Allocate(size)) {
        // Finding the size left the file at its end, where a read would get nothing.
        SeekFile(file, 0, FILE_BEGIN);
        loaded = HugeRead(file, m_Data, size) == size;
        if (!loaded)
            Release();
    }
    if (closeFile)
        CloseFile(file);
    return loaded;
}

ZQCBool ZQCMemoryImageSource::LoadFromStream(ZQCItemStreamBase& stream)
{
    const std::int32_t size = stream.Seek(0, FILE_END);
    if (size <= 0 || !Allocate(size))
        return false;
    stream.Seek(0, FILE_BEGIN);
    if (stream.Read(m_Data, size) != size) {
        Release();
        return false;
    }
    return true;
}

int ZQCMemoryImageSource::ReadByte()
{
    if (m_Data == nullptr || m_Position >= m_End)
        return -1;
    return m_Data[m_Position++];
}

std::int32_t ZQCMemoryImageSource::ReadBlock(void* buffer, std::int32_t count)
{
    if (m_Data == nullptr || buffer == nullptr || count <= 0)
        return 0;
    // The position stays within m_End, so this is 0 at the end of the data and not negative.
    const std::int32_t copied = std::min(count, m_End - m_Position);
    std::memcpy(buffer, m_Data + m_Position, static_cast<std::size_t>(copied));
    m_Position += copied;
    return copied;
}

std::int32_t ZQCMemoryImageSource::Read(void* buffer, std::int32_t count)
{
    return ReadBlock(buffer, count);
}

std::int32_t ZQCMemoryImageSource::Seek(std::int32_t offset, int origin)
{
    // An origin other than start or current counts from the end. In 100 bytes, -10 from the end
    // gives 90, and 20 from position 95 is held at 100.
    const std::int64_t base = origin == kSeekFromStart ? m_Start : origin == kSeekFromCurrent ? m_Position : m_End;
    m_Position = static_cast<std::int32_t>(std::clamp<std::int64_t>(base + offset, m_Start, m_End));
    return 0;
}

ZQCBool ZQCStoreImageSource::Attach(ZQCItemStreamBase* stream)
{
    m_Stream = stream;
    return stream != nullptr;
}

int ZQCStoreImageSource::ReadByte()
{
    BYTE value = 0;
    if (m_Stream == nullptr || m_Stream->Read(&value, 1) != 1)
        return -1;
    return value;
}

std::int32_t ZQCStoreImageSource::ReadBlock(void* buffer, std::int32_t count)
{
    if (m_Stream == nullptr)
        return -1;
    return m_Stream->Read(buffer, count);
}

std::int32_t ZQCStoreImageSource::Read(void* buffer, std::int32_t count)
{
    return ReadBlock(buffer, count);
}

std::int32_t ZQCStoreImageSource::Seek(std::int32_t offset, int origin)
{
    if (m_Stream == nullptr)
        return -1;
    return m_Stream->Seek(offset, origin);
}
