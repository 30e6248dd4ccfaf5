// The looping panel's wrapping scrolls, its paint across the seam and its mouse across it.
#include "objects/ZQCScrollingLoopingSpritePanel.h"

#include "engine/ZQCEventHandler.h"
#include "graphics/ZQCSlate.h"

#include <algorithm>

namespace {

// Moves by the shift every object but the first (the panorama) and those with FixedPosition whose
// rectangle the test picks.
template <class Picks>
void MoveAcrossSeam(ZQCDisplayObjectList& objects, std::int32_t shift, Picks picks)
{
    // The panorama is known only by being first in the list, so the list order matters: another
    // object put first would stay behind while the background moved.
    ZQCDisplayObject* panorama = objects.First();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object)) {
        ZQCRect rect = object->GetRect();
        if (object == panorama || object->TestStyle(ZQCDisplayObject::FixedPosition) || !picks(rect))
            continue;
        rect.Offset(shift, 0);
        object->SetRect(rect);
    }
}

}

std::int32_t ZQCScrollingLoopingSpritePanel::ScrollDistance(std::int32_t mode, std::int32_t distance) const
{
    switch (mode) {
    case OnePixel:
        return 1;
    case OneView:
        return m_Rect.Width();
    case ByDistance:
        // A negative distance counts as 0, so a scroll left cannot turn into a scroll right or the
        // reverse.
        return std::max(distance, 0);
    default:
        return 0;
    }
}

// The sum is made in 64 bits and wrapped before it is narrowed. The width test also keeps the
// remainder from dividing by zero.
void ZQCScrollingLoopingSpritePanel::ScrollLeft(std::int32_t mode, std::int32_t distance)
{
    const std::int64_t width = m_ContentSize.m_Width;
    if (m_Fits || width <= 0)
        return;
    std::int64_t x = static_cast<std::int64_t>(m_ScrollPosition.m_Width) - ScrollDistance(mode, distance);
    // In C++ the remainder of a negative number is not positive, hence the added width: with width
    // 1000, position 10 and distance 30, x is -20 and becomes 980.
    if (x < 0)
        x = (x % width + width) % width;
    m_ScrollPosition.m_Width = ToPosition(x);
    ShowScrolled();
}

void ZQCScrollingLoopingSpritePanel::ScrollRight(std::int32_t mode, std::int32_t distance)
{
    const std::int64_t width = m_ContentSize.m_Width;
    if (m_Fits || width <= 0)
        return;
    std::int64_t x = static_cast<std::int64_t>(m_ScrollPosition.m_Width) + ScrollDistance(mode, distance);
    // Position width itself is kept, and the wrap gives 1..width: with width 1000, 1001 becomes 1
    // and 2000 becomes 1000.
    if (x > width)
        x = (x - 1) % width + 1;
    m_ScrollPosition.m_Width = ToPosition(x);
    ShowScrolled();
}

void ZQCScrollingLoopingSpritePanel::WrapLeft()
{
    const std::int32_t width = m_ContentSize.m_Width;
    // With width 1000 a sprite at 980..1020 goes to -20..20; one that ends exactly at 1000 does
    // not straddle and stays.
    MoveAcrossSeam(m_Objects, -width, [width](const ZQCRect& rect) { return rect.m_Left < width && width < rect.m_Right; });
}

void ZQCScrollingLoopingSpritePanel::WrapRight()
{
    // Undoes WrapLeft by the left edge alone: -20..20 returns to 980..1020.
    MoveAcrossSeam(m_Objects, m_ContentSize.m_Width, [](const ZQCRect& rect) { return rect.m_Left < 0; });
}

// Works in up to two passes: first the part past the seam, with view, origin and objects shifted,
// then the rest with everything put back.
ZQCBool ZQCScrollingLoopingSpritePanel::Paint(ZQCSlate* slate, const ZQCRect* update, ZQCBool offscreen)
{
    const std::int32_t width = m_ContentSize.m_Width;
    ZQCRect rect = update != nullptr ? *update : VisibleArea();
    if (width <= 0)
        return ZQCScrollingSpritePanel::Paint(slate, &rect, offscreen);
    // The wrapped part: what lies past one end, in the coordinates of the other.
    ZQCRect wrapped;
    std::int32_t shift = 0;
    // With width 1000, an update of 900..1100 splits into 900..1000 here and 0..100 at the start,
    // with shift -1000.
    if (rect.m_Right > width) {
        wrapped = ZQCRect(std::max<std::int32_t>(rect.m_Left, width) - width, rect.m_Top, rect.m_Right - width, rect.m_Bottom);
        rect.m_Right = static_cast<std::int16_t>(width);
        shift = -width;
    } else if (rect.m_Left < 0) {
        // With width 1000, an update of -50..60 splits into 950..1000 at the far end and 0..60
        // here.
        wrapped = ZQCRect(rect.m_Left + width, rect.m_Top, std::min<std::int32_t>(rect.m_Right, 0) + width, rect.m_Bottom);
        rect.m_Left = 0;
        shift = width;
    }
    if (!wrapped.IsEmpty()) {
        // The view moves by the shift for this paint, so the wrapped part lies inside it.
        const ZQCSize saved = m_ScrollPosition;
        m_ScrollPosition.m_Width = ToPosition(static_cast<std::int64_t>(saved.m_Width) + shift);
        if (slate != nullptr)
            (void)slate->OffsetOrigin(shift, 0);
        OffsetObjects();
        if (shift < 0)
            WrapLeft();
        else
            WrapRight();
        (void)ZQCScrollingSpritePanel::Paint(slate, &wrapped, offscreen);
        // The paint can end the panel; then the shifted state is left as it is.
        if (IsDead())
            return true;
        m_ScrollPosition = saved;
        if (slate != nullptr)
            (void)slate->OffsetOrigin(-shift, 0);
        OffsetObjects();
        // The opposite wrap brings the straddling sprites back, so the second pass draws their
        // other half at the ordinary place.
        if (shift < 0)
            WrapRight();
        else
            WrapLeft();
    }
    (void)ZQCScrollingSpritePanel::Paint(slate, &rect, offscreen);
    return true;
}

// With width 1000, view 200 and position 900, the view shows 0..100 past the seam, so a rectangle
// at 20..60 is placed at 1020..1060. At position -100, one at 950..980 goes to -50..-20.
ZQCRect ZQCScrollingLoopingSpritePanel::PlaceUpdateRect(const ZQCRect& rect)
{
    const std::int32_t width = m_ContentSize.m_Width;
    const std::int32_t x = m_ScrollPosition.m_Width;
    const std::int32_t view = m_Rect.Width();
    ZQCRect placed = rect;
    if (x < 0 && x + width < rect.m_Left)
        placed.Offset(-width, 0);
    else if (x + view > width && rect.m_Left < x + view - width)
        placed.Offset(width, 0);
    return placed;
}

template <class Handler>
ZQCBool ZQCScrollingLoopingSpritePanel::AcrossSeam(const ZQCPoint& point, Handler handler)
{
    const std::int32_t width = m_ContentSize.m_Width;
    const std::int32_t contentX = point.m_X + m_ScrollPosition.m_Width - m_Rect.m_Left;
    if (width <= 0 || contentX <= width)
        return handler();
    // With width 1000 and position 900, a point 150 into the view is content 1050; at position
    // -100 the same point is content 50, where the objects at the start lie.
    m_ScrollPosition.m_Width = ToPosition(static_cast<std::int64_t>(m_ScrollPosition.m_Width) - width);
    OffsetObjects();
    WrapLeft();
    const ZQCBool result = handler();
    if (IsDead())
        return result;
    WrapRight();
    // The width is added back instead of restoring a saved position, so a scroll made by the
    // handler is kept.
    m_ScrollPosition.m_Width = ToPosition(static_cast<std::int64_t>(m_ScrollPosition.m_Width) + width);
    OffsetObjects();
    return result;
}

ZQCBool ZQCScrollingLoopingSpritePanel::OnMouseDown(const ZQCPoint& point)
{
    return AcrossSeam(point, [&] { return ZQCSpritePanel::OnMouseDown(point); });
}

ZQCBool ZQCScrollingLoopingSpritePanel::OnMouseUp(const ZQCPoint& point)
{
    // The release goes through the scrolling panel's own OnMouseUp, which may end a capture first;
    // the other two handlers go straight to the sprite panel.
    return AcrossSeam(point, [&] { return ZQCScrollingSpritePanel::OnMouseUp(point); });
}

ZQCBool ZQCScrollingLoopingSpritePanel::OnMouseMove(const ZQCPoint& point)
{
    return AcrossSeam(point, [&] { return ZQCSpritePanel::OnMouseMove(point); });
}
