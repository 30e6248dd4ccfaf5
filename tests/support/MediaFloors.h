// The states of the floors up to the media floor, for the test programs of the media floor and the
// floors above it, with the kinds registered that a program's tests rely on.
#pragma once

#include "media/MediaState.h"
#include "tests/support/EngineFloors.h"

namespace zq::test {

struct MediaFloors : EngineFloors {
    MediaState media;
};

// The same with each registration run in the order given, bottom floor first.
template <void (*... Registrations)(KindRegistry&)>
struct MediaFloorsWith : MediaFloors {
    MediaFloorsWith() { (Registrations(Kinds()), ...); }
};

}
