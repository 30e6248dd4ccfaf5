// The program-wide handles every floor may need: the module instance the program's resources are
// found through, and the main window.
#pragma once

#include "platform/win32/Types.h"

// The program's module instance, given by start-up from the entry point's arguments; null until
// then, which the resource functions take as the program itself.
void SetInstanceHandle(HINSTANCE instance);
HINSTANCE GetInstanceHandle();

// The engine's main (frame) window; null while no engine exists or it has none yet.
HWND GetMainWindow();
