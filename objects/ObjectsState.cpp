// Making and destroying the display objects' state, and the one slot that names the running state.
#include "objects/ObjectsState.h"

#include "objects/ZQCAnimatingBitmap.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCCollage.h"
#include "objects/ZQCRemovedObjects.h"
#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

ObjectsState* s_Running = nullptr;

}

ObjectsState::ObjectsState()
    : bitmapCache(std::make_unique<ZQCBitmapCache>())
    , animationTimerGroups(std::make_unique<ZQCAnimationTimerGroups>())
    , removedObjects(std::make_unique<ZQCRemovedObjects>())
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
    zq::RegisterListLayouts(styleHandlers);
}

ObjectsState::~ObjectsState()
{
    // The objects still waiting let their pictures and timer groups go first.
    removedObjects.reset();
    bitmapCache.reset();
    animationTimerGroups.reset();
    s_Running = nullptr;
}

ObjectsState& ObjectsFloor()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

}
