// The GIF reader: header, colour tables and extensions read past, then the variable-length-code
// LZW data of the first image. The codes are decoded straight into the section, where every table
// entry is a run of pixels already written, so a code's string is one copy from earlier in the
// picture; the decoder's own memory is its table and the data, whatever size the header claims.
#include "graphics/GifDecoder.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/PictureLoading.h"
#include "graphics/ZQCImageSource.h"
#include "platform/core/gdi/SectionToFill.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Memory.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

namespace {

constexpr int kHeaderBytes = 13;
constexpr int kDescriptorBytes = 9;
constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
constexpr std::int32_t kLargestSide = 32767;
// Copies of table strings move 16 bytes at a time and may write this far past a string's end, inside
// its row.
constexpr std::size_t kCopySlack = 16;

// LZW results below 0 drop the picture.
constexpr int kLzwBadCodeSize = -20;
constexpr int kLzwNoMemory = -30;

// A movable global block kept locked for its holder's life.
class LockedBlock {
public:
    LockedBlock() = default;
    LockedBlock(const LockedBlock&) = delete;
    LockedBlock& operator=(const LockedBlock&) = delete;
    ~LockedBlock() { Reset(); }

    // A fresh block of bytes, not cleared: the decoder reads only what it wrote there; false, holding
    // nothing, when it cannot be had.
    bool Allocate(std::size_t bytes)
    {
        Reset();
        m_Handle = GlobalAlloc(GMEM_MOVEABLE, bytes);
        m_Data = m_Handle != nullptr ? static_cast<BYTE*>(GlobalLock(m_Handle)) : nullptr;
        if (m_Data == nullptr)
            Reset();
        else
            m_Size = bytes;
        return m_Data != nullptr;
    }
    // Grows the block to bytes, keeping its contents (the new bytes are not cleared); false,
    // unchanged, when it cannot.
    bool Grow(std::size_t bytes)
    {
        if (m_Handle == nullptr)
            return Allocate(bytes);
        GlobalUnlock(m_Handle);
        HGLOBAL grown = GlobalReAlloc(m_Handle, bytes, GMEM_MOVEABLE);
        if (grown != nullptr)
            m_Handle = grown;
        m_Data = static_cast<BYTE*>(GlobalLock(m_Handle));
        if (grown == nullptr || m_Data == nullptr)
            return false;
        m_Size = bytes;
        return true;
    }
    void Reset()
    {
        if (m_Handle != nullptr) {
            if (m_Data != nullptr)
                GlobalUnlock(m_Handle);
            GlobalFree(m_Handle);
        }
        m_Handle = nullptr;
        m_Data = nullptr;
        m_Size = 0;
    }
    BYTE* Data() const { return m_Data; }
    std::size_t Size() const { return m_Size; }

private:
    HGLOBAL m_Handle { nullptr };
    BYTE* m_Data { nullptr };
    std::size_t m_Size { 0 };
};

// Reads count bytes past; false when fewer came.
bool ReadPast(ZQCImageSource& source, std::int32_t count)
{
    BYTE buffer[256 * 3];
    while (count > 0) {
        const std::int32_t chunk = std::min<std::int32_t>(count, sizeof buffer);
        if (source.ReadBlock(buffer, chunk) != chunk)
            return false;
        count -= chunk;
    }
    return true;
}

// Reads past a colour table of the size its packed field gives, when the field flags one.
bool ReadPastColourTable(ZQCImageSource& source, BYTE packed)
{
    if ((packed & 0x80) == 0)
        return true;
    return ReadPast(source, 3 * (2 << (packed & 7)));
}

// Skips data sub-blocks up to the 0 length; false for a missing length (end of data).
bool SkipSubBlocks(ZQCImageSource& source)
{
    for (;;) {
        const int length = source.ReadByte();
        if (length < 0)
            return false;
        if (length == 0)
            return true;
        source.Seek(length, kSeekFromCurrent);
    }
}

// Reads past one extension after its introducer; false for a short or broken one.
bool ReadPastExtension(ZQCImageSource& source)
{
    const int label = source.ReadByte();
    switch (label) {
    case 0x01:
        return ReadPast(source, 13) && SkipSubBlocks(source);
    case 0xF9:
        return ReadPast(source, 6);
    case 0xFF:
        return ReadPast(source, 12) && SkipSubBlocks(source);
    default:
        return SkipSubBlocks(source);
    }
}

// The image's data sub-blocks joined into one run of bytes. Gathering stops at the 0 length, at
// the end of the data, or at a sub-block that comes up short, whose bytes are dropped: the codes
// end there as at the end of the data. False when no memory can be had.
bool GatherSubBlocks(ZQCImageSource& source, LockedBlock& data, std::size_t& length)
{
    length = 0;
    if (!data.Allocate(64 * 1024))
        return false;
    for (;;) {
        const int count = source.ReadByte();
        if (count <= 0)
            return true;
        if (length + static_cast<std::size_t>(count) + 8 > data.Size() && !data.Grow(data.Size() * 2))
            return false;
        if (source.ReadBlock(data.Data() + length, count) != count)
            return true;
        length += static_cast<std::size_t>(count);
    }
}

// Copies count bytes from an earlier place (from + count <= to) in steps of 16, each read before
// it is written, so a step reaching past the string's end copies bytes that later strings
// overwrite. The caller leaves kCopySlack bytes after the string that may be written so.
inline void CopyString(BYTE* to, const BYTE* from, std::size_t count)
{
    std::size_t i = 0;
    do {
        BYTE step[16];
        std::memcpy(step, from + i, sizeof step);
        std::memcpy(to + i, step, sizeof step);
        i += sizeof step;
    } while (i < count);
}

std::uint64_t LoadLe64(const BYTE* bytes)
{
    return plat::LoadLe32(bytes) | static_cast<std::uint64_t>(plat::LoadLe32(bytes + 4)) << 32;
}

// A pixel of the picture as the section holds it: its byte offset in the section and its column
// in the run's rows. Sections up to 32767 pixels a side hold under 2^30 bytes.
struct Place {
    std::uint32_t offset = 0;
    std::uint32_t column = 0;
};

// The section's rows seen as one run of pixels, row after row: strings of the decoder are copied
// from earlier places of the run, across the ends of rows, and nothing is written in the padding
// after a row or past the last one. Rows without padding are one row of the whole picture, so
// only the picture's end holds a copy back.
class SectionRun {
public:
    SectionRun(BYTE* bits, std::uint32_t width, std::uint32_t height, std::uint32_t stride)
        : m_Bits(bits)
        , m_Width(stride == width ? width * height : width)
        , m_Gap(stride - width)
    {
    }

    BYTE& At(Place place) const { return m_Bits[place.offset]; }

    // The place count pixels further on.
    Place Advanced(Place place, std::uint32_t count) const
    {
        place.offset += count;
        place.column += count;
        if (place.column >= m_Width) {
            const std::uint32_t rows = place.column / m_Width;
            place.offset += rows * m_Gap;
            place.column -= rows * m_Width;
        }
        return place;
    }

    // Copies count pixels from an earlier place whose pixels end at or before to.
    void Copy(Place to, Place from, std::uint32_t count) const
    {
        if (to.column + count + kCopySlack <= m_Width && from.column + count <= m_Width) {
            CopyString(m_Bits + to.offset, m_Bits + from.offset, count);
            return;
        }
        while (count > 0) {
            const std::uint32_t piece = std::min({ count, m_Width - to.column, m_Width - from.column });
            std::memcpy(m_Bits + to.offset, m_Bits + from.offset, piece);
            count -= piece;
            to = Advanced(to, piece);
            from = Advanced(from, piece);
        }
    }

    // Clears what the last copies wrote past place, the first pixel no string reached.
    void ClearSlackAfter(Place place) const
    {
        std::memset(m_Bits + place.offset, 0, std::min<std::size_t>(kCopySlack, m_Width - place.column));
    }
    // Clears every byte of the section's bytes from place on.
    void ClearFrom(Place place, std::size_t sectionBytes) const { std::memset(m_Bits + place.offset, 0, sectionBytes - place.offset); }

private:
    BYTE* m_Bits;
    std::uint32_t m_Width;
    std::uint32_t m_Gap;
};

// The string table: where each entry's string lies in the picture and how long it is. An entry is
// the previous string and the first pixel of the one after it, which is where that pixel landed.
struct StringTable {
    std::uint32_t offset[kTableSize];
    std::uint32_t column[kTableSize];
    std::uint16_t length[kTableSize];

    Place PlaceOf(int code) const { return Place { offset[code], column[code] }; }
};

// The LZW decoder proper, over the gathered data straight into the section's total pixels. Every
// string is written once where it belongs and later strings are copied from it, so the decoder
// needs no memory beyond its table whatever size the picture claims, and only pixels the data
// gives are written. Decoding ends at the end code, at the end of the data, or once the picture
// is full; the rest is dropped. Answers the place of the first pixel no string reached, none when
// every pixel was written.
std::optional<Place> DecodeCodes(
    const BYTE* data, std::size_t dataLength, int minimumSize, const SectionRun& run, std::size_t total, StringTable& table)
{
    const int clearCode = 1 << minimumSize;
    const int endCode = clearCode + 1;
    const int firstFree = clearCode + 2;
    int codeSize = minimumSize + 1;
    int freeSlot = firstFree;
    int topSlot = 1 << codeSize;

    std::uint64_t bits = 0;
    int bitCount = 0;
    std::size_t in = 0;
    std::size_t out = 0;
    Place outPlace;
    // The string written for the previous code; none at the start and after a clear code.
    bool havePrevious = false;
    Place previousPlace;
    std::uint32_t previousLength = 0;

    for (;;) {
        if (bitCount < codeSize) {
            if (in + 8 <= dataLength) {
                bits |= LoadLe64(data + in) << bitCount;
                const int taken = (63 - bitCount) >> 3;
                in += static_cast<std::size_t>(taken);
                bitCount += taken * 8;
            } else {
                while (bitCount < codeSize && in < dataLength) {
                    bits |= static_cast<std::uint64_t>(data[in++]) << bitCount;
                    bitCount += 8;
                }
                if (bitCount < codeSize)
                    break;
            }
        }
        int code = static_cast<int>(bits & ((1u << codeSize) - 1));
        bits >>= codeSize;
        bitCount -= codeSize;

        if (code == endCode)
            break;
        if (code == clearCode) {
            codeSize = minimumSize + 1;
            freeSlot = firstFree;
            topSlot = 1 << codeSize;
            havePrevious = false;
            continue;
        }
        if (!havePrevious) {
            // The first code of the data or after a clear code adds no entry; one not yet in the
            // table is taken as 0.
            if (code >= freeSlot)
                code = 0;
            run.At(outPlace) = static_cast<BYTE>(code);
            previousPlace = outPlace;
            previousLength = 1;
            havePrevious = true;
            outPlace = run.Advanced(outPlace, 1);
            if (++out == total)
                break;
            continue;
        }
        const std::size_t room = total - out;
        std::uint32_t length;
        if (code >= freeSlot) {
            // Not yet in the table: the previous string and its own first pixel. A code beyond the
            // next free one is read the same way, so every entry stays a string written before.
            length = previousLength + 1;
            const auto copied = static_cast<std::uint32_t>(std::min<std::size_t>(previousLength, room));
            run.Copy(outPlace, previousPlace, copied);
            if (copied < room)
                run.At(run.Advanced(outPlace, copied)) = run.At(previousPlace);
        } else if (code < clearCode) {
            length = 1;
            run.At(outPlace) = static_cast<BYTE>(code);
        } else {
            length = table.length[code];
            run.Copy(outPlace, table.PlaceOf(code), static_cast<std::uint32_t>(std::min<std::size_t>(length, room)));
        }
        if (length >= room) {
            out = total;
            break;
        }
        if (freeSlot < topSlot) {
            table.offset[freeSlot] = previousPlace.offset;
            table.column[freeSlot] = previousPlace.column;
            table.length[freeSlot] = static_cast<std::uint16_t>(previousLength + 1);
            ++freeSlot;
        }
        if (freeSlot >= topSlot && codeSize < kMaxCodeBits) {
            topSlot <<= 1;
            ++codeSize;
        }
        previousPlace = outPlace;
        previousLength = length;
        outPlace = run.Advanced(outPlace, length);
        out += length;
    }
    if (out < total)
        return outPlace;
    return std::nullopt;
}

// Decodes the image data at the source's position into the rows of a section left to fill (width
// by height, top-down, rows of stride bytes). Pixels the data does not reach are index 0 afterwards:
// a section the layer left uncleared is cleared from the first of them on, and in one it made
// cleared, a large one, what the last copies wrote past it is cleared again. 0 when decoding ended,
// also early; below 0 when the picture must be dropped.
int DecodeImageData(ZQCImageSource& source, BYTE* bits, std::int32_t width, std::int32_t height, std::size_t stride)
{
    const int minimumSize = source.ReadByte();
    if (minimumSize < 0)
        return minimumSize;
    if (minimumSize < 2 || minimumSize > 9)
        return kLzwBadCodeSize;
    LockedBlock tables;
    LockedBlock data;
    std::size_t dataLength = 0;
    if (!tables.Allocate(sizeof(StringTable)) || !GatherSubBlocks(source, data, dataLength)) {
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return kLzwNoMemory;
    }
    const SectionRun run(bits, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), static_cast<std::uint32_t>(stride));
    const std::size_t total = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    const std::optional<Place> unreached = DecodeCodes(data.Data(), dataLength, minimumSize, run, total, *new (tables.Data()) StringTable);
    const std::size_t sectionBytes = stride * static_cast<std::size_t>(height);
    if (unreached && sectionBytes <= plat::kLargestSectionLeftToFill)
        run.ClearFrom(*unreached, sectionBytes);
    else if (unreached)
        run.ClearSlackAfter(*unreached);
    return 0;
}

}

ZQCDibBitmap DecodeGif(std::unique_ptr<ZQCImageSource> source, int& errorCode)
{
    errorCode = kGifNoReadFailure;
    if (source == nullptr)
        return {};
    source->Seek(0, kSeekFromStart);
    BYTE header[kHeaderBytes];
    if (source->ReadBlock(header, kHeaderBytes) != kHeaderBytes) {
        errorCode = kGifShortRead;
        return {};
    }
    if (std::memcmp(header, "GIF", 3) != 0) {
        errorCode = kGifNotAGif;
        return {};
    }
    if (!ReadPastColourTable(*source, header[10])) {
        errorCode = kGifShortRead;
        return {};
    }
    ZQCDibBitmap bitmap;
    for (;;) {
        const int introducer = source->ReadByte();
        if (introducer <= 0 || !bitmap.IsNull())
            break;
        if (introducer == '!') {
            if (!ReadPastExtension(*source)) {
                errorCode = kGifShortRead;
                return {};
            }
        } else if (introducer == ',') {
            BYTE descriptor[kDescriptorBytes];
            if (source->ReadBlock(descriptor, kDescriptorBytes) != kDescriptorBytes || !ReadPastColourTable(*source, descriptor[8])) {
                errorCode = kGifShortRead;
                return {};
            }
            const std::int32_t width = plat::LoadLe16(descriptor + 4);
            const std::int32_t height = plat::LoadLe16(descriptor + 6);
            // Sections take signed 16-bit sizes.
            if (width == 0 || height == 0 || width > kLargestSide || height > kLargestSide)
                return {};
            ZQCDCPool& pool = zq::GetDCPool();
            HDC dc = pool.Acquire();
            void* bits = nullptr;
            ZQCDibBitmap section = CreateDibSectionToFill(dc, zq::GetCurrentPalette(), width, -height, &bits);
            pool.Release(dc);
            if (section.IsNull() || bits == nullptr) {
                if (!section.IsNull())
                    DeleteObject(section.m_Bitmap);
                errorCode = kGifNoMemory;
                return {};
            }
            const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~static_cast<std::size_t>(3);
            const int decoded = DecodeImageData(*source, static_cast<BYTE*>(bits), width, height, stride);
            if (decoded < 0) {
                DeleteObject(section.m_Bitmap);
                if (decoded == kLzwNoMemory)
                    errorCode = kGifNoMemoryTold;
                return {};
            }
            bitmap = section;
        }
    }
    return bitmap;
}

ZQCDibBitmap LoadGifBitmap(HFILE file, const char* name, int& errorCode, ZQCBool& useFile)
{
    std::unique_ptr<ZQCImageSource> source;
    if (!useFile) {
        auto memory = std::make_unique<ZQCMemoryImageSource>();
        if (memory->LoadFromHandle(file, false))
            source = std::move(memory);
        else
            useFile = true;
    }
    if (useFile) {
        auto fromFile = std::make_unique<ZQCFileImageSource>();
        if (!fromFile->Open(name))
            return {};
        source = std::move(fromFile);
    }
    return DecodeGif(std::move(source), errorCode);
}

ZQCDibBitmap LoadGifFromStream(ZQCItemStreamBase* stream, ZQCBool& useFile)
{
    std::unique_ptr<ZQCImageSource> source;
    if (!useFile) {
        auto memory = std::make_unique<ZQCMemoryImageSource>();
        if (stream != nullptr && memory->LoadFromStream(*stream))
            source = std::move(memory);
        else
            useFile = true;
    }
    if (useFile) {
        auto fromStore = std::make_unique<ZQCStoreImageSource>();
        if (!fromStore->Attach(stream))
            return {};
        source = std::move(fromStore);
    }
    int errorCode = kGifNoReadFailure;
    return DecodeGif(std::move(source), errorCode);
}
