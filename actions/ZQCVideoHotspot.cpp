// The video hotspot: its record, the actions it makes, its click, its poll of the video and the
// one on_finish each play fires.
#include "actions/ZQCVideoHotspot.h"

#include "actions/VideoActions.h"
#include "engine/DeferredFrees.h"
#include "engine/PageStore.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "media/ZQCVideoMedia.h"
#include "pages/ZQCPanel.h"

#include <utility>

namespace {

}

ZQCVideoHotspot::~ZQCVideoHotspot()
{
    Retire();
}

void ZQCVideoHotspot::OnRetire()
{
    StopTimer();
    ZQCVideoMedia* video = GetVideo();
    if (!m_Opening && video != nullptr && video->IsPlaying()) {
        (void)StopAllMedia(false);
        if (ZQCVideoMedia* still = GetVideo())
            (void)still->HideWindow();
    }
    ZQCNormalHotspot::OnRetire();
}

ZQCVideoMedia* ZQCVideoHotspot::GetVideo() const
{
    return m_VideoAction != nullptr ? m_VideoAction->GetVideo() : nullptr;
}

ZQCBool ZQCVideoHotspot::SetDefaults()
{
    if (!ZQCNormalHotspot::SetDefaults())
        return false;
    m_CursorName = ZQCStringRef("Hand");
    return true;
}

ZQCBool ZQCVideoHotspot::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    if (!ZQCNormalHotspot::ReadFromStore(reader, owner, kind))
        return false;
    return reader.ReadField([&] { ReadStoreName(reader, m_VideoName); });
}

ZQCBool ZQCVideoHotspot::Open()
{
    StopTimer();
    DiscardAction(std::move(m_VideoAction));
    DiscardAction(std::move(m_VideoStopAction));
    m_VideoStopAction = zq::MakeNoThrow<ZQCStopVideoAction>();
    if (m_VideoStopAction == nullptr)
        return false;
    // Without a video of the name the stop finds nothing to stop.
    (void)m_VideoStopAction->SetParameters(m_VideoName, this);
    m_VideoAction = zq::MakeNoThrow<ZQCPlayHotspotVideoAction>();
    if (m_VideoAction == nullptr)
        return false;
    // Without a video of the name the hotspot stays, doing nothing.
    (void)m_VideoAction->SetTarget(m_Rect, m_Owner, m_VideoName, this);
    return true;
}

void ZQCVideoHotspot::StartPlay()
{
    zq::DispatchScope dispatch;
    (void)StopAllMedia(false);
    if (IsDead() || m_VideoAction == nullptr)
        return;
    // The hotspot follows a play from its start: one it could not follow, or the queue could not
    // take (told as low memory), is not played, and the hotspot waits for no end.
    if (m_VideoAction->AddPreBinding(this))
        (void)m_VideoAction->Queue(false);
}

ZQCBool ZQCVideoHotspot::OnPageOpened()
{
    if (m_VideoAction == nullptr || GetVideo() == nullptr || !TestStyle(AutoPlay))
        return true;
    zq::DispatchScope dispatch;
    m_Opening = true;
    StartPlay();
    if (!IsDead())
        m_Opening = false;
    return true;
}

ZQCBool ZQCVideoHotspot::OnMouseUp(const ZQCPoint& point, ZQCBool)
{
    ZQCVideoMedia* video = GetVideo();
    if (video == nullptr || !m_Rect.Contains(point))
        return true;
    if (video->IsPlaying()) {
        if (m_VideoStopAction != nullptr)
            (void)m_VideoStopAction->Execute();
        return true;
    }
    StartPlay();
    return true;
}

void ZQCVideoHotspot::PreNotify(ZQCBinding* binding, ZQCObject* source)
{
    if (binding == nullptr || source == nullptr || !binding->IsActionBinding())
        return;
    m_FinishDue = true;
    StartTimer(0);
}

void ZQCVideoHotspot::OnTimer(const ZQCMessageInfo&)
{
    ZQCVideoMedia* video = GetVideo();
    if (video == nullptr || video->IsPlaying())
        return;
    // The video ended or was stopped: it goes back to its start, which tells this hotspot.
    zq::DispatchScope dispatch;
    StopTimer();
    (void)StopAllMedia(false);
    if (IsDead())
        return;
    m_VideoAction->SetDone(true);
    if (IsDead())
        return;
    video = GetVideo();
    if (video == nullptr)
        return;
    // Stopping looks at the pointer again, and a roll-on there may close the page with this
    // hotspot and its video.
    (void)video->Stop();
    if (IsDead())
        return;
    video = GetVideo();
    if (video == nullptr)
        return;
    (void)video->Rewind(0);
    if (IsDead())
        return;
    if (ZQCVideoMedia* still = GetVideo())
        (void)still->HideWindow();
}

ZQCBool ZQCVideoHotspot::OnMediaEnd()
{
    StopTimer();
    if (ZQCVideoMedia* video = GetVideo())
        (void)video->HideWindow();
    // One on_finish for each play started: stopping all media and the rewind both tell it.
    if (m_FinishDue) {
        m_FinishDue = false;
        FireEvent(zq::evt::on_finish, static_cast<std::int16_t>(VIDEO_RES.Get()));
    }
    return true;
}
