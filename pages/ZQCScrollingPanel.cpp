// The scrolling panel's view moves and its locator link, and the ambient kind's release.
#include "pages/ZQCScrollingPanel.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "pages/ZQCPage.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// Positions are kept in 16 bits; one asked for beyond them is held at their ends.
std::int32_t Bounded(std::int32_t position)
{
    // The ends are -32768 and 32767, so a position of 40000 is held at 32767 and one of -20 passes
    // unchanged.
    return std::clamp<std::int32_t>(position, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
}

// The furthest a view of the size may go into the content: its end less the view, never below 0,
// so that a content smaller than the view on this axis shows from its start.
std::int32_t LastPosition(std::int32_t view, std::int32_t content)
{
    // A view of 200 over a content of 500 gives 300. Over a content of 100 the difference is -100,
    // and the result is 0.
    return std::max(0, content - view);
}

// One axis's move towards the start (left or up).
std::int32_t TowardsStart(std::int32_t position, std::int32_t view, std::int32_t mode, std::int32_t distance)
{
    switch (mode) {
    case ZQCScrollingPanel::kByPixel:
        // A negative position stays where it is here, while a move by a view brings it to 0.
        return position > 0 ? position - 1 : position;
    case ZQCScrollingPanel::kByView:
        // With a view of 200, position 450 goes to 250 and position 150 stops at 0.
        return position < view ? 0 : position - view;
    case ZQCScrollingPanel::kByDistance:
        // Subtracting a negative distance would move the view towards the end, so the position is
        // kept instead.
        if (distance < 0)
            return position;
        return position < distance ? 0 : position - distance;
    default:
        return position;
    }
}

// One axis's move towards the end (right or down).
std::int32_t TowardsEnd(std::int32_t position, std::int32_t view, std::int32_t content, std::int32_t mode, std::int32_t distance)
{
    switch (mode) {
    case ZQCScrollingPanel::kByPixel:
        // With a view of 200 over a content of 500, position 299 still moves to 300, and 300
        // stays.
        return position + view + 1 <= content ? position + 1 : position;
    case ZQCScrollingPanel::kByView:
        // The test asks whether the view would reach past the end after the move. With a view of
        // 200 over 500, position 50 gives 450 and moves to 250, while 150 gives 550 and stops at
        // 300.
        return position + 2 * view > content ? LastPosition(view, content) : position + view;
    case ZQCScrollingPanel::kByDistance:
        if (distance < 0)
            return position;
        return position + view + distance > content ? LastPosition(view, content) : position + distance;
    default:
        return position;
    }
}

}

ZQCScrollingPanel::~ZQCScrollingPanel()
{
    // Called at this level because a virtual call made from a base destructor would no longer
    // reach this class's overrides.
    Retire();
}

void ZQCScrollingPanel::OnRetire()
{
    // The link is cleared before the locator is called, so a call back into the panel finds no
    // locator, and a second pass tells nobody.
    if (ZQCScrollFollower* locator = std::exchange(m_Locator, nullptr))
        locator->ForgetPanel();
    ZQCDisplay::OnRetire();
}

ZQCBool ZQCScrollingPanel::LoadResources()
{
    // Held across the load so that the panel can still be asked afterwards whether it died.
    zq::DispatchScope dispatch;
    const ZQCBool loaded = ZQCPanel::LoadResources();
    if (IsDead())
        return false;
    // Decided after the load and even when that failed; the load's own answer is returned either
    // way.
    DecideFit();
    return loaded;
}

void ZQCScrollingPanel::DecideFit()
{
    // Both axes must fit. A content of 500 by 100 in a rectangle of 200 by 200 still scrolls, and
    // a move down by a view then leaves the vertical position at 0.
    m_ContentFits = m_Rect.Width() >= m_ContentSize.m_Width && m_Rect.Height() >= m_ContentSize.m_Height;
}

void ZQCScrollingPanel::MoveView(std::int32_t x, std::int32_t y, ZQCBool repaint)
{
    // Bounded before it is stored, so that the panel and its locator hold the same position.
    x = Bounded(x);
    y = Bounded(y);
    m_ScrollPosition = ZQCSize(x, y);
    OffsetObjects();
    // The locator's call may destroy this panel, so the scope opens before it and the repaint is
    // skipped for a dead panel.
    zq::DispatchScope dispatch;
    if (m_Locator != nullptr) {
        m_Locator->SetScrollPosition(x, y, repaint);
        if (IsDead())
            return;
    }
    if (repaint)
        (void)Paint(nullptr, nullptr, true);
}

void ZQCScrollingPanel::ScrollTo(std::int32_t x, std::int32_t y, ZQCBool repaint)
{
    if (m_ContentFits)
        return;
    const std::int32_t viewWidth = m_Rect.Width();
    const std::int32_t viewHeight = m_Rect.Height();
    // Only the far end is checked. With a view of 200 over 500, x = 400 becomes 300, but x = -20
    // passes as it is.
    if (x + viewWidth > m_ContentSize.m_Width)
        x = LastPosition(viewWidth, m_ContentSize.m_Width);
    if (y + viewHeight > m_ContentSize.m_Height)
        y = LastPosition(viewHeight, m_ContentSize.m_Height);
    MoveView(x, y, repaint);
}

void ZQCScrollingPanel::ScrollLeft(std::int32_t mode, std::int32_t distance)
{
    if (!m_ContentFits)
        MoveView(TowardsStart(m_ScrollPosition.m_Width, m_Rect.Width(), mode, distance), m_ScrollPosition.m_Height, true);
}

void ZQCScrollingPanel::ScrollRight(std::int32_t mode, std::int32_t distance)
{
    if (!m_ContentFits)
        MoveView(TowardsEnd(m_ScrollPosition.m_Width, m_Rect.Width(), m_ContentSize.m_Width, mode, distance), m_ScrollPosition.m_Height, true);
}

void ZQCScrollingPanel::ScrollUp(std::int32_t mode, std::int32_t distance)
{
    if (!m_ContentFits)
        MoveView(m_ScrollPosition.m_Width, TowardsStart(m_ScrollPosition.m_Height, m_Rect.Height(), mode, distance), true);
}

void ZQCScrollingPanel::ScrollDown(std::int32_t mode, std::int32_t distance)
{
    if (!m_ContentFits)
        MoveView(m_ScrollPosition.m_Width, TowardsEnd(m_ScrollPosition.m_Height, m_Rect.Height(), m_ContentSize.m_Height, mode, distance), true);
}

void ZQCScrollingPanel::ScrollUpLeft(std::int32_t mode, std::int32_t distance)
{
    // Both axes are worked out first and go through one MoveView, so the locator is told once and
    // the panel repaints once.
    if (!m_ContentFits)
        MoveView(TowardsStart(m_ScrollPosition.m_Width, m_Rect.Width(), mode, distance),
            TowardsStart(m_ScrollPosition.m_Height, m_Rect.Height(), mode, distance), true);
}

void ZQCScrollingPanel::ScrollUpRight(std::int32_t mode, std::int32_t distance)
{
    if (!m_ContentFits)
        MoveView(TowardsEnd(m_ScrollPosition.m_Width, m_Rect.Width(), m_ContentSize.m_Width, mode, distance),
            TowardsStart(m_ScrollPosition.m_Height, m_Rect.Height(), mode, distance), true);
}

void ZQCScrollingPanel::ScrollDownLeft(std::int32_t mode, std::int32_t distance)
{
    if (!m_ContentFits)
        MoveView(TowardsStart(m_ScrollPosition.m_Width, m_Rect.Width(), mode, distance),
            TowardsEnd(m_ScrollPosition.m_Height, m_Rect.Height(), m_ContentSize.m_Height, mode, distance), true);
}

void ZQCScrollingPanel::ScrollDownRight(std::int32_t mode, std::int32_t distance)
{
    // Each axis stops on its own. With a view of 200 by 200 over 500 by 300, a distance of 30
    // takes (50, 90) to (80, 100).
    if (!m_ContentFits)
        MoveView(TowardsEnd(m_ScrollPosition.m_Width, m_Rect.Width(), m_ContentSize.m_Width, mode, distance),
            TowardsEnd(m_ScrollPosition.m_Height, m_Rect.Height(), m_ContentSize.m_Height, mode, distance), true);
}

void ZQCScrollingPanel::AttachLocator(ZQCScrollFollower* locator)
{
    ZQCScrollFollower* previous = std::exchange(m_Locator, locator);
    // Attaching the same locator again must not make it forget a panel it still follows.
    if (previous != nullptr && previous != locator)
        previous->ForgetPanel();
    // Kept last, since this call may destroy the panel and no member may be touched after it.
    if (locator != nullptr)
        locator->SetScrollPosition(m_ScrollPosition.m_Width, m_ScrollPosition.m_Height, true);
}

ZQCScrollingPanel* zq::FindOpenScrollingPanel(std::int32_t definitionId)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    for (zq::PageWindowBase* window = pages.First(); window != nullptr; window = pages.Next(window)) {
        // The cast gives null both for a missing panel and for one of another kind, so either way
        // the search goes on to the next window.
        if (auto* panel = dynamic_cast<ZQCScrollingPanel*>(zq::AsPage(window)->FindPanel(definitionId)))
            return panel;
    }
    return nullptr;
}

ZQCBool ZQCScrollingAmbientPanel::OnMouseUp(const ZQCPoint& point)
{
    ZQCDisplayObject* captured = m_CaptureObject;
    ZQCEngine* engine = GetEngine();
    if (captured == nullptr || engine == nullptr)
        return ZQCDisplay::OnMouseUp(point);
    // The window on top, navigation palettes and hiding pages aside.
    ZQCPageList& pages = engine->GetOpenPages();
    // The list is walked from its end, where the topmost window stands.
    zq::PageWindowBase* top = pages.Last();
    for (; top != nullptr; top = pages.Prev(top)) {
        const zq::PageContentsBase* contents = top->GetPageContents();
        const ZQCTypeId kind = contents != nullptr ? contents->GetPageKind() : ZQCTypeId();
        if (kind != zq::page::NAVPALETTE_PAGE && kind != zq::page::HIDING_PAGE)
            break;
    }
    bool release = false;
    // A null top, left when every window was passed over, also counts as different from the
    // panel's window.
    if (top != m_PageWindow) {
        release = true;
    } else {
        // The hit test takes content points, so the window point is converted first.
        const bool clickGoesOn = captured->HitTest(ToContentPoint(point)) && captured->GetKind() != zq::obj::Bitmap;
        ZQCTitleAppBase* title = engine->GetTitleObject();
        release = !clickGoesOn && title != nullptr && title->IsAmbientPlaying();
    }
    if (release) {
        // The object that held the capture hears that its press ended, and may close the page.
        zq::DispatchScope dispatch;
        engine->ReleaseCaptureObject();
        // The release has been dealt with, and the base must not run on a dead panel.
        if (IsDead())
            return true;
    }
    return ZQCDisplay::OnMouseUp(point);
}
