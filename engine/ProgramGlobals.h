// Program-wide values kept beside the engine: the module instance and the frame and splash
// windows. They outlive any one engine object and are read by the shell and the foundation.
#pragma once

#include "platform/win32/Types.h"

void SetInstanceHandle(HINSTANCE instance);
HINSTANCE GetInstanceHandle();

// The frame window, null until it is created and again after it is destroyed.
void SetMainWindow(HWND window);
HWND GetMainWindow();

// The splash window shown during start-up, or null.
void SetSplashWindow(HWND window);
HWND GetSplashWindow();
