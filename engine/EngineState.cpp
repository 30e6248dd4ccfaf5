// Making and destroying the engine floor's state, and the one slot that names the running state.
#include "engine/EngineState.h"

#include "engine/KindRegistry.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCScope.h"
#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

EngineState* s_Running = nullptr;

}

EngineState::EngineState()
    : kinds(std::make_unique<KindRegistry>())
    , scopes(std::make_unique<ZQCScopeList>())
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
}

EngineState::~EngineState()
{
    // Last made first, while the state still runs: a scope or binding that goes may ask for it.
    typeTables.reset();
    scopes.reset();
    kinds.reset();
    windowMaker = nullptr;
    s_Running = nullptr;
}

EngineState& EngineFloor()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

EngineState* FindEngineFloor()
{
    return s_Running;
}

void InstallWindowMaker(WindowMaker* maker)
{
    EngineFloor().windowMaker = maker;
}

WindowMaker* GetWindowMaker()
{
    return EngineFloor().windowMaker;
}

}
