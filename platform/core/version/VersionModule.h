// The built-in "VERSION.DLL" as LoadLibraryA and GetProcAddress hand it out.
#pragma once

#include "platform/win32/Module.h"

namespace plat {

// The module's handle; the same value for the whole process.
HMODULE VersionModule();
// The module's function of that name, or null when it has none.
FARPROC VersionModuleProc(LPCSTR name);

}
