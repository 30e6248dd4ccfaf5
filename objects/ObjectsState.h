// The display objects' part of the program state: the cache of pictures the bitmap objects share,
// in one object that start-up makes and shutdown destroys, so nothing of a run outlives it.
#pragma once

#include <memory>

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
};

// The running objects state. Using the display objects while none runs is a fault of the caller
// and stops the run.
ObjectsState& ObjectsFloor();

}
