// The hit mask's span table (allocation in global memory, copies, decoding of the stored
// little-endian words), its point test and its entry-point walk.
#include "foundation/ZQCHitMask.h"

#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Memory.h"

#include <cassert>
#include <cstdlib>
#include <cstring>

namespace {

// The three helpers take a span word apart. 0x01403002 gives start 5, length 3 and next 2: the run
// covers columns 5 to 7, and the row goes on two words further. The start needs no mask because
// shifting an unsigned word fills with zeros.
constexpr std::uint32_t StartOf(std::uint32_t word) { return word >> 22; }
constexpr std::uint32_t LengthOf(std::uint32_t word) { return (word >> 12) & 0x3FF; }
constexpr std::uint32_t NextOf(std::uint32_t word) { return word & 0xFFF; }

}

ZQCHitMask::ZQCHitMask(const ZQCHitMask& other)
    : ZQCObject(other)
{
    CopyFrom(other);
}

ZQCHitMask& ZQCHitMask::operator=(const ZQCHitMask& other)
{
    // CopyFrom frees this mask's table before it reads the other's, so copying a mask onto itself
    // would lose the words.
    if (this != &other)
        CopyFrom(other);
    return *this;
}

ZQCHitMask::~ZQCHitMask()
{
    FreeSpans();
}

void ZQCHitMask::CopyFrom(const ZQCHitMask& other)
{
    m_Origin = other.m_Origin;
    m_Size = other.m_Size;
    m_RowCount = other.m_RowCount;
    m_CellSize = other.m_CellSize;
    m_RowsHorizontal = other.m_RowsHorizontal;
    // The count has to be set before AllocateSpans, which takes the table's size from it.
    m_SpanCount = other.m_SpanCount;
    if (!AllocateSpans()) {
        m_SpanCount = 0;
        return;
    }
    if (m_Spans != nullptr && other.m_Spans != nullptr)
        std::memcpy(m_Spans, other.m_Spans, static_cast<std::size_t>(m_SpanCount) * 4);
}

void ZQCHitMask::FreeSpans()
{
    if (!m_Spans)
        return;
    // Only the locked pointer is kept, so the handle is looked up from it; the block is unlocked
    // before it is freed.
    const HGLOBAL memory = GlobalHandle(m_Spans);
    GlobalUnlock(memory);
    GlobalFree(memory);
    m_Spans = nullptr;
}

ZQCBool ZQCHitMask::AllocateSpans()
{
    FreeSpans();
    if (m_SpanCount == 0)
        return true;
    // GHND asks for movable, zero-filled memory, which is why the block must be locked to get a
    // pointer. A zero word is a run of length 0 that ends its row, so an unfilled table hits
    // nothing.
    const HGLOBAL memory = GlobalAlloc(GHND, static_cast<SIZE_T>(m_SpanCount) * 4);
    if (!memory)
        return false;
    m_Spans = static_cast<BYTE*>(GlobalLock(memory));
    if (!m_Spans) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::uint32_t ZQCHitMask::GetSpanWord(int index) const
{
    // The assert checks only in debug builds; HitTest keeps to the range through its row test and
    // loop condition.
    assert(m_Spans && index >= 0 && index < m_SpanCount);
    const BYTE* word = m_Spans + static_cast<std::size_t>(index) * 4;
    return plat::LoadLe32(word);
}

ZQCBool ZQCHitMask::HitTest(const ZQCPoint& point) const
{
    // This also keeps a cell size of 0 from reaching the divisions below.
    if (m_CellSize < 1 || m_Spans == nullptr)
        return false;
    const int across = point.m_X - m_Origin.m_X;
    const int down = point.m_Y - m_Origin.m_Y;
    const int row = (m_RowsHorizontal ? down : across) / m_CellSize;
    // A negative column wraps to a value no run reaches.
    const std::uint32_t column = static_cast<std::uint32_t>((m_RowsHorizontal ? across : down) / m_CellSize);
    if (row < 0 || row >= m_RowCount)
        return false;
    // Every step moves forward by at least one word, so the walk ends at the table's end.
    for (int index = row; index < m_SpanCount;) {
        const std::uint32_t word = GetSpanWord(index);
        // Runs lie in increasing start order, so a column before this start cannot be in a later
        // run either.
        if (column < StartOf(word))
            return false;
        if (column < StartOf(word) + LengthOf(word))
            return true;
        if (NextOf(word) == 0)
            return false;
        index += static_cast<int>(NextOf(word));
    }
    return false;
}

ZQCPoint ZQCHitMask::FindEntryPoint(const ZQCPoint& from, const ZQCPoint& to) const
{
    // Since 'to' must be inside, a walk over an unchanging mask finds its entry on 'to' at the
    // latest.
    if (from == to || !HitTest(to) || HitTest(from))
        return from;
    const int dx = to.m_X - from.m_X;
    const int dy = to.m_Y - from.m_Y;
    const int stepX = dx < 0 ? -1 : 1;
    const int stepY = dy < 0 ? -1 : 1;
    const int spanX = std::abs(dx);
    const int spanY = std::abs(dy);
    int x = from.m_X;
    int y = from.m_Y;
    int error = 0;
    if (spanX >= spanY) {
        while (x != to.m_X) {
            x += stepX;
            error += spanY;
            // The shorter axis moves once the gathered error reaches half a step. From 0,0 to 4,2
            // the error goes 2, then -2 after the y step, then 0, and the walk visits 1,1, 2,1,
            // 3,2 and 4,2.
            if (2 * error >= spanX) {
                y += stepY;
                error -= spanX;
            }
            if (HitTest(ZQCPoint(x, y)))
                break;
        }
    } else {
        // The same walk with the axes swapped: stepping along the longer axis leaves no gaps in
        // the line.
        while (y != to.m_Y) {
            y += stepY;
            error += spanX;
            if (2 * error >= spanY) {
                x += stepX;
                error -= spanY;
            }
            if (HitTest(ZQCPoint(x, y)))
                break;
        }
    }
    return ZQCPoint(x, y);
}
