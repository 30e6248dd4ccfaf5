// Banded region arithmetic. Every combine sweeps both regions from top to bottom: the y edges of
// both cut the plane into strips, each strip's pieces come from merging the two bands' columns
// under the operation, and a strip that holds the same columns as the one just above it joins it.
// The result is canonical by construction, so nothing is merged afterwards.
#include "platform/core/gdi/Region.h"

#include "platform/core/gdi/Dc.h"
#include "platform/win32/Gdi.h"

#include <cstdint>
#include <limits>
#include <span>

namespace plat {
namespace {

// Writes a canonical list of pieces band by band: columns within a band come in from left to
// right, and a finished band joins the one above it when they touch and hold the same columns.
class BandWriter {
public:
    explicit BandWriter(std::vector<RECT>& out)
        : m_Out(out)
    {
    }

    void BeginBand(LONG top, LONG bottom)
    {
        m_Top = top;
        m_Bottom = bottom;
        m_BandStart = m_Out.size();
    }

    // Adds the columns [left, right) to the band; a column touching the last one extends it.
    void Column(LONG left, LONG right)
    {
        if (left >= right)
            return;
        if (m_Out.size() > m_BandStart && m_Out.back().right >= left) {
            m_Out.back().right = std::max(m_Out.back().right, right);
            return;
        }
        m_Out.push_back(RECT { left, m_Top, right, m_Bottom });
    }

    // Adds the columns of a band of a canonical region, which neither touch nor overlap.
    void Columns(const RECT* begin, const RECT* end)
    {
        const std::size_t first = m_Out.size();
        m_Out.insert(m_Out.end(), begin, end);
        if (begin != end && (begin->top != m_Top || begin->bottom != m_Bottom))
            for (std::size_t i = first; i < m_Out.size(); ++i) {
                m_Out[i].top = m_Top;
                m_Out[i].bottom = m_Bottom;
            }
    }

    // Adds whole bands [begin, end) of a canonical region; the first may have lost its part above
    // top to strips already written.
    void Bands(const RECT* begin, const RECT* end, LONG top)
    {
        const RECT* firstEnd = begin;
        while (firstEnd != end && firstEnd->top == begin->top)
            ++firstEnd;
        BeginBand(std::max(top, begin->top), begin->bottom);
        Columns(begin, firstEnd);
        EndBand();
        if (firstEnd == end)
            return;
        // The other bands are canonical among themselves and follow a band with other columns.
        m_Out.insert(m_Out.end(), firstEnd, end);
        m_BandStart = m_Out.size();
        m_PreviousStart = m_Out.size() - 1;
        while (m_PreviousStart > 0 && m_Out[m_PreviousStart - 1].top == m_Out[m_PreviousStart].top)
            --m_PreviousStart;
    }

    void EndBand()
    {
        const std::size_t count = m_Out.size() - m_BandStart;
        if (count == 0)
            return;
        // The band above joins this one when it ends where this one starts and has the same columns.
        if (m_PreviousStart < m_BandStart && m_BandStart - m_PreviousStart == count && m_Out[m_PreviousStart].bottom == m_Top) {
            bool same = true;
            for (std::size_t i = 0; i < count && same; ++i)
                same = m_Out[m_PreviousStart + i].left == m_Out[m_BandStart + i].left
                    && m_Out[m_PreviousStart + i].right == m_Out[m_BandStart + i].right;
            if (same) {
                for (std::size_t i = 0; i < count; ++i)
                    m_Out[m_PreviousStart + i].bottom = m_Bottom;
                m_Out.resize(m_BandStart);
                return;
            }
        }
        m_PreviousStart = m_BandStart;
    }

private:
    std::vector<RECT>& m_Out;
    LONG m_Top = 0;
    LONG m_Bottom = 0;
    std::size_t m_BandStart = 0;
    // Where the last band written starts; equal to m_BandStart while there is none.
    std::size_t m_PreviousStart = std::numeric_limits<std::size_t>::max();
};

// The end of the band that starts at index begin.
std::size_t BandEnd(std::span<const RECT> rects, std::size_t begin)
{
    if (begin >= rects.size())
        return rects.size();
    std::size_t end = begin;
    while (end < rects.size() && rects[end].top == rects[begin].top)
        ++end;
    return end;
}

enum class Operation { Union, Intersection, Difference, Xor };

// A place in a region's bands during a combine.
class Sweep {
public:
    Sweep(std::span<const RECT> rects, std::size_t band, std::size_t end)
        : m_Rects(rects)
        , m_Band(band)
        , m_End(end)
    {
    }

    bool Done() const { return m_Band >= m_Rects.size(); }
    // The current band's pieces.
    const RECT* Band() const { return m_Rects.data() + m_Band; }
    const RECT* BandEnd() const { return m_Rects.data() + m_End; }
    // Where the bands that end at or above limit end, from the current band on; bottoms never
    // decrease along the pieces, so this is found by halving.
    const RECT* WholeBandsEndingBy(std::int64_t limit) const
    {
        return std::upper_bound(Band(), m_Rects.data() + m_Rects.size(), limit,
            [](std::int64_t value, const RECT& rc) { return value < rc.bottom; });
    }
    // Moves on to the band that starts at piece.
    void MoveTo(const RECT* piece)
    {
        m_Band = static_cast<std::size_t>(piece - m_Rects.data());
        m_End = plat::BandEnd(m_Rects, m_Band);
    }

private:
    std::span<const RECT> m_Rects;
    std::size_t m_Band;
    std::size_t m_End;
};

// Whether a pixel covered as given belongs to the result.
template<Operation operation>
constexpr bool Keeps(bool inFirst, bool inSecond)
{
    if constexpr (operation == Operation::Union)
        return inFirst || inSecond;
    else if constexpr (operation == Operation::Intersection)
        return inFirst && inSecond;
    else if constexpr (operation == Operation::Difference)
        return inFirst && !inSecond;
    else
        return inFirst != inSecond;
}

// Merges the columns of two bands, [a, aEnd) and [b, bEnd), under the operation into the writer's
// band. Either range may be empty. Each side's columns are sorted and do not touch, so a side
// enters or leaves a column at any one x, never both.
template<Operation operation>
void MergeColumns(const RECT* a, const RECT* aEnd, const RECT* b, const RECT* bEnd, BandWriter& writer)
{
    constexpr std::int64_t None = std::numeric_limits<std::int64_t>::max();
    bool inA = false;
    bool inB = false;
    LONG start = 0;
    for (;;) {
        const std::int64_t nextA = a == aEnd ? None : (inA ? a->right : a->left);
        const std::int64_t nextB = b == bEnd ? None : (inB ? b->right : b->left);
        const std::int64_t x = std::min(nextA, nextB);
        if (x == None)
            return;
        const bool before = Keeps<operation>(inA, inB);
        if (nextA == x) {
            if (inA)
                ++a;
            inA = !inA;
        }
        if (nextB == x) {
            if (inB)
                ++b;
            inB = !inB;
        }
        const bool after = Keeps<operation>(inA, inB);
        if (!before && after)
            start = static_cast<LONG>(x);
        else if (before && !after)
            writer.Column(start, static_cast<LONG>(x));
    }
}

// Writes the operation on two canonical lists of pieces into result, in one sweep from top to
// bottom; linear in the pieces of both and of the result. Where one region lies alone, its whole
// bands are kept or dropped in one step, so a combine with a small region costs little more than a
// copy of the large one.
template<Operation operation>
void Combine(std::span<const RECT> a, std::span<const RECT> b, std::vector<RECT>& result)
{
    constexpr std::int64_t None = std::numeric_limits<std::int64_t>::max();
    result.clear();
    result.reserve(a.size() + b.size());
    BandWriter writer(result);
    Sweep first { a, 0, BandEnd(a, 0) };
    Sweep second { b, 0, BandEnd(b, 0) };
    // The top of the strip still to be written.
    LONG y = std::numeric_limits<LONG>::min();
    while (!first.Done() || !second.Done()) {
        // Intersections and differences end with the first region, intersections with the second.
        if (first.Done() && (operation == Operation::Intersection || operation == Operation::Difference))
            break;
        if (second.Done() && operation == Operation::Intersection)
            break;
        const std::int64_t topA = first.Done() ? None : std::max(first.Band()->top, y);
        const std::int64_t topB = second.Done() ? None : std::max(second.Band()->top, y);
        if (topA != topB) {
            // One region alone down to the other's top.
            const bool firstAlone = topA < topB;
            Sweep& alone = firstAlone ? first : second;
            const bool keep = firstAlone ? Keeps<operation>(true, false) : Keeps<operation>(false, true);
            const LONG top = static_cast<LONG>(std::min(topA, topB));
            const std::int64_t limit = std::max(topA, topB);
            const RECT* wholeEnd = alone.WholeBandsEndingBy(limit);
            if (wholeEnd == alone.Band()) {
                // The band reaches past the other's top: its part above it.
                y = static_cast<LONG>(limit);
                if (keep) {
                    writer.BeginBand(top, y);
                    writer.Columns(alone.Band(), alone.BandEnd());
                    writer.EndBand();
                }
            } else {
                if (keep)
                    writer.Bands(alone.Band(), wholeEnd, top);
                y = wholeEnd[-1].bottom;
                alone.MoveTo(wholeEnd);
            }
            continue;
        }
        // Both regions have a band here: the strip down to the first of their bottoms.
        const LONG top = static_cast<LONG>(topA);
        y = std::min(first.Band()->bottom, second.Band()->bottom);
        writer.BeginBand(top, y);
        MergeColumns<operation>(first.Band(), first.BandEnd(), second.Band(), second.BandEnd(), writer);
        writer.EndBand();
        if (first.Band()->bottom <= y)
            first.MoveTo(first.BandEnd());
        if (second.Band()->bottom <= y)
            second.MoveTo(second.BandEnd());
    }
}

// Replaces rects with the operation's result on them and other; scratch ends up holding the old
// pieces, so its storage serves the next combine.
template<Operation operation>
void Apply(std::vector<RECT>& rects, std::span<const RECT> other, std::vector<RECT>& scratch)
{
    Combine<operation>(rects, other, scratch);
    rects.swap(scratch);
}

}

void Region::Set(const RECT& rc)
{
    m_Rects.clear();
    if (!IsEmptyRect(rc))
        m_Rects.push_back(rc);
}

RECT Region::Bounds() const
{
    if (m_Rects.empty())
        return RECT {};
    // Bands run from top to bottom and columns from left to right, so only each band's ends count.
    RECT bounds { m_Rects.front().left, m_Rects.front().top, m_Rects.front().right, m_Rects.back().bottom };
    for (std::size_t band = 0; band < m_Rects.size();) {
        const std::size_t end = BandEnd(m_Rects, band);
        bounds.left = std::min(bounds.left, m_Rects[band].left);
        bounds.right = std::max(bounds.right, m_Rects[end - 1].right);
        band = end;
    }
    return bounds;
}

bool Region::Contains(POINT pt) const
{
    // Bottoms never decrease along the list, so the band that may hold pt is found by halving.
    auto piece = std::upper_bound(m_Rects.begin(), m_Rects.end(), pt.y, [](LONG y, const RECT& rc) { return y < rc.bottom; });
    if (piece == m_Rects.end() || pt.y < piece->top)
        return false;
    for (const LONG top = piece->top; piece != m_Rects.end() && piece->top == top && piece->left <= pt.x; ++piece)
        if (pt.x < piece->right)
            return true;
    return false;
}

int Region::Complexity() const
{
    if (m_Rects.empty())
        return NULLREGION;
    // In the canonical form a rectangle is always one piece.
    return m_Rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::SameArea(const Region& other) const
{
    return m_Rects.size() == other.m_Rects.size()
        && std::equal(m_Rects.begin(), m_Rects.end(), other.m_Rects.begin(), [](const RECT& a, const RECT& b) { return RectsEqual(a, b); });
}

void Region::Offset(LONG dx, LONG dy)
{
    // Edges stop at the layer's coordinate bound instead of overflowing. The bound is monotonic, so
    // order is kept, but pieces pushed against it shrink or vanish and may then match a neighbour,
    // so the pieces are written again band by band.
    m_Scratch.clear();
    BandWriter writer(m_Scratch);
    for (std::size_t band = 0; band < m_Rects.size();) {
        const std::size_t end = BandEnd(m_Rects, band);
        const LONG top = Bounded(std::int64_t { m_Rects[band].top } + dy);
        const LONG bottom = Bounded(std::int64_t { m_Rects[band].bottom } + dy);
        if (top < bottom) {
            writer.BeginBand(top, bottom);
            for (std::size_t i = band; i < end; ++i)
                writer.Column(Bounded(std::int64_t { m_Rects[i].left } + dx), Bounded(std::int64_t { m_Rects[i].right } + dx));
            writer.EndBand();
        }
        band = end;
    }
    m_Rects.swap(m_Scratch);
}

void Region::Intersect(const RECT& rc)
{
    if (IsEmptyRect(rc))
        m_Rects.clear();
    else
        Apply<Operation::Intersection>(m_Rects, std::span(&rc, 1), m_Scratch);
}

void Region::Intersect(const Region& other)
{
    if (&other != this)
        Apply<Operation::Intersection>(m_Rects, other.m_Rects, m_Scratch);
}

void Region::Subtract(const RECT& rc)
{
    if (!IsEmptyRect(rc))
        Apply<Operation::Difference>(m_Rects, std::span(&rc, 1), m_Scratch);
}

void Region::Subtract(const Region& other)
{
    if (&other == this)
        m_Rects.clear();
    else
        Apply<Operation::Difference>(m_Rects, other.m_Rects, m_Scratch);
}

void Region::Add(const RECT& rc)
{
    if (!IsEmptyRect(rc))
        Apply<Operation::Union>(m_Rects, std::span(&rc, 1), m_Scratch);
}

void Region::Add(const Region& other)
{
    if (&other != this)
        Apply<Operation::Union>(m_Rects, other.m_Rects, m_Scratch);
}

void Region::Xor(const Region& other)
{
    if (&other == this)
        m_Rects.clear();
    else
        Apply<Operation::Xor>(m_Rects, other.m_Rects, m_Scratch);
}

}
