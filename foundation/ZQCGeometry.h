// The geometry value types: a point, a size and a rectangle, each held in signed 16-bit members as
// the stored formats keep them. Values that do not fit wrap to their low 16 bits.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

class ZQCPoint : public ZQCObject {
public:
    constexpr ZQCPoint() = default;
    constexpr ZQCPoint(int x, int y) : m_X(static_cast<std::int16_t>(x)), m_Y(static_cast<std::int16_t>(y)) { }
    ~ZQCPoint() override = default;

    // Writes x and y, sign-extended, into a Win32 POINT.
    void GetXY(POINT& point) const { point.x = m_X; point.y = m_Y; }

    std::int16_t m_X { 0 };
    std::int16_t m_Y { 0 };
};

ZQCBool operator==(const ZQCPoint& left, const ZQCPoint& right);

class ZQCSize : public ZQCObject {
public:
    constexpr ZQCSize() = default;
    constexpr ZQCSize(int width, int height)
        : m_Width(static_cast<std::int16_t>(width)), m_Height(static_cast<std::int16_t>(height)) { }
    ~ZQCSize() override = default;

    std::int16_t m_Width { 0 };
    std::int16_t m_Height { 0 };
};

ZQCBool operator==(const ZQCSize& left, const ZQCSize& right);
ZQCBool operator!=(const ZQCSize& left, const ZQCSize& right);

// A rectangle whose right and bottom edges belong to it: Contains and Intersects count the edges in.
// Width and Height are computed in 32 bits, so they never wrap.
class ZQCRect : public ZQCObject {
public:
    constexpr ZQCRect() = default;
    constexpr ZQCRect(int left, int top, int right, int bottom)
        : m_Left(static_cast<std::int16_t>(left)), m_Top(static_cast<std::int16_t>(top))
        , m_Right(static_cast<std::int16_t>(right)), m_Bottom(static_cast<std::int16_t>(bottom)) { }
    constexpr ZQCRect(const ZQCPoint& topLeft, const ZQCPoint& bottomRight)
        : m_Left(topLeft.m_X), m_Top(topLeft.m_Y), m_Right(bottomRight.m_X), m_Bottom(bottomRight.m_Y) { }
    ZQCRect(const ZQCRect&) = default;
    ZQCRect& operator=(const ZQCRect&) = default;
    ~ZQCRect() override = default;

    // Keeps the low 16 bits of each 32-bit edge.
    ZQCRect& operator=(const RECT& rc);
    // Writes the four edges, sign-extended, into a Win32 RECT.
    void GetRECT(RECT& rc) const;

    void Set(int left, int top, int right, int bottom);
    void SetEmpty() { Set(0, 0, 0, 0); }
    // Adds dx to left and right and dy to top and bottom, wrapping in 16 bits.
    void Offset(int dx, int dy);
    void Offset(const ZQCPoint& delta) { Offset(delta.m_X, delta.m_Y); }

    // True when left <= x <= right and top <= y <= bottom.
    virtual ZQCBool Contains(const ZQCPoint& point) const;
    // True when the rectangles overlap or only touch at an edge or a corner.
    ZQCBool Intersects(const ZQCRect& other) const;
    // Becomes the common part of both rectangles; all four edges 0 when they do not intersect.
    ZQCRect& Intersect(const ZQCRect& other);
    // Grows to include the other rectangle; an empty rectangle becomes a copy of the other.
    ZQCRect& Union(const ZQCRect& other);
    // True unless left < right and top < bottom.
    ZQCBool IsEmpty() const { return !(m_Left < m_Right && m_Top < m_Bottom); }

    // Maps both corners between the window's client coordinates and the screen.
    void ClientToScreen(HWND window);
    void ScreenToClient(HWND window);

    ZQCPoint TopLeft() const { return ZQCPoint(m_Left, m_Top); }
    ZQCPoint BottomRight() const { return ZQCPoint(m_Right, m_Bottom); }
    ZQCSize GetSize() const { return ZQCSize(m_Right - m_Left, m_Bottom - m_Top); }
    std::int32_t Width() const { return static_cast<std::int32_t>(m_Right) - m_Left; }
    std::int32_t Height() const { return static_cast<std::int32_t>(m_Bottom) - m_Top; }

    std::int16_t m_Left { 0 };
    std::int16_t m_Top { 0 };
    std::int16_t m_Right { 0 };
    std::int16_t m_Bottom { 0 };
};
