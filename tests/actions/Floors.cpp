// The actions' tests run on fresh states of the floors up to the display objects, with the kinds
// of the floors up to the actions registered.
#include "actions/ActionKinds.h"
#include "media/MediaKinds.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "tests/support/ObjectFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<ObjectFloorsWith<RegisterMediaKinds, RegisterPageKinds, RegisterObjectKinds, RegisterActionKinds>>();
}
