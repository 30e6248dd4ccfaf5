// How a sprite moves: its rectangle from its anchor, free movement at its speeds, the boundary
// rules (bounce, clamp, stop, wrap and the Poly Boundary region), dragging and throwing.
#include "objects/ZQCSpriteObject.h"

#include "engine/ZQCEventHandler.h"
#include "graphics/Dib.h"
#include "objects/ZQCSpritePanel.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Multimedia.h"

#include <algorithm>
#include <cstdlib>

// Turns a wanted position into the sprite's actual one and reports what it met on the way.
// FreeMove, driven by the clock, and OnMouseMove, driven by a drag, both end in MoveAlongPath,
// which applies the boundary rule, stores the anchor, queues the repaint and then fires the
// boundary and region events. The anchor m_X, m_Y is the stored position, and m_Rect is derived
// from it by the picture's size and the alignment. Hit sides are 1 left, 2 top, 4 right and 8
// bottom; a drag collects them in m_HitSides for MoveAlongPath to report. Fired procedures may
// remove the sprite, so callers test IsDead before going on.
void ZQCSpriteObject::RecomputeRect()
{
    if (m_CurrentBitmap == nullptr) {
        m_Rect.SetEmpty();
        return;
    }
    const ZQCDibBitmap picture = m_CurrentBitmap->GetBitmap();
    const std::int32_t width = picture.IsNull() ? 0 : GetBitmapWidth(picture);
    const std::int32_t height = picture.IsNull() ? 0 : GetBitmapHeight(picture);
    // Only the defined alignments anchor the right or bottom edge; any other pair is top-left.
    const bool right = (m_Alignment & 1) == 0 && (m_Alignment & 4) != 0;
    const bool bottom = (m_Alignment & 2) == 0 && (m_Alignment & 8) != 0;
    // With alignment 12, anchor (200, 100) and a 50 by 30 picture, the rectangle runs from (150,
    // 70) to (200, 100).
    const std::int32_t left = right ? m_X - width : m_X;
    const std::int32_t top = bottom ? m_Y - height : m_Y;
    m_Rect = ZQCRect(zq::SaturatePosition(left), zq::SaturatePosition(top), zq::SaturatePosition(static_cast<std::int64_t>(left) + width),
        zq::SaturatePosition(static_cast<std::int64_t>(top) + height));
}

// Gives the milliseconds one pixel takes on the faster axis, but at least 25. Speeds 10 and 20
// give 100 and 50, so 50; an axis at speed 0 counts as 1 and brings the result down to 25.
std::int32_t ZQCSpriteObject::MoveInterval() const
{
    const auto axis = [](std::int32_t speed) -> std::int64_t { return speed != 0 ? std::llabs(1000 / static_cast<std::int64_t>(speed)) : 1; };
    return static_cast<std::int32_t>(std::max<std::int64_t>(std::min(axis(m_SpeedX), axis(m_SpeedY)), 25));
}

ZQCBool ZQCSpriteObject::FreeMove(DWORD tick)
{
    // Zero means that counting has not begun: the axis starts from this tick and so does not move
    // in this call.
    if (m_LastMoveX == 0)
        m_LastMoveX = tick;
    if (m_LastMoveY == 0)
        m_LastMoveY = tick;
    // Time since the last move on each axis, as an unsigned difference so the clock may wrap.
    const std::int64_t dx = static_cast<std::int64_t>(static_cast<DWORD>(tick - m_LastMoveX)) * m_SpeedX / 1000;
    const std::int64_t dy = static_cast<std::int64_t>(static_cast<DWORD>(tick - m_LastMoveY)) * m_SpeedY / 1000;
    // The division drops fractions of a pixel. The stamps are left as they are here, so the time
    // adds up: at speed 20, 40 ms give 0 and 50 ms give 1.
    if (dx == 0 && dy == 0)
        return false;
    MoveAlongPath(static_cast<std::int64_t>(m_X) + dx, static_cast<std::int64_t>(m_Y) + dy, true);
    if (IsDead())
        return false;
    // Only an axis that moved is stamped; stamping both would keep resetting a slow axis before it
    // had gathered a whole pixel.
    if (dx != 0)
        m_LastMoveX = tick;
    if (dy != 0)
        m_LastMoveY = tick;
    m_NextMove = tick + static_cast<DWORD>(MoveInterval());
    return true;
}

// Takes and returns positions of the hot point, not of the anchor. m_PolyBoundary must be set,
// which both callers check first.
ZQCPoint ZQCSpriteObject::NearestAdmissible(const ZQCPoint& wanted, const ZQCPoint& from) const
{
    return m_PolyBoundary->FindEntryPoint(wanted, from);
}

// Takes the wanted anchor position, in 64 bits so that a long step cannot overflow before it is
// saturated. Nothing happens unless the sprite is enabled, playing and active at once.
void ZQCSpriteObject::MoveAlongPath(std::int64_t x, std::int64_t y, ZQCBool notify)
{
    if ((m_SpriteState & (Enabled | Playing | Active)) != (Enabled | Playing | Active))
        return;
    const ZQCRect old = m_Rect;
    m_X = zq::SaturatePosition(x);
    m_Y = zq::SaturatePosition(y);
    // Without a picture there is no rectangle to hold to the boundary: the anchor just moves.
    if (m_CurrentBitmap == nullptr) {
        RecomputeRect();
        return;
    }
    RecomputeRect();
    const ZQCRect wanted = m_Rect;
    // The frame's own size, not the wanted rectangle's: one pushed to the edge of the positions is
    // cut short there, and a sprite held or turned at its boundary still fits inside it whole.
    const ZQCDibBitmap picture = m_CurrentBitmap->GetBitmap();
    const std::int32_t width = picture.IsNull() ? 0 : GetBitmapWidth(picture);
    const std::int32_t height = picture.IsNull() ? 0 : GetBitmapHeight(picture);
    std::int32_t nx = wanted.m_Left;
    std::int32_t ny = wanted.m_Top;
    const ZQCRect& b = m_Boundary;
    std::uint32_t boundarySides = 0;
    bool fireBoundary = false;
    // The first branch is for a sprite wholly outside the boundary; the ones after it handle a
    // sprite that still touches it.
    if (!wanted.Intersects(b)) {
        switch (m_AtBoundary) {
        // The anchor and m_Rect already hold the wanted position when Stop is called, and no
        // boundary or region event is fired from here.
        case 4:
            Stop();
            return;
        case 5:
            // The sprite comes back at the opposite edge with 2 pixels showing, so that it meets
            // the boundary again. With a boundary from 0 to 300 and a width of 40, a left of 305
            // becomes -38, covering -38 to 2.
            if (TestMode(Pathed) && !TestSpriteState(Captured) && (m_SpeedX != 0 || m_SpeedY != 0)) {
                if (wanted.m_Left > b.m_Right)
                    nx = b.m_Left + 2 - width;
                else if (wanted.m_Left + width < b.m_Left)
                    nx = b.m_Right - 2;
                if (wanted.m_Top > b.m_Bottom)
                    ny = b.m_Top + 2 - height;
                else if (wanted.m_Top + height < b.m_Top)
                    ny = b.m_Bottom - 2;
            }
            break;
        case 2:
        case 3:
            if (wanted.m_Left < b.m_Left)
                nx = b.m_Left;
            else if (wanted.m_Right > b.m_Right)
                nx = b.m_Right - width;
            if (wanted.m_Top < b.m_Top)
                ny = b.m_Top;
            else if (wanted.m_Bottom > b.m_Bottom)
                ny = b.m_Bottom - height;
            // Rule 2 bounces and rule 3 only holds. Speed is reversed just on the axis that had to
            // be corrected, so movement along the edge goes on.
            if (m_AtBoundary == 2) {
                if (nx != wanted.m_Left)
                    m_SpeedX = zq::ReversedSpeed(m_SpeedX);
                if (ny != wanted.m_Top)
                    m_SpeedY = zq::ReversedSpeed(m_SpeedY);
            }
            break;
        default:
            break;
        }
    } else if (TestSpriteState(Captured)) {
        // ConstrainDrag has already corrected the position and noted the sides. With no side noted
        // the event still fires, but no procedure's side mask matches.
        fireBoundary = true;
        boundarySides = m_HitSides;
    } else if (m_PolyBoundary != nullptr && !HasNoHotPoint()) {
        // With a region the hot point alone decides; the rest of the picture may hang over the
        // edge.
        const ZQCPoint hot(wanted.m_Left + m_HotPoint.m_X, wanted.m_Top + m_HotPoint.m_Y);
        const ZQCPoint from(old.m_Left + m_HotPoint.m_X, old.m_Top + m_HotPoint.m_Y);
        if ((m_AtBoundary == 2 || m_AtBoundary == 3) && !m_PolyBoundary->HitTest(hot)) {
            const ZQCPoint p = NearestAdmissible(hot, from);
            // The side is the direction in which the point overshot. A hot point at (120, 80) with
            // nearest point (110, 80) gives 4, so a bounce reverses only the horizontal speed.
            m_HitSides |= hot.m_X < p.m_X ? 1u : hot.m_X > p.m_X ? 4u : 0u;
            m_HitSides |= hot.m_Y < p.m_Y ? 2u : hot.m_Y > p.m_Y ? 8u : 0u;
            nx = p.m_X - m_HotPoint.m_X;
            ny = p.m_Y - m_HotPoint.m_Y;
            if (m_AtBoundary == 2) {
                // The mask 5 is left or right, and 10 further down is top or bottom.
                if ((m_HitSides & 5) != 0)
                    m_SpeedX = zq::ReversedSpeed(m_SpeedX);
                if ((m_HitSides & 10) != 0)
                    m_SpeedY = zq::ReversedSpeed(m_SpeedY);
            }
            fireBoundary = true;
            boundarySides = m_HitSides;
            // Cleared because sides are or'ed in; a leftover bit would be reported, and would
            // reverse a speed, at the next hit.
            m_HitSides = 0;
        }
    } else {
        const bool turn = m_AtBoundary == 2;
        const bool hold = m_AtBoundary == 2 || m_AtBoundary == 3;
        // One side is handled per move, in the order left, top, right, bottom. Under rules other
        // than 2 and 3 the side is still reported, but the position and speed stay as they were.
        if (wanted.m_Left < b.m_Left) {
            boundarySides = 1;
            if (turn)
                m_SpeedX = zq::ReversedSpeed(m_SpeedX);
            if (hold)
                nx = b.m_Left;
        } else if (wanted.m_Top < b.m_Top) {
            boundarySides = 2;
            if (turn)
                m_SpeedY = zq::ReversedSpeed(m_SpeedY);
            if (hold)
                ny = b.m_Top;
        } else if (wanted.m_Right > b.m_Right) {
            boundarySides = 4;
            if (turn)
                m_SpeedX = zq::ReversedSpeed(m_SpeedX);
            if (hold)
                nx = b.m_Right - width;
        } else if (wanted.m_Bottom > b.m_Bottom) {
            boundarySides = 8;
            if (turn)
                m_SpeedY = zq::ReversedSpeed(m_SpeedY);
            if (hold)
                ny = b.m_Bottom - height;
        }
        fireBoundary = boundarySides != 0;
    }
    const bool right = (m_Alignment & 1) == 0 && (m_Alignment & 4) != 0;
    const bool bottom = (m_Alignment & 2) == 0 && (m_Alignment & 8) != 0;
    // Reverses the alignment step of RecomputeRect: a right-aligned sprite 50 wide held at left
    // 250 gets anchor 300, from which the rectangle comes out at 250 again.
    m_X = zq::SaturatePosition(static_cast<std::int64_t>(nx) + (right ? width : 0));
    m_Y = zq::SaturatePosition(static_cast<std::int64_t>(ny) + (bottom ? height : 0));
    RecomputeRect();
    // The repaint is queued before any procedure runs, so it is not lost when one moves the sprite
    // again or closes its page.
    Notify(2, old, m_Rect);
    // A sprite that a procedure removes fires nothing more.
    if (fireBoundary)
        (void)Fire(zq::sprite_event::HitBoundary, boundarySides);
    // Both events are fired whichever way the sprite went, since Fire also clears a procedure's
    // latch when the sprite is found on the other side of its region.
    if (notify) {
        (void)Fire(zq::sprite_event::EnterRegion);
        (void)Fire(zq::sprite_event::ExitRegion);
    }
}

void ZQCSpriteObject::SetLocation(const ZQCPoint& point)
{
    m_StartPosition = point;
    m_PathOrigin = point;
    // A ready sprite takes the point only as its start position and path origin; its current place
    // is not touched.
    if (IsReady())
        return;
    const ZQCRect old = m_Rect;
    m_X = point.m_X;
    m_Y = point.m_Y;
    // RecomputeRect would empty the rectangle when there is no picture, so in that case the old
    // size is carried to the new point.
    if (m_CurrentBitmap != nullptr)
        RecomputeRect();
    else
        m_Rect = ZQCRect(point.m_X, point.m_Y, point.m_X + old.Width(), point.m_Y + old.Height());
    Notify(2, old, m_Rect);
}

// Without an owner there is nothing to cut against, and the rectangle comes back whole.
ZQCRect ZQCSpriteObject::CutToOwnerArea(const ZQCRect& rect) const
{
    ZQCRect cut = rect;
    if (m_Owner != nullptr)
        cut.Intersect(OwnerArea());
    return cut;
}

void ZQCSpriteObject::SetBoundary(const ZQCRect& rect)
{
    const ZQCRect cut = CutToOwnerArea(rect);
    // An area that misses the owner's altogether is ignored and the previous boundary stays in
    // force.
    if (!cut.IsEmpty())
        m_Boundary = cut;
}

void ZQCSpriteObject::SetClipRect(const ZQCRect& rect)
{
    const ZQCRect cut = CutToOwnerArea(rect);
    if (!cut.IsEmpty())
        m_ClipTo = cut;
}

ZQCBool ZQCSpriteObject::SetFrameRate(std::int32_t rate, std::int32_t& msPerFrame)
{
    if (rate < 0)
        return false;
    // Rate 0 gives 0, 30 gives 33 ms, and anything above 40 is held at 25 ms. A negative rate has
    // returned before this and leaves msPerFrame untouched.
    msPerFrame = rate == 0 ? 0 : rate > 40 ? 25 : 1000 / rate;
    return true;
}

ZQCBool ZQCSpriteObject::OnMouseDown(const ZQCPoint& point)
{
    if ((m_SpriteState & (Active | Playing)) != (Active | Playing))
        return false;
    if (TestMode(Draggable)) {
        m_PressPoint = point;
        (void)SetFlags(Captured, true);
        // The grab is the mouse's distance from the anchor: a press at (130, 90) on an anchor at
        // (100, 80) gives (30, 10). OnMouseMove subtracts it to turn the mouse position back into
        // an anchor.
        m_Grab = ZQCPoint(point.m_X - m_X, point.m_Y - m_Y);
        m_LastGoodPoint = ZQCPoint(m_X, m_Y);
        if (!HasNoHotPoint())
            m_LastGoodPoint = ZQCPoint(m_X + m_HotPoint.m_X, m_Y + m_HotPoint.m_Y);
    }
    (void)Fire(zq::sprite_event::ButtonDown);
    return true;
}

// Adjusts the mouse point, not the anchor, so that p minus m_Grab is an allowed position
// afterwards. The sides that stopped it are left in m_HitSides for the MoveAlongPath call that
// follows.
void ZQCSpriteObject::ConstrainDrag(ZQCPoint& p)
{
    const ZQCRect& b = m_Boundary;
    const std::int32_t qx = p.m_X - m_Grab.m_X;
    const std::int32_t qy = p.m_Y - m_Grab.m_Y;
    // The rectangle (or, with a hot point, the point alone) kept inside the boundary.
    const auto clamp = [&](std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y) {
        std::int32_t px = p.m_X, py = p.m_Y;
        if (x < b.m_Left) {
            // With the boundary's left at 0 and a grab of 30, a mouse at 20 would put the sprite
            // at -10; p becomes 30 and the sprite stops at 0.
            px = b.m_Left + m_Grab.m_X;
            // The horizontal test assigns and the vertical one adds its bit, so this order must be
            // kept for a corner to report both sides.
            m_HitSides = 1;
        } else if (x + width > b.m_Right) {
            px = b.m_Right + m_Grab.m_X - width;
            m_HitSides = 4;
        }
        if (y < b.m_Top) {
            py = b.m_Top + m_Grab.m_Y;
            m_HitSides |= 2;
        } else if (y + height > b.m_Bottom) {
            py = b.m_Bottom + m_Grab.m_Y - height;
            m_HitSides |= 8;
        }
        p = ZQCPoint(px, py);
    };
    if (HasNoHotPoint()) {
        clamp(Width(), Height(), qx, qy);
        return;
    }
    const ZQCPoint h(qx + m_HotPoint.m_X, qy + m_HotPoint.m_Y);
    if (m_PolyBoundary == nullptr) {
        if (b.Contains(h)) {
            m_LastGoodPoint = h;
            return;
        }
        // Shifting p by the hot point lets the same clamp work on a point of size 0; the shift is
        // taken off again below. With the right edge at 300, grab 10 and hot point 20, a mouse at
        // 300 ends at 290, which puts the hot point exactly on 300.
        p = ZQCPoint(p.m_X + m_HotPoint.m_X, p.m_Y + m_HotPoint.m_Y);
        clamp(0, 0, h.m_X, h.m_Y);
        m_LastGoodPoint = p;
        p = ZQCPoint(p.m_X - m_HotPoint.m_X, p.m_Y - m_HotPoint.m_Y);
        return;
    }
    if (m_PolyBoundary->HitTest(h)) {
        m_LastGoodPoint = h;
        return;
    }
    // The search is given the last point the drag accepted, and its result becomes the starting
    // point for the next mouse move.
    const ZQCPoint nearest = NearestAdmissible(h, m_LastGoodPoint);
    m_LastGoodPoint = nearest;
    m_HitSides |= h.m_X < nearest.m_X ? 1u : h.m_X > nearest.m_X ? 4u : 0u;
    m_HitSides |= h.m_Y < nearest.m_Y ? 2u : h.m_Y > nearest.m_Y ? 8u : 0u;
    // Taking off the hot point gives the sprite's position, and adding the grab turns that back
    // into a mouse point.
    p = ZQCPoint(nearest.m_X + m_Grab.m_X - m_HotPoint.m_X, nearest.m_Y + m_Grab.m_Y - m_HotPoint.m_Y);
}

ZQCBool ZQCSpriteObject::OnMouseMove(const ZQCPoint& point)
{
    // A drag lasts only while the panel's capture is this sprite's: when the page, another window
    // or a release that fell elsewhere took it, the drag has ended where the sprite is, and a mouse
    // that merely passes over it later does not carry it off.
    if (TestSpriteState(Captured) && m_Owner != nullptr && m_Owner->GetCaptureObject() != this)
        m_SpriteState &= ~Captured;
    if ((m_SpriteState & (Active | Playing)) == (Active | Playing) && TestSpriteState(Captured)) {
        ZQCPoint p = point;
        ConstrainDrag(p);
        const ZQCRect old = m_Rect;
        MoveAlongPath(p.m_X - m_Grab.m_X, p.m_Y - m_Grab.m_Y, true);
        // The move above has reported these sides; they must not carry over into the next mouse
        // move.
        m_HitSides = 0;
        (void)Fire(zq::sprite_event::MouseMove);
        // Each step from here on can run procedures that remove the sprite, hence the repeated
        // test before its members are used again.
        if (IsDead())
            return true;
        if (m_Rect.Width() != old.Width() || m_Rect.Height() != old.Height()) {
            // A frame of another size stays centred under the mouse.
            m_Grab = ZQCPoint(m_Rect.Width() >> 1, m_Rect.Height() >> 1);
            MoveAlongPath(p.m_X - m_Grab.m_X, p.m_Y - m_Grab.m_Y, true);
            if (IsDead())
                return true;
        }
        (void)Step(GetTickCount());
        if (IsDead())
            return true;
        if (ZQCSpritePanel* panel = SpritePanel())
            (void)panel->PaintSprites();
        if (IsDead())
            return true;
    }
    (void)ZQCDisplayObject::OnMouseMove(point);
    return true;
}

ZQCBool ZQCSpriteObject::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if ((m_SpriteState & (Active | Playing)) != (Active | Playing))
        return false;
    if (TestSpriteState(Captured)) {
        (void)SetFlags(Captured, false);
        (void)Fire(zq::sprite_event::ButtonUp);
        // The drag from press to release becomes the speed in pixels per second: pressed at (100,
        // 100) and released at (160, 80), the sprite flies off at 60 and -20.
        if (TestMode(Pathed) && TestMode(Throw)) {
            m_SpeedX = point.m_X - m_PressPoint.m_X;
            m_SpeedY = point.m_Y - m_PressPoint.m_Y;
            // The throw's speed counts from the release, not from the last move before the drag.
            m_LastMoveX = m_LastMoveY = 0;
            // Makes the next free move due at once instead of at the time set before the drag.
            m_NextMove = GetTickCount();
        }
        return true;
    }
    // A release without a drag counts as handled only if a procedure ran; otherwise the base class
    // gets it.
    if (Fire(zq::sprite_event::ButtonUp))
        return true;
    return ZQCDisplayObject::OnMouseUp(point, flag);
}
