// The exact shape of a display object or of a sprite's boundary: runs of cells on a grid, stored
// as a box, a row grid and a table of 32-bit span words. The stream reader fills it; display
// objects test points against it and sprites ask it where a movement first enters it.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

// Span word layout: start in bits 31-22, length in bits 21-12, and in bits 11-0 the distance in
// words to the next run of the same row (0 ends the row). Row r begins at word r; its runs lie
// in increasing start order.
class ZQCHitMask : public ZQCObject {
public:
    ZQCHitMask() = default;
    // Copies every field and duplicates the span words; a copy whose table cannot be had keeps no
    // span words (span count 0).
    ZQCHitMask(const ZQCHitMask& other);
    ZQCHitMask& operator=(const ZQCHitMask& other);
    ~ZQCHitMask() override;

    // Allocates a zero-filled span table for m_SpanCount spans (4 bytes each) in global memory,
    // replacing any table held; true with no table when the count is 0. False, with no table,
    // when the memory cannot be had.
    ZQCBool AllocateSpans();

    // Whether the point lies in one of the runs of its row. Divisions truncate toward zero, so a
    // point less than one cell before the origin still counts as row or column 0; a cell size
    // below 1 refuses every point. A row or a run chain that leads past the span table refuses.
    virtual ZQCBool HitTest(const ZQCPoint& point) const;
    // The first point inside the mask on the straight pixel line from 'from' to 'to' (Bresenham).
    // 'from' itself when the two are equal, when 'to' is outside the mask or when 'from' is
    // already inside; the last point reached when the walk never enters.
    virtual ZQCPoint FindEntryPoint(const ZQCPoint& from, const ZQCPoint& to) const;

    // The number of span words held; 0 for an empty mask.
    std::uint16_t GetSpanCount() const { return m_SpanCount; }

    // The span table as stored: m_SpanCount words of 4 bytes each, little-endian. Null when none.
    BYTE* GetSpanTable() { return m_Spans; }
    const BYTE* GetSpanTable() const { return m_Spans; }

    // Span word index decoded from its little-endian bytes. The index must be below the count.
    std::uint32_t GetSpanWord(int index) const;

    // The record's fields in stored order; the span table follows them. m_Origin is in the
    // coordinates of the points tested (a display object's panel content coordinates); m_Size is
    // kept but plays no part in the tests.
    ZQCPoint m_Origin;
    ZQCSize m_Size;
    std::uint16_t m_RowCount { 0 };
    std::int16_t m_CellSize { 2 };
    std::uint16_t m_SpanCount { 0 };
    // True: rows run along y and runs along x; false: the two axes swap.
    ZQCBool m_RowsHorizontal { true };

private:
    void FreeSpans();
    void CopyFrom(const ZQCHitMask& other);

    BYTE* m_Spans { nullptr };
};
