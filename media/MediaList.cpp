// The live media list's program-wide calls.
#include "media/MediaList.h"

#include "engine/KindRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "media/MediaState.h"
#include "media/ZQCMedia.h"
#include "media/ZQCMediaTargetBinding.h"

namespace {

// Finds, shares, releases and stops the resources on the one list that the running media state
// holds. FindOrCreateMedia adds the requester to a resource's owners; ReleaseMedia takes it away
// and removes the resource once no owner is left. The stop walks hold a MediaBusy, which raises
// the state's busy count. While that count is above 0, ReleaseMedia only marks and queues, and the
// deletion follows when the outermost MediaBusy ends. Both stop calls flush the scheduler before
// they touch a resource.
void FlushScheduler()
{
    if (ZQCEngine* engine = GetEngine())
        engine->NotifyScheduler(nullptr);
}

}

ZQCMediaList& GetMediaList()
{
    return zq::MediaFloor().list;
}

std::unique_ptr<ZQCMedia> CreateResource(ZQCTypeId kind)
{
    const zq::MediaMaker make = zq::Kinds().FindMedia(kind);
    return make != nullptr ? make() : nullptr;
}

std::unique_ptr<ZQCMedia> CreateMediaOfKind(ZQCTypeId kind)
{
    std::unique_ptr<ZQCMedia> media = CreateResource(kind);
    // Every null from CreateResource raises the message, whether no maker is registered or the
    // maker itself returned null.
    if (media == nullptr)
        OhNoItsAnError(zq::msg::kInvalidResource);
    return media;
}

ZQCMedia* FindOrCreateMedia(ZQCAction* requester, ZQCTypeId kind, const ZQCStringRef& name, std::int32_t creationValue)
{
    ZQCMediaList& list = GetMediaList();
    for (ZQCMedia* media = list.First(); media != nullptr; media = list.Next(media)) {
        // A resource marked released stays listed until the walk ends, so it must be passed over;
        // asking for its name meanwhile makes a second resource.
        if (media->IsReleased() || !(media->GetKind() == kind) || !(media->GetName() == name))
            continue;
        if ((!media->IsOpen() && !media->Open(requester)) || !media->AttachOwner(requester))
            return nullptr;
        return media;
    }
    std::unique_ptr<ZQCMedia> media = CreateMediaOfKind(kind);
    if (media == nullptr || !media->Initialise(name, creationValue) || !media->Open(requester) || !media->AttachOwner(requester))
        return nullptr;
    ZQCMedia* made = media.get();
    // The media list owns the resource from here on.
    if (!list.Append(std::move(media))) {
        (void)media->DetachOwner(requester);
        return nullptr;
    }
    return made;
}

ZQCBool ReleaseMedia(ZQCAction* requester, ZQCMedia* media)
{
    if (media == nullptr)
        return false;
    if (requester != nullptr)
        if (auto* binding = dynamic_cast<ZQCMediaTargetBinding*>(requester->GetTargetBinding()))
            (void)binding->Detach();
    (void)media->DetachOwner(requester);
    zq::MediaState& state = zq::MediaFloor();
    // The IsReleased test keeps a resource from being queued twice, which would hand MediaBusy a
    // pointer it has already removed.
    if (media->HasOwners() || media->IsReleased() || !state.list.Contains(media))
        return false;
    if (state.busy > 0) {
        // The resource is in the middle of one of its own calls or of a walk: it goes when that
        // is over.
        media->MarkReleased();
        // The resource is still listed when true comes back, but the caller must treat its pointer
        // as gone.
        state.released.push_back(media);
        return true;
    }
    return state.list.Remove(media);
}

ZQCBool StopAllMedia(ZQCBool rewindAll)
{
    zq::MediaState& state = zq::MediaFloor();
    if (state.stopping)
        return false;
    state.stopping = true;
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr) {
        engine->NotifyScheduler(nullptr);
        (void)engine->ClearModalObject(nullptr);
    }
    ZQCBool stopped = false;
    {
        // This block closes before the refresh request, so queued resources are deleted by then,
        // unless an outer walk is still running.
        zq::MediaBusy busy;
        ZQCMediaList& list = state.list;
        for (ZQCMedia* media = list.First(); media != nullptr;) {
            // The next resource is taken before the calls, which may release this one.
            ZQCMedia* next = list.Next(media);
            if (!media->IsReleased() && media->IsOpen()) {
                // With rewindAll off, a resource halted midway goes back to 0, while one at its
                // start or end stays put. Such rewinds do not count as a stop in the result.
                if (media->IsPlaying()) {
                    (void)media->Stop();
                    if (media->HasOwners())
                        (void)media->Rewind(0);
                    stopped = true;
                } else if (rewindAll || (!media->IsAtStart() && !media->IsAtEnd())) {
                    (void)media->Rewind(0);
                }
            }
            media = next;
        }
    }
    if (stopped && engine != nullptr)
        engine->RequestRefresh();
    // Cleared after the refresh request, so a StopAllMedia call made from inside RequestRefresh
    // still returns false.
    state.stopping = false;
    return stopped;
}

ZQCBool StopPlayingMedia()
{
    FlushScheduler();
    ZQCBool stopped = false;
    zq::MediaBusy busy;
    ZQCMediaList& list = GetMediaList();
    for (ZQCMedia* media = list.First(); media != nullptr;) {
        ZQCMedia* next = list.Next(media);
        if (!media->IsReleased() && media->IsPlaying()) {
            (void)media->Stop();
            stopped = true;
        }
        media = next;
    }
    return stopped;
}

ZQCBool IsAnyMediaPlaying()
{
    ZQCMediaList& list = GetMediaList();
    for (ZQCMedia* media = list.First(); media != nullptr; media = list.Next(media))
        if (!media->IsReleased() && media->IsPlaying())
            return true;
    return false;
}

ZQCBool FlushScheduledActions()
{
    FlushScheduler();
    return false;
}
