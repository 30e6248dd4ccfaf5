// The scrolling sprite panel's load, release and scroll operations.
#include "objects/ZQCScrollingSpritePanel.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"

#include <algorithm>
#include <cstdint>

namespace {

// The furthest position on one axis: the content less the view, never below 0, so a content
// smaller than the view on that axis stays at its top or left edge.
std::int64_t FurthestPosition(std::int32_t content, std::int32_t view)
{
    // Content 1000 in a view of 640 gives 360; content 400 gives 0.
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(content) - view);
}

// One axis of a scroll back towards 0.
std::int32_t StepBack(std::int32_t position, std::int32_t view, std::int32_t mode, std::int32_t distance)
{
    // With a view of 640, OneView takes 700 to 60 and 500 to 0. A negative distance or an unknown
    // mode leaves the position alone.
    switch (mode) {
    case ZQCScrollingSpritePanel::OnePixel:
        return position > 0 ? position - 1 : position;
    case ZQCScrollingSpritePanel::OneView:
        return position < view ? 0 : position - view;
    case ZQCScrollingSpritePanel::ByDistance:
        if (distance < 0)
            return position;
        return position < distance ? 0 : position - distance;
    default:
        return position;
    }
}

// One axis of a scroll on towards the content's end.
std::int32_t StepOn(std::int32_t position, std::int32_t view, std::int32_t content, std::int32_t mode, std::int32_t distance)
{
    // The sums below use the 64-bit position, so a large distance cannot overflow before it is
    // compared with the content.
    const std::int64_t furthest = FurthestPosition(content, view);
    const std::int64_t at = position;
    switch (mode) {
    case ZQCScrollingSpritePanel::OnePixel:
        return at + view + 1 <= content ? position + 1 : position;
    case ZQCScrollingSpritePanel::OneView:
        // The step is whole only if a full view still fits after it: with content 1000 and view
        // 300, position 300 goes to 600, but 500 goes to 700, the furthest.
        return static_cast<std::int32_t>(at + 2 * static_cast<std::int64_t>(view) > content ? furthest : at + view);
    case ZQCScrollingSpritePanel::ByDistance:
        if (distance < 0)
            return position;
        return static_cast<std::int32_t>(at + view + distance > content ? furthest : at + distance);
    default:
        return position;
    }
}

}

ZQCBool ZQCScrollingSpritePanel::LoadResources()
{
    // A sprite that starts as the panel loads may close the page, and the panel with it.
    const ZQCBool loaded = ZQCSpritePanel::LoadResources();
    if (IsDead())
        return false;
    // The fit is decided before the load event, so a handler that scrolls already meets the right
    // m_Fits. The event fires even when the load failed.
    DecideFit();
    FireEvent(zq::evt::on_load, static_cast<std::int16_t>(zq::panel::ScrollingSpritePanel.Get()));
    return loaded;
}

void ZQCScrollingSpritePanel::DecideFit()
{
    // Both axes must fit. Content of 800 by 400 in a view of 640 by 480 still scrolls sideways,
    // while FurthestPosition holds the vertical axis at 0.
    m_Fits = !(m_Rect.Width() < m_ContentSize.m_Width || m_Rect.Height() < m_ContentSize.m_Height);
}

ZQCRect ZQCScrollingSpritePanel::GetSpriteArea() const
{
    // The larger of view and content on each axis, so that a small content still leaves sprites
    // the whole view.
    const std::int32_t width = std::max<std::int32_t>(m_Rect.Width(), m_ContentSize.m_Width);
    const std::int32_t height = std::max<std::int32_t>(m_Rect.Height(), m_ContentSize.m_Height);
    return ZQCRect(0, 0, width, height);
}

// Before the normal release, a capture is ended early when the title's ambient is playing and the
// captured object is a bitmap, or the point misses it and it lacks OwnCapture.
ZQCBool ZQCScrollingSpritePanel::OnMouseUp(const ZQCPoint& point)
{
    if (ZQCDisplayObject* capture = m_CaptureObject) {
        // Objects lie in content coordinates, so the view point must be converted before the hit
        // test.
        const ZQCPoint content = ToContentPoint(point);
        const bool outside = !capture->HitTest(content) && !capture->TestStyle(ZQCDisplayObject::OwnCapture);
        ZQCEngine* engine = GetEngine();
        ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
        if ((outside || capture->GetKind() == zq::obj::Bitmap) && title != nullptr && title->IsAmbientPlaying()) {
            // The captured object hears that its press ended, and may close the page.
            engine->ReleaseCaptureObject();
            if (IsDead())
                return true;
        }
    }
    return ZQCSpritePanel::OnMouseUp(point);
}

std::int16_t ZQCScrollingSpritePanel::ToPosition(std::int64_t value)
{
    // Saturates instead of wrapping: 40000 is stored as 32767, where a plain cast would give
    // -25536.
    return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, INT16_MIN, INT16_MAX));
}

void ZQCScrollingSpritePanel::ShowScrolled()
{
    // Objects must follow the new position before the paint, or they would be drawn at their old
    // places. Paint is virtual, so a looping panel draws across its seam from here.
    OffsetObjects();
    (void)Paint(nullptr, nullptr, true);
}

// Both axes are capped at the far end only: with content 1000 and view 640, x 500 becomes 360,
// while a negative x is stored as given.
void ZQCScrollingSpritePanel::ScrollTo(std::int32_t x, std::int32_t y, ZQCBool repaint)
{
    if (m_Fits)
        return;
    const std::int64_t furthestX = FurthestPosition(m_ContentSize.m_Width, m_Rect.Width());
    const std::int64_t furthestY = FurthestPosition(m_ContentSize.m_Height, m_Rect.Height());
    m_ScrollPosition.m_Width = ToPosition(std::min<std::int64_t>(x, furthestX));
    m_ScrollPosition.m_Height = ToPosition(std::min<std::int64_t>(y, furthestY));
    if (repaint) {
        ShowScrolled();
        return;
    }
    // Without a repaint the objects still move, so positions stay consistent until the caller
    // paints.
    OffsetObjects();
}

void ZQCScrollingSpritePanel::ScrollLeft(std::int32_t mode, std::int32_t distance)
{
    if (m_Fits)
        return;
    // StepBack holds the position at 0; the looping panel overrides this method to wrap instead.
    m_ScrollPosition.m_Width = ToPosition(StepBack(m_ScrollPosition.m_Width, m_Rect.Width(), mode, distance));
    ShowScrolled();
}

void ZQCScrollingSpritePanel::ScrollUp(std::int32_t mode, std::int32_t distance)
{
    if (m_Fits)
        return;
    m_ScrollPosition.m_Height = ToPosition(StepBack(m_ScrollPosition.m_Height, m_Rect.Height(), mode, distance));
    ShowScrolled();
}

void ZQCScrollingSpritePanel::ScrollRight(std::int32_t mode, std::int32_t distance)
{
    if (m_Fits)
        return;
    m_ScrollPosition.m_Width = ToPosition(StepOn(m_ScrollPosition.m_Width, m_Rect.Width(), m_ContentSize.m_Width, mode, distance));
    ShowScrolled();
}

void ZQCScrollingSpritePanel::ScrollDown(std::int32_t mode, std::int32_t distance)
{
    if (m_Fits)
        return;
    // The vertical scrolls are not overridden by the looping panel, so it too stops at the top and
    // bottom.
    m_ScrollPosition.m_Height = ToPosition(StepOn(m_ScrollPosition.m_Height, m_Rect.Height(), m_ContentSize.m_Height, mode, distance));
    ShowScrolled();
}

void ZQCScrollingSpritePanel::Reload(const ZQCStringRef& name, ZQCBool reset, ZQCTypeId kind)
{
    ChangeObjectPicture(name, kind);
    if (IsDead())
        return;
    // The new picture may have another size, so the fit is decided again before ScrollTo, which
    // does nothing when the content fits. Without reset the old position stands.
    DecideFit();
    if (reset)
        ScrollTo(0, 0, true);
}
