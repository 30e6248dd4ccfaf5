// The media tests run on fresh states of the floors up to the engine, with the media kinds
// registered.
#include "media/MediaKinds.h"
#include "tests/support/EngineFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<EngineFloorsWith<RegisterMediaKinds>>();
}
