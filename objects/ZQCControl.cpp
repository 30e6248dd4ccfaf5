// The media player controls' base: record, painting, presses and releases on the two buttons, the
// progress timer and the play action's notices.
#include "objects/ZQCControl.h"

#include "engine/PageStore.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "media/MediaList.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <memory>

namespace {

// Draws the picture from its top-left corner into the rectangle, no more of it than the
// rectangle holds; an empty rectangle draws nothing and succeeds.
ZQCBool DrawPicture(ZQCSlate* slate, const ZQCDibBitmap& picture, const ZQCRect& into)
{
    // Only a picture that exists is let off for an empty rectangle; a null one goes on, and the
    // drawing call's answer decides.
    if (!picture.IsNull() && into.IsEmpty())
        return true;
    // The source takes the target's size, so the picture is cropped and not scaled: a target 30
    // wide shows the left 30 columns of a bar 100 wide.
    const ZQCRect from(0, 0, into.Width(), into.Height());
    return DrawBitmapTransparent(slate, from, picture, into.TopLeft(), zq::GetCurrentPalette(), false);
}

ZQCRect PictureRect(const ZQCDibBitmap& picture, const ZQCPoint& at)
{
    return ZQCRect(at.m_X, at.m_Y, at.m_X + GetBitmapWidth(picture), at.m_Y + GetBitmapHeight(picture));
}

}

ZQCControl::~ZQCControl()
{
    // Retiring happens here, while the object is still a ZQCControl, so virtual calls made on the
    // way reach this class's overrides. It also comes before the pictures are deleted.
    Retire();
    // Kinds may load one picture into several members: each distinct handle is deleted once.
    HBITMAP pictures[] = { m_PlayImage.m_Bitmap, m_PlayPressedImage.m_Bitmap, m_PlayExtraImage1.m_Bitmap, m_PlayExtraImage2.m_Bitmap,
        m_PauseImage.m_Bitmap, m_PausePressedImage.m_Bitmap, m_StopImage.m_Bitmap, m_StopPressedImage.m_Bitmap,
        m_StopIdleImage.m_Bitmap, m_StopIdlePressedImage.m_Bitmap, m_BarImage.m_Bitmap, m_BackgroundImage.m_Bitmap };
    // Sorting brings equal handles together, so comparing with the previous one is enough: A, B, A
    // becomes A, A, B and gives two deletions.
    std::sort(std::begin(pictures), std::end(pictures));
    HBITMAP previous = nullptr;
    for (HBITMAP picture : pictures) {
        if (picture != nullptr && picture != previous)
            DeleteObject(picture);
        previous = picture;
    }
}

// The timer is stopped before the play action is ended, and the base retires last. The qualified
// StopTimer runs this class's version whatever a derived class overrides.
void ZQCControl::OnRetire()
{
    (void)ZQCControl::StopTimer();
    if (m_PlayAction != nullptr && !m_PlayAction->IsDone())
        m_PlayAction->SetDone(true);
    ZQCDisplayObject::OnRetire();
}

ZQCBool ZQCControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCDisplayObject::ReadFromStore(reader, owner, kind))
        return false;
    // These fields follow the display object's own and are read strictly in stored order; moving
    // one call would shift every value after it.
    return reader.ReadField([&] {
        std::int32_t style = 0;
        reader.ReadInt16(style).ReadRect(m_Rect);
        m_Style = static_cast<std::uint32_t>(style);
        ReadStoreName(reader, m_MediaName);
        ReadStoreName(reader, m_CursorName);
        reader.ReadBool(m_AutoStart).ReadBool(m_RewindAtEnd);
        reader.ReadPoint(m_PlayPosition).ReadPoint(m_StopPosition).ReadPoint(m_BarPosition);
    });
}

ZQCBool ZQCControl::StartTimer()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->AddTimer(this, nullptr, 0);
}

ZQCBool ZQCControl::StopTimer()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->KillTimerOf(this, -1);
}

ZQCBool ZQCControl::Repaint()
{
    if (m_Owner == nullptr)
        return false;
    // The owner gets a local copy of the rectangle, which stays valid even if the control changes
    // while it is being painted.
    const ZQCRect area = m_Rect;
    return m_Owner->Paint(nullptr, &area, true);
}

void ZQCControl::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || source == nullptr || !binding->IsActionBinding())
        return;
    // Set before the repaint, so that DrawParts already picks the pause picture.
    m_Playing = true;
    (void)Repaint();
    // Repainting can end the control, and a timer must not be started for a dead one.
    if (!IsDead())
        (void)StartTimer();
}

void ZQCControl::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    if (binding != nullptr && binding->IsActionBinding())
        (void)StopTimer();
}

void ZQCControl::OnTimer(const ZQCMessageInfo& message)
{
    if (m_PlayAction == nullptr)
        return;
    (void)StepPlayAction(message);
    if (IsDead())
        return;
    // The media has stopped running: the timer goes first, the play action is marked done, then
    // the stop and rewind actions run. Any of these may run handlers that end the control, hence
    // the test after each step.
    if (!IsMediaPlaying()) {
        (void)StopTimer();
        m_PlayAction->SetDone(true);
        if (IsDead())
            return;
        if (m_StopAction != nullptr)
            (void)m_StopAction->Execute();
        if (IsDead())
            return;
        if (m_RewindAtEnd && m_RewindAction != nullptr)
            (void)m_RewindAction->Execute();
        if (IsDead())
            return;
        // Cleared before the repaint below, which then shows the play picture again.
        m_Playing = false;
    }
    (void)Repaint();
}

ZQCBool ZQCControl::StepPlayAction(const ZQCMessageInfo& message)
{
    // The play action takes the whole notice: a PICS action finds its sound buffer in it.
    return m_PlayAction->PassDeviceMessage(reinterpret_cast<std::intptr_t>(&message));
}

void ZQCControl::QueuePlayAction()
{
    // The play action is used without a test, so callers must make sure there is one.
    m_PlayAction->SetBlockingIfIdle();
    // A play the control could not follow, or the queue could not take, leaves it stopped.
    const ZQCBool queued = m_PlayAction->AddPreBinding(this) && m_PlayAction->Queue(false);
    // Marked as playing as soon as the play is queued, without waiting for PreNotify. Nothing is
    // repainted here.
    if (queued && !IsDead())
        m_Playing = true;
}

ZQCBool ZQCControl::IsMediaPlaying()
{
    return m_PlayAction != nullptr && m_PlayAction->IsRunning();
}

ZQCBool ZQCControl::OnMediaEnd()
{
    m_Playing = false;
    return Repaint();
}

ZQCBool ZQCControl::OnPageOpened()
{
    // Without all three pressed pictures the control never becomes ready, and OnMouseDown leaves
    // presses to the base class. OnMouseUp does not look at this flag.
    if (!m_PlayPressedImage.IsNull() && !m_PausePressedImage.IsNull() && !m_StopPressedImage.IsNull())
        m_Ready = true;
    if (m_PlayAction == nullptr || !m_AutoStart)
        return true;
    (void)StopAllMedia(true);
    if (IsDead())
        return true;
    // A play the control could not follow, or the queue could not take (told as low memory),
    // leaves it stopped as it stands; the page opens all the same.
    if (m_PlayAction->AddPreBinding(this))
        (void)m_PlayAction->Queue(false);
    return true;
}

ZQCBool ZQCControl::IsOnPlayPart(const ZQCPoint& point) const
{
    // The point is in the same coordinates as m_Rect, while the part is measured from the
    // control's corner: with the corner at (100, 50), the point (110, 55) is tested as (10, 5).
    return m_PlayRect.Contains(ZQCPoint(point.m_X - m_Rect.m_Left, point.m_Y - m_Rect.m_Top));
}

ZQCBool ZQCControl::IsOnStopPart(const ZQCPoint& point) const
{
    return m_StopRect.Contains(ZQCPoint(point.m_X - m_Rect.m_Left, point.m_Y - m_Rect.m_Top));
}

ZQCBool ZQCControl::OnMouseDown(const ZQCPoint& point)
{
    if (!m_Ready || m_PlayAction == nullptr)
        return ZQCDisplayObject::OnMouseDown(point);
    m_Position = m_PlayAction->GetPosition();
    // The play part wins where the two overlap. The shared m_Pressed flag tells the release that a
    // button was held, even if the pointer has left it by then.
    if (IsOnPlayPart(point))
        m_PlayPressed = m_Pressed = true;
    else if (IsOnStopPart(point))
        m_StopPressed = m_Pressed = true;
    return Repaint();
}

ZQCBool ZQCControl::OnMouseUp(const ZQCPoint& point, ZQCBool flag)
{
    if (m_PlayAction == nullptr)
        return ZQCDisplayObject::OnMouseUp(point, flag);
    m_Position = m_PlayAction->GetPosition();
    // Decisions below use this copy, because a repaint during an action can change m_Position.
    const std::int32_t position = m_Position;
    const std::int32_t length = m_PlayAction->GetLength();
    ZQCBool answer = true;
    bool repaint = false;
    if (IsOnPlayPart(point)) {
        answer = ReleaseOnPlayPart(position, length, repaint);
    } else if (IsOnStopPart(point)) {
        // There is something to stop or rewind only when the action runs, is paused or stands past
        // 0; a stopped one at position 0 is left alone.
        if (m_PlayAction->IsRunning() || m_PlayAction->IsPaused() || position > 0) {
            (void)StopTimer();
            m_PlayAction->SetDone(true);
            if (IsDead())
                return answer;
            // Runs after the play action has been marked done, so the rewind does not work on a
            // play still going. Without a rewind action the answer is false.
            answer = m_RewindAction != nullptr && m_RewindAction->Execute();
            if (IsDead())
                return answer;
            m_Playing = false;
            repaint = true;
        }
    } else {
        // Off both buttons, a repaint is needed only when a press had begun on one, to lift its
        // pressed picture.
        repaint = static_cast<bool>(m_Pressed);
    }
    if (IsDead())
        return answer;
    // The flags are cleared before the repaint so that the buttons are drawn released. When there
    // is a repaint, its answer replaces the action's.
    m_Pressed = m_PlayPressed = m_StopPressed = false;
    return repaint ? Repaint() : answer;
}

ZQCBool ZQCControl::ReleaseOnPlayPart(std::int32_t position, std::int32_t length, bool& repaint)
{
    // Each action may run handlers that end the control: nothing of it is touched after that.
    ZQCBool answer = true;
    // A click during play pauses it through the stop action. At position 40 of 100 this branch is
    // taken; at 100 of 100 it is not.
    if (m_PlayAction->IsRunning() && position < length) {
        (void)StopTimer();
        answer = m_StopAction != nullptr && m_StopAction->Execute();
        if (IsDead())
            return answer;
        m_Playing = false;
        repaint = true;
    } else if (m_PlayAction->IsPaused()) {
        (void)StartTimer();
        // The timer is started before the play resumes, so the progress bar moves again from the
        // first tick.
        answer = m_PlayAction->Resume();
        if (IsDead())
            return answer;
        m_Playing = true;
        repaint = true;
    } else if (length != 0 && position == length) {
        // Played to its end: only the second part rewinds it.
    } else if (!StopAllMedia(false) && !IsDead()) {
        // A click while other media play only stops them. A play the control could not follow, or
        // the queue could not take, leaves it stopped.
        answer = m_PlayAction->AddPreBinding(this) && m_PlayAction->Queue(false);
        if (IsDead())
            return answer;
        // Only a play that was queued switches the button to pause, though the control is
        // repainted either way.
        if (answer)
            m_Playing = true;
        repaint = true;
    }
    return answer;
}

ZQCBool ZQCControl::OnMouseMove(const ZQCPoint& point)
{
    if (m_PlayAction == nullptr)
        return ZQCDisplayObject::OnMouseMove(point);
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    const bool overButton = IsOnPlayPart(point) || IsOnStopPart(point);
    bool useable = true;
    // While its own media runs the buttons stay usable. Otherwise they show the arrow when a click
    // would close the page, or when other media plays and the style lacks AlwaysActive.
    if (!m_PlayAction->IsRunning())
        useable = !(m_Owner != nullptr && m_Owner->GetPageCloseIfClicked()) && (!IsAnyMediaPlaying() || TestStyle(AlwaysActive));
    engine->SetCursorByName(useable && overButton ? m_CursorName : ZQCStringRef("Arrow"));
    return true;
}

ZQCBool ZQCControl::DrawParts(ZQCSlate* image, std::int32_t position, std::int32_t length)
{
    // The background goes first because the parts are drawn over it in the same slate; a failed
    // step skips the later ones.
    const ZQCDibBitmap& background = m_BackgroundImage;
    ZQCBool drawn = DrawPicture(image, background, PictureRect(background, ZQCPoint(0, 0)));
    if (!drawn)
        return false;
    // The first button is a toggle: it offers pause while playing and play otherwise, each with
    // its own pressed picture.
    const ZQCDibBitmap& first = m_Playing ? (m_PlayPressed ? m_PausePressedImage : m_PauseImage)
                                          : (m_PlayPressed ? m_PlayPressedImage : m_PlayImage);
    drawn = DrawPicture(image, first, m_PlayRect);
    if (!drawn)
        return false;
    // The second button shows its idle pair at position 0 or below, where there is nothing to
    // rewind.
    const ZQCDibBitmap& second = position > 0 ? (m_StopPressed ? m_StopPressedImage : m_StopImage)
                                              : (m_StopPressed ? m_StopIdlePressedImage : m_StopIdleImage);
    drawn = DrawPicture(image, second, m_StopRect);
    // A length that cannot be read (-1) shows an empty bar, as no length does.
    if (!drawn || m_PlayAction == nullptr || length <= 0 || !HasProgressBar())
        return drawn;
    // The played share of the bar, kept within the picture for positions before the start or
    // past the length.
    const std::int64_t barWidth = GetBitmapWidth(m_BarImage);
    // The product is taken in 64 bits: 20,000,000 times a width of 200 would overflow 32. Position
    // 30,000 of 120,000 on that bar gives 50 columns, and a position past the length gives the
    // full 200. The length is above 0 here, so the division is defined.
    const std::int64_t share = std::clamp<std::int64_t>(static_cast<std::int64_t>(position) * barWidth / length, 0, barWidth);
    const ZQCRect bar(m_BarPosition.m_X, m_BarPosition.m_Y, m_BarPosition.m_X + static_cast<int>(share),
        m_BarPosition.m_Y + GetBitmapHeight(m_BarImage));
    return DrawPicture(image, m_BarImage, bar);
}

ZQCBool ZQCControl::Paint(ZQCSlate* slate, const ZQCRect&)
{
    std::int32_t position = 0;
    std::int32_t length = 0;
    if (m_PlayAction != nullptr) {
        m_Position = position = m_PlayAction->GetPosition();
        length = m_PlayAction->GetLength();
    }
    const int width = GetBitmapWidth(m_BackgroundImage);
    const int height = GetBitmapHeight(m_BackgroundImage);
    // The parts are put together off screen and copied in one step, so the target never shows a
    // half-drawn control.
    std::unique_ptr<ZQCOffscreenSlate> image = zq::MakeNoThrow<ZQCOffscreenSlate>(width, height);
    if (image == nullptr || image->GetBitmap().IsNull() || image->GetDC() == nullptr)
        return false;
    // A failure here does not stop the copy: what was drawn still reaches the target, and the
    // answer turns false at the end.
    ZQCBool drawn = DrawParts(image.get(), position, length);
    // A slate is created only when the caller gave none, and only that one is released below; the
    // caller's stays with the caller.
    ZQCSlate* borrowed = slate != nullptr ? nullptr : CreateSlate();
    ZQCSlate* target = slate != nullptr ? slate : borrowed;
    if (target == nullptr)
        return false;
    // The size comes from the background picture and only the corner from m_Rect, so the copy is
    // one to one even if the stored rectangle is larger or smaller.
    const ZQCRect to(m_Rect.m_Left, m_Rect.m_Top, m_Rect.m_Left + width, m_Rect.m_Top + height);
    const ZQCBool copied = target->CopyFrom(image.get(), nullptr, &to, false);
    if (borrowed != nullptr)
        (void)ReleaseSlate(borrowed);
    return drawn && copied;
}
