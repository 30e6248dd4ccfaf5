// The scrolling and bone sprites: their records, their place relative to the view, the drag that
// wraps round the content and the bone's scripted moves.
#include "objects/ZQCScrollingSpriteObject.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ZQCSpritePanel.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Multimedia.h"

namespace {

constexpr std::int32_t kFixedPositionProperty = 20;
constexpr std::int32_t kVisibleProperty = 117;
constexpr std::int32_t kVisibleLabel = 1329;
constexpr std::int32_t kPositionLabel = 10348;
// The view point a centred bone is placed on.
constexpr std::int32_t kViewMiddleX = 329;
constexpr std::int32_t kViewMiddleY = 145;

// A drag point wraps once round the content's width.
std::int32_t WrapOnce(std::int32_t x, std::int32_t width)
{
    // One step only: with width 1000, -30 becomes 970 and 1040 becomes 40, but 2100 becomes 1100.
    // A width of 0, used when there is no owner, leaves x unchanged.
    if (x < 0)
        return x + width;
    if (x > width)
        return x - width;
    return x;
}

// How far a span must move to lie inside its bounds, its low edge taken first.
std::int32_t ShiftInside(std::int32_t low, std::int32_t high, std::int32_t lowBound, std::int32_t highBound)
{
    // For bounds 0..100, a span of 90..120 gives -20 and one of -5..20 gives 5. One edge is
    // corrected per call.
    if (low < lowBound)
        return lowBound - low;
    if (high > highBound)
        return highBound - high;
    return 0;
}

}

ZQCBool ZQCScrollingSpriteObject::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCSpriteObject::ReadFromStore(reader, owner, kind))
        return false;
    // The record's position is taken as the place in the view without subtracting a scroll, which
    // matches the content place at scroll 0. MoveRelative later adds its offset to these three
    // kept points.
    m_ViewPosition = GetCurrentPosition();
    m_BoundaryOrigin = GetBoundary().TopLeft();
    m_ClipOrigin = GetClipRect().TopLeft();
    m_TypeId = zq::obj::SpriteObject;
    return true;
}

ZQCPoint ZQCScrollingSpriteObject::ScrollPosition() const
{
    // Without an owner, view and content coordinates are the same.
    if (m_Owner == nullptr)
        return ZQCPoint(0, 0);
    const ZQCSize scroll = m_Owner->GetScrollPosition();
    return ZQCPoint(scroll.m_Width, scroll.m_Height);
}

bool ZQCScrollingSpriteObject::BoundaryInsideContent() const
{
    if (m_Owner == nullptr)
        return false;
    const ZQCSize content = m_Owner->GetContentSize();
    // One smaller axis is enough. A boundary as large as the content on both axes gives false, and
    // PlaceAt then leaves x free, so a dragged sprite can pass the seam.
    return GetBoundary().Width() < content.m_Width || GetBoundary().Height() < content.m_Height;
}

// Places the sprite as asked, measures the resulting rectangle against the boundary, then corrects
// rectangle and anchor together.
void ZQCScrollingSpriteObject::PlaceAt(std::int32_t x, std::int32_t y, ZQCBool fire)
{
    constexpr std::uint32_t needed = Enabled | Playing | Active;
    if ((GetSpriteState() & needed) != needed)
        return;
    // Kept before the move, because the place left behind must be repainted too.
    const ZQCRect old = m_Rect;
    SetAnchor(x, y);
    RecomputeRect();
    const ZQCRect& boundary = GetBoundary();
    if (BoundaryInsideContent()) {
        // With a boundary of 0..400, a sprite 50 wide asked to 380 covers 380..430, so dx is -30
        // and x ends at 350.
        const std::int32_t dx = ShiftInside(m_Rect.m_Left, m_Rect.m_Right, boundary.m_Left, boundary.m_Right);
        x += dx;
        m_Rect.Offset(dx, 0);
    }
    const std::int32_t dy = ShiftInside(m_Rect.m_Top, m_Rect.m_Bottom, boundary.m_Top, boundary.m_Bottom);
    y += dy;
    m_Rect.Offset(0, dy);
    // The anchor is set again with the corrected point; otherwise it would still name the place
    // asked for, outside the boundary.
    SetAnchor(x, y);
    // The place in the view follows each move, so that MoveRelative starts from here at the next
    // scroll.
    const ZQCPoint scroll = ScrollPosition();
    m_ViewPosition = ZQCPoint(x - scroll.m_X, y - scroll.m_Y);
    // A sprite that a procedure removes fires and queues nothing more.
    if (fire) {
        (void)FireSpriteEvent(zq::sprite_event::EnterRegion);
        (void)FireSpriteEvent(zq::sprite_event::ExitRegion);
    }
    QueueRepaint(2, old, m_Rect);
}

// Each step that runs events is followed by a test for a dead sprite, because a procedure may
// remove it in the middle of the drag.
ZQCBool ZQCScrollingSpriteObject::OnMouseMove(const ZQCPoint& point)
{
    if ((GetSpriteState() & (Active | Playing)) != (Active | Playing))
        return true;
    // A drag lasts only while the panel's capture is this sprite's.
    if (TestSpriteState(Captured) && m_Owner != nullptr && m_Owner->GetCaptureObject() != this)
        SetStateDirect(Captured, false);
    if (TestSpriteState(Captured)) {
        const std::int32_t width = m_Owner != nullptr ? m_Owner->GetContentSize().m_Width : 0;
        const ZQCRect before = m_Rect;
        // The grab offset is read at each call, so the second call below uses the new one.
        const auto place = [&] {
            PlaceAt(WrapOnce(point.m_X - GetGrab().m_X, width), point.m_Y - GetGrab().m_Y, true);
        };
        place();
        ClearHitSides();
        (void)FireSpriteEvent(zq::sprite_event::MouseMove);
        if (IsDead())
            return true;
        if (m_Rect.Width() != before.Width() || m_Rect.Height() != before.Height()) {
            // A frame of another size stays centred under the mouse.
            SetGrab(ZQCPoint(m_Rect.Width() / 2, m_Rect.Height() / 2));
            place();
            if (IsDead())
                return true;
        }
        (void)Step(GetTickCount());
        if (IsDead())
            return true;
        if (ZQCSpritePanel* panel = OwnerSpritePanel())
            (void)panel->PaintSprites();
        if (IsDead())
            return true;
    }
    (void)ZQCDisplayObject::OnMouseMove(point);
    return true;
}

void ZQCScrollingSpriteObject::MoveRelative(const ZQCPoint& offset)
{
    if (!TestStyle(FixedPosition))
        return;
    // Starts from the kept view rectangle, not the present one, so offsets do not add up: with a
    // left edge kept at 10, offset 300 gives 310 and a following 320 gives 330.
    m_Rect = m_FixedRect;
    m_Rect.Offset(offset);
    SetAnchor(m_ViewPosition.m_X + offset.m_X, m_ViewPosition.m_Y + offset.m_Y);
    // A boundary that covers the content holds at every scroll position and need not move.
    if (!BoundaryInsideContent())
        return;
    ZQCRect& boundary = BoundaryArea();
    // Width and height are read from the old rectangle before the assignment replaces it, so only
    // the origin changes.
    boundary = ZQCRect(m_BoundaryOrigin.m_X + offset.m_X, m_BoundaryOrigin.m_Y + offset.m_Y,
        m_BoundaryOrigin.m_X + offset.m_X + boundary.Width(), m_BoundaryOrigin.m_Y + offset.m_Y + boundary.Height());
    ZQCRect& clip = ClipArea();
    clip = ZQCRect(m_ClipOrigin.m_X + offset.m_X, m_ClipOrigin.m_Y + offset.m_Y, m_ClipOrigin.m_X + offset.m_X + clip.Width(),
        m_ClipOrigin.m_Y + offset.m_Y + clip.Height());
}

PropertyResult ZQCScrollingSpriteObject::SetBoolProperty(std::int32_t id, ZQCBool value)
{
    if (id == kFixedPositionProperty) {
        if (value) {
            // Subtracting the scroll is the reverse of MoveRelative's addition, so the sprite does
            // not jump when it becomes fixed: at scroll 300, content 350 is kept as view 50, and
            // offset 300 gives 350 again.
            const ZQCPoint scroll = ScrollPosition();
            const ZQCPoint position = GetCurrentPosition();
            m_ViewPosition = ZQCPoint(position.m_X - scroll.m_X, position.m_Y - scroll.m_Y);
            m_FixedRect = m_Rect;
            m_FixedRect.Offset(-scroll.m_X, -scroll.m_Y);
            SetStyleBits(FixedPosition);
        } else {
            // The sprite stays at its present content place, and MoveRelative ignores it from now
            // on.
            ClearStyleBits(FixedPosition);
        }
        return PropertyResult::Done;
    }
    if (id == kVisibleProperty) {
        // The value itself is not stored here; false changes nothing and still answers Done.
        if (value) {
            if (ZQCSpritePanel* panel = OwnerSpritePanel())
                (void)panel->PaintSprites();
        }
        return PropertyResult::Done;
    }
    return ZQCSpriteObject::SetBoolProperty(id, value);
}

PropertyType ZQCScrollingSpriteObject::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id == kVisibleProperty) {
        labelId = kVisibleLabel;
        return PropertyType::Logical;
    }
    return ZQCSpriteObject::GetPropertyType(id, labelId);
}

ZQCBool ZQCBoneSpriteObject::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCScrollingSpriteObject::ReadFromStore(reader, owner, kind))
        return false;
    std::int32_t value = 0;
    if (!reader.ReadField([&] { reader.ReadPoint(m_PointA).ReadPoint(m_PointB).ReadInt16(value); }))
        return false;
    // The cast gives the value its 16-bit sign: 65535 would become -1.
    m_Value = static_cast<std::int16_t>(value);
    m_TypeId = zq::obj::SpriteObject;
    return true;
}

PropertyResult ZQCBoneSpriteObject::GetIntProperty(std::int32_t id, std::int32_t& value)
{
    if (const PropertyResult check = CheckPropertyType(id, PropertyType::Number); check != PropertyResult::Done)
        return check;
    if (id == ValueProperty) {
        value = m_Value;
        return PropertyResult::Done;
    }
    // Answered here so that the request does not go on to the base class.
    if (id == PositionProperty)
        return PropertyResult::Undefined;
    return ZQCScrollingSpriteObject::GetIntProperty(id, value);
}

// All moves go through PlaceAt, so the boundary and the enabled, playing and active test hold for
// scripts too. Done is answered even when PlaceAt refuses the move.
PropertyResult ZQCBoneSpriteObject::SetIntProperty(std::int32_t id, std::int32_t value)
{
    if (id == ValueProperty)
        return PropertyResult::Undefined;
    if (id != PositionProperty)
        return ZQCScrollingSpriteObject::SetIntProperty(id, value);
    const ZQCPoint scroll = ScrollPosition();
    switch (value) {
    case 1:
        // The stored places are content points, so no scroll is added.
        PlaceAt(m_PointA.m_X, m_PointA.m_Y, true);
        break;
    case 2:
        PlaceAt(m_PointB.m_X, m_PointB.m_Y, true);
        break;
    case 3:
        // The scroll turns the view point into a content point: at scroll (500, 0) a sprite of 40
        // by 30 is asked to (809, 130).
        PlaceAt(scroll.m_X + kViewMiddleX - m_Rect.Width() / 2, scroll.m_Y + kViewMiddleY - m_Rect.Height() / 2, true);
        break;
    case 4: {
        if (m_Owner == nullptr)
            break;
        const ZQCPoint cursor = m_Owner->GetCursorPoint();
        const ZQCPoint wanted(cursor.m_X - m_Rect.Width() / 2, cursor.m_Y - m_Rect.Height() / 2);
        PlaceAt(wanted.m_X, wanted.m_Y, true);
        // The grab is measured from the place asked for, not from where the boundary left the
        // sprite. It is thus half the sprite's size, and a later drag centres it under the mouse.
        SetGrab(ZQCPoint(cursor.m_X - wanted.m_X, cursor.m_Y - wanted.m_Y));
        break;
    }
    default:
        break;
    }
    return PropertyResult::Done;
}

PropertyType ZQCBoneSpriteObject::GetPropertyType(std::int32_t id, std::int32_t& labelId)
{
    if (id == PositionProperty || id == ValueProperty) {
        labelId = kPositionLabel;
        return PropertyType::Number;
    }
    return ZQCScrollingSpriteObject::GetPropertyType(id, labelId);
}
