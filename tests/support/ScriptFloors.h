// The states of the floors up to the script language, for the test programs of the script floor
// and the floors above it, with the kinds registered bottom floor first, as start-up registers
// them.
#pragma once

#include "engine/KindRegistry.h"
#include "script/ScriptState.h"
#include "tests/support/ActionFloors.h"

namespace zq::test {

template <void (*... Registrations)(KindRegistry&)>
struct ScriptFloorsWith : ActionFloorsWith<Registrations...> {
    ScriptState script;
};

}
