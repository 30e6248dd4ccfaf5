// The inner loops of picture drawing: the run decoders of animation frame rows, the BI_RLE8
// decoder of packed DIBs, and the plain and keyed row copiers. They know nothing of bitmaps or
// slates, never allocate and never fail; every decoder is bounded by both of its buffers.
#pragma once

#include "platform/win32/Gdi.h"

#include <cstddef>

// The frame run format: a control byte c with its high bit set is followed by c & 0x7F literal
// bytes; any other c by one byte written c times (0 writes nothing). Each decoder stops when the
// output is full or the run data is used up, whichever comes first; a run that would pass the end
// of the output is cut there, and a literal run cut short by the end of the input writes the
// bytes that are there.
void DecodeRuns(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output);

// As DecodeRuns into rows of rowWidth pixels each followed by 2 padding bytes (stride
// rowWidth + 2; outputLength counts the padding). Literal runs step over the padding; repeat runs
// write their value over the padding of every row end they reach or cross.
void DecodeRunsPadded(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, int rowWidth);

// As DecodeRuns, but bytes equal to transparent are not written: the output keeps its pixel.
void DecodeRunsTransparent(const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, BYTE transparent);

// Both of the above: the padded layout with transparent bytes skipped (a skipped repeat run still
// steps over the padding of the row ends it reaches or crosses).
void DecodeRunsTransparentPadded(
    const BYTE* runs, std::size_t runLength, std::size_t outputLength, BYTE* output, int rowWidth, BYTE transparent);

// Decodes BI_RLE8 data into the bits of an 8-bit DIB section biWidth pixels wide whose rows take
// imageSize bytes in all. Rows are decoded bottom row first, as BI_RLE8 stores them; with topDown
// the first decoded row is the last row in memory. Writes never leave the image: runs are cut at
// the row's right edge, and a move or row advance past the last row, the end-of-bitmap escape or
// the end of the data ends decoding.
void DecodeRle8(const BITMAPINFOHEADER& header, BYTE* bits, const BYTE* data, std::size_t dataLength, std::size_t imageSize, bool topDown);

// Decodes only the part of BI_RLE8 data that falls in columns [left, right) of the stream's rows
// [firstRow, endRow), row 0 being the bottom one: into rows of right - left pixels, stride bytes
// apart, the part's bottom row first. Pixels no run reaches keep their bytes. The data is read as
// DecodeRle8 reads it, and decoding ends once it moves past endRow.
void DecodeRle8Part(const BYTE* data, std::size_t dataLength, std::size_t left, std::size_t right, std::size_t firstRow, std::size_t endRow,
    BYTE* bits, std::size_t stride);

// Copies rows of width bytes. The source moves forward by its stride; the destination does too,
// or, with flip, starts at its last row and moves back, so the first source row lands last.
void CopyRows(BYTE* destination, std::ptrdiff_t destinationStride, const BYTE* source, std::ptrdiff_t sourceStride, int width, int rows,
    bool flip);

// As CopyRows, leaving the destination byte alone wherever the source byte equals transparent.
void CopyRowsTransparent(BYTE* destination, std::ptrdiff_t destinationStride, const BYTE* source, std::ptrdiff_t sourceStride, int width,
    int rows, bool flip, BYTE transparent);
