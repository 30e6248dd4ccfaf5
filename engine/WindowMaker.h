// The windows the engine opens at start-up, the frame window and the splash window, are of the
// program's own window class, whose descriptors and window objects belong to the shell. The shell
// installs a maker at start-up; without one the engine opens neither, and a test gives its engine
// a main window of its own.
#pragma once

#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

namespace zq {

class WindowMaker {
public:
    virtual ~WindowMaker() = default;

    // The hidden frame window at (0, 0) of the given size with the program title, the current
    // palette realised in it; null, after its message, on failure.
    virtual HWND OpenMainWindow(const ZQCStringRef& title, int width, int height) = 0;
    // A visible pop-up window of the frame window's class with an empty title; null on failure.
    virtual HWND OpenSplashWindow(int x, int y, int width, int height) = 0;
    // A window of the frame window's class for a pop-up page: the name, the screen rectangle, the
    // creation style and the owner window; null on failure. The maker without pop-up windows
    // makes none.
    virtual HWND OpenPageWindow(const ZQCStringRef&, int, int, int, int, DWORD, HWND) { return nullptr; }
};

// Installs the maker (or, with null, removes it); it must outlive its installation.
void InstallWindowMaker(WindowMaker* maker);
// The installed maker, or null.
WindowMaker* GetWindowMaker();

}
