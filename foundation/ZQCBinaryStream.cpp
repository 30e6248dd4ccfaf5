// The big-endian reader and writer. A file reader buffers its source in 4 KB blocks (more while a
// caller views further ahead), so reading a record field by field costs no call into the file
// layer per field; numbers are assembled byte by byte and do not depend on the host's byte order.
#include "foundation/ZQCBinaryStream.h"

#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCHitMask.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Files.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

namespace {

constexpr std::int32_t kBufferSize = 4096;
// The longest text a stored string may hold.
constexpr std::int32_t kMaxStoredString = 512;
// Messages of the writer's failures.

const char* TextOf(const ZQCStringRef& name)
{
    return name.GetText() ? name.GetText() : "";
}

}

namespace zq {

class ReaderSource {
public:
    virtual ~ReaderSource() = default;
    // Reads up to count bytes from the current position: the number read, 0 at the end, -1 when
    // the platform failed.
    virtual std::int32_t Read(BYTE* bytes, std::int32_t count) = 0;
    // Moves to an absolute position; false when the file cannot take it.
    virtual bool SeekTo(std::int64_t position) = 0;
};

}

namespace {

// A file handle of the layer: one the reader opened and closes, one the caller lent it, or one
// shared with other readers, which is sought to this source's own position before every read,
// since the others move it in between.
class HandleSource final : public zq::ReaderSource {
public:
    enum class Ownership { Owned, Borrowed };

    HandleSource(HFILE handle, Ownership ownership) : m_Handle(handle), m_Ownership(ownership) { }
    // Gives no byte at or past the absolute position end; position is where the handle stands.
    HandleSource(HFILE handle, Ownership ownership, std::int64_t position, std::int64_t end)
        : m_Handle(handle)
        , m_Ownership(ownership)
        , m_Position(position)
        , m_End(end)
    {
    }
    // Standing at position 0 of the shared file, and held open while the source lives.
    HandleSource(std::shared_ptr<zq::SharedFile> file, std::int64_t end)
        : m_Handle(file->Handle())
        , m_Ownership(Ownership::Borrowed)
        , m_Shared(std::move(file))
        , m_End(end)
    {
    }
    ~HandleSource() override
    {
        if (m_Ownership == Ownership::Owned)
            _lclose(m_Handle);
    }

    std::int32_t Read(BYTE* bytes, std::int32_t count) override
    {
        if (m_End >= 0)
            count = static_cast<std::int32_t>(std::clamp<std::int64_t>(m_End - m_Position, 0, count));
        if (count == 0)
            return 0;
        if (m_Shared && _llseek(m_Handle, static_cast<LONG>(m_Position), FILE_BEGIN) != m_Position)
            return -1;
        const UINT got = _lread(m_Handle, bytes, static_cast<UINT>(count));
        if (got == static_cast<UINT>(HFILE_ERROR))
            return -1;
        m_Position += got;
        return static_cast<std::int32_t>(got);
    }

    bool SeekTo(std::int64_t position) override
    {
        if (position < 0 || position > INT32_MAX)
            return false;
        // A shared handle is sought when it is read.
        if (!m_Shared && _llseek(m_Handle, static_cast<LONG>(position), FILE_BEGIN) != position)
            return false;
        m_Position = position;
        return true;
    }

private:
    HFILE m_Handle;
    Ownership m_Ownership;
    std::shared_ptr<zq::SharedFile> m_Shared;
    // Kept only while there is an end to keep to, or the handle is shared.
    std::int64_t m_Position { 0 };
    // -1: the end of the file.
    std::int64_t m_End { -1 };
};

}

zq::SharedFile::~SharedFile()
{
    if (m_Handle != HFILE_ERROR)
        _lclose(m_Handle);
}

ZQCBinaryReader::ZQCBinaryReader(std::int32_t baseOffset, const char* fileName)
    : m_BaseOffset(baseOffset)
{
    OFSTRUCT record {};
    const HFILE handle = fileName ? OpenFile(fileName, &record, OF_READ) : HFILE_ERROR;
    if (handle == HFILE_ERROR) {
        m_State = zq::StreamFail;
        return;
    }
    m_Source = std::make_unique<HandleSource>(handle, HandleSource::Ownership::Owned);
    m_Buffer = std::make_unique<BYTE[]>(kBufferSize);
    m_BufferCapacity = kBufferSize;
}

ZQCBinaryReader::ZQCBinaryReader(std::int32_t baseOffset, const char* fileName, std::int32_t length)
    : m_BaseOffset(baseOffset)
{
    OFSTRUCT record {};
    const HFILE handle = fileName && baseOffset >= 0 && length >= 0 ? OpenFile(fileName, &record, OF_READ) : HFILE_ERROR;
    if (handle == HFILE_ERROR) {
        m_State = zq::StreamFail;
        return;
    }
    const std::int64_t end = static_cast<std::int64_t>(baseOffset) + length;
    m_Source = std::make_unique<HandleSource>(handle, HandleSource::Ownership::Owned, 0, end);
    m_Buffer = std::make_unique<BYTE[]>(kBufferSize);
    m_BufferCapacity = kBufferSize;
    Seek(0);
}

ZQCBinaryReader::ZQCBinaryReader(HFILE handle, std::int32_t baseOffset)
    : m_BaseOffset(baseOffset)
{
    const LONG position = handle == HFILE_ERROR ? -1 : _llseek(handle, 0, FILE_CURRENT);
    if (position < 0) {
        m_State = zq::StreamBad | zq::StreamFail;
        return;
    }
    m_Source = std::make_unique<HandleSource>(handle, HandleSource::Ownership::Borrowed);
    m_Buffer = std::make_unique<BYTE[]>(kBufferSize);
    m_BufferCapacity = kBufferSize;
    m_BufferFilePos = position;
}

ZQCBinaryReader::ZQCBinaryReader(std::shared_ptr<zq::SharedFile> file, std::int32_t baseOffset, std::int32_t length)
    : m_BaseOffset(baseOffset)
{
    if (file == nullptr || file->Handle() == HFILE_ERROR || baseOffset < 0) {
        m_State = zq::StreamFail;
        return;
    }
    const std::int64_t end = length >= 0 ? static_cast<std::int64_t>(baseOffset) + length : -1;
    m_Source = std::make_unique<HandleSource>(std::move(file), end);
    m_Buffer = std::make_unique<BYTE[]>(kBufferSize);
    m_BufferCapacity = kBufferSize;
    Seek(0);
}

ZQCBinaryReader::ZQCBinaryReader(const void* block, std::int32_t length)
    : m_MemoryLength(block && length > 0 ? length : 0)
    , m_MemoryMode(true)
    , m_MemoryBlock(static_cast<const BYTE*>(block))
{
}

ZQCBinaryReader::~ZQCBinaryReader() = default;

bool ZQCBinaryReader::IsOpen() const
{
    return m_MemoryMode ? true : m_Source != nullptr;
}

ZQCBinaryReader& ZQCBinaryReader::Seek(std::int32_t offset)
{
    if (m_MemoryMode) {
        m_MemoryPos = offset;
        return *this;
    }
    if (!m_Source) {
        SetState(zq::StreamFail);
        return *this;
    }
    const std::int64_t target = static_cast<std::int64_t>(offset) + m_BaseOffset;
    if (m_BufferFilePos >= 0 && target >= m_BufferFilePos && target <= m_BufferFilePos + m_BufferEnd) {
        m_BufferPos = static_cast<std::int32_t>(target - m_BufferFilePos);
        return *this;
    }
    if (target < 0 || !m_Source->SeekTo(target)) {
        // The source may have moved; its position is no longer known, so the next seek goes to it.
        m_BufferFilePos = -1;
        m_BufferPos = m_BufferEnd = 0;
        SetState(zq::StreamFail);
        return *this;
    }
    m_BufferFilePos = target;
    m_BufferPos = m_BufferEnd = 0;
    return *this;
}

std::int32_t ZQCBinaryReader::Tell() const
{
    if (m_MemoryMode)
        return m_MemoryPos;
    if (!m_Source || m_BufferFilePos < 0)
        return -1;
    return static_cast<std::int32_t>(m_BufferFilePos + m_BufferPos - m_BaseOffset);
}

std::int32_t ZQCBinaryReader::ReadFromFile(BYTE* bytes, std::int32_t count)
{
    if (!m_Source || m_BufferFilePos < 0)
        return 0;
    std::int32_t done = 0;
    while (done < count) {
        const std::int32_t available = m_BufferEnd - m_BufferPos;
        if (available > 0) {
            const std::int32_t take = std::min(available, count - done);
            std::memcpy(bytes + done, m_Buffer.get() + m_BufferPos, static_cast<std::size_t>(take));
            m_BufferPos += take;
            done += take;
            continue;
        }
        // The buffer is used up; the source stands at its end.
        m_BufferFilePos += m_BufferEnd;
        m_BufferPos = m_BufferEnd = 0;
        const std::int32_t wanted = count - done;
        if (wanted >= m_BufferCapacity) {
            const std::int32_t got = m_Source->Read(bytes + done, wanted);
            if (got < 0) {
                SetState(zq::StreamBad);
                break;
            }
            if (got == 0)
                break;
            m_BufferFilePos += got;
            done += got;
            continue;
        }
        const std::int32_t got = m_Source->Read(m_Buffer.get(), m_BufferCapacity);
        if (got < 0) {
            SetState(zq::StreamBad);
            break;
        }
        if (got == 0)
            break;
        m_BufferEnd = got;
    }
    return done;
}

std::int32_t ZQCBinaryReader::ReadAvailable(BYTE* bytes, std::int32_t count)
{
    std::int32_t got = 0;
    if (m_MemoryMode) {
        got = std::min(count, MemoryRemaining());
        if (got > 0) {
            std::memcpy(bytes, m_MemoryBlock + m_MemoryPos, static_cast<std::size_t>(got));
            m_MemoryPos += got;
        }
    } else {
        got = ReadFromFile(bytes, count);
    }
    if (got < count)
        SetState(zq::StreamEof | zq::StreamFail);
    return got;
}

void ZQCBinaryReader::Skip(std::int32_t count)
{
    if (m_MemoryMode) {
        const std::int32_t skipped = std::min(count, MemoryRemaining());
        m_MemoryPos += skipped;
        if (skipped < count)
            SetState(zq::StreamEof | zq::StreamFail);
        return;
    }
    // An unknown position (Tell answers -1 for it) cannot be stepped from: seeking from there
    // would land on a wrong field. A negative position relative to the base offset is a real one.
    if (!m_Source || m_BufferFilePos < 0) {
        SetState(zq::StreamFail);
        return;
    }
    const std::int64_t target = m_BufferFilePos + m_BufferPos - m_BaseOffset + count;
    if (target < INT32_MIN || target > INT32_MAX) {
        SetState(zq::StreamFail);
        return;
    }
    Seek(static_cast<std::int32_t>(target));
}

std::int32_t ZQCBinaryReader::MemoryRemaining() const
{
    return m_MemoryPos >= 0 && m_MemoryPos < m_MemoryLength ? m_MemoryLength - m_MemoryPos : 0;
}

bool ZQCBinaryReader::ViewAhead(std::int32_t count, const BYTE*& bytes, std::int32_t& available)
{
    bytes = nullptr;
    available = 0;
    if (m_MemoryMode) {
        available = MemoryRemaining();
        bytes = available > 0 ? m_MemoryBlock + m_MemoryPos : nullptr;
        return true;
    }
    if (!m_Source || m_BufferFilePos < 0)
        return false;
    const std::int32_t kept = m_BufferEnd - m_BufferPos;
    if (kept < count) {
        // What is left of the buffer moves to its front, in a larger buffer when count bytes do
        // not fit, and the source, which stands at the buffer's end, fills it up behind.
        if (count > m_BufferCapacity) {
            std::unique_ptr<BYTE[]> larger = zq::MakeArrayNoThrow<BYTE>(static_cast<std::size_t>(count));
            if (!larger)
                return false;
            std::memcpy(larger.get(), m_Buffer.get() + m_BufferPos, static_cast<std::size_t>(kept));
            m_Buffer = std::move(larger);
            m_BufferCapacity = count;
        } else if (m_BufferPos > 0) {
            std::memmove(m_Buffer.get(), m_Buffer.get() + m_BufferPos, static_cast<std::size_t>(kept));
        }
        m_BufferFilePos += m_BufferPos;
        m_BufferPos = 0;
        m_BufferEnd = kept;
        while (m_BufferEnd < count) {
            const std::int32_t got = m_Source->Read(m_Buffer.get() + m_BufferEnd, m_BufferCapacity - m_BufferEnd);
            if (got < 0) {
                SetState(zq::StreamBad);
                return false;
            }
            if (got == 0)
                break;
            m_BufferEnd += got;
        }
    }
    bytes = m_Buffer.get() + m_BufferPos;
    available = m_BufferEnd - m_BufferPos;
    return true;
}

ZQCBinaryReader& ZQCBinaryReader::GetByte(BYTE& value)
{
    BYTE byte;
    if (ReadExactly(&byte, 1))
        value = byte;
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadBytes(void* buffer, std::int32_t count)
{
    if (count > 0)
        ReadAvailable(static_cast<BYTE*>(buffer), count);
    return *this;
}

bool ZQCBinaryReader::ReadBig16(std::uint16_t& value)
{
    // Most stored fields are 16-bit ones: they are taken from the block or the file's buffer
    // directly whenever both bytes are there.
    const BYTE* at = nullptr;
    if (m_MemoryMode) {
        if (MemoryRemaining() >= 2) {
            at = m_MemoryBlock + m_MemoryPos;
            m_MemoryPos += 2;
        }
    } else if (m_BufferEnd - m_BufferPos >= 2) {
        at = m_Buffer.get() + m_BufferPos;
        m_BufferPos += 2;
    }
    if (at != nullptr) {
        value = static_cast<std::uint16_t>((at[0] << 8) | at[1]);
        return true;
    }
    BYTE bytes[2];
    if (!ReadExactly(bytes, 2))
        return false;
    value = static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
    return true;
}

ZQCBinaryReader& ZQCBinaryReader::ReadShort(std::int16_t& value)
{
    std::uint16_t raw;
    if (ReadBig16(raw))
        value = static_cast<std::int16_t>(raw);
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadUShort(std::uint16_t& value)
{
    std::uint16_t raw;
    if (ReadBig16(raw))
        value = raw;
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadInt16(std::int32_t& value)
{
    std::uint16_t raw;
    if (ReadBig16(raw))
        value = static_cast<std::int16_t>(raw);
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadBool(ZQCBool& value)
{
    std::uint16_t raw;
    if (ReadBig16(raw))
        value = ZQCBool(raw);
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadTypeId(ZQCTypeId& value)
{
    std::uint16_t raw;
    if (ReadBig16(raw))
        value.Set(static_cast<std::int16_t>(raw));
    return *this;
}

bool ZQCBinaryReader::ReadBig32(std::uint32_t& value)
{
    BYTE bytes[4];
    if (!ReadExactly(bytes, 4))
        return false;
    value = plat::LoadBe32(bytes);
    return true;
}

ZQCBinaryReader& ZQCBinaryReader::ReadULong(std::uint32_t& value)
{
    std::uint32_t raw;
    if (ReadBig32(raw))
        value = raw;
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadLong(std::int32_t& value)
{
    std::uint32_t raw;
    if (ReadBig32(raw))
        value = static_cast<std::int32_t>(raw);
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadDouble(double& value)
{
    BYTE bytes[8];
    if (!ReadExactly(bytes, 8))
        return *this;
    // The most significant byte comes first, whatever the host's order.
    std::uint64_t raw = 0;
    for (BYTE byte : bytes)
        raw = raw << 8 | byte;
    value = std::bit_cast<double>(raw);
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadString(ZQCStringBase& value)
{
    std::uint16_t raw;
    if (!ReadBig16(raw))
        return *this;
    const std::int32_t length = static_cast<std::int16_t>(raw);
    if (length <= 0) {
        value = "";
        return *this;
    }
    if (length > kMaxStoredString) {
        // No stored text is this long: the field is passed over whole so that what follows still
        // lines up, and the read is refused.
        Skip(length);
        value = "";
        SetState(zq::StreamFail);
        return *this;
    }
    char text[kMaxStoredString + 1];
    const std::int32_t got = ReadAvailable(reinterpret_cast<BYTE*>(text), length);
    text[got] = '\0';
    value = text;
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadPoint(ZQCPoint& value)
{
    BYTE bytes[4];
    if (ReadExactly(bytes, 4)) {
        value.m_X = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
        value.m_Y = static_cast<std::int16_t>((bytes[2] << 8) | bytes[3]);
    }
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadSize(ZQCSize& value)
{
    BYTE bytes[4];
    if (ReadExactly(bytes, 4)) {
        value.m_Width = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
        value.m_Height = static_cast<std::int16_t>((bytes[2] << 8) | bytes[3]);
    }
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadRect(ZQCRect& value)
{
    BYTE bytes[8];
    if (ReadExactly(bytes, 8)) {
        value.m_Left = static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
        value.m_Top = static_cast<std::int16_t>((bytes[2] << 8) | bytes[3]);
        value.m_Right = static_cast<std::int16_t>((bytes[4] << 8) | bytes[5]);
        value.m_Bottom = static_cast<std::int16_t>((bytes[6] << 8) | bytes[7]);
    }
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadColour(ZQCColour& value)
{
    BYTE bytes[3];
    if (ReadExactly(bytes, 3)) {
        value.m_Red = bytes[0];
        value.m_Green = bytes[1];
        value.m_Blue = bytes[2];
    }
    return *this;
}

ZQCBinaryReader& ZQCBinaryReader::ReadHitMask(ZQCHitMask& mask)
{
    // The head is read whole before the mask changes, so a short record never leaves a span count
    // that does not match the table.
    ZQCPoint origin;
    ZQCSize size;
    std::uint16_t rowCount = 0;
    std::int16_t cellSize = 0;
    std::uint16_t spanCount = 0;
    ZQCBool rowsHorizontal;
    const bool headRead = ReadField([&] {
        ReadPoint(origin).ReadSize(size).ReadUShort(rowCount).ReadShort(cellSize).ReadUShort(spanCount).ReadBool(rowsHorizontal);
    });
    if (!headRead)
        return *this;

    mask.m_Origin = origin;
    mask.m_Size = size;
    mask.m_RowCount = rowCount;
    mask.m_CellSize = cellSize;
    mask.m_SpanCount = spanCount;
    mask.m_RowsHorizontal = rowsHorizontal;
    const std::int32_t tableBytes = static_cast<std::int32_t>(spanCount) * 4;
    if (mask.AllocateSpans()) {
        ReadBytes(mask.GetSpanTable(), tableBytes);
        return *this;
    }
    Skip(tableBytes);
    mask.m_SpanCount = 0;
    return *this;
}

ZQCBinaryWriter::ZQCBinaryWriter(const char* fileName, zq::OpenFailure failure)
    : m_FileName(fileName)
{
    if (fileName)
        m_Handle = plat::CreateReplacementFile(fileName);
    if (m_Handle == HFILE_ERROR) {
        m_State = zq::StreamFail;
        if (failure == zq::OpenFailure::Reported)
            OhNoItsAnError(zq::msg::kCannotOpenFile, fileName ? fileName : "");
        return;
    }
    m_Buffer = std::make_unique<BYTE[]>(kBufferSize);
}

ZQCBinaryWriter::~ZQCBinaryWriter()
{
    if (IsOpen() && !Close())
        OhNoItsAnError(zq::msg::kErrorSavingFile, TextOf(m_FileName));
}

bool ZQCBinaryWriter::Close()
{
    if (!IsOpen())
        return false;
    Flush();
    const HFILE handle = std::exchange(m_Handle, HFILE_ERROR);
    if (m_State & zq::StreamBad) {
        // Part of the content is missing: the file keeps what it held before.
        (void)plat::DiscardFile(handle);
        return false;
    }
    if (_lclose(handle) == HFILE_ERROR) {
        m_State |= zq::StreamBad | zq::StreamFail;
        return false;
    }
    return true;
}

void ZQCBinaryWriter::Flush()
{
    // After a failed write the content is lost anyway: what is buffered is dropped, so the buffer
    // always has room for the next bytes.
    const UINT count = static_cast<UINT>(m_Used);
    m_Used = 0;
    if (count == 0 || (m_State & zq::StreamBad))
        return;
    if (_lwrite(m_Handle, reinterpret_cast<LPCSTR>(m_Buffer.get()), count) != count)
        m_State |= zq::StreamBad | zq::StreamFail;
}

void ZQCBinaryWriter::Put(const BYTE* bytes, std::size_t count)
{
    if (!IsOpen())
        return;
    while (count > 0) {
        const std::size_t take = std::min(count, static_cast<std::size_t>(kBufferSize) - m_Used);
        std::memcpy(m_Buffer.get() + m_Used, bytes, take);
        m_Used += take;
        bytes += take;
        count -= take;
        if (m_Used == static_cast<std::size_t>(kBufferSize))
            Flush();
    }
}

ZQCBinaryWriter& ZQCBinaryWriter::PutByte(BYTE value)
{
    Put(&value, 1);
    return *this;
}

ZQCBinaryWriter& ZQCBinaryWriter::WriteShort(std::int32_t value)
{
    const BYTE bytes[2] = { static_cast<BYTE>(value >> 8), static_cast<BYTE>(value) };
    Put(bytes, 2);
    return *this;
}

ZQCBinaryWriter& ZQCBinaryWriter::WriteLong(std::int32_t value)
{
    const std::uint32_t raw = static_cast<std::uint32_t>(value);
    const BYTE bytes[4] = { static_cast<BYTE>(raw >> 24), static_cast<BYTE>(raw >> 16), static_cast<BYTE>(raw >> 8),
        static_cast<BYTE>(raw) };
    Put(bytes, 4);
    return *this;
}

ZQCBinaryWriter& ZQCBinaryWriter::WriteBool(ZQCBool value)
{
    return WriteShort(value.Get() != 0 ? 1 : 0);
}

ZQCBinaryWriter& ZQCBinaryWriter::WriteString(const ZQCStringRef& value)
{
    // The length counts the bytes up to the terminator, which is where the text ends for every
    // reader; a text longer than a stored string may be is cut so that the file reads back.
    const char* text = value.GetText();
    const std::size_t length = text ? std::min(std::strlen(text), static_cast<std::size_t>(kMaxStoredString)) : 0;
    WriteShort(static_cast<std::int32_t>(length));
    if (length > 0)
        Put(reinterpret_cast<const BYTE*>(text), length);
    return *this;
}

ZQCBinaryWriter& ZQCBinaryWriter::WriteText(const char* text)
{
    if (text)
        Put(reinterpret_cast<const BYTE*>(text), std::strlen(text));
    return *this;
}

bool IsStreamOpen(const ZQCBinaryReader& stream) { return stream.IsOpen(); }
bool IsStreamOpen(const ZQCBinaryWriter& stream) { return stream.IsOpen(); }
bool StreamIsBad(const ZQCBinaryReader& stream) { return (stream.GetState() & zq::StreamBad) != 0; }
bool StreamIsBad(const ZQCBinaryWriter& stream) { return (stream.GetState() & zq::StreamBad) != 0; }
bool StreamFailed(const ZQCBinaryReader& stream) { return (stream.GetState() & (zq::StreamBad | zq::StreamFail)) != 0; }
bool StreamFailed(const ZQCBinaryWriter& stream) { return (stream.GetState() & (zq::StreamBad | zq::StreamFail)) != 0; }
