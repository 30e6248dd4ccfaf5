// Start-up and shutdown of the program: the steps InitInstance runs in order, the frame window's
// creation with its palette, what happens when a "ZQTorvo" window's object dies, and the exit path.
#pragma once

#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>

struct ZQCStartupInfo;

// The system-menu command of the About item.
inline constexpr UINT kAboutCommandId = 1904;

// The steps of ZQCTorvoApp::InitInstance, each true to go on. ShowWaitCursor keeps the cursor it
// replaces for the end of start-up.
ZQCBool ShowWaitCursor();
// Settings, version, language, type ids, memory guard, data directory, then the engine with its
// names from the page store and the start page from the command line (lower-cased in place).
ZQCBool InitEngine(const ZQCStartupInfo& startup);
// The sound-system probe, then the mouse (message 1165 without one).
ZQCBool CheckMousePresent();
// The title object, the engine's initialisation, the splash animation, the 3D module, the start
// bitmap for 3000 ms, the frame window shown, the splash gone, the About item, the cursor back. A
// failure of the engine or the 3D module deletes the engine.
ZQCBool StartEngine();
// Plays the splash animation on the splash window until it ends; true whether or not it plays.
ZQCBool PlaySplashAnimation();

// The start page of a command line: the number after the first "/start=" (the line is
// lower-cased in place; blanks after the sign are skipped; the number ends at a blank, "/", "\"
// or the end and is read from its leading sign and digits). 1 for no option, no digits, 0 or a
// number outside 32 bits.
std::int32_t ReadStartPage(char* commandLine);

// Locates the data directory, asking the user when the settings name no usable one; false ends
// start-up.
ZQCBool LocateDataPath();

// Creates the hidden frame window of class "ZQTorvo" at (0, 0) with the given size, prepares the
// current palette for the display and realises it; null, after message 1019, on failure.
HWND CreateMainWindow(const ZQCStringRef& title, int width, int height);

// Runs when the window object of a "ZQTorvo" window is destroyed. The caret lets go of the window;
// the frame window's end clears the 3D module's running mark and posts WM_QUIT; another window's
// end makes its parent's page current and fires on_close on the engine. While the engine is being
// deleted only the frame's steps run: the caret and the engine's events are no longer there to use.
void CloseMainWindow(HWND window);

// Makes the program's engine, which start-up's state holds until DeleteEngine; false when memory
// runs out or an engine made here is still held.
ZQCBool MakeEngine();
// Deletes the engine MakeEngine made, with the shutting-down mark set for the whole deletion.
void DeleteEngine();
// True while DeleteEngine runs.
ZQCBool IsShuttingDown();

// The exit path, nothing without an engine: the scheduler is flushed, the engine deleted and the
// program-wide memory reserve and type tables released.
void ShutdownEngine();
// Frees the emergency memory reserve and the per-id type tables.
void ReleaseGlobals();

namespace zq {

class WindowMaker;

// The shell's maker of the engine's frame and splash windows, which the shell's state installs.
WindowMaker& ShellWindowMaker();

}
