// The program's own activation and focus handling for "ZQTorvo" windows: the application-active
// flag, the saved focus page across a switch to another application, the caption look while the
// program's own pop-ups are active, and the text caret across focus changes.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

// Kinds: 0 application activation (WM_ACTIVATEAPP; other is the low word of its lParam),
// 1 non-client activation (WM_NCACTIVATE), 2 window activation (WM_ACTIVATE; other is the other
// window), 3 focus (WM_SETFOCUS with active 1, WM_KILLFOCUS with active 0; other is the other
// window). Kind 1 answers whether the window accepts the change; the others answer true. Without
// an engine every kind takes the default course.
ZQCBool HandleWindowActivation(HWND window, int kind, int active, LPARAM other, ZQCBool stopMedia);
