// The frame window procedure of "ZQTorvo" windows.
#pragma once

#include "platform/win32/Types.h"

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
