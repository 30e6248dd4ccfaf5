// The actions' tests run on fresh states of the floors up to the actions, with the kinds of the
// floors up to the actions registered.
#include "actions/ActionKinds.h"
#include "media/MediaKinds.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "tests/support/ActionFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<ActionFloorsWith<RegisterMediaKinds, RegisterPageKinds, RegisterObjectKinds, RegisterActionKinds>>();
}
