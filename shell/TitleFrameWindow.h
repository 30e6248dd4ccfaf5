// The title's procedure for "ZQTorvo" windows: during a tour replay only the tour's pause button
// takes the mouse, and a click on a window frame or a switch to another application stops the tour.
#pragma once

#include "platform/win32/Types.h"

class ZQCWindowClassList;

// Runs in front of FrameWndProc for every "ZQTorvo" window (the title declares the class at
// priority 100); without a replay or a recording every message reaches FrameWndProc unchanged.
LRESULT CALLBACK TitleFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Declares the title's "ZQTorvo" class with its procedure at priority 100, over the shell's.
void DeclareTitleWindowClasses(ZQCWindowClassList& classes);
