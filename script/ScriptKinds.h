// The registration of the script language's kinds. The script language makes no action, display
// object, panel, page or media resource of its own; its registration is where one would go.
#pragma once

#include "engine/KindRegistry.h"

// Registers the script language's kinds: none yet. Start-up calls it once.
void RegisterScriptKinds(zq::KindRegistry& kinds);
