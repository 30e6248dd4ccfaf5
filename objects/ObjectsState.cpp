// Making and destroying the display objects' state, and the one slot that names the running state.
#include "objects/ObjectsState.h"

#include "objects/ZQCBitmap.h"
#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

ObjectsState* s_Running = nullptr;

}

ObjectsState::ObjectsState()
    : bitmapCache(std::make_unique<ZQCBitmapCache>())
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
}

ObjectsState::~ObjectsState()
{
    bitmapCache.reset();
    s_Running = nullptr;
}

ObjectsState& ObjectsFloor()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

}
