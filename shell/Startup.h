// Start-up and shutdown of the program: the frame window's creation and what happens when a
// "ZQTorvo" window's object dies.
#pragma once

#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

// Creates the frame window of class "ZQTorvo" at (0, 0) with the given size; null on failure.
HWND CreateMainWindow(const ZQCStringRef& title, int width, int height);

// Runs when the window object of a "ZQTorvo" window is destroyed: the frame window's end posts
// WM_QUIT, which ends the message loop.
void CloseMainWindow(HWND window);
