// The system menu as the user opens it: a popup of the window's system-menu items run modally.
#pragma once

#include "platform/win32/Types.h"

namespace plat {

// Shows the window's system menu at its top-left and runs it until the user chooses an item or
// dismisses it: Up/Down move, Enter or a click chooses, Esc, Alt or a click outside dismisses.
// Losing the activation or the capture, WM_QUIT (posted again for the caller) or the window's
// end also dismiss it. A chosen item is posted to the window as WM_SYSCOMMAND; greyed items
// cannot be chosen. Answers the chosen command, or 0.
UINT_PTR TrackSystemMenu(HWND hwnd);

}
