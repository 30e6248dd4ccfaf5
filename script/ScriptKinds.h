// The registration of the script language with the engine: the maker of script holders, the maker
// of the procedures that the Command action and the sprites hold, and the reader of the template
// library's global variables, functions and built-in table.
#pragma once

#include "engine/KindRegistry.h"

// Installs the script language's makers and reader; start-up calls it once, with the engine and
// script floors' states made.
void RegisterScriptKinds(zq::KindRegistry& kinds);

namespace zq {

// Reads the template library's script lists into global scopes 0 and 1 and the built-in table:
// the variables of scope 0, the variables of scope 1, the functions of scope 1 (no owner), the
// built-in records. False when one of them fails.
ZQCBool ReadLibraryScripts(ZQCBinaryReader& reader);

}
