// Helpers of the programs that run the layer in the SDL2 window on a display (Xvfb in CI): the
// layer's own input and message pumping, and the X side of the window the SDL2 back end shows: the
// window found by its title, the colour it shows at a screen point, and the mouse as the X server
// would hand it to SDL.
#pragma once

#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

namespace zqtest {

// The caption StartSdlWithFrame gives the frame window, which names the host window too.
constexpr const char* FrameCaption = "frame";

// Starts the layer on the SDL2 back end and makes a visible frame window of the class (registered
// here with the procedure and class style) that fills the screen, its client area black; null, with
// why in error, when either fails.
inline HWND StartSdlWithFrame(const char* className, WNDPROC proc, UINT classStyle, const char*& error)
{
    plat::Options options;
    options.backend = "sdl";
    if (!plat::Initialise(options) || plat::ChosenBackendName() != "sdl") {
        error = "the SDL2 back end did not start";
        return nullptr;
    }
    WNDCLASSA wc {};
    wc.style = classStyle;
    wc.lpfnWndProc = proc;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = className;
    RegisterClassA(&wc);
    const HWND frame = CreateWindowExA(0, className, FrameCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, GetSystemMetrics(SM_CXSCREEN),
        GetSystemMetrics(SM_CYSCREEN), nullptr, nullptr, nullptr, nullptr);
    if (frame == nullptr)
        error = "no frame window";
    return frame;
}

inline void Key(int virtualKey, bool down)
{
    plat::InputEvent event;
    event.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
    event.virtualKey = virtualKey;
    plat::InjectInput(event);
}

// Alt held with the key, as the user types Alt+Space or Alt+F4.
inline void AltWith(int virtualKey)
{
    Key(VK_MENU, true);
    Key(virtualKey, true);
    Key(virtualKey, false);
    Key(VK_MENU, false);
}

// Handles messages, the system menu's loop included, until the condition holds; false when a
// minute passes first, which only a window that never comes does, however loaded the machine.
inline bool PumpUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Handles messages for the time given.
inline void PumpFor(std::chrono::milliseconds time)
{
    const auto end = std::chrono::steady_clock::now() + time;
    (void)PumpUntil([&] { return std::chrono::steady_clock::now() > end; });
}

// The SDL2 back end's window on the display, a child of the root window named by the frame
// window's caption (or the name given); 0 when there is none (yet).
inline Window FindHostWindow(Display* display, const char* title = FrameCaption)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && found == 0; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name != nullptr) {
            if (std::strcmp(name, title) == 0)
                found = children[i];
            XFree(name);
        }
    }
    if (children != nullptr)
        XFree(children);
    return found;
}

// How many window pixels a screen pixel takes, from the window's width; 0 when it cannot be read.
inline int WindowScale(Display* display, Window window)
{
    XWindowAttributes attributes {};
    if (!XGetWindowAttributes(display, window, &attributes))
        return 0;
    return attributes.width / plat::GetScreen().Width();
}

// The colour the X server shows in the window at the middle of a screen pixel, as a COLORREF;
// ~0u when it cannot be read.
inline unsigned ShownColour(Display* display, Window window, POINT screenPoint)
{
    const int scale = WindowScale(display, window);
    if (scale <= 0)
        return ~0u;
    XImage* image = XGetImage(display, window, screenPoint.x * scale + scale / 2, screenPoint.y * scale + scale / 2, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return ~0u;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

// The mouse over the window as the X server hands it to SDL: a move to a screen point, a press
// or a release of the left button there. SDL takes a button's place from the last move.
enum class Pointer { Move, Press, Release };
inline void SendPointer(Display* display, Window window, Pointer kind, POINT screenPoint)
{
    const int scale = WindowScale(display, window);
    const int x = screenPoint.x * scale + scale / 2;
    const int y = screenPoint.y * scale + scale / 2;
    int rootX = 0;
    int rootY = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
    XEvent event {};
    long mask = 0;
    if (kind == Pointer::Move) {
        event.xmotion = XMotionEvent { MotionNotify, 0, True, display, window, DefaultRootWindow(display), None, CurrentTime, x, y, rootX, rootY, 0,
            NotifyNormal, True };
        mask = PointerMotionMask;
    } else {
        const bool press = kind == Pointer::Press;
        event.xbutton = XButtonEvent { press ? ButtonPress : ButtonRelease, 0, True, display, window, DefaultRootWindow(display), None, CurrentTime,
            x, y, rootX, rootY, press ? 0u : static_cast<unsigned>(Button1Mask), Button1, True };
        mask = press ? ButtonPressMask : ButtonReleaseMask;
    }
    XSendEvent(display, window, False, mask, &event);
    XSync(display, False);
}

// A move to the point, a press and a release there: a click as SDL hears it.
inline void SendClick(Display* display, Window window, POINT screenPoint)
{
    SendPointer(display, window, Pointer::Move, screenPoint);
    SendPointer(display, window, Pointer::Press, screenPoint);
    SendPointer(display, window, Pointer::Release, screenPoint);
}

}
