// The display objects' part of the program state: the cache of pictures the bitmap objects share,
// the animating bitmaps' timer groups, the named handler registries, the site icons' two shared
// pictures, the repeat buttons' shared tick flag, the ambient panels' chosen key sequence and the
// edit boxes' selection step, in one object that start-up makes and shutdown destroys, so nothing
// of a run outlives it.
#pragma once

#include "foundation/RunningSlot.h"
#include "foundation/ZQCColour.h"
#include "objects/HandlerRegistry.h"
#include "platform/win32/Types.h"

#include <memory>

class ZQCAnimationTimerGroups;
class ZQCBitmapCache;

namespace zq {

class ObjectsState {
public:
    // Makes the empty cache and becomes the running objects state; one runs at a time.
    ObjectsState();
    // Deletes the pictures still in the cache (every page is gone by then) and stops being the
    // running state.
    ~ObjectsState();
    ObjectsState(const ObjectsState&) = delete;
    ObjectsState& operator=(const ObjectsState&) = delete;

    std::unique_ptr<ZQCBitmapCache> bitmapCache;
    // The animating bitmaps' timer groups.
    std::unique_ptr<ZQCAnimationTimerGroups> animationTimerGroups;
    ZQCStyleHandlerRegistry styleHandlers;
    ZQCDataHandlerRegistry dataHandlers;
    // The pictures of the site icons' true and false states; not owned (the globe panel that
    // hands them over keeps them).
    ZQCDibBitmap siteIconOn;
    ZQCDibBitmap siteIconOff;
    // Set while a repeat button's timer tick runs: no repeat button starts another tick or
    // restarts its timer from a move meanwhile.
    bool repeatTickRunning { false };
    // The hotspots' five highlight maps: movable blocks whose 256 16-bit palette indices start
    // 40 bytes in. Nothing fills them, so no highlight shows; not owned.
    HGLOBAL highlightMaps[5] {};
    // The hidden key sequence the ambient panels are being typed, shared by all of them: its index
    // among the panels' sequences, or -1 while none is.
    int ambientSequence { -1 };
    // Set while an edit box follows the mouse with its selection: no edit box starts another
    // selection step meanwhile.
    bool editBoxSelecting { false };

private:
    RunningSlot<ObjectsState> m_Running { this };
};

// The running objects state. Using the display objects while none runs is a fault of the caller
// and stops the run.
ObjectsState& ObjectsFloor();

}
