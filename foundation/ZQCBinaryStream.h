// The big-endian data streams through which every stored structure is read and every file the
// program writes is written: numbers most significant byte first, strings as a 16-bit length and
// their bytes, and fixed forms for geometry, colours, truth values and type ids.
#pragma once

#include "foundation/Forward.h"
#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

namespace zq {

// A 16-bit big-endian field at the bytes, sign-extended, for walks over bytes already in memory.
inline std::int32_t Big16At(const BYTE* bytes)
{
    return static_cast<std::int16_t>((bytes[0] << 8) | bytes[1]);
}

// The state bits both streams keep, as the platform's buffered streams name them.
inline constexpr unsigned StreamGood = 0;
// The platform failed a read or a write, or no file is attached.
inline constexpr unsigned StreamBad = 1;
// A read met the end, a field was refused, or a seek failed.
inline constexpr unsigned StreamFail = 2;
// A read met the end of the data.
inline constexpr unsigned StreamEof = 4;

// A byte source the reader buffers: a host file it owns, or a layer file handle it borrows.
class ReaderSource;

// A layer file handle that several readers read through, each from a position of its own; it is
// closed when the last holder lets it go.
class SharedFile {
public:
    explicit SharedFile(HFILE handle) : m_Handle(handle) { }
    ~SharedFile();
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;

    HFILE Handle() const { return m_Handle; }

private:
    HFILE m_Handle;
};

}

// Reads stored records from a named file, an open file handle or a memory block. Every read
// returns the reader so reads chain. A read that cannot be completed leaves its target unchanged
// and sets the fail state; the reader never reads or writes outside its buffers.
class ZQCBinaryReader : public ZQCObject {
public:
    // Opens the named file (a Windows-form path) through the layer's handle calls, for reading.
    // Position 0 stands for the file's byte baseOffset. A file that does not open is not
    // reported: callers test IsStreamOpen.
    ZQCBinaryReader(std::int32_t baseOffset, const char* fileName);
    // The same for the length bytes of the file from baseOffset on, standing at position 0: a read
    // past them meets the end of the data, as in a memory block.
    ZQCBinaryReader(std::int32_t baseOffset, const char* fileName, std::int32_t length);
    // Reads and seeks through a handle from OpenFile or OpenFileWithRetry, from the handle's
    // current position on. The handle stays the caller's: the reader does not close it.
    ZQCBinaryReader(HFILE handle, std::int32_t baseOffset);
    // Reads the length bytes of a shared file from baseOffset on (to the file's end for a length
    // below 0), standing at position 0. Every read of the file seeks the handle to where this
    // reader stands first, so readers sharing the handle, and its other users, never disturb one
    // another. The reader holds the file open while it lives.
    ZQCBinaryReader(std::shared_ptr<zq::SharedFile> file, std::int32_t baseOffset, std::int32_t length);
    // Reads a block the caller owns and keeps alive; position 0 is its first byte.
    ZQCBinaryReader(const void* block, std::int32_t length);
    ZQCBinaryReader(const ZQCBinaryReader&) = delete;
    ZQCBinaryReader& operator=(const ZQCBinaryReader&) = delete;
    ~ZQCBinaryReader() override;

    // Memory mode: the position becomes offset. File mode: the file position becomes offset plus
    // the base offset; a position the file cannot take sets the fail state. The state is kept.
    ZQCBinaryReader& Seek(std::int32_t offset);
    // The position relative to the base offset.
    std::int32_t Tell() const;

    ZQCBinaryReader& GetByte(BYTE& value);
    // Copies count bytes. At the end of the data only the bytes there are copied, the rest of the
    // buffer is left as it was and the fail state is set. A count of 0 or below reads nothing.
    ZQCBinaryReader& ReadBytes(void* buffer, std::int32_t count);

    ZQCBinaryReader& ReadShort(std::int16_t& value);
    ZQCBinaryReader& ReadUShort(std::uint16_t& value);
    ZQCBinaryReader& ReadLong(std::int32_t& value);
    ZQCBinaryReader& ReadULong(std::uint32_t& value);
    ZQCBinaryReader& ReadDouble(double& value);
    // A 16-bit number sign-extended into 32 bits.
    ZQCBinaryReader& ReadInt16(std::int32_t& value);
    // A 16-bit number; any non-zero value is true.
    ZQCBinaryReader& ReadBool(ZQCBool& value);

    // A 16-bit signed length n and n bytes; the text ends at its first zero byte. A length of 0 or
    // below gives the empty text (only the length is consumed). A stored text holds at most 512
    // bytes: a longer field is skipped, the target left empty and the fail state set.
    ZQCBinaryReader& ReadString(ZQCStringBase& value);

    ZQCBinaryReader& ReadPoint(ZQCPoint& value);
    ZQCBinaryReader& ReadSize(ZQCSize& value);
    ZQCBinaryReader& ReadRect(ZQCRect& value);
    // Red, green and blue, one byte each.
    ZQCBinaryReader& ReadColour(ZQCColour& value);

    // A 16-bit keyword index of the named family.
    ZQCBinaryReader& ReadPageKind(ZQCTypeId& value) { return ReadTypeId(value); }
    ZQCBinaryReader& ReadPanelKind(ZQCTypeId& value) { return ReadTypeId(value); }
    ZQCBinaryReader& ReadObjectKind(ZQCTypeId& value) { return ReadTypeId(value); }
    ZQCBinaryReader& ReadActionId(ZQCTypeId& value) { return ReadTypeId(value); }
    ZQCBinaryReader& ReadEventId(ZQCTypeId& value) { return ReadTypeId(value); }

    // The hit-mask record: origin, size, row count, cell size, span count, rows-horizontal flag, then the
    // span words unchanged. When the mask cannot allocate its span table the words are skipped and
    // its span count becomes 0.
    ZQCBinaryReader& ReadHitMask(ZQCHitMask& mask);

    // Runs read (one field's reads on this reader) as if the stream had not failed before, and
    // answers whether that field was read; the earlier failures stay recorded. A record whose
    // reader passed over a refused field goes on reading its later fields this way, and an array
    // stops only when its own element cannot be read.
    template <typename Read>
    bool ReadField(Read read)
    {
        const unsigned before = m_State;
        m_State = zq::StreamGood;
        read();
        const bool succeeded = !(m_State & (zq::StreamBad | zq::StreamFail));
        m_State |= before;
        return succeeded;
    }

    // The bytes from the position on, readable in place, so that a long run of records can be
    // walked without a call per field and the reader then moved past them with Seek; the position
    // does not move. available says how many there are: at least count unless the data ends
    // first, and a memory reader answers the rest of its block. A file reader reads ahead into its
    // buffer, which grows to hold count bytes. False, with none, when the position is unknown or
    // the platform fails a read (the reader is then bad), or when memory for the buffer runs out.
    bool ViewAhead(std::int32_t count, const BYTE*& bytes, std::int32_t& available);

    // True when a file is attached (always for a memory reader).
    bool IsOpen() const;
    // The zq::Stream* state bits.
    unsigned GetState() const { return m_State; }

private:
    ZQCBinaryReader& ReadTypeId(ZQCTypeId& value);
    // Copies up to count bytes and answers how many came; fewer than count sets the end and fail
    // states. The bytes that came are in bytes either way.
    std::int32_t ReadAvailable(BYTE* bytes, std::int32_t count);
    bool ReadExactly(BYTE* bytes, std::int32_t count) { return ReadAvailable(bytes, count) == count; }
    bool ReadBig16(std::uint16_t& value);
    bool ReadBig32(std::uint32_t& value);
    // Copies up to count bytes from the file through the buffer; answers how many came.
    std::int32_t ReadFromFile(BYTE* bytes, std::int32_t count);
    // Passes over count bytes of a field that is not read. An unknown file position, or the end
    // of a block, sets the fail state.
    void Skip(std::int32_t count);
    // The bytes of the block from the position on; 0 when the position lies outside it.
    std::int32_t MemoryRemaining() const;
    void SetState(unsigned bits) { m_State |= bits; }

    std::int32_t m_MemoryLength { 0 };
    std::int32_t m_MemoryPos { 0 };
    ZQCBool m_MemoryMode;
    const BYTE* m_MemoryBlock { nullptr };
    std::int32_t m_BaseOffset { 0 };

    // File mode: the source, its read buffer, and the file position of the buffer's first byte.
    std::unique_ptr<zq::ReaderSource> m_Source;
    std::unique_ptr<BYTE[]> m_Buffer;
    std::int32_t m_BufferCapacity { 0 };
    std::int64_t m_BufferFilePos { 0 };
    std::int32_t m_BufferPos { 0 };
    std::int32_t m_BufferEnd { 0 };
    unsigned m_State { zq::StreamGood };
};

namespace zq {

// Who tells of a file the writer cannot make: the writer itself, through the general reporter, or
// the caller, which tests IsStreamOpen and tells the user its own way.
enum class OpenFailure { Reported, LeftToCaller };

}

// Writes a file in the same encoding. A file that does not open is reported (message 1136 with
// the name) unless the caller takes that on, and the writer stays usable: writes then go nowhere.
// The new content replaces the named file only when Close succeeds; until then, and whenever a
// write failed, the named file keeps what it held.
class ZQCBinaryWriter : public ZQCObject {
public:
    // Starts the new content of the named file (a Windows-form path), through the layer's
    // replacement file; a new file gets mode 0644, an existing one keeps its mode.
    explicit ZQCBinaryWriter(const char* fileName, zq::OpenFailure failure = zq::OpenFailure::Reported);
    ZQCBinaryWriter(const ZQCBinaryWriter&) = delete;
    ZQCBinaryWriter& operator=(const ZQCBinaryWriter&) = delete;
    // Closes the file when Close was not called; a failure then is reported (message 1156 with
    // the name).
    ~ZQCBinaryWriter() override;

    // Writes out what is buffered and puts the new content in place of the named file. True when
    // every byte reached the disk; false, with the named file as it was, when a write, the flush
    // or the rename failed, or when the file was never open or is already closed.
    [[nodiscard]] bool Close();

    ZQCBinaryWriter& PutByte(BYTE value);
    // The low 16 bits, most significant byte first.
    ZQCBinaryWriter& WriteShort(std::int32_t value);
    ZQCBinaryWriter& WriteInt16(std::int32_t value) { return WriteShort(value); }
    ZQCBinaryWriter& WriteLong(std::int32_t value);
    // 16-bit 0 or 1.
    ZQCBinaryWriter& WriteBool(ZQCBool value);
    // The length as a 16-bit number, then the text's bytes with no terminator. A text longer than
    // a stored string may be (512 bytes) is written as its first 512 bytes, so the file reads back.
    ZQCBinaryWriter& WriteString(const ZQCStringRef& value);
    ZQCBinaryWriter& WriteActionId(ZQCTypeId value) { return WriteShort(value.Get()); }
    // The bytes of a zero-terminated text, without length or terminator. Null writes nothing.
    ZQCBinaryWriter& WriteText(const char* text);

    bool IsOpen() const { return m_Handle != HFILE_ERROR; }
    unsigned GetState() const { return m_State; }
    const ZQCString& GetFileName() const { return m_FileName; }

private:
    void Put(const BYTE* bytes, std::size_t count);
    void Flush();

    ZQCString m_FileName;
    HFILE m_Handle { HFILE_ERROR };
    std::unique_ptr<BYTE[]> m_Buffer;
    std::size_t m_Used { 0 };
    unsigned m_State { zq::StreamGood };
};

// True when the stream's file is open; callers test it right after constructing a file stream.
bool IsStreamOpen(const ZQCBinaryReader& stream);
bool IsStreamOpen(const ZQCBinaryWriter& stream);
// The bad bit: the platform failed a read or a write.
bool StreamIsBad(const ZQCBinaryReader& stream);
bool StreamIsBad(const ZQCBinaryWriter& stream);
// The fail or the bad bit.
bool StreamFailed(const ZQCBinaryReader& stream);
bool StreamFailed(const ZQCBinaryWriter& stream);
