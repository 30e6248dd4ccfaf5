// Making and destroying the engine floor's state, and finding the running one.
#include "engine/EngineState.h"

#include "engine/KindRegistry.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCScope.h"

namespace zq {

EngineState::EngineState()
    : kinds(std::make_unique<KindRegistry>())
    , scopes(std::make_unique<ZQCScopeList>())
{
}

EngineState::~EngineState()
{
    // Last made first, while the state still runs: a scope or binding that goes may ask for it.
    typeTables.reset();
    scopes.reset();
    kinds.reset();
    windowMaker = nullptr;
}

EngineState& EngineFloor()
{
    return RunningSlot<EngineState>::Get();
}

EngineState* FindEngineFloor()
{
    return RunningSlot<EngineState>::Find();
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
