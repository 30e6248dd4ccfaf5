// The micons: their record, frame pictures, painting, clicks and frame steps.
#include "objects/ZQCMicon.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/PageStore.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "graphics/ZQCSlate.h"
#include "media/MediaList.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <algorithm>

namespace {

// The parameter of a micon's on_click, whatever its own kind.
constexpr std::int16_t kMiconParameter = 12;
constexpr std::int32_t kTenthOfASecond = 100;

}

// The micon.

ZQCMicon::~ZQCMicon()
{
    Retire();
    FreeFrames();
}

void ZQCMicon::OnRetire()
{
    StopTimer();
    ZQCNormalHotspot::OnRetire();
}

ZQCBool ZQCMicon::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCNormalHotspot::ReadFromStore(reader, owner, kind))
        return false;
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(m_FrameInterval).ReadInt16(count); }))
        return false;
    // A count of 0 or below is no frames. Each frame is read whole or the record is refused, so
    // a record cut short leaves no half frame and no reader out of step.
    for (std::int32_t frame = 0; frame < count; ++frame) {
        ZQCStringRef name;
        ZQCPoint offset;
        if (!reader.ReadField([&] { ReadStoreName(reader, name).ReadPoint(offset); }))
            return false;
        m_FrameNames.push_back(name);
        m_FrameOffsets.push_back(offset);
    }
    return true;
}

void ZQCMicon::FreeFrames()
{
    for (ZQCDibBitmap& picture : m_FrameTable) {
        if (picture.m_Bitmap != nullptr)
            DeleteObject(picture.m_Bitmap);
    }
    m_FrameTable.clear();
}

ZQCBool ZQCMicon::Open()
{
    FreeFrames();
    if (m_FrameNames.empty())
        return true;
    m_FrameTable.assign(m_FrameNames.size(), ZQCDibBitmap());
    for (std::size_t frame = 0; frame < m_FrameNames.size(); ++frame) {
        // Frames come from the library's directory, not the page's folder; a failed load shows a
        // message box, during which the page may close.
        const ZQCBool pageFolder = m_Owner != nullptr && m_Owner->UsesPageFolder();
        if (m_Owner != nullptr)
            m_Owner->SetUsesPageFolder(false);
        ZQCBool wentWithout = false;
        const ZQCDibBitmap picture = LoadImageEx(m_FrameNames[frame], PictureReport::AnyFailure, &wentWithout);
        if (IsDead()) {
            if (picture.m_Bitmap != nullptr)
                DeleteObject(picture.m_Bitmap);
            return false;
        }
        if (m_Owner != nullptr)
            m_Owner->SetUsesPageFolder(pageFolder);
        // A frame the user went on without stays empty and draws nothing.
        if (picture.IsNull() && !wentWithout)
            return false;
        m_FrameTable[frame] = picture;
    }
    return true;
}

ZQCBool ZQCMicon::Paint(ZQCSlate* slate, const ZQCRect& area)
{
    if (m_FrameTable.empty() || m_CurrentFrame < 0 || static_cast<std::size_t>(m_CurrentFrame) >= m_FrameTable.size())
        return true;
    const ZQCPoint& start = m_FrameOffsets[static_cast<std::size_t>(m_CurrentFrame)];
    const ZQCPoint source(start.m_X + area.m_Left - m_Rect.m_Left, start.m_Y + area.m_Top - m_Rect.m_Top);
    return DrawTextOrBitmap(area, source, m_FrameTable[static_cast<std::size_t>(m_CurrentFrame)], slate, false);
}

ZQCBool ZQCMicon::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    ZQCBool stopped;
    if (!flag)
        stopped = StopAllMedia(false);
    if (IsDead())
        return true;
    if ((stopped || flag) && !TestStyle(AlwaysActive))
        return true;
    if (!m_Rect.Contains(point))
        return true;
    ShowHighlight(true);
    if (IsDead())
        return true;
    FireEvent(zq::evt::on_click, kMiconParameter);
    if (!IsDead())
        m_Clicked = true;
    return true;
}

ZQCBool ZQCMicon::OnPageOpened()
{
    if (GetFrameCount() > 1)
        StartTimer(m_FrameInterval * kTenthOfASecond);
    return true;
}

void ZQCMicon::StepFrame()
{
    m_CurrentFrame = m_CurrentFrame + 1 < GetFrameCount() ? m_CurrentFrame + 1 : 0;
}

void ZQCMicon::OnTimer(const ZQCMessageInfo&)
{
    ZQCSlate* slate = CreateSlate();
    if (slate == nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    const HPALETTE previous = engine != nullptr ? slate->SetPalette(engine->Palettes().GetCurrent(), true) : nullptr;
    bool framed = false;
    bool blank = false;
    if (m_Clicked) {
        if (HandlersAllow(zq::evt::on_click)) {
            m_Clicked = false;
            if (m_Highlight != 0)
                ShowHighlight(false);
        }
    } else if (GetFrameCount() > 1 && !m_FrameTable.empty()) {
        StepFrame();
        // A frame the user went on without draws nothing: its turn shows what lies beneath the
        // object, as a repaint does, not the frame before it.
        const auto frame = static_cast<std::size_t>(m_CurrentFrame);
        blank = frame >= m_FrameTable.size() || m_FrameTable[frame].IsNull();
        if (!blank)
            (void)Paint(slate, m_Rect);
        framed = !blank;
    }
    if (previous != nullptr)
        slate->SetPalette(previous, true);
    (void)ReleaseSlate(slate);
    if (blank) {
        RepaintOwner(m_Rect);
        return;
    }
    // The frame lies beneath the page's later panels, as a repaint draws it.
    // A tick has no one to tell of a later panel that fails to paint: the page's next paint
    // tries it again.
    if (framed && m_Owner != nullptr && !IsDead())
        (void)m_Owner->PaintLaterPanelsOver(m_Rect);
}

// The transparent micon.

ZQCBool ZQCTransparentMicon::Open()
{
    if (!ZQCMicon::Open())
        return false;
    m_LargestSize = ZQCSize();
    for (const ZQCDibBitmap& picture : m_FrameTable) {
        m_LargestSize.m_Width = std::max(m_LargestSize.m_Width, GetBitmapWidth(picture));
        m_LargestSize.m_Height = std::max(m_LargestSize.m_Height, GetBitmapHeight(picture));
    }
    if (m_Rect.Width() < m_LargestSize.m_Width)
        m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Right + m_LargestSize.m_Width - m_Rect.Width());
    if (m_Rect.Height() < m_LargestSize.m_Height)
        m_Rect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Bottom + m_LargestSize.m_Height - m_Rect.Height());
    return true;
}

ZQCBool ZQCTransparentMicon::Paint(ZQCSlate* slate, const ZQCRect& area)
{
    if (m_FrameTable.empty() || m_CurrentFrame < 0 || static_cast<std::size_t>(m_CurrentFrame) >= m_FrameTable.size())
        return true;
    const ZQCDibBitmap& picture = m_FrameTable[static_cast<std::size_t>(m_CurrentFrame)];
    const int width = GetBitmapWidth(picture);
    const int height = GetBitmapHeight(picture);
    const int left = m_Rect.m_Left + (m_LargestSize.m_Width - width) / 2;
    const int top = m_Rect.m_Top + (m_LargestSize.m_Height - height) / 2;
    ZQCRect frame(left, top, left + width, top + height);
    if (!frame.Intersects(area))
        return true;
    ZQCRect part = frame;
    part.Intersect(area);
    const ZQCPoint source(part.m_Left - frame.m_Left, part.m_Top - frame.m_Top);
    return DrawTextOrBitmap(part, source, picture, slate, true);
}

void ZQCTransparentMicon::OnTimer(const ZQCMessageInfo& message)
{
    if (m_Clicked) {
        ZQCMicon::OnTimer(message);
        return;
    }
    if (GetFrameCount() <= 1 || m_FrameTable.empty())
        return;
    StepFrame();
    RepaintOwner(m_Rect);
}
