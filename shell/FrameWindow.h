// The frame window procedure of "ZQTorvo" windows.
#pragma once

#include "platform/win32/Types.h"

// The class of the program's frame, splash, child-page and zoom-box windows; another copy of the
// program finds the running one by it.
inline constexpr const char* FrameWindowClassName = "ZQTorvo";

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
