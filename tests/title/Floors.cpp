// The title's tests run on fresh states of the floors up to the media floor, with the kinds of every
// floor up to the title registered.
#include "actions/ActionKinds.h"
#include "media/MediaKinds.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "script/ScriptKinds.h"
#include "tests/support/MediaFloors.h"
#include "title/TitleKinds.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<MediaFloorsWith<RegisterMediaKinds, RegisterPageKinds, RegisterObjectKinds, RegisterActionKinds, RegisterScriptKinds, RegisterTitleKinds>>();
}
