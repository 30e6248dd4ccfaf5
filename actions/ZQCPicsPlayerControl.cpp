// The PICS player controls: their records, part pictures and layouts, the actions they make, and
// the animation's steps reaching them as the engine's modal object.
#include "actions/ZQCPicsPlayerControl.h"

#include "actions/MessageActions.h"
#include "actions/PicsActions.h"
#include "engine/DeferredFrees.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/BitmapResources.h"
#include "graphics/Dib.h"
#include "platform/win32/Gdi.h"
#include "resources/ResourceIds.h"

#include <memory>
#include <new>
#include <utility>

namespace {

// The picture's own size gives the far corner: a 40 by 20 picture at (17, 0) yields (17, 0, 57,
// 20).
ZQCRect PictureRect(const ZQCPoint& at, const ZQCDibBitmap& picture)
{
    return ZQCRect(at.m_X, at.m_Y, at.m_X + GetBitmapWidth(picture), at.m_Y + GetBitmapHeight(picture));
}

}

ZQCPicsPlayerControl::~ZQCPicsPlayerControl()
{
    // Called here because once this destructor has ended, virtual calls no longer reach this
    // class's OnRetire.
    Retire();
}

// Gives up the engine's modal object before the base retires, so no step is sent to a control half
// taken down. The qualified call keeps to this class's StopTimer whatever a derived class
// overrides.
void ZQCPicsPlayerControl::OnRetire()
{
    (void)ZQCPicsPlayerControl::StopTimer();
    ZQCControl::OnRetire();
}

// The old bitmap is deleted before the new one is loaded, so a failed load leaves no earlier
// picture to fall back on. An empty slot skips the delete, which lets the first Open and later
// replacements share this path.
bool ZQCPicsPlayerControl::ReplacePicture(ZQCDibBitmap& slot, int id)
{
    if (!slot.IsNull())
        DeleteObject(slot.m_Bitmap);
    slot = LoadBitmapResourceEx(id, true);
    return !static_cast<bool>(slot.IsNull());
}

ZQCBool ZQCPicsPlayerControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCControl::ReadFromStore(reader, owner, kind))
        return false;
    // The base record must be read first, as the fields lie one after another in the stream.
    return reader.ReadField([&] { reader.ReadInt16(m_PlayMessage); });
}

ZQCBool ZQCPicsPlayerControl::Open()
{
    using namespace zq::ids;
    const std::pair<ZQCDibBitmap*, unsigned> parts[] = { { &m_BackgroundImage, PlayerBackgroundBitmap }, { &m_BarImage, PlayerBarBitmap },
        { &m_PlayImage, PlayerPlayBitmap }, { &m_PauseImage, PlayerPauseBitmap }, { &m_StopImage, PlayerRewindBitmap },
        { &m_PlayExtraImage1, PlayerSpareBitmap }, { &m_StopIdleImage, PlayerRewindAtStartBitmap } };
    bool loaded = true;
    // The call stands left of the && so that each picture is still tried after one has failed; the
    // other way round, the first failure would skip the rest.
    for (const auto& [slot, id] : parts)
        loaded = ReplacePicture(*slot, static_cast<int>(id)) && loaded;
    if (!loaded)
        return false;

    // A second Open replaces the actions: a play action that is not done says so first.
    if (m_PlayAction != nullptr && !m_PlayAction->IsDone())
        m_PlayAction->SetDone(true);
    DiscardAction(std::move(m_PlayAction));
    DiscardAction(std::move(m_StopAction));
    DiscardAction(std::move(m_RewindAction));
    // The three actions are built in locals and reach the members only once all are set up. An
    // early return therefore deletes whatever was made and never leaves a mixed set.
    std::unique_ptr<ZQCPicsAction> play = zq::MakeNoThrow<ZQCPicsAction>();
    std::unique_ptr<ZQCStopPicsAction> stop = zq::MakeNoThrow<ZQCStopPicsAction>();
    std::unique_ptr<ZQCSeekPicsAction> rewind = zq::MakeNoThrow<ZQCSeekPicsAction>();
    if (play == nullptr || stop == nullptr || rewind == nullptr)
        return false;
    // All three name the same media and this control; the rewind is a seek to 0. The chain stops
    // at the first one that fails.
    if (!play->SetParameters(m_MediaName, -1, -1, m_CreateMedia, 1, false, this, 0, 0) || !stop->SetTarget(m_MediaName, this)
        || !rewind->SetParameters(m_MediaName, 0, this))
        return false;
    play->ClearBlockingIfIdle();
    stop->ClearBlockingIfIdle();
    rewind->ClearBlockingIfIdle();
    m_PlayAction = std::move(play);
    m_StopAction = std::move(stop);
    m_RewindAction = std::move(rewind);
    // Needs the pictures loaded above, since the rectangles come from their sizes.
    Layout();
    return true;
}

// Must run again whenever a picture is replaced, because the rectangles are not updated otherwise.
// The positions come from virtual methods, so a derived kind moves its parts without overriding
// this one.
void ZQCPicsPlayerControl::Layout()
{
    m_Rect = PictureRect(m_Rect.TopLeft(), m_BackgroundImage);
    m_PlayPosition = GetPart1Position();
    m_StopPosition = GetPart2Position();
    m_BarPosition = GetPart3Position();
    m_PlayRect = PictureRect(m_PlayPosition, m_PlayImage);
    m_StopRect = PictureRect(m_StopPosition, m_StopImage);
}

ZQCBool ZQCPicsPlayerControl::OnMessage(int value)
{
    if (value == m_PlayMessage && m_PlayAction != nullptr)
        QueuePlayAction();
    return true;
}

std::unique_ptr<ZQCAction> ZQCPicsPlayerControl::CreateReplayAction()
{
    std::unique_ptr<ZQCObjectMessageAction> action = zq::MakeNoThrow<ZQCObjectMessageAction>();
    if (action == nullptr || !action->SetParameters(GetMessageId(), m_PlayMessage, nullptr))
        return nullptr;
    return action;
}

void ZQCPicsPlayerControl::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    // Holds back the freeing of anything the base's notice closes, this control included, so that
    // IsDead can still be asked below.
    zq::DispatchScope dispatch;
    ZQCControl::PreNotify(binding, source);
    // A play that does not start has no steps to end it: its end stops the control's hold then.
    if (!IsDead() && binding != nullptr && binding->IsActionBinding() && m_PlayAction != nullptr && source == m_PlayAction.get())
        (void)m_PlayAction->AddPostBinding(this);
}

void ZQCPicsPlayerControl::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    ZQCControl::PostNotify(binding, source);
    if (!m_Playing || binding == nullptr || !binding->IsActionBinding() || m_PlayAction == nullptr || source != m_PlayAction.get())
        return;
    // A play that did start is still running or paused when this notice comes, so m_Playing stays
    // set and its steps go on to end it.
    if (!m_PlayAction->IsRunning() && !m_PlayAction->IsPaused()) {
        m_Playing = false;
        (void)Repaint();
    }
}

ZQCBool ZQCPicsPlayerControl::StartTimer()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->SetModalObject(this);
}

ZQCBool ZQCPicsPlayerControl::StopTimer()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->ClearModalObject(this);
}

// The message's address travels as an integer, so it is good only for the length of this call. The
// play action must exist by the time a step arrives.
ZQCBool ZQCPicsPlayerControl::StepPlayAction(const ZQCMessageInfo& message)
{
    return m_PlayAction->ContinueMedia(reinterpret_cast<std::intptr_t>(&message));
}

ZQCBool ZQCAnimationControlBase::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCPicsPlayerControl::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_Layout); });
}

ZQCBool ZQCAnimationControlBase::Open()
{
    if (!ZQCPicsPlayerControl::Open())
        return false;
    // The player's Open has already laid the parts out, but with the upright background's size,
    // hence the second Layout.
    if (m_Layout == 1) {
        ReplacePicture(m_BackgroundImage, static_cast<int>(zq::ids::WidePlayerBackgroundBitmap));
        ReplacePicture(m_BarImage, static_cast<int>(zq::ids::WidePlayerBarBitmap));
        Layout();
    }
    return true;
}

// In the wide layout the parts stand in a row: rewind at x 0, bar at 22, play at 53. Any other
// layout value gets the upright places, with the bar below at (4, 21).
ZQCPoint ZQCAnimationControlBase::GetPart1Position() { return m_Layout == 1 ? ZQCPoint(53, 0) : ZQCPoint(17, 0); }
ZQCPoint ZQCAnimationControlBase::GetPart2Position() { return ZQCPoint(0, 0); }
ZQCPoint ZQCAnimationControlBase::GetPart3Position() { return m_Layout == 1 ? ZQCPoint(22, 8) : ZQCPoint(4, 21); }

ZQCBool ZQCAnimationControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCAnimationControlBase::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_RewindMessageId); });
}

ZQCBool ZQCAnimationControl::Open()
{
    SetStyleBits(AlwaysActive);
    if (!ZQCAnimationControlBase::Open())
        return false;
    // The positions were already the compact ones during the base's Open, through the overrides
    // below; only the sizes change here. The bar picture is left alone, as this layout shows no
    // bar.
    if (m_Layout == kCompactLayout) {
        using namespace zq::ids;
        ReplacePicture(m_BackgroundImage, static_cast<int>(ControlBackgroundBitmap));
        ReplacePicture(m_PlayImage, static_cast<int>(ControlPlayBitmap));
        ReplacePicture(m_PauseImage, static_cast<int>(ControlPauseBitmap));
        ReplacePicture(m_StopImage, static_cast<int>(ControlStopBitmap));
        ReplacePicture(m_StopIdleImage, static_cast<int>(ControlStopIdleBitmap));
        Layout();
    }
    return true;
}

ZQCBool ZQCAnimationControl::OnMessage(int value)
{
    // The rewind message is tested first, so it wins if a record gives both messages the same
    // value.
    if (value != m_RewindMessageId)
        return ZQCAnimationControlBase::OnMessage(value);
    if (m_PlayAction == nullptr)
        return true;
    if (m_PlayAction->IsRunning() || m_PlayAction->IsPaused() || m_Position != 0) {
        zq::DispatchScope dispatch;
        (void)StopTimer();
        // Ending the play may notify others that close this control, hence the IsDead test before
        // the rewind and again after it. The modal object is given up beforehand so that no
        // further step reaches the ended play.
        m_PlayAction->SetDone(true);
        if (IsDead())
            return true;
        if (m_RewindAction != nullptr)
            (void)m_RewindAction->Execute();
        if (!IsDead())
            m_Playing = false;
    }
    return true;
}

// The bar's position has no compact variant, since nothing is drawn there.
ZQCPoint ZQCAnimationControl::GetPart1Position()
{
    return m_Layout == kCompactLayout ? ZQCPoint(25, 1) : ZQCAnimationControlBase::GetPart1Position();
}

ZQCPoint ZQCAnimationControl::GetPart2Position()
{
    return m_Layout == kCompactLayout ? ZQCPoint(1, 1) : ZQCAnimationControlBase::GetPart2Position();
}
