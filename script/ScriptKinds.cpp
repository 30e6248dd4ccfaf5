// The script language's kinds: none yet.
#include "script/ScriptKinds.h"

void RegisterScriptKinds(zq::KindRegistry&)
{
}
