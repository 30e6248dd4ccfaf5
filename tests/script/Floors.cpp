// The script language's tests run on fresh states of the floors up to the script language, with
// the kinds of the media, the pages and the script language registered; a test registers the
// object and action kinds it uses (the probe object, the traced action, Command) itself.
#include "media/MediaKinds.h"
#include "pages/PageKinds.h"
#include "script/ScriptKinds.h"
#include "tests/support/ScriptFloors.h"

std::unique_ptr<zq::test::FloorStates> zq::test::MakeFloorStates()
{
    return std::make_unique<ScriptFloorsWith<RegisterMediaKinds, RegisterPageKinds, RegisterScriptKinds>>();
}
