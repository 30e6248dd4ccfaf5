// The frame window procedure of "ZQTorvo" windows and the page lookups it is built on.
#pragma once

#include "platform/win32/Types.h"
#include "platform/win32/User.h"
#include "shell/ZQCWindowClass.h"

#include "pages/ZQCPage.h"

// The class of the program's frame, splash, child-page and zoom-box windows; another copy of the
// program finds the running one by it.
inline constexpr const char* FrameWindowClassName = "ZQTorvo";

// A descriptor of one of the program's window classes: the given name, procedure, window-object
// factory and stock background brush, with the program icon, the arrow and double clicks.
ZQCWindowClass MakeProgramWindowClass(const char* name, WNDPROC procedure, ZQCWindowObjectFactory factory, int stockBrush);

// The descriptor of the "ZQTorvo" class with the given procedure: window objects of the main-window
// kind, a white background, the program icon, the arrow and double clicks. The shell declares it
// with FrameWndProc; the title declares it again at a higher priority with its own procedure.
ZQCWindowClass MakeFrameWindowClass(WNDPROC procedure);

// The system-menu item that opens the About box, and the print and copy commands.
inline constexpr UINT kAboutCommand = 1904;
inline constexpr UINT kPrintPageCommand = 1901;
inline constexpr UINT kPrinterSetupCommand = 1902;
inline constexpr UINT kCopyPageCommand = 1903;

// Routes the messages of every "ZQTorvo" window to the page window that owns it, or to the
// engine's capture page: mouse, keys, painting, closing, commands, timers, wave-done notices and
// the engine's own posted messages. Activation and focus go to the window object. Where no panel
// of its page lies, the frame window shows its class's background, all of it while it has no page;
// every other window erases nothing, so what lies beneath it shows there.
LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The first open page window (from the head of the engine's list) whose window is the given one;
// null when none is, or without an engine.
ZQCPage* FindPageOfWindow(HWND window);

// Moves the window, keeping its size, so that its centre lies on the centre of the first open
// page window; nothing when no page is open. The window is not repainted.
void CenterOverFirstPage(HWND window);

// A window-enumeration callback for closing a page window's child windows: removes every open page
// window whose window is the enumerated one, and always goes on with the enumeration.
BOOL CALLBACK RemovePagesOfWindow(HWND window, LPARAM unused);
