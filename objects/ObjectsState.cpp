// Making and destroying the display objects' state, and finding the running one.
#include "objects/ObjectsState.h"

#include "objects/ZQCAnimatingBitmap.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCRemovedObjects.h"

namespace zq {

ObjectsState::ObjectsState()
    : bitmapCache(std::make_unique<ZQCBitmapCache>())
    , animationTimerGroups(std::make_unique<ZQCAnimationTimerGroups>())
    , removedObjects(std::make_unique<ZQCRemovedObjects>())
{
    zq::RegisterListLayouts(styleHandlers);
}

ObjectsState::~ObjectsState()
{
    // The objects still waiting let their pictures and timer groups go first.
    removedObjects.reset();
    bitmapCache.reset();
    animationTimerGroups.reset();
}

ObjectsState& ObjectsFloor()
{
    return RunningSlot<ObjectsState>::Get();
}

}
