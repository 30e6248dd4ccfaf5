// The geometry value types' operations. Edges are compared as signed values and kept in 16 bits.
#include "foundation/ZQCGeometry.h"

#include "platform/win32/User.h"

#include <algorithm>

// Compares points and sizes member by member and does the rectangle's arithmetic. Each change to a
// rectangle's edges here goes through Set, apart from Union's plain copy, so sums are formed in
// int first and cut to 16 bits in one place. The intersection tests count right and bottom edges
// as inside, while IsEmpty asks for a positive width and height, so a rectangle can intersect
// another and still be empty.
ZQCBool operator==(const ZQCPoint& left, const ZQCPoint& right)
{
    return left.m_X == right.m_X && left.m_Y == right.m_Y;
}

ZQCBool operator==(const ZQCSize& left, const ZQCSize& right)
{
    return left.m_Width == right.m_Width && left.m_Height == right.m_Height;
}

ZQCBool operator!=(const ZQCSize& left, const ZQCSize& right)
{
    return !(left == right);
}

ZQCRect& ZQCRect::operator=(const RECT& rc)
{
    Set(rc.left, rc.top, rc.right, rc.bottom);
    return *this;
}

void ZQCRect::GetRECT(RECT& rc) const
{
    rc.left = m_Left;
    rc.top = m_Top;
    rc.right = m_Right;
    rc.bottom = m_Bottom;
}

void ZQCRect::Set(int left, int top, int right, int bottom)
{
    m_Left = static_cast<std::int16_t>(left);
    m_Top = static_cast<std::int16_t>(top);
    m_Right = static_cast<std::int16_t>(right);
    m_Bottom = static_cast<std::int16_t>(bottom);
}

void ZQCRect::Offset(int dx, int dy)
{
    // The sums are int, so a wrap happens only in Set and for each edge alone: left 32760 and
    // right 32767 moved by 5 give 32765 and -32764, which IsEmpty then reports as empty.
    Set(m_Left + dx, m_Top + dy, m_Right + dx, m_Bottom + dy);
}

ZQCBool ZQCRect::Contains(const ZQCPoint& point) const
{
    return m_Left <= point.m_X && point.m_X <= m_Right && m_Top <= point.m_Y && point.m_Y <= m_Bottom;
}

ZQCBool ZQCRect::Intersects(const ZQCRect& other) const
{
    return !(other.m_Right < m_Left || other.m_Bottom < m_Top || m_Right < other.m_Left || m_Bottom < other.m_Top);
}

ZQCRect& ZQCRect::Intersect(const ZQCRect& other)
{
    // Disjoint rectangles must leave here: 0..10 and 20..30 would otherwise give left 20 and right
    // 10.
    if (!Intersects(other)) {
        SetEmpty();
        return *this;
    }
    // Rectangles that only touch, such as 0..10 and 10..20, give 10..10, which keeps its position
    // although IsEmpty is true for it.
    Set(std::max(m_Left, other.m_Left), std::max(m_Top, other.m_Top), std::min(m_Right, other.m_Right),
        std::min(m_Bottom, other.m_Bottom));
    return *this;
}

ZQCRect& ZQCRect::Union(const ZQCRect& other)
{
    // Without this case a cleared rectangle would pull the union out to the point 0,0.
    if (IsEmpty()) {
        *this = other;
        return *this;
    }
    Set(std::min(m_Left, other.m_Left), std::min(m_Top, other.m_Top), std::max(m_Right, other.m_Right),
        std::max(m_Bottom, other.m_Bottom));
    return *this;
}

void ZQCRect::ClientToScreen(HWND window)
{
    POINT topLeft { m_Left, m_Top };
    POINT bottomRight { m_Right, m_Bottom };
    ::ClientToScreen(window, &topLeft);
    ::ClientToScreen(window, &bottomRight);
    Set(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void ZQCRect::ScreenToClient(HWND window)
{
    POINT topLeft { m_Left, m_Top };
    POINT bottomRight { m_Right, m_Bottom };
    ::ScreenToClient(window, &topLeft);
    ::ScreenToClient(window, &bottomRight);
    Set(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}
