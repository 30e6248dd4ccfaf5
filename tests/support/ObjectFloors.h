// The states of the floors up to the display objects, for the test programs of the display
// objects and the floors above them: the floors up to the pages with the kinds registered, and
// the display objects' own state (the shared picture cache).
#pragma once

#include "objects/ObjectsState.h"
#include "tests/support/PageFloors.h"

namespace zq::test {

template <void (*... Registrations)(KindRegistry&)>
struct ObjectFloorsWith : PageFloorsWith<Registrations...> {
    ObjectsState objects;
};

}
