// The stored side of segmented pictures: the checks of a segmented file's header chunks ("sbmh"
// and "bmi "), its index entries, and a segment's pixels made ready to copy. The display object
// that shows such a picture builds on these; so does the reader's fuzz target.
#pragma once

#include "platform/win32/Gdi.h"

#include <cstddef>
#include <cstdint>

namespace zq {

// The largest picture or segment side, and the most segments, a segmented file may describe.
inline constexpr std::int32_t kSegmentedSideLimit = 32767;
inline constexpr std::int64_t kSegmentedCountLimit = 32767;
// The bytes of one index entry and the least "sbmh" data.
inline constexpr std::size_t kSegmentEntryBytes = 12;
inline constexpr std::size_t kSegmentedHeaderBytes = 30;

enum class SegmentLayout : std::int32_t { Quadtree = 1, Row = 3, Column = 4 };

// A segmented picture as its header chunks describe it, every value checked.
struct SegmentedLayout {
    std::int32_t segmentCount { 0 };
    // Bytes of one segment's data as the header gives them.
    std::uint32_t dataSize { 0 };
    std::int32_t segmentWidth { 0 };
    std::int32_t segmentHeight { 0 };
    SegmentLayout layout { SegmentLayout::Row };
    // BI_RGB or BI_RLE8.
    DWORD compression { BI_RGB };
    // Quadtree levels (0 to 15).
    int levels { 0 };
    std::int32_t pictureWidth { 0 };
    std::int32_t pictureHeight { 0 };
    // The "bmi " header (biCompression set to the segments' compression).
    BITMAPINFOHEADER info {};

    bool IsCompressed() const { return compression == BI_RLE8; }
    // The byte length of one segment row padded to four bytes.
    std::int64_t SegmentStride() const { return (std::int64_t { segmentWidth } + 3) & ~std::int64_t { 3 }; }
    // The bytes of one segment's pixels once decoded.
    std::int64_t SegmentPixelBytes() const { return SegmentStride() * segmentHeight; }
    // The cache block one segment needs: the data size, 1.3 times it for RLE8 segments.
    std::int64_t BlockSize() const;
};

// Reads and checks the "sbmh" and "bmi " data. False (layout unspecified) when "sbmh" is shorter
// than 30 bytes; a segment or picture side is not 1 to 32767; the layout is not 1, 3 or 4 or the
// compression not 0 or 1; the levels pass 15; the segment count overflows or is not 1 to 32767;
// "bmi " does not hold its header and colour table, is not 8 bits a pixel or has more than 256
// colours; or the data size is less than the padded rows of an uncompressed segment or more than
// the longest RLE8 stream of one (2 x (padded row + 2) x height + 2).
bool ReadSegmentedLayout(const void* header, std::size_t headerLength, const void* info, std::size_t infoLength, SegmentedLayout& layout);

// One index entry: where the segment's chunk starts and the segment's top-left corner.
struct SegmentEntry {
    std::int32_t offset { -1 };
    std::int16_t x { 0 };
    std::int16_t y { 0 };
};

// Entry i of the "indx" data, which holds at least (i + 1) x 12 bytes. An entry whose corner lies
// outside the picture has no data (offset -1).
SegmentEntry ReadSegmentEntry(const void* index, std::int32_t i, const SegmentedLayout& layout);

// Pixels ready for a copy: bottom-up rows padded to four bytes as the header describes them, and
// where the part asked for lies in them (top-down). No bits when there is nothing to copy.
struct SegmentImage {
    const BYTE* bits { nullptr };
    BITMAPINFOHEADER header {};
    RECT part {};
};

// Makes the part (top-down, cut to the segment) of a segment whose chunk's count bytes were read
// ready for a copy. An uncompressed segment is used where it lies, whole (no bits when fewer bytes
// than its rows came); of an RLE8 one only the part is decoded, into scratch, which then holds the
// part alone (no bits when its padded rows pass scratchBytes). Nothing past count is read.
SegmentImage SegmentPart(const SegmentedLayout& layout, const BYTE* data, std::size_t count, const RECT& part, BYTE* scratch,
    std::size_t scratchBytes);

// The whole segment as SegmentPart gives it, with scratch SegmentPixelBytes long: bottom-up rows of
// the layout's segment size.
const BYTE* SegmentPixels(const SegmentedLayout& layout, const BYTE* data, std::size_t count, BYTE* scratch);

}
