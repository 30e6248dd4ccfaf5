// Region arithmetic on sets of disjoint rectangles. A difference cuts each rectangle into at most
// four pieces (a band above, a band below, and the two sides of the middle band), so the pieces
// stay disjoint without any merging.
#include "platform/core/gdi/Region.h"

#include "platform/core/gdi/Dc.h"
#include "platform/win32/Gdi.h"

namespace plat {
namespace {

// Appends the parts of a outside b.
void AppendDifference(const RECT& a, const RECT& b, std::vector<RECT>& out)
{
    const RECT common = IntersectRects(a, b);
    if (IsEmptyRect(common)) {
        out.push_back(a);
        return;
    }
    if (a.top < common.top)
        out.push_back(RECT { a.left, a.top, a.right, common.top });
    if (common.bottom < a.bottom)
        out.push_back(RECT { a.left, common.bottom, a.right, a.bottom });
    if (a.left < common.left)
        out.push_back(RECT { a.left, common.top, common.left, common.bottom });
    if (common.right < a.right)
        out.push_back(RECT { common.right, common.top, a.right, common.bottom });
}

// Unsigned 64 bits hold the area of the whole coordinate range, and the pieces are disjoint, so
// no sum of them exceeds it.
unsigned long long Area(const RECT& rc)
{
    if (IsEmptyRect(rc))
        return 0;
    return static_cast<unsigned long long>(static_cast<long long>(rc.right) - rc.left)
        * static_cast<unsigned long long>(static_cast<long long>(rc.bottom) - rc.top);
}

unsigned long long Area(const std::vector<RECT>& rects)
{
    unsigned long long total = 0;
    for (const RECT& rc : rects)
        total += Area(rc);
    return total;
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
    RECT bounds {};
    for (const RECT& rc : m_Rects)
        bounds = UnionRects(bounds, rc);
    return bounds;
}

bool Region::Contains(POINT pt) const
{
    for (const RECT& rc : m_Rects)
        if (RectContains(rc, pt))
            return true;
    return false;
}

int Region::Complexity() const
{
    if (m_Rects.empty())
        return NULLREGION;
    if (m_Rects.size() == 1)
        return SIMPLEREGION;
    // The pieces are disjoint, so they fill their bounds exactly when their areas add up to it:
    // a rectangle cut into pieces is still a simple region.
    return Area(m_Rects) == Area(Bounds()) ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::SameArea(const Region& other) const
{
    // Two sets of disjoint pieces cover the same pixels when their common part has the area of each.
    Region common = *this;
    common.Intersect(other);
    const unsigned long long area = Area(common.m_Rects);
    return area == Area(m_Rects) && area == Area(other.m_Rects);
}

void Region::Offset(LONG dx, LONG dy)
{
    // Edges stop at the layer's coordinate bound instead of overflowing; the bound is monotonic,
    // so the pieces stay disjoint, and a piece pushed wholly past it is dropped.
    std::size_t kept = 0;
    for (const RECT& piece : m_Rects) {
        const RECT moved { Bounded(std::int64_t { piece.left } + dx), Bounded(std::int64_t { piece.top } + dy),
            Bounded(std::int64_t { piece.right } + dx), Bounded(std::int64_t { piece.bottom } + dy) };
        if (!IsEmptyRect(moved))
            m_Rects[kept++] = moved;
    }
    m_Rects.resize(kept);
}

void Region::Intersect(const RECT& rc)
{
    std::size_t kept = 0;
    for (const RECT& piece : m_Rects) {
        const RECT common = IntersectRects(piece, rc);
        if (!IsEmptyRect(common))
            m_Rects[kept++] = common;
    }
    m_Rects.resize(kept);
}

void Region::Intersect(const Region& other)
{
    std::vector<RECT> result;
    for (const RECT& a : m_Rects)
        for (const RECT& b : other.m_Rects) {
            const RECT common = IntersectRects(a, b);
            if (!IsEmptyRect(common))
                result.push_back(common);
        }
    m_Rects = std::move(result);
}

void Region::Subtract(const RECT& rc)
{
    if (IsEmptyRect(rc))
        return;
    std::vector<RECT> result;
    result.reserve(m_Rects.size() + 3);
    for (const RECT& piece : m_Rects)
        AppendDifference(piece, rc, result);
    m_Rects = std::move(result);
}

void Region::Subtract(const Region& other)
{
    if (&other == this) {
        m_Rects.clear();
        return;
    }
    for (const RECT& rc : other.m_Rects)
        Subtract(rc);
}

void Region::Add(const RECT& rc)
{
    if (IsEmptyRect(rc))
        return;
    // Only the parts of rc that no piece holds yet are added, so the pieces stay disjoint.
    Region fresh(rc);
    for (const RECT& piece : m_Rects) {
        fresh.Subtract(piece);
        if (fresh.IsEmpty())
            return;
    }
    m_Rects.insert(m_Rects.end(), fresh.m_Rects.begin(), fresh.m_Rects.end());
}

void Region::Add(const Region& other)
{
    if (&other == this)
        return;
    for (const RECT& rc : other.m_Rects)
        Add(rc);
}

void Region::Xor(const Region& other)
{
    Region onlyOther = other;
    onlyOther.Subtract(*this);
    Subtract(other);
    Add(onlyOther);
}

}
