// The video actions: reading, copying, handing each action's own frames and target to the shared
// resource, and following a play to its end on the action's timer.
#include "actions/VideoActions.h"
#include "engine/AmbientSoundControl.h"

#include "engine/PageBases.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "media/MediaState.h"
#include "media/ZQCVideoMedia.h"

namespace {

// The cast down from the list's base pointer is unchecked, so it holds only while a lookup with
// VIDEO_RES yields nothing but video resources.
ZQCVideoMedia* FindOrCreateVideo(ZQCAction* requester, const ZQCStringRef& name, std::int32_t creationValue)
{
    return static_cast<ZQCVideoMedia*>(FindOrCreateMedia(requester, VIDEO_RES, name, creationValue));
}

// A value taken as a signed 16-bit one, as the stored form holds it.
std::int32_t As16(std::int32_t value)
{
    // Only the low 16 bits survive and the top one of them is the sign: 65535 becomes -1, 40000
    // becomes -25536 and 70000 becomes 4464.
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFF));
}

}

ZQCVideoAction::ZQCVideoAction(const ZQCVideoAction& other) = default;

ZQCVideoAction::~ZQCVideoAction()
{
    // Virtual calls made during a destructor stop at this class, so an OnRetire reached from here
    // is the one below, never a derived class's.
    Retire();
}

void ZQCVideoAction::OnRetire()
{
    // The timer goes before the resource: OnTimer takes a null resource for the end of the play,
    // so a later tick would report the action done.
    StopTimer();
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCVideoAction::LookUp(ZQCEventObject* owner)
{
    // The owner is set first because the action itself goes to the lookup as the requester.
    SetOwner(owner);
    // A second lookup must not leave the action among the owners of the resource it held before,
    // so that one goes before the pointer is overwritten.
    LetMediaGo();
    m_Media = FindOrCreateVideo(this, m_Name, m_CreationFlag ? 1 : 0);
    if (m_Media == nullptr)
        return false;
    m_Media->m_ObjectId = m_ObjectId;
    m_Media->m_PanelId = m_PanelId;
    return true;
}

ZQCBool ZQCVideoAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    ZQCStringRef name;
    // The reads follow the order of the stored fields and must stay in it. The name goes to a
    // local first, so a record that fails leaves m_Name as it was.
    const bool read = reader.ReadField([&] {
        ReadStoreName(reader, name);
        reader.ReadInt16(m_From).ReadInt16(m_To).ReadBool(m_CreationFlag).ReadInt16(m_PlayCount);
        reader.ReadBool(m_SpareFlag).ReadInt16(m_ObjectId).ReadInt16(m_PanelId);
    });
    if (!read)
        return false;
    m_Name = name;
    return LookUp(owner);
}

ZQCBool ZQCVideoAction::SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, ZQCBool creationFlag,
    std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner, std::int32_t objectId, std::int32_t panelId)
{
    m_Name = name;
    m_From = As16(from);
    m_To = As16(to);
    m_PlayCount = As16(playCount);
    m_CreationFlag = creationFlag;
    m_SpareFlag = spareFlag;
    // A refusal here comes after the name, frames, flags and play count are stored, while the
    // former ids and resource stay in place.
    if (objectId == 0 || panelId == 0)
        return false;
    // This runs on the narrowed value, so 65535 also ends up as 1. A play count read from the
    // store does not pass through here and is kept as read.
    if (m_PlayCount == 0 || m_PlayCount == -1)
        m_PlayCount = 1;
    m_ObjectId = objectId;
    m_PanelId = panelId;
    return LookUp(owner);
}

// Actions with the same name share one resource, and each overwrites these values there. They must
// therefore be handed over right before a play, not once at lookup.
ZQCBool ZQCVideoAction::HandOver()
{
    if (m_Media == nullptr)
        return false;
    m_Media->m_From = m_From;
    m_Media->m_To = m_To;
    m_Media->m_PlayCount = m_PlayCount;
    m_Media->m_ObjectId = m_ObjectId;
    m_Media->m_PanelId = m_PanelId;
    return true;
}

ZQCBool ZQCVideoAction::Execute()
{
    if (!HandOver())
        return false;
    // The timer starts before the play because the play dispatches messages whose handlers may
    // delete this action; no member is touched after that call. When the play does not start, a
    // tick that finds nothing playing ends the action.
    StartTimer();
    return m_Media->PlayInWindow(true);
}

ZQCBool ZQCVideoAction::Resume()
{
    if (m_Media == nullptr)
        return false;
    // Only the target is handed over again. Frames and play count stay as the resource has them,
    // so a resumed play is not set back to this action's range.
    m_Media->m_ObjectId = m_ObjectId;
    m_Media->m_PanelId = m_PanelId;
    StartTimer();
    return m_Media->PlayInWindow(false);
}

void ZQCVideoAction::StartTimer()
{
    ZQCEngine* engine = GetEngine();
    // A slot of 0 or more means the timer already runs, so a Resume after an Execute adds no
    // second one.
    if (m_TimerSlot >= 0 || engine == nullptr)
        return;
    // The slot is stored only when the engine accepts the timer; after a failure m_TimerSlot is
    // still -1 and a later start can try again.
    std::int32_t slot = -1;
    if (engine->AddTimer(this, &slot, 0))
        m_TimerSlot = slot;
}

void ZQCVideoAction::StopTimer()
{
    m_TimerSlot = -1;
    // The loop asks until the engine answers false, so it removes however many timers the engine
    // still finds for this action.
    if (ZQCEngine* engine = GetEngine())
        while (engine->KillTimerOf(this, -1)) { }
}

void ZQCVideoAction::OnTimer(const ZQCMessageInfo&)
{
    // Each tick during the play ends here. A missing resource counts as a finished play, so the
    // action cannot wait forever for a video it no longer holds.
    if (m_Media != nullptr && m_Media->IsPlaying())
        return;
    StopTimer();
    // The running flag belongs to the whole engine. Clearing it for a video that is not the
    // current one would make another video's play look ended.
    if (m_Media != nullptr && m_Media->IsCurrentVideo())
        if (ZQCEngine* engine = GetEngine())
            engine->ClearVideoRunning();
    // The end is told last: a holder that hears it may delete this action.
    SetDone(true);
}

ZQCBool ZQCVideoAction::OnMediaEnd()
{
    // The owner's answer is dropped: the notice counts as handled even without an owner.
    if (m_Owner != nullptr)
        (void)m_Owner->OnMediaEnd();
    return true;
}

std::int32_t ZQCVideoAction::GetPosition()
{
    return m_Media != nullptr ? m_Media->GetPosition() : 0;
}

std::int32_t ZQCVideoAction::GetLength()
{
    return m_Media != nullptr ? m_Media->GetLength() : 0;
}

ZQCBool ZQCVideoAction::IsRunning()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr && engine->IsVideoRunning();
}

ZQCBool ZQCVideoAction::IsPaused()
{
    return m_Media != nullptr && m_Media->IsPaused();
}

ZQCBool ZQCVideoAction::Seek(std::int32_t position)
{
    // The move leaves m_From alone, so the next Execute hands over the action's own start frame
    // again.
    return m_Media != nullptr && m_Media->Rewind(position);
}

ZQCBool ZQCVideoAction::BeginModal(std::intptr_t value)
{
    // The integer carries a pointer to an engine object, and the cast cannot check it; a caller
    // must pass nothing else.
    return m_Media != nullptr && m_Media->SetModal(reinterpret_cast<ZQCEngineObject*>(value));
}

ZQCBool ZQCVideoAction::EndModal(std::intptr_t value)
{
    return m_Media != nullptr && m_Media->ClearModal(reinterpret_cast<ZQCEngineObject*>(value));
}

ZQCMedia* ZQCVideoAction::GetMedia() { return m_Media; }

ZQCBool ZQCPlayVideoAction::Fire()
{
    // The ambient sound gives way before the action is queued. Once queued, OnMediaEnd or
    // OnMediaDone brings it back, so each way out of a play needs its AmbientComeBack.
    zq::AmbientGiveWay();
    if (Queue(false))
        return true;
    // Nothing plays, so no end will bring the ambient sound back: it comes back now.
    zq::AmbientComeBack();
    return false;
}

ZQCBool ZQCPlayVideoAction::OnMediaEnd()
{
    // The owner object that hears the end may delete this action: nothing of it is used after.
    (void)ZQCVideoAction::OnMediaEnd();
    zq::AmbientComeBack();
    return true;
}

ZQCBool ZQCPlayVideoAction::OnMediaDone()
{
    // Unlike OnMediaEnd, this does not tell the owner object anything.
    zq::AmbientComeBack();
    return true;
}

void ZQCTargetVideoAction::HandOverSize()
{
    if (m_Media == nullptr)
        return;
    m_Media->m_ZoomFactor = m_ZoomFactor;
    m_Media->m_FullScreen = m_NotifyAtEnd;
}

ZQCBool ZQCTargetVideoAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!ZQCVideoAction::ReadFromStore(reader, owner))
        return false;
    return reader.ReadField([&] { reader.ReadInt16(m_ZoomFactor).ReadBool(m_NotifyAtEnd); });
}

ZQCBool ZQCTargetVideoAction::SetParameters(const ZQCStringRef& name, std::int32_t from, std::int32_t to, ZQCBool creationFlag,
    std::int32_t playCount, ZQCBool spareFlag, ZQCEventObject* owner, std::int32_t objectId, std::int32_t panelId,
    std::int32_t zoomFactor, ZQCBool notifyAtEnd)
{
    const ZQCBool found = ZQCVideoAction::SetParameters(name, from, to, creationFlag, playCount, spareFlag, owner, objectId, panelId);
    // Both values are stored even when the base call fails, and the zoom factor is not cut to 16
    // bits as the frames are.
    m_ZoomFactor = zoomFactor;
    m_NotifyAtEnd = notifyAtEnd;
    return found;
}

ZQCBool ZQCTargetVideoAction::Execute()
{
    // The start of the play dispatches messages, whose handlers may delete this action: the
    // resource is held by its pointer and kept alive, as the media list's busy count keeps it,
    // until its factors are reset.
    zq::MediaBusy busy;
    // The pointer is copied because m_Media may no longer be readable once the play has started.
    ZQCVideoMedia* media = m_Media;
    const ZQCBool played = ZQCVideoAction::Execute();
    // Other actions share this resource, so without the reset a plain video action of the same
    // name would play at this action's size.
    if (media != nullptr) {
        media->m_ZoomFactor = 1;
        media->m_FullScreen = false;
    }
    return played;
}

ZQCBool ZQCTargetVideoAction::Fire()
{
    HandOverSize();
    return ZQCVideoAction::Fire();
}

ZQCBool ZQCTargetVideoAction::Queue(ZQCBool copy)
{
    // The size goes to the resource and not to the scheduled object, so it takes effect whether
    // this action or a copy of it executes.
    HandOverSize();
    return ZQCVideoAction::Queue(copy);
}

ZQCBool ZQCPlayHotspotVideoAction::SetTarget(const ZQCRect& rect, zq::PanelBase* panel, const ZQCStringRef& name,
    ZQCEventObject* owner)
{
    m_Name = name;
    // LookUp turns this flag into the creation value, here 0. Setting it to true further down does
    // not touch the resource already found.
    m_CreationFlag = false;
    if (!LookUp(owner))
        return false;
    m_From = 0;
    // The length comes from the resource, so the range can only be set after a successful lookup;
    // it then covers the whole video.
    m_To = m_Media->GetLength();
    m_PlayCount = 1;
    m_CreationFlag = true;
    m_SpareFlag = false;
    m_Rect = rect;
    // The panel is held by plain pointer and not owned, so it must still exist when the action
    // executes.
    m_Panel = panel;
    return true;
}

ZQCBool ZQCPlayHotspotVideoAction::Execute()
{
    // One read from a page has nowhere to play.
    if (m_Panel == nullptr || !HandOver())
        return false;
    StartTimer();
    return m_Media->Reposition(m_Rect, m_Panel);
}

ZQCSeekVideoAction::ZQCSeekVideoAction(const ZQCSeekVideoAction& other) = default;

ZQCSeekVideoAction::~ZQCSeekVideoAction()
{
    Retire();
}

void ZQCSeekVideoAction::OnRetire()
{
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCSeekVideoAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    return ReadOwnerOnly(reader, owner);
}

ZQCBool ZQCSeekVideoAction::SetParameters(const ZQCStringRef& name, std::int32_t position, ZQCEventObject* owner)
{
    // The former resource goes first, so reusing the action for another name leaves no ownership
    // behind.
    LetMediaGo();
    m_Name = name;
    m_Position = position;
    SetOwner(owner);
    m_Media = FindOrCreateVideo(this, m_Name, 1);
    return m_Media != nullptr;
}

ZQCBool ZQCSeekVideoAction::Execute()
{
    if (m_Media == nullptr)
        return false;
    // Stopping looks at the pointer again, and at 0 the owners hear the rewind: a handler of
    // either may let this action go. Nothing of it is read after the stop, and the resource is
    // kept alive by the media list's busy count until the call ends.
    zq::MediaBusy busy;
    ZQCVideoMedia* media = m_Media;
    const std::int32_t position = m_Position;
    // The shared resource now runs from the new position to its end: position 50 in a video of
    // length 200 gives 50 to 200. The next video action to execute replaces this range with its
    // own.
    media->m_From = position;
    media->m_To = media->GetLength();
    (void)media->Stop();
    ZQCEngine* engine = GetEngine();
    (void)media->Rewind(position);
    if (engine != nullptr)
        engine->ClearVideoRunning();
    // The answers of the stop and the rewind are dropped, so true says that there was a resource,
    // not that the move succeeded.
    return true;
}

ZQCMedia* ZQCSeekVideoAction::GetMedia() { return m_Media; }

ZQCStopVideoAction::ZQCStopVideoAction(const ZQCStopVideoAction& other) = default;

ZQCStopVideoAction::~ZQCStopVideoAction()
{
    Retire();
}

void ZQCStopVideoAction::OnRetire()
{
    LetMediaGo();
    ZQCKeywordAction::OnRetire();
}

ZQCBool ZQCStopVideoAction::ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    ZQCStringRef name;
    if (!reader.ReadField([&] { ReadStoreName(reader, name); }))
        return false;
    // SetParameters does the rest, so a stored action and one built in code take the same path.
    return SetParameters(name, owner);
}

ZQCBool ZQCStopVideoAction::SetParameters(const ZQCStringRef& name, ZQCEventObject* owner)
{
    LetMediaGo();
    m_Name = name;
    SetOwner(owner);
    m_Media = FindOrCreateVideo(this, m_Name, m_CreationValue ? 1 : 0);
    return m_Media != nullptr;
}

ZQCBool ZQCStopVideoAction::Execute()
{
    // The stop acts on the shared resource, whichever action started it. That action notices on
    // its own timer, when the video no longer plays, and reports itself done.
    return m_Media != nullptr && m_Media->Stop();
}

ZQCMedia* ZQCStopVideoAction::GetMedia() { return m_Media; }

