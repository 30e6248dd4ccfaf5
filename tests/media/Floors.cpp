// The media tests run on fresh states of the floors up to the media floor, with the media kinds
// registered.
#include "media/MediaKinds.h"
#include "tests/support/MediaFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<MediaFloorsWith<RegisterMediaKinds>>();
}
