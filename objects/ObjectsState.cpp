// Making and destroying the display objects' state, and finding the running one.
#include "objects/ObjectsState.h"

#include "objects/ZQCAnimatingBitmap.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCCollage.h"

namespace zq {

ObjectsState::ObjectsState()
    : bitmapCache(std::make_unique<ZQCBitmapCache>())
    , animationTimerGroups(std::make_unique<ZQCAnimationTimerGroups>())
{
    zq::RegisterListLayouts(styleHandlers);
}

ObjectsState::~ObjectsState()
{
    bitmapCache.reset();
    animationTimerGroups.reset();
}

ObjectsState& ObjectsFloor()
{
    return RunningSlot<ObjectsState>::Get();
}

}
