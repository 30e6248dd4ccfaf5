// Writers of segmented picture files: a picture cut into equal segments, each stored as its own
// RIFF chunk, plain or RLE8, in a row, a column or a quadtree of segments; and the RLE8 encoder
// they use, which also makes the data of RLE8 BMP files.
#pragma once

#include "tools/writers/PictureWriters.h"

#include <cstdint>

namespace zq::writers {

// BI_RLE8 data of width x height 8-bit pixels given top row first: rows bottom row first, each
// ended by an end-of-line escape, the last by the end-of-bitmap escape. Stretches of three or
// more differing pixels are written in absolute mode, repeats as runs.
Bytes Rle8Rows(const Bytes& pixels, int width, int height);

// A picture and how to cut it. pixels holds width x height indices, top row first; colours the
// RGBQUAD table (256 entries). Layout 3 is one row of segments as tall as the picture, layout 4
// one column as wide as it, layout 1 a quadtree of the levels needed to cover the picture, whose
// places outside the picture have no data.
struct SegmentedSpec {
    int width { 0 };
    int height { 0 };
    Bytes pixels;
    Bytes colours;
    int segmentWidth { 0 };
    int segmentHeight { 0 };
    int layout { 3 };
    bool rle8 { false };
};

// The "sbmh", "bmi " and "indx" data of the picture and its segment chunks, in a RIFF form of type
// "SBM ". The header's data size is the plain segment's size, or more when an RLE8 segment would
// not fit 1.3 times it.
Bytes SegmentedFile(const SegmentedSpec& spec);

// Where each part of a segmented file lies, for writers of damaged ones: byte offsets of the
// "sbmh", "bmi " and "indx" data and of the first segment chunk.
struct SegmentedOffsets {
    std::size_t header { 0 };
    std::size_t info { 0 };
    std::size_t index { 0 };
    std::size_t firstSegment { 0 };
};
SegmentedOffsets FindSegmentedParts(const Bytes& file);

}
