// The system menu as the user opens it: a popup of the window's system-menu items run modally.
#pragma once

#include "platform/win32/Types.h"

namespace plat {

// Shows the window's system menu below its caption's system-menu box (at its top-left when it has
// no caption) and runs it until the user chooses an item or dismisses it: Up/Down move, Enter or a
// click chooses, Esc, Alt or a click outside dismisses. Opened from the keyboard it starts on its
// first item, opened by a press on the box on none. Losing the activation or the capture, WM_QUIT
// (posted again for the caller) or the window's end also dismiss it. A chosen item is posted to
// the window as WM_SYSCOMMAND; greyed items cannot be chosen. Opened by a press on the box, a
// second press on the box within the double-click time is a double click on it: SC_CLOSE is
// posted then, unless Close is greyed. Answers the command posted, or 0.
enum class MenuOpening { Keyboard, Mouse };
UINT_PTR TrackSystemMenu(HWND hwnd, MenuOpening opening);

}
