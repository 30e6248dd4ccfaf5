// The run decoders and row copiers. One decoding loop serves the four run variants, chosen at
// compile time, so no per-pixel test of the layout or the key is made.
#include "graphics/PixelRows.h"

#include "platform/core/layer/PixelRow.h"

#include <algorithm>
#include <cstring>

namespace {

// Writes count bytes of source, leaving out those equal to key when Keyed.
template <bool Keyed>
void PutLiteral(BYTE* destination, const BYTE* source, std::size_t count, BYTE key)
{
    if constexpr (Keyed)
        plat::CopyPixelRowKeyed(destination, source, count, key);
    else
        plat::CopyPixelRow(destination, source, count);
}

template <bool Padded, bool Keyed>
void DecodeRunData(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, int rowWidth, BYTE key)
{
    if (runs == nullptr || output == nullptr || (Padded && rowWidth <= 0))
        return;
    const std::size_t width = Padded ? static_cast<std::size_t>(rowWidth) : 0;
    std::size_t in = 0;
    std::size_t out = 0;
    std::size_t column = 0;
    while (out < outputLength && in < runLength) {
        const BYTE control = runs[in++];
        if (control & 0x80) {
            std::size_t remaining = std::min<std::size_t>(control & 0x7F, runLength - in);
            if constexpr (Padded) {
                while (remaining > 0 && out < outputLength) {
                    const std::size_t chunk = std::min({ remaining, width - column, outputLength - out });
                    PutLiteral<Keyed>(output + out, runs + in, chunk, key);
                    in += chunk;
                    out += chunk;
                    remaining -= chunk;
                    column += chunk;
                    if (column == width) {
                        column = 0;
                        out += 2;
                    }
                }
            } else {
                const std::size_t chunk = std::min(remaining, outputLength - out);
                PutLiteral<Keyed>(output + out, runs + in, chunk, key);
                in += remaining;
                out += chunk;
            }
            continue;
        }
        if (in >= runLength)
            break;
        const BYTE value = runs[in++];
        std::size_t span = control;
        if constexpr (Padded) {
            // Every row end the run reaches or crosses takes the two padding bytes with it.
            span += 2 * ((column + control) / width);
            column = (column + control) % width;
        }
        const std::size_t count = std::min(span, outputLength - out);
        if (!Keyed || value != key)
            std::memset(output + out, value, count);
        out += span;
    }
}

}

void DecodeRuns(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output)
{
    DecodeRunData<false, false>(runs, runLength, outputLength, output, 0, 0);
}

void DecodeRunsPadded(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, int rowWidth)
{
    DecodeRunData<true, false>(runs, runLength, outputLength, output, rowWidth, 0);
}

void DecodeRunsTransparent(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, BYTE transparent)
{
    DecodeRunData<false, true>(runs, runLength, outputLength, output, 0, transparent);
}

void DecodeRunsTransparentPadded(
    const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, int rowWidth, BYTE transparent)
{
    DecodeRunData<true, true>(runs, runLength, outputLength, output, rowWidth, transparent);
}

namespace {

// The BI_RLE8 walk: the pixels that fall in columns [left, right) of the stream's rows
// [firstRow, endRow) (row 0 the bottom one, the first the data holds) are written at
// rowAt(row - firstRow) + (x - left); everything else is stepped over. A move or row advance past
// endRow, the end-of-bitmap escape or the end of the data ends the walk.
template <class RowAt>
void WalkRle8(const BYTE* data, std::size_t dataLength, std::size_t left, std::size_t right, std::size_t firstRow, std::size_t endRow,
    RowAt rowAt)
{
    std::size_t row = 0;
    std::size_t x = 0;
    std::size_t in = 0;
    // How many pixels of a run of count from x are kept, with their offset into the run and where
    // the first of them goes; none before firstRow.
    const auto kept = [&](std::size_t count, std::size_t& offset, BYTE*& at) -> std::size_t {
        if (row < firstRow)
            return 0;
        const std::size_t from = std::max(x, left);
        const std::size_t to = std::min(x + count, right);
        if (from >= to)
            return 0;
        offset = from - x;
        at = rowAt(row - firstRow) + (from - left);
        return to - from;
    };
    while (in + 2 <= dataLength && row < endRow) {
        const BYTE count = data[in];
        const BYTE second = data[in + 1];
        in += 2;
        std::size_t offset = 0;
        BYTE* at = nullptr;
        if (count != 0) {
            if (const std::size_t n = kept(count, offset, at))
                std::memset(at, second, n);
            x += count;
            continue;
        }
        switch (second) {
        case 0:
            ++row;
            x = 0;
            break;
        case 1:
            return;
        case 2:
            if (in + 2 > dataLength)
                return;
            x += data[in];
            row += data[in + 1];
            in += 2;
            break;
        default: {
            const std::size_t literal = std::min<std::size_t>(second, dataLength - in);
            if (const std::size_t n = kept(literal, offset, at))
                std::memcpy(at, data + in + offset, n);
            x += literal;
            in += second + (second & 1);
            break;
        }
        }
    }
}

}

void DecodeRle8(const BITMAPINFOHEADER& header, BYTE* bits, const BYTE* data, std::size_t dataLength, std::size_t imageSize, bool topDown)
{
    if (bits == nullptr || data == nullptr || header.biWidth <= 0)
        return;
    const std::size_t width = static_cast<std::size_t>(header.biWidth);
    const std::size_t stride = (width + 3) & ~static_cast<std::size_t>(3);
    const std::size_t rows = imageSize / stride;
    // The row decoded as number row lies at this offset: bottom-up sections keep BI_RLE8's order.
    WalkRle8(data, dataLength, 0, width, 0, rows, [&](std::size_t r) { return bits + (topDown ? (rows - 1 - r) * stride : r * stride); });
}

void DecodeRle8Part(const BYTE* data, std::size_t dataLength, std::size_t left, std::size_t right, std::size_t firstRow, std::size_t endRow,
    BYTE* bits, std::size_t stride)
{
    if (bits == nullptr || data == nullptr || left >= right || firstRow >= endRow)
        return;
    WalkRle8(data, dataLength, left, right, firstRow, endRow, [&](std::size_t r) { return bits + r * stride; });
}

namespace {

template <bool Keyed>
void CopyRowData(BYTE* destination, std::ptrdiff_t destinationStride, const BYTE* source, std::ptrdiff_t sourceStride, int width, int rows,
    bool flip, BYTE key)
{
    if (destination == nullptr || source == nullptr || width <= 0 || rows <= 0)
        return;
    if (flip) {
        destination += destinationStride * (rows - 1);
        destinationStride = -destinationStride;
    }
    for (int y = 0; y < rows; ++y, destination += destinationStride, source += sourceStride)
        PutLiteral<Keyed>(destination, source, static_cast<std::size_t>(width), key);
}

}

void CopyRows(BYTE* destination, std::ptrdiff_t destinationStride, const BYTE* source, std::ptrdiff_t sourceStride, int width, int rows,
    bool flip)
{
    CopyRowData<false>(destination, destinationStride, source, sourceStride, width, rows, flip, 0);
}

void CopyRowsTransparent(BYTE* destination, std::ptrdiff_t destinationStride, const BYTE* source, std::ptrdiff_t sourceStride, int width,
    int rows, bool flip, BYTE transparent)
{
    CopyRowData<true>(destination, destinationStride, source, sourceStride, width, rows, flip, transparent);
}
