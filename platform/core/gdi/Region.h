// The layer's one region type: a set of disjoint rectangles. Visible regions of window DCs, clip
// regions selected into DCs, the update regions of windows and HRGN objects are all this.
#pragma once

#include "platform/core/layer/Rect.h"

#include <vector>

namespace plat {

class Region {
public:
    Region() = default;
    explicit Region(const RECT& rc) { Set(rc); }

    // Makes the region the rectangle alone (nothing for an empty rectangle).
    void Set(const RECT& rc);
    void Clear() { m_Rects.clear(); }

    bool IsEmpty() const { return m_Rects.empty(); }
    // The pieces, disjoint and none empty, in no particular order.
    const std::vector<RECT>& Rects() const { return m_Rects; }
    // The bounding rectangle; all zero for an empty region.
    RECT Bounds() const;
    bool Contains(POINT pt) const;
    // NULLREGION, SIMPLEREGION or COMPLEXREGION.
    int Complexity() const;
    // Same set of pixels, however they are cut into pieces.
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
};

}
