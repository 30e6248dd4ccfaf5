// Start-up and shutdown of the program: the frame window's creation and what happens when a
// "ZQTorvo" window's object dies.
#pragma once

#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

// Creates the frame window of class "ZQTorvo" at (0, 0) with the given size; null on failure.
HWND CreateMainWindow(const ZQCStringRef& title, int width, int height);

// Runs when the window object of a "ZQTorvo" window is destroyed: the caret lets go of the window,
// and the frame window's end posts WM_QUIT, which ends the message loop.
void CloseMainWindow(HWND window);

// The exit path, safe without an engine (then it does nothing): the scheduler is flushed, the
// engine deleted and the program-wide memory reserve and type tables released.
void ShutdownEngine();
// Frees the emergency memory reserve and the per-id type tables.
void ReleaseGlobals();
