// The states of the floors up to the engine, for the test programs of the engine and the floors
// above it, with the kinds registered that a program's tests rely on: its own floor's and those
// of the floors below it, as start-up registers them.
#pragma once

#include "engine/EngineState.h"
#include "engine/KindRegistry.h"
#include "foundation/FoundationState.h"
#include "graphics/GraphicsState.h"
#include "tests/support/FloorStates.h"

namespace zq::test {

struct EngineFloors : FloorStates {
    FoundationState foundation;
    GraphicsState graphics;
    EngineState engine;
};

// The same with each registration run in the order given, bottom floor first.
template <void (*... Registrations)(KindRegistry&)>
struct EngineFloorsWith : EngineFloors {
    EngineFloorsWith() { (Registrations(Kinds()), ...); }
};

}
