// The layer's one region type. Visible regions of window DCs, clip regions selected into DCs, the
// update regions of windows and HRGN objects are all this.
//
// A region is kept banded: its pieces lie in bands (rows of one top and one bottom) from top to
// bottom, and within a band from left to right, with no two pieces of a band touching and no two
// touching bands holding the same columns. That form is canonical, so one area has one set of
// pieces (a rectangle is always one piece), however it was built, and every combine walks the two
// regions' bands once, in time linear in their pieces.
#pragma once

#include "platform/core/layer/Rect.h"

#include <vector>

namespace plat {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rc) { Set(rc); }
    // A copy takes the pieces only, not the other's working storage.
    Region(const Region& other) : m_Rects(other.m_Rects) { }
    Region& operator=(const Region& other)
    {
        m_Rects = other.m_Rects;
        return *this;
    }
    Region(Region&&) noexcept = default;
    Region& operator=(Region&&) noexcept = default;

    // Makes the region the rectangle alone (nothing for an empty rectangle).
    void Set(const RECT& rc);
    void Clear() { m_Rects.clear(); }

    bool IsEmpty() const { return m_Rects.empty(); }
    // The pieces in banded order: bands from top to bottom, each band's pieces from left to right.
    const std::vector<RECT>& Rects() const { return m_Rects; }
    // The bounding rectangle; all zero for an empty region.
    RECT Bounds() const;
    bool Contains(POINT pt) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    // Same set of pixels; with the canonical form, the same pieces.
    bool SameArea(const Region& other) const;

    void Offset(LONG dx, LONG dy);
    void Intersect(const RECT& rc);
    void Intersect(const Region& other);
    void Subtract(const RECT& rc);
    void Subtract(const Region& other);
    void Add(const RECT& rc);
    void Add(const Region& other);
    // Pixels in exactly one of the two.
    void Xor(const Region& other);

private:
    std::vector<RECT> m_Rects;
    // Where a combine writes its result before it becomes m_Rects; kept, so that a region combined
    // again and again allocates only when it grows.
    std::vector<RECT> m_Scratch;
};

}
