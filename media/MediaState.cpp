// Making and destroying the media floor's state, finding the running one, and the deletion of
// resources released during a walk.
#include "media/MediaState.h"


namespace zq {

MediaState::MediaState() = default;

MediaState::~MediaState()
{
    // The resources go while the state still runs: a kind's destructor may look at the list.
    list.RemoveAll();
    released.clear();
}

MediaState& MediaFloor()
{
    return RunningSlot<MediaState>::Get();
}

MediaBusy::MediaBusy()
{
    ++MediaFloor().busy;
}

MediaBusy::~MediaBusy()
{
    MediaState& media = MediaFloor();
    if (--media.busy > 0)
        return;
    // Deleting a resource may start another walk; each deletion takes its resource off first.
    while (!media.released.empty() && media.busy == 0) {
        ZQCMedia* resource = media.released.back();
        media.released.pop_back();
        (void)media.list.Remove(resource);
    }
}

}
