// The colour-table pass of pixel rows on x86-64: where the processor has AVX-512 VBMI, the 256-entry
// table sits in four 64-byte registers and two byte permutes and a blend map 64 pixels; other
// processors, and the last pixels of a row, go eight pixels a word.
#include "platform/core/layer/PixelRow.h"

#include <immintrin.h>

namespace plat {
namespace {

// Maps the row's whole 64-pixel blocks; answers how many pixels that was.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t MapWithPermutes(
    BYTE* destination, const BYTE* source, std::size_t count, const BYTE* table)
{
    const __m512i entries0 = _mm512_loadu_si512(table);
    const __m512i entries64 = _mm512_loadu_si512(table + 64);
    const __m512i entries128 = _mm512_loadu_si512(table + 128);
    const __m512i entries192 = _mm512_loadu_si512(table + 192);
    std::size_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i pixels = _mm512_loadu_si512(source + i);
        // A permute picks by the index's low seven bits; the top bit chooses the half.
        const __m512i lower = _mm512_permutex2var_epi8(entries0, pixels, entries64);
        const __m512i upper = _mm512_permutex2var_epi8(entries128, pixels, entries192);
        _mm512_storeu_si512(destination + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(pixels), lower, upper));
    }
    return i;
}

}

void MapPixelRow(BYTE* destination, const BYTE* source, std::size_t count, const BYTE* table)
{
    std::size_t done = 0;
    if (count >= 64 && __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512bw"))
        done = MapWithPermutes(destination, source, count, table);
    MapPixelRowWords(destination + done, source + done, count - done, table);
}

}
