// The polygon hit region of a display object in its stored form: a box, a row grid and a table of
// 32-bit span words. The stream reader fills it; the display objects test points against it.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

class ZQCHitMask : public ZQCObject {
public:
    ZQCHitMask() = default;
    ZQCHitMask(const ZQCHitMask&) = delete;
    ZQCHitMask& operator=(const ZQCHitMask&) = delete;
    ~ZQCHitMask() override;

    // Allocates a zero-filled span table for m_SpanCount spans (4 bytes each) in global memory,
    // replacing any table held; true with no table when the count is 0. False, with no table,
    // when the memory cannot be had.
    ZQCBool AllocateSpans();

    // The number of span words held; 0 for an empty mask.
    std::uint16_t GetSpanCount() const { return m_SpanCount; }

    // The span table as stored: m_SpanCount words of 4 bytes each, little-endian. Null when none.
    BYTE* GetSpanTable() { return m_Spans; }
    const BYTE* GetSpanTable() const { return m_Spans; }

    // Span word index decoded from its little-endian bytes: start in bits 31-22, length in bits
    // 21-12, offset to the next span of the row in bits 11-0. The index must be below the count.
    std::uint32_t GetSpanWord(int index) const;

    // The record's fields in stored order; the span table follows them.
    ZQCPoint m_Origin;
    ZQCSize m_Size;
    std::uint16_t m_RowCount { 0 };
    std::int16_t m_CellSize { 0 };
    std::uint16_t m_SpanCount { 0 };
    // True: rows are indexed by y and spans run along x; false: the two axes swap.
    ZQCBool m_YRows;

private:
    void FreeSpans();

    BYTE* m_Spans { nullptr };
};
