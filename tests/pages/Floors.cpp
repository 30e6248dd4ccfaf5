// The pages' tests run on fresh states of the floors up to the pages, with the kinds of the
// floors up to the pages registered.
#include "media/MediaKinds.h"
#include "pages/PageKinds.h"
#include "tests/support/PageFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<PageFloorsWith<RegisterMediaKinds, RegisterPageKinds>>();
}
