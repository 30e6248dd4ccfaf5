// Checking a segmented file's header chunks and index entries, and readying a segment's pixels.
#include "graphics/SegmentedPicture.h"

#include "graphics/PixelRows.h"
#include "platform/core/layer/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace {

// Turns the raw header chunks, index entries and segment data of a segmented picture into checked
// values and copyable pixels. ReadSegmentedLayout has to succeed first, because the other
// functions take the layout it fills and rely on its limits without testing them again.
// ReadSegmentEntry then gives a segment's offset and corner, and SegmentPart or SegmentPixels
// turns the bytes read there into rows of 8-bit pixels. Nothing is kept between calls: the
// returned bits point into the caller's data or scratch buffer and last only as long as it does.
constexpr std::size_t kInfoHeaderBytes = 40;

// With both sides at most 32767, a segment's pixels take at most 32768 x 32767 = 1,073,709,056
// bytes, so the casts of byte counts to DWORD in SegmentPart lose nothing.
bool IsSide(std::int64_t value)
{
    return value >= 1 && value <= zq::kSegmentedSideLimit;
}

std::int32_t LoadLeSigned32(const BYTE* bytes)
{
    return static_cast<std::int32_t>(plat::LoadLe32(bytes));
}

}

namespace zq {

std::int64_t SegmentedLayout::BlockSize() const
{
    // Widened first, since 13 times a large data size would not fit 32 bits. The division rounds
    // down: 1001 bytes give 13013 / 10 = 1301.
    const std::int64_t size = dataSize;
    return IsCompressed() ? size * 13 / 10 : size;
}

bool ReadSegmentedLayout(const void* header, std::size_t headerLength, const void* info, std::size_t infoLength, SegmentedLayout& layout)
{
    // These lengths cover each fixed load below: the last one from the header takes 2 bytes at 28,
    // the last one from info 4 bytes at 36.
    if (header == nullptr || info == nullptr || headerLength < kSegmentedHeaderBytes || infoLength < kInfoHeaderBytes)
        return false;
    const auto* h = static_cast<const BYTE*>(header);
    // Two 32-bit factors: their product fits 64 unsigned bits.
    const std::uint64_t count = std::uint64_t { plat::LoadLe32(h) } * plat::LoadLe32(h + 4);
    const std::int64_t width = LoadLeSigned32(h + 12);
    const std::int64_t height = LoadLeSigned32(h + 16);
    const std::int32_t kind = LoadLeSigned32(h + 20);
    const std::int32_t compression = LoadLeSigned32(h + 24);
    const int levels = plat::LoadLe16(h + 28);
    // The count is compared as 64 bits, so factors of 65536 and 65536, whose product would be 0 in
    // 32 bits, are refused as too many.
    if (count < 1 || count > static_cast<std::uint64_t>(kSegmentedCountLimit) || !IsSide(width) || !IsSide(height))
        return false;
    if ((kind != 1 && kind != 3 && kind != 4) || (compression != 0 && compression != 1) || levels > 15)
        return false;

    const auto* b = static_cast<const BYTE*>(info);
    // The fields are loaded byte-wise, so info needs no alignment. The compression stored at
    // offset 16 is passed over; the segment header's value takes its place below.
    BITMAPINFOHEADER picture {};
    picture.biSize = plat::LoadLe32(b);
    picture.biWidth = LoadLeSigned32(b + 4);
    picture.biHeight = LoadLeSigned32(b + 8);
    picture.biPlanes = plat::LoadLe16(b + 12);
    picture.biBitCount = plat::LoadLe16(b + 14);
    picture.biSizeImage = plat::LoadLe32(b + 20);
    picture.biXPelsPerMeter = LoadLeSigned32(b + 24);
    picture.biYPelsPerMeter = LoadLeSigned32(b + 28);
    picture.biClrUsed = plat::LoadLe32(b + 32);
    picture.biClrImportant = plat::LoadLe32(b + 36);
    // IsSide also turns away a negative height, which in a DIB means top-down rows; the row
    // arithmetic in SegmentPart counts on bottom-up ones.
    if (picture.biBitCount != 8 || picture.biClrUsed > 256 || !IsSide(picture.biWidth) || !IsSide(picture.biHeight))
        return false;
    // Zero stands for the full table at 8 bits a pixel: a 40-byte header then needs 40 + 256 x 4 =
    // 1064 bytes, while 16 colours need only 104.
    const std::uint64_t colours = picture.biClrUsed == 0 ? 256 : picture.biClrUsed;
    // The sum is made in 64 bits, so a huge biSize cannot wrap round to a small number and pass.
    if (picture.biSize < kInfoHeaderBytes || std::uint64_t { picture.biSize } + colours * 4 > infoLength)
        return false;
    picture.biCompression = compression == 1 ? BI_RLE8 : BI_RGB;

    layout.segmentCount = static_cast<std::int32_t>(count);
    layout.dataSize = plat::LoadLe32(h + 8);
    layout.segmentWidth = static_cast<std::int32_t>(width);
    layout.segmentHeight = static_cast<std::int32_t>(height);
    layout.layout = static_cast<SegmentLayout>(kind);
    layout.compression = picture.biCompression;
    layout.levels = levels;
    layout.pictureWidth = picture.biWidth;
    layout.pictureHeight = picture.biHeight;
    layout.info = picture;
    // An uncompressed segment's rows must fit its block; no segment is longer than the longest
    // RLE8 stream of its rectangle (every pixel a run of one, each row ended, the picture ended).
    const std::int64_t longest = 2 * (layout.SegmentStride() + 2) * height + 2;
    if (!layout.IsCompressed() && layout.dataSize < layout.SegmentPixelBytes())
        return false;
    return layout.dataSize <= longest;
}

SegmentEntry ReadSegmentEntry(const void* index, std::int32_t i, const SegmentedLayout& layout)
{
    // Entry 2 starts at byte 24 and its offset is read at 28; the entry's first four bytes are not
    // used. i must not be negative, as the cast would make it enormous.
    const auto* entry = static_cast<const BYTE*>(index) + static_cast<std::size_t>(i) * kSegmentEntryBytes;
    SegmentEntry result;
    result.offset = LoadLeSigned32(entry + 4);
    result.x = static_cast<std::int16_t>(plat::LoadLe16(entry + 8));
    result.y = static_cast<std::int16_t>(plat::LoadLe16(entry + 10));
    if (result.x < 0 || result.x >= layout.pictureWidth || result.y < 0 || result.y >= layout.pictureHeight)
        result.offset = -1;
    return result;
}

// Every early return leaves bits null though the header may already be partly filled, so callers
// have to test bits.
SegmentImage SegmentPart(const SegmentedLayout& layout, const BYTE* data, std::size_t count, const RECT& part, BYTE* scratch,
    std::size_t scratchBytes)
{
    SegmentImage image;
    // Clamping in 64 bits cuts a part reaching from -5 to 10 down to 0 to 10; one wholly outside
    // the segment ends with left >= right or top >= bottom and yields no bits.
    const std::int64_t left = std::max<std::int64_t>(part.left, 0);
    const std::int64_t top = std::max<std::int64_t>(part.top, 0);
    const std::int64_t right = std::min<std::int64_t>(part.right, layout.segmentWidth);
    const std::int64_t bottom = std::min<std::int64_t>(part.bottom, layout.segmentHeight);
    if (data == nullptr || left >= right || top >= bottom)
        return image;
    image.header.biSize = kInfoHeaderBytes;
    image.header.biPlanes = 1;
    image.header.biBitCount = 8;
    image.header.biCompression = BI_RGB;
    if (!layout.IsCompressed()) {
        if (count < static_cast<std::size_t>(layout.SegmentPixelBytes()))
            return image;
        image.bits = data;
        image.header.biWidth = layout.segmentWidth;
        image.header.biHeight = layout.segmentHeight;
        image.header.biSizeImage = static_cast<DWORD>(layout.SegmentPixelBytes());
        image.part = RECT { static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom) };
        return image;
    }
    const std::int64_t width = right - left;
    const std::int64_t height = bottom - top;
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    const std::int64_t stride = (width + 3) & ~std::int64_t { 3 };
    if (scratch == nullptr || stride * height > static_cast<std::int64_t>(scratchBytes))
        return image;
    // Pixels no run reaches stay at index 0, as in a fresh section. The part's top-down rows
    // [top, bottom) are the stream's rows [H - bottom, H - top).
    std::memset(scratch, 0, static_cast<std::size_t>(stride * height));
    // With a segment 100 rows high, the part's rows 10 to 30 are the stream's rows 70 to 90, both
    // ends exclusive.
    const std::int64_t rows = layout.segmentHeight;
    DecodeRle8Part(data, count, static_cast<std::size_t>(left), static_cast<std::size_t>(right), static_cast<std::size_t>(rows - bottom),
        static_cast<std::size_t>(rows - top), scratch, static_cast<std::size_t>(stride));
    image.bits = scratch;
    image.header.biWidth = static_cast<LONG>(width);
    image.header.biHeight = static_cast<LONG>(height);
    image.header.biSizeImage = static_cast<DWORD>(stride * height);
    // Scratch holds nothing but the part, so its corner moves to (0, 0); the uncompressed branch
    // keeps the part's place within the whole segment.
    image.part = RECT { 0, 0, static_cast<LONG>(width), static_cast<LONG>(height) };
    return image;
}

const BYTE* SegmentPixels(const SegmentedLayout& layout, const BYTE* data, std::size_t count, BYTE* scratch)
{
    const RECT whole { 0, 0, layout.segmentWidth, layout.segmentHeight };
    // The size is passed on the caller's word, so scratch must really be that long for an RLE8
    // segment. An uncompressed one never touches it.
    return SegmentPart(layout, data, count, whole, scratch, static_cast<std::size_t>(layout.SegmentPixelBytes())).bits;
}

}
