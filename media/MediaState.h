// The media floor's part of the program state: the live media list with the resources it owns,
// the guard of the stop walk and the resources whose deletion waits for a walk to end, in one
// object that start-up makes and shutdown destroys.
#pragma once

#include "foundation/RunningSlot.h"
#include "media/ZQCMedia.h"
#include "platform/win32/User.h"

#include <cstdint>
#include <vector>

class ZQCVideoMedia;

namespace zq {

class MediaState {
public:
    // Becomes the running media state; one runs at a time.
    MediaState();
    // Deletes every resource still listed, while the platform layer still runs.
    ~MediaState();
    MediaState(const MediaState&) = delete;
    MediaState& operator=(const MediaState&) = delete;

    ZQCMediaList list;
    // Set while StopAllMedia runs; a nested call does nothing.
    ZQCBool stopping;
    // How many walks over the list or over a resource's owners are running.
    std::int32_t busy { 0 };
    // Resources whose last owner left during such a walk; deleted when the last walk ends.
    std::vector<ZQCMedia*> released;
    // The video resource asked to play last (only one video plays at a time); not owned.
    ZQCVideoMedia* currentVideo { nullptr };
    // The playback window's own procedure, kept by the last open that obtained a window.
    WNDPROC savedVideoWindowProc { nullptr };

private:
    RunningSlot<MediaState> m_Running { this };
};

// The running media state. Using the media floor while none runs is a fault of the caller and
// stops the run.
MediaState& MediaFloor();

// Marks a walk over the media list or a resource's owners for its scope; when the outermost walk
// ends, the resources released meanwhile are deleted.
class MediaBusy {
public:
    MediaBusy();
    ~MediaBusy();
    MediaBusy(const MediaBusy&) = delete;
    MediaBusy& operator=(const MediaBusy&) = delete;
};

}
