// The actions' part of the program state: the screen area the bitmap actions last painted over,
// in one object that start-up makes and shutdown destroys, so nothing of a run outlives it.
#pragma once

#include "foundation/RunningSlot.h"
#include "foundation/ZQCGeometry.h"

namespace zq {

class ActionsState {
public:
    // Becomes the running actions state; one runs at a time.
    ActionsState();
    ~ActionsState();
    ActionsState(const ActionsState&) = delete;
    ActionsState& operator=(const ActionsState&) = delete;

    // The screen area the last PaintBitmap drew over, in its owner's content coordinates, which
    // every ClearBitmap repaints; empty before any.
    ZQCRect paintedBitmapRect;

private:
    RunningSlot<ActionsState> m_Running { this };
};

// The running actions state. Using the actions while none runs is a fault of the caller and stops
// the run.
ActionsState& ActionsFloor();

}
