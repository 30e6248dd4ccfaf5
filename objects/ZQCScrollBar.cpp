// The scroll bar: its record and pictures, the layout of its parts, the thumb's place for a
// position, painting, and the press, repeat, drag and release that move the position.
#include "objects/ZQCScrollBar.h"

#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kRepeatTimerMs = 100;
// Ticks before the first repeat (about 300 ms) and repeats between two accelerations.
constexpr std::int32_t kFirstRepeatTicks = 3;
// The countdown drops before each repeat's step, so the tenth repeat is the first to use the grown
// step.
constexpr std::int32_t kRepeatsPerAcceleration = 10;
constexpr std::int32_t kLargestRepeatStep = 4095;
constexpr std::int32_t kLargestAcceleration = 4680;

// A missing picture measures 0, so an arrow without one takes no room in Layout.
int WidthOf(const ZQCDibBitmap& picture) { return picture.IsNull() ? 0 : GetBitmapWidth(picture); }
int HeightOf(const ZQCDibBitmap& picture) { return picture.IsNull() ? 0 : GetBitmapHeight(picture); }

void SetCursor(const ZQCStringRef& name)
{
    if (ZQCEngine* engine = GetEngine())
        engine->SetCursorByName(name);
}

const ZQCDibBitmap& NoPicture()
{
    // Static, because GetPartPicture returns a reference that must outlive the call.
    static const ZQCDibBitmap none;
    return none;
}

bool IsSteppingPart(std::int32_t part)
{
    return part == ZQCScrollBar::UpArrow || part == ZQCScrollBar::DownArrow || part == ZQCScrollBar::TrackAbove
        || part == ZQCScrollBar::TrackBelow;
}

}

ZQCScrollBar::ZQCScrollBar()
{
    m_PageStep = 1;
    m_PixelLength = 1;
}

ZQCScrollBar::~ZQCScrollBar()
{
    // Retired before the pictures go, and from this destructor, so that the virtual OnRetire still
    // reaches the scroll bar's own version.
    Retire();
    DeletePictures();
}

void ZQCScrollBar::OnRetire()
{
    if (ZQCEngine* engine = GetEngine())
        (void)engine->KillTimerOf(this, -1);
    m_Repeating = false;
    if (ZQCDisplayObject* listener = FindListener())
        listener->OnNotify(kBarDestroyed, nullptr, 0, false);
    ZQCScrollable::OnRetire();
}

void ZQCScrollBar::DeletePictures()
{
    for (ZQCDibBitmap& picture : m_PartBitmaps) {
        if (picture.m_Bitmap != nullptr)
            DeleteObject(picture.m_Bitmap);
        // The emptied slot makes a second call delete nothing.
        picture = ZQCDibBitmap();
    }
}

ZQCBool ZQCScrollBar::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCScrollable::ReadFromStore(reader, owner, kind))
        return false;
    std::int32_t pageStep = 0;
    const ZQCBool read = reader.ReadField([&] {
        for (ZQCStringRef& name : m_PartNames)
            ReadStoreName(reader, name);
        reader.ReadInt16(m_SpareHigh).ReadInt16(m_SpareLow).ReadInt16(m_LineStep).ReadInt16(m_Acceleration);
        reader.ReadBool(m_LiveTracking).ReadLong(pageStep);
    });
    // Runs even after a failed read, so the page step is at least 1 either way; a stored -5
    // becomes 1.
    m_PageStep = std::max(pageStep, 1);
    return read;
}

ZQCBool ZQCScrollBar::SetStepParameters(std::int32_t spareHigh, std::int32_t spareLow, std::int32_t lineStep, std::int32_t acceleration)
{
    // Together these keep 1 <= line step <= acceleration. The acceleration is only a switch for
    // OnTimer: 1 keeps the repeat step constant, anything larger lets it grow.
    if (spareHigh < spareLow || spareLow <= 0 || acceleration > kLargestAcceleration || acceleration < lineStep || lineStep <= 0)
        return false;
    m_SpareHigh = spareHigh;
    m_SpareLow = spareLow;
    m_LineStep = lineStep;
    m_Acceleration = acceleration;
    return true;
}

ZQCBool ZQCScrollBar::Open()
{
    // The record is read into these fields unchecked, so the bar's own values go through the same
    // test as a caller's before any picture is loaded.
    if (!SetStepParameters(m_SpareHigh, m_SpareLow, m_LineStep, m_Acceleration))
        return false;
    for (std::size_t i = 0; i < m_PartBitmaps.size(); ++i) {
        // A part without a name keeps the picture it already has, such as one given by
        // SetPartPictures.
        if (m_PartNames[i].GetLength() == 0)
            continue;
        ZQCDibBitmap& slot = m_PartBitmaps[i];
        if (slot.m_Bitmap != nullptr)
            DeleteObject(slot.m_Bitmap);
        slot = LoadImageEx(m_PartNames[i]);
    }
    // The order matters: Layout gives the track and thumb their heights, UpdateTravel measures the
    // travel from them, and PlaceThumb then moves the thumb from the top of the track to the
    // current position.
    Layout();
    UpdateTravel();
    PlaceThumb();
    SetStyleBits(OwnCapture);
    return true;
}

void ZQCScrollBar::SetPartPictures(const std::array<ZQCDibBitmap, kPictureCount>& pictures)
{
    for (std::size_t i = 0; i < m_PartBitmaps.size(); ++i) {
        // A bitmap handed back for its own slot is kept; deleting it would leave the slot with a
        // dead handle.
        if (m_PartBitmaps[i].m_Bitmap != nullptr && m_PartBitmaps[i].m_Bitmap != pictures[i].m_Bitmap)
            DeleteObject(m_PartBitmaps[i].m_Bitmap);
        m_PartBitmaps[i] = pictures[i];
    }
    Layout();
}

void ZQCScrollBar::SetPartPicture(std::int32_t index, const ZQCDibBitmap& picture)
{
    if (index < 1 || index >= kPictureCount)
        return;
    ZQCDibBitmap& slot = m_PartBitmaps[static_cast<std::size_t>(index)];
    if (slot.m_Bitmap != nullptr && slot.m_Bitmap != picture.m_Bitmap)
        DeleteObject(slot.m_Bitmap);
    slot = picture;
    Layout();
}

void ZQCScrollBar::Layout()
{
    // -1 means that no picture has set the width yet. The first one present, in the order up
    // arrow, down arrow, track, thumb, sets it for the parts that follow; parts laid out earlier
    // keep the bar's full width.
    int width = -1;
    const auto fixWidth = [&width](ZQCRect& rect) {
        if (width != -1 && rect.Width() != width)
            rect.m_Right = static_cast<std::int16_t>(rect.m_Left + width);
    };
    const ZQCDibBitmap& up = m_PartBitmaps[0];
    const ZQCDibBitmap& down = m_PartBitmaps[1];
    const ZQCDibBitmap& thumb = m_PartBitmaps[2];
    const ZQCDibBitmap& track = m_PartBitmaps[3];

    ZQCRect& upRect = m_PartRects[UpArrow];
    upRect = m_Rect;
    // For a bar from 0 to 200 with arrows 16 high and a thumb 20 high, the up arrow takes 0 to 16,
    // the down arrow 184 to 200, the track 16 to 184 and the thumb 16 to 36.
    upRect.m_Bottom = static_cast<std::int16_t>(m_Rect.m_Top + HeightOf(up));
    if (!up.IsNull())
        width = WidthOf(up);
    fixWidth(upRect);

    ZQCRect& downRect = m_PartRects[DownArrow];
    downRect = m_Rect;
    downRect.m_Top = static_cast<std::int16_t>(m_Rect.m_Bottom - HeightOf(down));
    if (!down.IsNull() && width == -1)
        width = WidthOf(down);
    fixWidth(downRect);

    ZQCRect& trackRect = m_PartRects[Track];
    trackRect = m_Rect;
    trackRect.m_Top = upRect.m_Bottom;
    trackRect.m_Bottom = downRect.m_Top;
    if (width == -1 && !track.IsNull())
        width = WidthOf(track);
    fixWidth(trackRect);

    ZQCRect& thumbRect = m_PartRects[Thumb];
    thumbRect = trackRect;
    if (!thumb.IsNull()) {
        thumbRect.m_Bottom = static_cast<std::int16_t>(trackRect.m_Top + HeightOf(thumb));
        if (width == -1)
            width = WidthOf(thumb);
    } else {
        // A square thumb.
        thumbRect.m_Bottom = static_cast<std::int16_t>(trackRect.m_Top + trackRect.Width());
    }
    fixWidth(thumbRect);

    // With the thumb at the top the part above it is empty; PlaceThumb later moves the edges that
    // both track parts share with the thumb.
    m_PartRects[TrackAbove] = trackRect;
    m_PartRects[TrackAbove].m_Bottom = thumbRect.m_Top;
    ZQCRect& below = m_PartRects[TrackBelow];
    below = trackRect;
    below.m_Top = thumbRect.m_Bottom;
    const int pressedDownWidth = WidthOf(m_PartBitmaps[5]);
    if (width != -1 && below.Width() > pressedDownWidth)
        below.m_Right = static_cast<std::int16_t>(below.m_Left + pressedDownWidth);

    // OnMouseDown tests this rectangle, so a press beside the narrowed pictures misses the bar.
    if (width != -1 && m_Rect.Width() != width)
        m_Rect.m_Right = static_cast<std::int16_t>(m_Rect.m_Left + width);
}

void ZQCScrollBar::UpdateTravel()
{
    // A track 168 high with a thumb 20 high gives 149: the offsets 0 to 148, both ends counted.
    // Only a thumb higher than the track brings it to 0 or below.
    const std::int64_t travel = static_cast<std::int64_t>(m_PartRects[Track].Height()) - m_PartRects[Thumb].Height() + 1;
    if (travel <= 0) {
        m_PixelLength = 1;
        m_Range = 1;
    } else {
        m_PixelLength = zq::SaturateToInt32(travel);
    }
}

void ZQCScrollBar::PlaceThumb()
{
    const ZQCRect& track = m_PartRects[Track];
    ZQCRect& thumb = m_PartRects[Thumb];
    const int height = thumb.Height();
    // At the maximum the thumb rests against the down arrow, never over it.
    const std::int64_t room = std::max<std::int64_t>(0, static_cast<std::int64_t>(track.Height()) - height);
    // The room is never negative, as std::clamp needs its low bound not to exceed the high one.
    // With a track from 16 to 184 and a thumb 20 high the room is 148, so the lowest thumb lies at
    // 164 to 184.
    const std::int64_t offset = std::clamp<std::int64_t>(PositionToPixels(m_Position), 0, room);
    thumb.m_Top = static_cast<std::int16_t>(track.m_Top + offset);
    thumb.m_Bottom = static_cast<std::int16_t>(thumb.m_Top + height);
    // OnMouseDown, OnTimer and Paint rely on the track parts meeting the thumb exactly, so these
    // edges move with it.
    m_PartRects[TrackAbove].m_Bottom = thumb.m_Top;
    m_PartRects[TrackBelow].m_Top = thumb.m_Bottom;
}

void ZQCScrollBar::SetRect(const ZQCRect& rect)
{
    ZQCScrollable::SetRect(rect);
    Layout();
    UpdateTravel();
}

void ZQCScrollBar::SetRange(std::int32_t minimum, std::int32_t maximum)
{
    ZQCScrollable::SetRange(minimum, maximum);
    // Comes after the base has taken the range, because a thumb without travel overrides the range
    // size with 1.
    UpdateTravel();
}

ZQCBool ZQCScrollBar::SetPageStep(std::int32_t step)
{
    if (step <= 0)
        return false;
    m_PageStep = std::min(step, m_Range);
    return true;
}

std::int32_t ZQCScrollBar::ChangePageStep(std::int32_t step)
{
    (void)SetPageStep(step);
    return step;
}

void ZQCScrollBar::SetRangeAndPage(std::int32_t minimum, std::int32_t maximum, std::int32_t page)
{
    // The range goes first, since SetPageStep limits the page to the range size: a page of 80 in a
    // range of 50 becomes 50.
    SetRange(minimum, maximum);
    (void)SetPageStep(page);
    // A later call with a larger maximum does not enable the bar again; that takes Enable.
    if (maximum < 1)
        Disable();
}

ZQCDisplayObject* ZQCScrollBar::SetListener(ZQCDisplayObject* listener)
{
    // Looked up rather than read from the field, so a listener that has left the panel is answered
    // as none.
    ZQCDisplayObject* previous = FindListener();
    m_Listener = listener;
    return previous;
}

ZQCDisplayObject* ZQCScrollBar::FindListener()
{
    if (m_Listener == nullptr || m_Owner == nullptr)
        return m_Listener;
    if (!m_Owner->GetObjects().Contains(m_Listener))
        m_Listener = nullptr;
    return m_Listener;
}

bool ZQCScrollBar::TellListener()
{
    ZQCDisplayObject* listener = FindListener();
    if (listener == nullptr)
        return true;
    // The listener may destroy the bar in this call, so callers must stop on false without
    // touching a member. Having no listener counts as success.
    listener->OnNotify(kPositionChanged, nullptr, 0, false);
    return !IsDead();
}

void ZQCScrollBar::SetPosition(std::int32_t position)
{
    // Stored before the notice, so the listener already reads the new position. A disabled bar
    // still stores and reports it, but its thumb stays where it was.
    m_Position = ClampPosition(position);
    if (!m_Dragging && !TellListener())
        return;
    if (!m_Enabled)
        return;
    PlaceThumb();
    // The whole track covers both the old and the new place of the thumb.
    m_DirtyRect.Union(m_PartRects[Track]);
    (void)OnPositionChanged();
}

void ZQCScrollBar::StepBack()
{
    // Computed in 64 bits, so a step near the end of the 32-bit range saturates instead of
    // wrapping; SetPosition then clamps it to the bar's range.
    SetPosition(zq::SaturateToInt32(static_cast<std::int64_t>(m_Position) - m_LineStep));
}

void ZQCScrollBar::StepForward()
{
    SetPosition(zq::SaturateToInt32(static_cast<std::int64_t>(m_Position) + m_LineStep));
}

ZQCBool ZQCScrollBar::OnPositionChanged()
{
    RepaintOwner(m_DirtyRect.IsEmpty() ? m_Rect : m_DirtyRect);
    return true;
}

const ZQCDibBitmap& ZQCScrollBar::GetPartPicture(std::int32_t part) const
{
    const auto pressedOr = [this](std::size_t pressed, std::size_t normal, bool held) -> const ZQCDibBitmap& {
        return held && !m_PartBitmaps[pressed].IsNull() ? m_PartBitmaps[pressed] : m_PartBitmaps[normal];
    };
    switch (part) {
    case UpArrow:
    case DownArrow:
        // The pressed arrows lie four slots after the normal ones: 0 goes to 4 and 1 to 5. The
        // look depends on the running repeat, so it ends when EndPress clears m_Repeating.
        return pressedOr(static_cast<std::size_t>(4 + part), static_cast<std::size_t>(part), m_Repeating && m_PressedPart == part);
    case Thumb:
        return pressedOr(6, 2, static_cast<bool>(m_Dragging));
    case TrackAbove:
    case TrackBelow:
        return pressedOr(7, 3, m_Repeating && m_PressedPart == part);
    default:
        return NoPicture();
    }
}

bool ZQCScrollBar::DrawPart(ZQCSlate* slate, const ZQCRect& update, const ZQCRect& rect, const ZQCDibBitmap& picture, bool tiled)
{
    const int band = tiled ? HeightOf(picture) : rect.Height();
    // A band of 0 would keep the loop below from ever advancing.
    if (band <= 0)
        return true;
    bool drawn = true;
    for (int top = rect.m_Top; top < rect.m_Bottom; top += band) {
        // A part from 16 to 84 tiled with a picture 32 high gets copies at 16, 48 and 80, the last
        // cut to 4 rows.
        ZQCRect piece(rect.m_Left, top, rect.m_Right, std::min<int>(top + band, rect.m_Bottom));
        piece.Intersect(update);
        if (piece.IsEmpty())
            continue;
        // Measured from the top of this copy: an update starting at 50 begins in row 2 of the copy
        // at 48.
        const ZQCPoint source(piece.m_Left - rect.m_Left, piece.m_Top - top);
        // The draw call stands before the && so that one failed copy does not skip the rest.
        drawn = DrawTextOrBitmap(piece, source, picture, slate, !tiled) && drawn;
        if (!tiled)
            break;
    }
    return drawn;
}

ZQCBool ZQCScrollBar::Paint(ZQCSlate* slate, const ZQCRect& update)
{
    if (!IsVisible())
        return false;
    const struct {
        Part part;
        bool tiled;
    } order[] = { { UpArrow, false }, { TrackAbove, true }, { Thumb, false }, { TrackBelow, true }, { DownArrow, false } };
    // The track is drawn as its two parts around the thumb, so neither paints over it.
    for (const auto& entry : order) {
        const ZQCDibBitmap& picture = GetPartPicture(entry.part);
        const ZQCRect& rect = m_PartRects[entry.part];
        if (!picture.IsNull() && update.Intersects(rect))
            DrawPart(slate, update, rect, picture, entry.tiled);
    }
    m_DirtyRect.SetEmpty();
    return true;
}

ZQCBool ZQCScrollBar::OnMouseDown(const ZQCPoint& point)
{
    if (!m_Enabled)
        return true;
    if (!m_Rect.Contains(point))
        return false;
    std::int32_t part = DownArrow;
    // A page step of 0 would leave the repeat standing still.
    const std::int32_t pageStep = std::max(m_PageStep, 1);
    // The tests run downwards and each relies on the ones before it having failed. With the up
    // arrow ending at 16, the thumb at 50 to 70 and the track ending at 184, a press at 60 takes
    // the thumb, 100 the track below and 190 the down arrow.
    if (point.m_Y < m_PartRects[UpArrow].m_Bottom) {
        part = UpArrow;
        m_RepeatStep = -m_LineStep;
    } else if (point.m_Y < m_PartRects[Thumb].m_Top) {
        part = TrackAbove;
        m_RepeatStep = -pageStep;
    } else if (point.m_Y < m_PartRects[Thumb].m_Bottom) {
        part = Thumb;
    } else if (point.m_Y < m_PartRects[Track].m_Bottom) {
        part = TrackBelow;
        m_RepeatStep = pageStep;
    } else {
        m_RepeatStep = m_LineStep;
    }
    m_PressedPart = part;
    if (part == Thumb) {
        // A drag needs the owner's capture to follow the pointer, so a bar without an owner starts
        // none.
        if (!m_Dragging && m_Owner != nullptr) {
            m_Owner->SetCaptureObject(this);
            m_Dragging = true;
            m_DirtyRect.Union(m_PartRects[Thumb]);
            (void)OnPositionChanged();
        }
        return true;
    }
    if (m_Owner != nullptr)
        m_Owner->SetCaptureObject(this);
    m_DirtyRect.Union(m_PartRects[static_cast<std::size_t>(part)]);
    if (!m_Repeating) {
        m_AccelCountdown = kRepeatsPerAcceleration;
        // Ticks count 3 down to 2, 1 and 0, and the third makes the first repeat; OnTimer then
        // sets 1, so every later tick repeats. If no timer can be had, the press still makes its
        // single step below.
        m_RepeatCountdown = kFirstRepeatTicks;
        ZQCEngine* engine = GetEngine();
        std::int32_t slot = -1;
        m_Repeating = engine != nullptr && engine->AddTimer(this, &slot, kRepeatTimerMs);
    }
    (void)OnPositionChanged();
    if (IsDead())
        return true;
    // The first step at once, on the bar and then on the linked object with its own steps.
    const auto step = [part](ZQCScrollable& object) {
        switch (part) {
        case UpArrow: object.StepBack(); break;
        case DownArrow: object.StepForward(); break;
        case TrackAbove: object.PageBack(); break;
        default: object.PageForward(); break;
        }
    };
    step(*this);
    // The linked object is reached through a member, so the bar must have survived its own step.
    if (!IsDead() && m_LinkedObject != nullptr)
        step(*m_LinkedObject);
    return true;
}

void ZQCScrollBar::OnTimer(const ZQCMessageInfo&)
{
    if (!m_Repeating)
        return;
    const ZQCPoint point = m_Owner != nullptr ? m_Owner->GetCursorPoint() : ZQCPoint();
    // A release the bar never heard of ends the repeat where the pointer is.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        (void)OnMouseUp(point, false);
        return;
    }
    if (--m_RepeatCountdown > 0)
        return;
    if (m_Acceleration > 1 && --m_AccelCountdown <= 0) {
        m_AccelCountdown = kRepeatsPerAcceleration;
        const std::int64_t step = m_RepeatStep;
        // Grows the step by about three quarters, in either direction: 1, 2, 3, 5, 9, and -1 to
        // -2. Without the added 1, 7 / 4 would truncate to 1 and a step of 1 would never grow.
        const std::int64_t grown = step > 0 ? (7 * step + 1) / 4 : (7 * step - 1) / 4;
        m_RepeatStep = static_cast<std::int32_t>(std::clamp<std::int64_t>(grown, -kLargestRepeatStep, kLargestRepeatStep));
    }
    m_RepeatCountdown = 1;
    // The track parts shrink as the thumb moves, so a press on the track ends by itself on the
    // first repeat after the thumb has passed the pointer.
    if (m_Owner == nullptr || !IsSteppingPart(m_PressedPart) || !m_PartRects[static_cast<std::size_t>(m_PressedPart)].Contains(point)) {
        (void)OnMouseUp(point, false);
        return;
    }
    // Uses the grown step, which StepForward and PageForward know nothing of. The linked object
    // then gets the bar's clamped position rather than a step of its own.
    SetPosition(zq::SaturateToInt32(static_cast<std::int64_t>(m_Position) + m_RepeatStep));
    if (!IsDead() && m_LinkedObject != nullptr)
        m_LinkedObject->SetPosition(m_Position);
}

ZQCBool ZQCScrollBar::OnMouseMove(const ZQCPoint& point)
{
    if (!m_Enabled || !IsVisible()) {
        SetCursor("Arrow");
        return true;
    }
    SetCursor(TestState(Disabled) ? ZQCStringRef("Arrow") : m_CursorName);
    if (!m_Dragging)
        return false;
    // A release the bar never heard of ends the drag here.
    if (GetKeyState(VK_LBUTTON) >= 0) {
        (void)OnMouseUp(point, false);
        return true;
    }
    // Half the thumb's height is taken off so that its middle follows the pointer: at 100, with
    // the track top at 16 and a thumb 20 high, the offset is 74. Above the track it turns
    // negative, and SetPosition clamps the result.
    const std::int64_t offset = static_cast<std::int64_t>(point.m_Y) - m_PartRects[Track].m_Top - m_PartRects[Thumb].Height() / 2;
    const std::int32_t position = PixelsToPosition(zq::SaturateToInt32(offset));
    SetPosition(position);
    // SetPosition stays silent during a drag, so live tracking sends its notice here; otherwise
    // the listener waits for EndPress.
    if (!IsDead() && m_LiveTracking && !TellListener())
        return true;
    if (!IsDead() && m_LinkedObject != nullptr)
        m_LinkedObject->SetPosition(position);
    return true;
}

bool ZQCScrollBar::EndPress()
{
    if (m_Repeating) {
        if (ZQCEngine* engine = GetEngine())
            (void)engine->KillTimerOf(this, -1);
        m_Repeating = false;
    }
    if (m_Dragging) {
        // Cleared before the notice, so a press ended again from inside the listener does not tell
        // it twice.
        m_Dragging = false;
        if (!TellListener())
            return false;
    }
    // Only the pressed part changes its look; without a press the whole bar is redrawn.
    if (m_PressedPart >= 0 && m_PressedPart < kPartCount)
        m_DirtyRect = m_PartRects[static_cast<std::size_t>(m_PressedPart)];
    else
        m_DirtyRect.SetEmpty();
    (void)OnPositionChanged();
    return true;
}

ZQCBool ZQCScrollBar::OnMouseUp(const ZQCPoint&, ZQCBool)
{
    // A bar disabled during the hold still lets go of the capture, the repeat and the drag.
    if (!m_Enabled)
        SetCursor("Arrow");
    // Both the panel and the engine let go of the capture before EndPress runs, and either call
    // may end the bar.
    if (IsCurrent()) {
        // The release ends the press itself, so giving the capture back tells nobody.
        m_Owner->ClearCaptureObject();
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        if (IsDead())
            return true;
    }
    // The result is not needed, as nothing after it touches the bar.
    EndPress();
    return true;
}

void ZQCScrollBar::OnPressEnded(const ZQCPoint&)
{
    // The capture is already gone, so unlike OnMouseUp this gives nothing back.
    EndPress();
}
