// The innermost steps of the pixel loops, one row of 8-bit pixels at a time: a plain copy, a copy
// that leaves key pixels alone, and a colour-table pass. A screen row is a few hundred bytes, where
// a call to the C library's memcpy spends much of its time choosing a method; the copies work
// inline in 16-byte vectors (which every x86-64 and ARM64 machine has). The colour-table pass and
// the copy of a block of rows have one source file per processor family under platform/arch/.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat {

// Sixteen pixels in one register; loads and stores go through memcpy, so no alignment is assumed.
using PixelVector = unsigned char __attribute__((vector_size(16)));
constexpr std::size_t PixelVectorBytes = sizeof(PixelVector);

inline PixelVector LoadPixels(const BYTE* from)
{
    PixelVector pixels;
    std::memcpy(&pixels, from, PixelVectorBytes);
    return pixels;
}

inline void StorePixels(BYTE* to, PixelVector pixels)
{
    std::memcpy(to, &pixels, PixelVectorBytes);
}

// Copies count pixels between rows that do not overlap.
inline void CopyPixelRow(BYTE* __restrict destination, const BYTE* __restrict source, std::size_t count)
{
    std::size_t i = 0;
    for (; i + 4 * PixelVectorBytes <= count; i += 4 * PixelVectorBytes) {
        const PixelVector a = LoadPixels(source + i);
        const PixelVector b = LoadPixels(source + i + PixelVectorBytes);
        const PixelVector c = LoadPixels(source + i + 2 * PixelVectorBytes);
        const PixelVector d = LoadPixels(source + i + 3 * PixelVectorBytes);
        StorePixels(destination + i, a);
        StorePixels(destination + i + PixelVectorBytes, b);
        StorePixels(destination + i + 2 * PixelVectorBytes, c);
        StorePixels(destination + i + 3 * PixelVectorBytes, d);
    }
    for (; i + PixelVectorBytes <= count; i += PixelVectorBytes)
        StorePixels(destination + i, LoadPixels(source + i));
    if (i < count)
        std::memcpy(destination + i, source + i, count - i);
}

// Copies a block of rows, each of count pixels, between two bitmaps that do not overlap, the row pointers
// stepping by their own pitches (negative to walk upwards in memory), so rows stored in opposite
// orders are copied as fast as rows stored alike. Processors with wider vectors (x86-64 with AVX2)
// copy 32 bytes a step and fetch the next rows ahead; elsewhere each row goes through CopyPixelRow.
void CopyPixelRows(BYTE* destination, long destinationPitch, const BYTE* source, long sourcePitch, std::size_t count, std::size_t rows);

// Copies count pixels between rows that do not overlap, leaving the destination's pixel wherever
// the source's equals key. Sixteen pixels are chosen at once through a mask, so a row costs the
// same whatever share of it is keyed.
inline void CopyPixelRowKeyed(BYTE* __restrict destination, const BYTE* __restrict source, std::size_t count, BYTE key)
{
    PixelVector keys;
    std::memset(&keys, key, PixelVectorBytes);
    std::size_t i = 0;
    for (; i + PixelVectorBytes <= count; i += PixelVectorBytes) {
        const PixelVector from = LoadPixels(source + i);
        const PixelVector to = LoadPixels(destination + i);
        const auto keyed = reinterpret_cast<PixelVector>(from == keys);
        StorePixels(destination + i, (to & keyed) | (from & ~keyed));
    }
    for (; i < count; ++i)
        destination[i] = source[i] != key ? source[i] : destination[i];
}

// Writes table[p] for each of count source pixels p into the destination, which is either the
// source itself or a row that does not overlap it. Processors with a byte permute (x86-64 with
// AVX-512 VBMI) map 64 pixels in a few instructions; elsewhere MapPixelRowWords does the work.
void MapPixelRow(BYTE* destination, const BYTE* source, std::size_t count, const BYTE* table);

// MapPixelRow eight pixels a step: each word is read and written once, so the table lookups are
// the only work per pixel.
inline void MapPixelRowWords(BYTE* destination, const BYTE* source, std::size_t count, const BYTE* table)
{
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, source + i, 8);
        std::uint64_t mapped = 0;
        for (int b = 0; b < 8; ++b)
            mapped |= std::uint64_t { table[(word >> (8 * b)) & 0xFF] } << (8 * b);
        std::memcpy(destination + i, &mapped, 8);
    }
    for (; i < count; ++i)
        destination[i] = table[source[i]];
}

}
