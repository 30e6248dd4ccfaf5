// Segmented picture files and RLE8 rows.
#include "tools/writers/SegmentedWriter.h"

#include <algorithm>
#include <string>

namespace {

using zq::writers::Bytes;

// Builds a segmented picture file in memory: the picture is cut into equal tiles, a tile becomes
// bottom-up rows or an RLE8 stream, and header, palette, index and tiles are laid out as RIFF
// chunks with little-endian fields. SegmentedFile drives this, using Rle8Rows and its row encoder
// for compressed tiles. The index comes before the tiles yet stores their file offsets, so its
// size is worked out first and the chunk order has to match that sum. FindSegmentedParts walks a
// finished file and reports where the chunks lie.
void Put16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(Bytes& out, std::uint32_t value)
{
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// One row: runs of two or more equal pixels as (count, index), other stretches of three or more
// in absolute mode (padded to an even length), what is left as runs of one.
void EncodeRow(Bytes& out, const std::uint8_t* row, int width)
{
    int x = 0;
    while (x < width) {
        int run = 1;
        // A count is one byte, so 300 equal pixels become runs of 255 and 45.
        while (x + run < width && run < 255 && row[x + run] == row[x])
            ++run;
        if (run >= 2) {
            out.push_back(static_cast<std::uint8_t>(run));
            out.push_back(row[x]);
            x += run;
            continue;
        }
        int literal = 1;
        // A pixel joins the literal stretch only if it does not start a pair with its right
        // neighbour; such a pair is left for the next run. Pixels 1 2 3 3 thus give two runs of
        // one, 01 01 01 02, then 02 03.
        while (x + literal < width && literal < 255 && (x + literal + 1 >= width || row[x + literal] != row[x + literal + 1]))
            ++literal;
        // After a zero byte, the values 0, 1 and 2 are RLE8 escapes, so a stretch shorter than
        // three cannot be stored in absolute mode.
        if (literal < 3) {
            for (int i = 0; i < literal; ++i) {
                out.push_back(1);
                out.push_back(row[x + i]);
            }
        } else {
            out.push_back(0);
            out.push_back(static_cast<std::uint8_t>(literal));
            out.insert(out.end(), row + x, row + x + literal);
            if (literal % 2 != 0)
                out.push_back(0);
        }
        x += literal;
    }
}

std::string Fourcc(const Bytes& file, std::size_t at)
{
    return at + 4 <= file.size() ? std::string(file.begin() + static_cast<std::ptrdiff_t>(at), file.begin() + static_cast<std::ptrdiff_t>(at) + 4) : "";
}

std::uint32_t Load32(const Bytes& file, std::size_t at)
{
    return at + 4 <= file.size() ? static_cast<std::uint32_t>(file[at] | file[at + 1] << 8 | file[at + 2] << 16 | static_cast<std::uint32_t>(file[at + 3]) << 24) : 0;
}

}

namespace zq::writers {

Bytes Rle8Rows(const Bytes& pixels, int width, int height)
{
    Bytes out;
    for (int y = height - 1; y >= 0; --y) {
        EncodeRow(out, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width);
        out.push_back(0);
        out.push_back(y == 0 ? 1 : 0);
    }
    return out;
}

Bytes SegmentedFile(const SegmentedSpec& spec)
{
    const int w = spec.segmentWidth;
    const int h = spec.segmentHeight;
    const int columns = (spec.width + w - 1) / w;
    const int rows = (spec.height + h - 1) / h;
    // The quadtree needs a power of two on both sides: 3 columns and 2 rows give 2 levels, so 4 by
    // 4 places, 10 of them empty.
    int levels = 0;
    while ((1 << levels) < std::max(columns, rows))
        ++levels;
    int factor1 = columns;
    int factor2 = rows;
    if (spec.layout == 1)
        factor1 = factor2 = 1 << levels;

    // Each segment's pixels, bottom row first in padded rows, or their RLE8 stream; index i of the
    // file's order, with its corner.
    struct Segment {
        int x { 0 };
        int y { 0 };
        bool present { false };
        Bytes data;
    };
    const int count = factor1 * factor2;
    std::vector<Segment> segments(static_cast<std::size_t>(count));
    const int stride = (w + 3) / 4 * 4;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Layout 3 ignores the row and layout 4 the column, so a segment must span the picture
            // in that direction, or later segments would replace earlier ones.
            int index = spec.layout == 3 ? column : spec.layout == 4 ? row : 0;
            // Row and column bits are interleaved, the row's bit above the column's: column 2, row
            // 1 gives 2 from bit 0 and 4 from bit 1, so index 6.
            if (spec.layout == 1) {
                for (int bit = 0; bit < levels; ++bit)
                    index |= (((row >> bit) & 1) * 2 + ((column >> bit) & 1)) << (2 * bit);
            }
            Segment& segment = segments[static_cast<std::size_t>(index)];
            segment.x = column * w;
            segment.y = row * h;
            segment.present = true;
            // Segments at the right and bottom edges keep their full size, and what lies outside
            // the picture stays index 0.
            Bytes cut(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            for (int y = 0; y < h && segment.y + y < spec.height; ++y) {
                for (int x = 0; x < w && segment.x + x < spec.width; ++x)
                    cut[static_cast<std::size_t>(y * w + x)]
                        = spec.pixels[static_cast<std::size_t>(segment.y + y) * static_cast<std::size_t>(spec.width) + static_cast<std::size_t>(segment.x + x)];
            }
            if (spec.rle8) {
                segment.data = Rle8Rows(cut, w, h);
            } else {
                segment.data.assign(static_cast<std::size_t>(stride) * static_cast<std::size_t>(h), 0);
                for (int y = 0; y < h; ++y)
                    std::copy_n(cut.begin() + y * w, w, segment.data.begin() + static_cast<std::ptrdiff_t>((h - 1 - y) * stride));
            }
        }
    }

    std::size_t plain = static_cast<std::size_t>(stride) * static_cast<std::size_t>(h);
    std::size_t dataSize = plain;
    // Raises the size until 1.3 times it holds the longest stream: with a plain size of 1024, a
    // stream of 1400 bytes gives 14000 / 13 + 1 = 1077, while one of 1300 gives 1001 and changes
    // nothing.
    for (const Segment& segment : segments)
        dataSize = std::max(dataSize, segment.data.size() * 10 / 13 + 1);

    Bytes header;
    for (std::uint32_t value : { std::uint32_t(factor1), std::uint32_t(factor2), std::uint32_t(dataSize), std::uint32_t(w), std::uint32_t(h),
             std::uint32_t(spec.layout), std::uint32_t(spec.rle8 ? 1 : 0) })
        Put32(header, value);
    Put16(header, static_cast<std::uint32_t>(levels));
    Bytes info;
    for (std::uint32_t value : { 40u, std::uint32_t(spec.width), std::uint32_t(spec.height) })
        Put32(info, value);
    Put16(info, 1);
    Put16(info, 8);
    for (int i = 0; i < 6; ++i)
        Put32(info, 0);
    info.insert(info.end(), spec.colours.begin(), spec.colours.end());
    info.resize(40 + 256 * 4, 0);

    // The chunks before the segments, with a placeholder index whose size is known.
    const Bytes headerChunk = RiffChunk("sbmh", header);
    const Bytes infoChunk = RiffChunk("bmi ", info);
    // Eight bytes of chunk header and twelve per place: its number, its offset and two 16-bit
    // corner values. The sum is even, so no pad byte is needed.
    const std::size_t indexChunkSize = 8 + static_cast<std::size_t>(count) * 12;
    std::size_t offset = 12 + headerChunk.size() + infoChunk.size() + indexChunkSize;
    Bytes index;
    std::vector<Bytes> chunks { headerChunk, infoChunk };
    std::vector<Bytes> segmentChunks;
    for (int i = 0; i < count; ++i) {
        const Segment& segment = segments[static_cast<std::size_t>(i)];
        Put32(index, static_cast<std::uint32_t>(i));
        if (segment.present) {
            // The offset counts from the start of the file and points at the chunk's id, not at
            // its data.
            Put32(index, static_cast<std::uint32_t>(offset));
            segmentChunks.push_back(RiffChunk("sseg", segment.data));
            offset += segmentChunks.back().size();
        } else {
            Put32(index, 0xFFFFFFFF);
        }
        Put16(index, static_cast<std::uint32_t>(segment.x));
        Put16(index, static_cast<std::uint32_t>(segment.y));
    }
    chunks.push_back(RiffChunk("indx", index));
    chunks.insert(chunks.end(), segmentChunks.begin(), segmentChunks.end());
    return RiffForm("SBM ", chunks);
}

SegmentedOffsets FindSegmentedParts(const Bytes& file)
{
    SegmentedOffsets parts;
    std::size_t at = 12;
    while (at + 8 <= file.size()) {
        const std::string id = Fourcc(file, at);
        const std::size_t size = Load32(file, at + 4);
        if (id == "sbmh")
            parts.header = at + 8;
        else if (id == "bmi ")
            parts.info = at + 8;
        else if (id == "indx")
            parts.index = at + 8;
        else if (parts.firstSegment == 0)
            parts.firstSegment = at;
        // Chunks start at even positions, so an odd size skips one pad byte more.
        at += 8 + size + (size & 1);
    }
    return parts;
}

}
