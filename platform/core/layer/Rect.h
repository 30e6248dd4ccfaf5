// Rectangle arithmetic shared by every part of the layer: windows, painting, DCs and drawing all
// use these, and the Win32 rectangle calls are thin wrappers over them. Rectangles are half-open:
// the right and bottom edges lie outside.
#pragma once

#include "platform/win32/Types.h"

#include <algorithm>

namespace plat {

inline bool IsEmptyRect(const RECT& rc) { return rc.left >= rc.right || rc.top >= rc.bottom; }

// PtInRect's rule: the right and bottom edges are outside; hit tests depend on it.
inline bool RectContains(const RECT& rc, POINT pt) { return pt.x >= rc.left && pt.x < rc.right && pt.y >= rc.top && pt.y < rc.bottom; }

// The common part of a and b; all four edges 0 when they do not meet.
inline RECT IntersectRects(const RECT& a, const RECT& b)
{
    const RECT rc { std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom) };
    return IsEmptyRect(rc) ? RECT {} : rc;
}

// The smallest rectangle holding both; an empty rectangle adds nothing.
inline RECT UnionRects(const RECT& a, const RECT& b)
{
    if (IsEmptyRect(a))
        return IsEmptyRect(b) ? RECT {} : b;
    if (IsEmptyRect(b))
        return a;
    return RECT { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom) };
}

inline RECT OffsetRectBy(const RECT& rc, LONG dx, LONG dy) { return RECT { rc.left + dx, rc.top + dy, rc.right + dx, rc.bottom + dy }; }

inline bool RectsEqual(const RECT& a, const RECT& b) { return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom; }

// True when inner lies wholly within outer (an empty inner always does).
inline bool RectCovers(const RECT& outer, const RECT& inner)
{
    return IsEmptyRect(inner) || (inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom);
}

// The rectangle with its corners put in order (left <= right, top <= bottom).
inline RECT NormalisedRect(LONG x1, LONG y1, LONG x2, LONG y2) { return RECT { std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2) }; }

}
