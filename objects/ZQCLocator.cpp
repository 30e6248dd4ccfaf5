// The locator's record, its measure of the scrolling panel, its frame and its drag.
#include "objects/ZQCLocator.h"

#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "graphics/ZQCSlate.h"
#include "media/MediaList.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <utility>

namespace {

// The frame's colours: outer and inner line while the locator holds its panel's capture, and
// otherwise.
constexpr COLORREF kHeldOuter = PALETTERGB(0, 0, 132);
constexpr COLORREF kHeldInner = PALETTERGB(161, 212, 241);
constexpr COLORREF kOuter = PALETTERGB(165, 13, 13);
constexpr COLORREF kInner = PALETTERGB(213, 12, 11);

// The share of the whole that the part makes of the total, in 64 bits: a view and a map each as
// wide as 16-bit edges allow multiply past 32 bits. Held within the span of a 16-bit edge's
// distances, so that adding an edge stays in 32 bits.
std::int32_t Share(std::int64_t whole, std::int64_t part, std::int64_t total)
{
    // The division drops the fraction: a view of 200 on a map span of 100 for a content of 800
    // gives 25, and a span of 99 gives 24. The total must not be 0, so callers come here only
    // after Measure() has answered true.
    constexpr std::int64_t span = 65535;
    return static_cast<std::int32_t>(std::clamp(whole * part / total, -span, span));
}

// Deletes the pens it holds when it goes.
class PenPair {
public:
    PenPair(COLORREF outer, COLORREF inner)
        : m_Outer(CreatePen(PS_INSIDEFRAME, 1, outer))
        , m_Inner(CreatePen(PS_INSIDEFRAME, 1, inner))
    {
    }
    // The pens must no longer be selected into a device context when this runs, because GDI does
    // not delete a selected pen.
    ~PenPair()
    {
        if (m_Outer != nullptr)
            DeleteObject(m_Outer);
        if (m_Inner != nullptr)
            DeleteObject(m_Inner);
    }
    // A copy would delete the same two pens a second time.
    PenPair(const PenPair&) = delete;
    PenPair& operator=(const PenPair&) = delete;

    bool Made() const { return m_Outer != nullptr && m_Inner != nullptr; }
    HPEN Outer() const { return m_Outer; }
    HPEN Inner() const { return m_Inner; }

private:
    HPEN m_Outer;
    HPEN m_Inner;
};

}

ZQCLocator::ZQCLocator()
{
    m_CursorName = ZQCStringRef("Hand");
}

ZQCLocator::~ZQCLocator()
{
    // Runs while the object is still a ZQCLocator: during a base destructor, virtual calls no
    // longer reach this class's overrides.
    Retire();
    DeletePicture();
}

void ZQCLocator::OnRetire()
{
    DetachFromPanel();
    ZQCDisplayObject::OnRetire();
}

void ZQCLocator::DetachFromPanel()
{
    // The link is cleared before the panel is called, so whatever AttachLocator leads to finds no
    // panel here.
    if (ZQCScrollingPanel* panel = std::exchange(m_Panel, nullptr)) {
        // Another locator may have taken the panel since: only the attached one detaches.
        if (panel->GetLocator() == this)
            panel->AttachLocator(nullptr);
    }
}

void ZQCLocator::DeletePicture()
{
    if (m_Picture.m_Bitmap != nullptr)
        DeleteObject(m_Picture.m_Bitmap);
    // Emptied so that the next call, from Open() or the destructor, does not delete the same
    // bitmap again.
    m_Picture = ZQCDibBitmap();
}

ZQCBool ZQCLocator::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    m_DragState = kIdle;
    // Only the id of the panel is read here. It is looked up in Open(), so m_Panel is not set by
    // reading.
    return reader.ReadField([&] {
        ReadStoreName(reader, m_PictureName);
        reader.ReadInt16(m_PanelId);
    });
}

ZQCBool ZQCLocator::SetDefaults()
{
    if (!ZQCDisplayObject::SetDefaults())
        return false;
    SetStyleBits(OwnCapture);
    m_DragState = kIdle;
    return true;
}

bool ZQCLocator::HasUsableMeasure() const
{
    // The width needs 2 pixels because ScrollPanel() divides by the width less 1, while the height
    // is divided by as it is. The content sizes are the divisors in SetScrollPosition().
    return m_ContentWidth > 0 && m_ContentHeight > 0 && m_Rect.Width() >= 2 && m_Rect.Height() >= 1;
}

ZQCBool ZQCLocator::Measure()
{
    m_ViewRect = m_Panel->GetRect();
    const ZQCSize content = m_Panel->GetContentSize();
    // One direction that overflows is enough to go on: a content of 300 by 900 in a view of 300 by
    // 200 is measured. When both fit, the content sizes keep their old values, and the callers
    // turn to CoverMap().
    if (content.m_Width <= m_ViewRect.Width() && content.m_Height <= m_ViewRect.Height())
        return false;
    m_ContentRect = ZQCRect(m_ViewRect.m_Left, m_ViewRect.m_Top, m_ViewRect.m_Left + content.m_Width, m_ViewRect.m_Top + content.m_Height);
    m_ViewWidth = m_ViewRect.Width();
    m_ViewHeight = m_ViewRect.Height();
    m_ContentWidth = m_ContentRect.Width();
    m_ContentHeight = m_ContentRect.Height();
    return HasUsableMeasure();
}

void ZQCLocator::CoverMap(std::int32_t rightInset)
{
    m_Box = m_Rect;
    m_Box.m_Right = static_cast<std::int16_t>(m_Box.m_Right - rightInset);
    m_BoxSize = ZQCSize(m_Rect.Width(), m_Rect.Height());
    // Keeps SetScrollPosition() and presses from moving the frame until Open() or Relayout()
    // clears it.
    m_Fits = true;
}

ZQCBool ZQCLocator::FindPanel()
{
    m_Panel = zq::FindOpenScrollingPanel(m_PanelId);
    return m_Panel != nullptr;
}

ZQCBool ZQCLocator::Open()
{
    DeletePicture();
    if (m_PictureName.GetLength() > 0)
        m_Picture = LoadImage(m_PictureName, false, PictureReport::AnyFailure);
    m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + GetBitmapWidth(m_Picture));
    m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + GetBitmapHeight(m_Picture));
    m_DragState = kIdle;
    m_Fits = false;
    m_Box = ZQCRect();
    m_BoxSize = ZQCSize();
    // Sizes of 0 make HasUsableMeasure() false, so when no panel is found below,
    // SetScrollPosition() leaves the frame alone.
    m_ContentWidth = m_ContentHeight = 0;
    // The frame starts at the map's corner, which stands for position (0, 0).
    m_ScrollPos = ZQCPoint();
    // Must come before FindPanel(), which overwrites m_Panel: a panel attached by an earlier
    // Open() would otherwise keep its link to this locator.
    DetachFromPanel();
    if (!FindPanel())
        return true;
    if (Measure()) {
        const std::int32_t width = m_Rect.Width();
        const std::int32_t height = m_Rect.Height();
        // With a map 101 wide and 60 high, a view of 200 by 150 and a content of 800 by 600, the
        // right edge lies 200 * 100 / 800 = 25 past the left one and the bottom edge 150 * 60 /
        // 600 - 1 = 14 below the top.
        m_Box = ZQCRect(m_Rect.m_Left, m_Rect.m_Top, m_Rect.m_Left + Share(m_ViewWidth, width - 1, m_ContentWidth),
            m_Rect.m_Top + Share(m_ViewHeight, height, m_ContentHeight) - 1);
        m_BoxSize = ZQCSize(m_Box.Width(), m_Box.Height());
    } else {
        CoverMap(1);
    }
    // Attached also while the frame covers the map: the panel then clears the link when it goes,
    // and a relayout finds it still there.
    m_Panel->AttachLocator(this);
    return true;
}

void ZQCLocator::SetScrollPosition(std::int32_t x, std::int32_t y, ZQCBool redraw)
{
    if (!m_Fits && HasUsableMeasure()) {
        // Skipping an unchanged coordinate also keeps a dragged frame where the mouse put it. On a
        // map 101 wide with a content of 850, a frame 33 pixels in gives position 280, and placing
        // 280 again would give 32, a jump of one pixel back.
        if (x != m_ScrollPos.m_X) {
            m_Box.m_Left = static_cast<std::int16_t>(m_Rect.m_Left + (m_Rect.Width() - 1) * x / m_ContentWidth);
            m_ScrollPos.m_X = static_cast<std::int16_t>(x);
        }
        // The far edges come from the stored size, so rounding moves the frame but never changes
        // its width or height.
        m_Box.m_Right = static_cast<std::int16_t>(m_Box.m_Left + m_BoxSize.m_Width);
        if (y != m_ScrollPos.m_Y) {
            m_Box.m_Top = static_cast<std::int16_t>(m_Rect.m_Top + m_Rect.Height() * y / m_ContentHeight);
            m_ScrollPos.m_Y = static_cast<std::int16_t>(y);
        }
        m_Box.m_Bottom = static_cast<std::int16_t>(m_Box.m_Top + m_BoxSize.m_Height);
    }
    if (redraw)
        (void)RepaintNow();
}

ZQCBool ZQCLocator::RepaintNow()
{
    // The owner is the panel the locator lies on, not the one it scrolls. Callers with more to do
    // after this paint test IsDead() first.
    return m_Owner != nullptr && m_Owner->Paint(nullptr, &m_Rect, true);
}

void ZQCLocator::ScrollPanel()
{
    if (m_Panel == nullptr)
        return;
    // Only a drag takes the position from the frame. When idle, m_ScrollPos is used as it stands,
    // which is what lets OnMouseUp() deliver the last dragged position.
    if (m_DragState == kDragging) {
        if (HasUsableMeasure()) {
            // The reverse of the placing in SetScrollPosition(): on a map 101 wide with a content
            // of 800, a frame 25 pixels in stands for 800 * 25 / 100 = 200.
            m_ScrollPos.m_X = static_cast<std::int16_t>(m_ContentWidth * (m_Box.m_Left - m_Rect.m_Left) / (m_Rect.Width() - 1));
            m_ScrollPos.m_Y = static_cast<std::int16_t>(m_ContentHeight * (m_Box.m_Top - m_Rect.m_Top) / m_Rect.Height());
        }
        // The position is already stored at this point, so the scroll is only put off until the
        // release.
        if (TestStyle(NoRefresh))
            return;
    }
    // The panel tells this locator its position back, which may repaint and destroy it.
    m_Panel->ScrollTo(m_ScrollPos.m_X, m_ScrollPos.m_Y, true);
}

void ZQCLocator::Relayout(ZQCBool reset)
{
    if (m_Panel == nullptr)
        return;
    // The centre has to be taken before the frame is replaced below, by the new measure or by
    // CoverMap().
    const std::int32_t centreX = m_Box.m_Left + m_Box.Width() / 2;
    const std::int32_t centreY = m_Box.m_Top + m_Box.Height() / 2;
    if (Measure()) {
        m_Fits = false;
        m_Box = ZQCRect(m_Rect.m_Left, m_Rect.m_Top, m_Rect.m_Left + Share(m_ViewWidth, m_Rect.Width(), m_ContentWidth),
            m_Rect.m_Top + Share(m_ViewHeight, m_Rect.Height(), m_ContentHeight));
        m_BoxSize = ZQCSize(m_Box.Width(), m_Box.Height());
    } else {
        CoverMap(0);
    }
    if (!m_Fits && !reset) {
        // With the map's left edge at 10, a centre at 60 and a new frame 20 wide, the frame starts
        // at 50. On a map 100 wide with a content of 1000, that makes the position 1000 * 40 / 100
        // = 400.
        const std::int32_t left = std::max<std::int32_t>(centreX - m_BoxSize.m_Width / 2, m_Rect.m_Left);
        const std::int32_t top = std::max<std::int32_t>(centreY - m_BoxSize.m_Height / 2, m_Rect.m_Top);
        m_Box = ZQCRect(left, top, left + m_BoxSize.m_Width, top + m_BoxSize.m_Height);
        m_ScrollPos = ZQCPoint(Share(m_ContentWidth, left - m_Rect.m_Left, m_Rect.Width()), Share(m_ContentHeight, top - m_Rect.m_Top, m_Rect.Height()));
    } else {
        m_ScrollPos = ZQCPoint();
    }
    ScrollPanel();
    // Scrolling the panel can destroy the locator, so it is repainted only while it lives.
    if (!IsDead())
        (void)RepaintNow();
}

ZQCBool ZQCLocator::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    // A hidden locator counts as painted, so it does not fail the paint of its panel.
    if (!IsVisible())
        return true;
    ZQCRect part = update;
    part.Intersect(m_Rect);
    if (!DrawImage(slate, part.IsEmpty() ? nullptr : &part, m_Picture, false))
        return false;
    HDC dc = slate != nullptr ? slate->GetDC() : nullptr;
    if (dc == nullptr)
        return false;
    // The capture decides the colours, not the drag: a press beside the frame also shows the held
    // ones.
    const bool held = static_cast<bool>(IsCurrent());
    const PenPair pens(held ? kHeldOuter : kOuter, held ? kHeldInner : kInner);
    if (!pens.Made())
        return false;
    // The frame is kept in the panel's coordinates, the device context in the slate's: a left edge
    // of 120 with an origin of 100 is drawn at 20.
    const ZQCPoint origin = slate->GetOrigin();
    const int left = m_Box.m_Left - origin.m_X;
    const int top = m_Box.m_Top - origin.m_Y;
    const int right = m_Box.m_Right - origin.m_X;
    const int bottom = m_Box.m_Bottom - origin.m_Y;
    HGDIOBJ previous = SelectObject(dc, pens.Outer());
    DrawFrame(dc, left, top, right, bottom);
    // The outer pen draws the first and third lines, leaving the one between them for the inner
    // pen.
    DrawFrame(dc, left + 2, top + 2, right - 2, bottom - 2);
    const bool innerSelected = SelectObject(dc, pens.Inner()) != nullptr;
    DrawFrame(dc, left + 1, top + 1, right - 1, bottom - 1);
    // The old pen goes back before the pair is destroyed on return, since a pen still selected
    // could not be deleted.
    SelectObject(dc, previous);
    return innerSelected;
}

ZQCBool ZQCLocator::OnMouseDown(const ZQCPoint& point)
{
    // Without a panel, or with a frame that covers the map, the press moves nothing.
    if (!IsVisible() || m_Fits || m_Panel == nullptr || m_Owner == nullptr)
        return true;
    (void)StopAllMedia(false);
    // Stopping the media may have changed what was tested above, so the locator and its owner are
    // checked again before the capture is taken.
    if (IsDead() || m_Owner == nullptr)
        return true;
    m_DragState = kIdle;
    // Taken for a press beside the frame too. The state then stays idle, so moves drag nothing.
    m_Owner->SetCaptureObject(this);
    if (m_Box.Contains(point)) {
        m_DragState = kDragging;
        // Keeps the grabbed spot of the frame under the pointer: a press at 130 on a frame
        // starting at 120 stores 10, and a move to 150 puts the frame at 140.
        m_DragOffset = ZQCPoint(point.m_X - m_Box.m_Left, point.m_Y - m_Box.m_Top);
    } else {
        m_DragOffset = ZQCPoint();
    }
    return true;
}

ZQCBool ZQCLocator::OnMouseMove(const ZQCPoint& point)
{
    if (!IsVisible())
        return true;
    if (m_Fits)
        return ZQCDisplayObject::OnMouseMove(point);
    // Set before the drag is tested, so the cursor shows also when the pointer merely passes over
    // the map.
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(m_CursorName);
    if (!IsCurrent() || m_DragState != kDragging || m_Panel == nullptr)
        return true;
    std::int32_t top = point.m_Y - m_DragOffset.m_Y;
    std::int32_t left = point.m_X - m_DragOffset.m_X;
    // The near edge is applied last, so it wins if the frame is larger than the map. For a map
    // from 10 to 110 and a frame 20 wide, a left edge of 140 is held at 90.
    top = std::max<std::int32_t>(std::min<std::int32_t>(top, m_Rect.m_Bottom - m_BoxSize.m_Height), m_Rect.m_Top);
    left = std::max<std::int32_t>(std::min<std::int32_t>(left, m_Rect.m_Right - m_BoxSize.m_Width), m_Rect.m_Left);
    // Once the frame is stopped at an edge, further moves outwards cost no repaint and no scroll.
    if (left == m_Box.m_Left && top == m_Box.m_Top)
        return true;
    m_Box = ZQCRect(left, top, left + m_BoxSize.m_Width, top + m_BoxSize.m_Height);
    if (!RepaintNow())
        return false;
    if (!IsDead())
        ScrollPanel();
    return true;
}

ZQCBool ZQCLocator::OnMouseUp(const ZQCPoint&, ZQCBool forced)
{
    if (!IsVisible())
        return true;
    if (IsCurrent()) {
        // The release ends the press itself, so giving the capture back tells nobody.
        m_Owner->ClearCaptureObject();
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        // Giving the capture back may have ended the locator, so none of its state is used before
        // this test.
        if (IsDead())
            return true;
    }
    // A release after a press beside the frame ends here, except with NoRefresh, where any release
    // that is not forced brings the panel to the stored position.
    if (forced || m_Fits || m_Panel == nullptr || (m_DragState == kIdle && !TestStyle(NoRefresh)))
        return true;
    // Must be idle before ScrollPanel(): in the dragging state it would return early under
    // NoRefresh, and the panel would never follow the drag.
    m_DragState = kIdle;
    if (!RepaintNow())
        return false;
    if (!IsDead())
        ScrollPanel();
    return true;
}

void ZQCLocator::OnPressEnded(const ZQCPoint&)
{
    // Unlike a release, this does not scroll the panel. Under NoRefresh the panel therefore stays
    // where it was, though the frame has moved.
    m_DragState = kIdle;
    (void)RepaintNow();
}
