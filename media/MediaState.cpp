// Making and destroying the media floor's state, the one slot that names the running state, and
// the deletion of resources released during a walk.
#include "media/MediaState.h"

#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

MediaState* s_Running = nullptr;

}

MediaState::MediaState()
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
}

MediaState::~MediaState()
{
    // The resources go while the state still runs: a kind's destructor may look at the list.
    list.RemoveAll();
    released.clear();
    s_Running = nullptr;
}

MediaState& MediaFloor()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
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
        media.list.Remove(resource);
    }
}

}
