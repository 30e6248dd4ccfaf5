// Copies of whole blocks of pixel rows on x86-64: where the processor has AVX2 a row goes 32 bytes
// a step and the next row is fetched into the cache while this one is copied; other processors go
// a row at a time with CopyPixelRow.
#include "platform/core/layer/PixelRow.h"

#include <immintrin.h>

namespace plat {
namespace {

// Rows of two bitmaps stored in opposite orders, or narrower than their bitmaps, break the
// address streams the processor's own prefetching follows at every row's end, so the next row
// of both sides is asked for while this one is copied.
__attribute__((target("avx2"))) void CopyRowsAvx2(
    BYTE* destination, long destinationPitch, const BYTE* source, long sourcePitch, std::size_t count, std::size_t rows)
{
    constexpr std::size_t Lane = 32;
    constexpr std::size_t CacheLine = 64;
    for (std::size_t row = 0; row < rows; ++row, destination += destinationPitch, source += sourcePitch) {
        if (row + 1 < rows) {
            for (std::size_t at = 0; at < count; at += CacheLine) {
                __builtin_prefetch(source + sourcePitch + at, 0, 3);
                __builtin_prefetch(destination + destinationPitch + at, 1, 3);
            }
        }
        std::size_t i = 0;
        for (; i + 4 * Lane <= count; i += 4 * Lane) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + Lane));
            const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 2 * Lane));
            const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 3 * Lane));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), a);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + Lane), b);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 2 * Lane), c);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 3 * Lane), d);
        }
        for (; i + Lane <= count; i += Lane)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
        if (i == count)
            continue;
        // The rest of a row of a lane or more is its last lane, which overlaps pixels already
        // copied with the same values; a shorter row goes through CopyPixelRow.
        if (count >= Lane)
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + count - Lane),
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - Lane)));
        else
            CopyPixelRow(destination + i, source + i, count - i);
    }
}

}

void CopyPixelRows(BYTE* destination, long destinationPitch, const BYTE* source, long sourcePitch, std::size_t count, std::size_t rows)
{
    if (__builtin_cpu_supports("avx2")) {
        CopyRowsAvx2(destination, destinationPitch, source, sourcePitch, count, rows);
        return;
    }
    for (std::size_t row = 0; row < rows; ++row, destination += destinationPitch, source += sourcePitch)
        CopyPixelRow(destination, source, count);
}

}
