// The states of the floors up to the actions, for the test programs of the actions and the floors
// above them: the floors up to the display objects with the kinds registered, and the actions' own
// state.
#pragma once

#include "actions/ActionsState.h"
#include "tests/support/ObjectFloors.h"

namespace zq::test {

template <void (*... Registrations)(KindRegistry&)>
struct ActionFloorsWith : ObjectFloorsWith<Registrations...> {
    ActionsState actions;
};

}
