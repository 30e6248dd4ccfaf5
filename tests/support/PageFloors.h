// The states of the floors up to the pages, for the test programs of the pages and the floors
// above them: the floors up to media with the kinds registered, and the pages' own state.
#pragma once

#include "pages/PagesState.h"
#include "tests/support/MediaFloors.h"

namespace zq::test {

template <void (*... Registrations)(KindRegistry&)>
struct PageFloorsWith : MediaFloorsWith<Registrations...> {
    PagesState pages;
};

}
