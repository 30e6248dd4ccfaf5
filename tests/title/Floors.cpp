// The title's tests run on fresh states of the floors up to the display objects, with the kinds
// of every floor up to the title registered.
#include "actions/ActionKinds.h"
#include "media/MediaKinds.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "script/ScriptKinds.h"
#include "tests/support/ObjectFloors.h"
#include "title/TitleKinds.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<ObjectFloorsWith<RegisterMediaKinds, RegisterPageKinds, RegisterObjectKinds, RegisterActionKinds, RegisterScriptKinds, RegisterTitleKinds>>();
}
