// The scrolling hotspot list: its record of line actions, the red frame, picks by mouse and keys,
// and running the picked line's action.
#include "objects/ZQCScrollingHotspots.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCEventHandler.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "graphics/ZQCSlate.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <algorithm>

namespace {

// Keeps one picked line on a scrolling picture, frames it in red and runs its action. The pick,
// m_SelectedLine, starts from the title's list selection, which ReadFromStore puts into
// m_StartPosition. OnMouseUp turns a click into a line, OnKey moves the pick and the scroll
// position together, and Paint draws the frame at the same offset as the picture. For the keys,
// m_Position is the first line shown and m_PageStep the number of lines shown.
constexpr std::uint32_t kKeyDown = 256;
constexpr COLORREF kFrameColour = RGB(255, 0, 0);

// Null when there is no engine, so callers test the result.
ZQCTitleAppBase* Title()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->GetTitleObject() : nullptr;
}

// A coordinate brought into the range a device context takes.
int ToCoordinate(std::int64_t value)
{
    return static_cast<int>(std::clamp<std::int64_t>(value, -32768, 32767));
}

}

ZQCBool ZQCScrollingHotspots::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCPrintableScrollBitmap::ReadFromStore(reader, owner, kind))
        return false;
    if (!m_LineActions.ReadFromStore(reader, this))
        return false;
    // Replaces the start position the base has just read; m_Position still holds the one from the
    // record.
    if (const ZQCTitleAppBase* title = Title())
        m_StartPosition = title->GetListSelection();
    return true;
}

ZQCBool ZQCScrollingHotspots::Open()
{
    const ZQCBool opened = ZQCPrintableScrollBitmap::Open();
    // Replaces the cursor name from the record, whether or not the picture opened.
    m_CursorName = ZQCStringRef("Hand");
    return opened;
}

ZQCBool ZQCScrollingHotspots::OnPageOpened()
{
    // Taken before the base runs, because the base may overwrite m_StartPosition with a kept
    // position or a linked object's, and its SetPosition repaints with the pick.
    m_SelectedLine = m_StartPosition;
    return ZQCPrintableScrollBitmap::OnPageOpened();
}

std::int32_t ZQCScrollingHotspots::LineOffset() const
{
    return ClampedOffset();
}

ZQCBool ZQCScrollingHotspots::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!ZQCPrintableScrollBitmap::Paint(slate, update) || IsDead())
        return false;
    // Without a slate from the caller one is created here, and each way out below must release it.
    ZQCSlate* drawn = slate != nullptr ? slate : CreateSlate();
    HDC dc = drawn != nullptr ? drawn->GetDC() : nullptr;
    if (dc == nullptr) {
        if (drawn != nullptr && drawn != slate)
            (void)ReleaseSlate(drawn);
        return false;
    }
    // The frame follows the line as the text is drawn, and never leaves the object.
    const std::int64_t lineTop = static_cast<std::int64_t>(m_SelectedLine) * m_LineHeight - LineOffset();
    const ZQCPoint origin = drawn->GetOrigin();
    const int left = m_Rect.m_Left - origin.m_X;
    const int top = m_Rect.m_Top - origin.m_Y;
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, left, top, m_Rect.m_Right - origin.m_X, m_Rect.m_Bottom - origin.m_Y);
    HPEN pen = CreatePen(PS_SOLID, 1, kFrameColour);
    HGDIOBJ previousPen = pen != nullptr ? SelectObject(dc, pen) : nullptr;
    // The hollow brush makes Rectangle draw an outline only, leaving the text inside visible.
    HGDIOBJ previousBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    SetBkMode(dc, TRANSPARENT);
    if (pen != nullptr)
        Rectangle(dc, left + 5, ToCoordinate(top + lineTop + 2), left + m_Rect.Width() - 8, ToCoordinate(top + lineTop + m_LineHeight - 2));
    // The previous brush and pen go back first, since a pen must not be deleted while it is
    // selected into a device context.
    SelectObject(dc, previousBrush);
    if (previousPen != nullptr)
        SelectObject(dc, previousPen);
    if (pen != nullptr)
        DeleteObject(pen);
    RestoreDC(dc, saved);
    if (drawn != slate)
        (void)ReleaseSlate(drawn);
    return true;
}

ZQCBool ZQCScrollingHotspots::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    if (!m_Rect.Contains(point))
        return false;
    const std::int64_t line = (static_cast<std::int64_t>(point.m_Y) - m_Rect.m_Top + LineOffset()) / m_LineHeight;
    if (line != m_SelectedLine && line < m_LineActions.GetCount()) {
        m_SelectedLine = static_cast<std::int32_t>(line);
        RepaintOwner(m_Rect);
    }
    return true;
}

ZQCBool ZQCScrollingHotspots::OnKey(const ZQCKeyMessage& key)
{
    if (key.m_MessageId != kKeyDown)
        return false;
    // In 64 bits: a stored pick or page step may lie anywhere.
    const std::int64_t step = std::max(1, m_PageStep);
    const std::int64_t maximum = std::max(0, m_Maximum);
    // The bottom line when scrolled to the end: maximum 20 with 10 lines shown gives 29.
    const std::int64_t last = maximum + step - 1;
    std::int64_t position = m_Position;
    std::int64_t selected = m_SelectedLine;
    const bool visible = position <= selected && selected < position + step;
    bool changed = false;
    switch (key.m_KeyCode) {
    case VK_RETURN:
        RunSelected();
        return true;
    case VK_UP:
        if (!visible) {
            // Puts the pick just below the window, so the step up lands on the bottom line: pick
            // 15 with 10 lines gives position 5 and pick 14.
            position = selected - step;
            changed = true;
        }
        if (selected > 0) {
            --selected;
            changed = true;
            if (selected < position)
                --position;
        }
        break;
    case VK_DOWN:
        if (!visible) {
            position = selected;
            changed = true;
        }
        if (selected < last) {
            ++selected;
            changed = true;
            if (selected >= position + step)
                ++position;
        }
        break;
    case VK_PRIOR:
        if (!visible) {
            // Brings the pick to the bottom line before both move back by a page.
            position = selected - step + 1;
            changed = true;
        }
        if (selected != 0) {
            // Near the top the move shrinks to what is left, so pick 4 goes to 0.
            const std::int64_t back = selected - step > 0 ? step : selected;
            selected -= back;
            position = std::max<std::int64_t>(0, position - back);
            changed = true;
        }
        break;
    case VK_NEXT:
        if (!visible) {
            position = selected;
            changed = true;
        }
        if (selected != last) {
            // Shortens the move so that it ends on the last line: with maximum 20 and step 10,
            // pick 25 moves 4 to 29. A pick beyond the last line gets a negative move back to it.
            const std::int64_t forward = selected < maximum ? step : step - (selected - maximum) - 1;
            selected += forward;
            position = std::min(maximum, position + forward);
            changed = true;
        }
        break;
    case VK_HOME:
        position = 0;
        selected = 0;
        changed = true;
        break;
    case VK_END:
        position = maximum;
        selected = last;
        changed = true;
        break;
    default:
        break;
    }
    if (!changed)
        return true;
    // Bringing a hidden pick into view can leave position outside the range: pick 3 with step 10
    // gives -7, stored as 0. Storing it directly bypasses SetPosition and its OnPositionChanged.
    m_Position = static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, maximum));
    m_SelectedLine = static_cast<std::int32_t>(std::clamp<std::int64_t>(selected, INT32_MIN, INT32_MAX));
    ShowKeyMove(m_Controller != nullptr ? m_Controller : m_LinkedObject);
    return true;
}

void ZQCScrollingHotspots::RunSelected()
{
    // A pick with no action (an empty list, or a pick moved past the last action) runs nothing.
    if (m_SelectedLine < 0 || m_SelectedLine >= m_LineActions.GetCount())
        return;
    // Stored before the action fires; ReadFromStore takes it up again as the start position.
    if (ZQCTitleAppBase* title = Title())
        title->SetListSelection(m_SelectedLine);
    if (ZQCAction* action = m_LineActions.GetAt(m_SelectedLine))
        (void)action->Fire();
}
