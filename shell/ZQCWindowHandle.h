// Window objects: every window made through the window-class registry carries one in window
// long 0. It owns the window handle, is told of creation and activation, and is deleted when the
// window is destroyed; deleting it first destroys the window.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"
#include "platform/win32/User.h"

#include <memory>

class ZQCWindowHandle : public ZQCObject {
public:
    ZQCWindowHandle() = default;
    // Unless the window is already being destroyed, detaches from it and destroys it.
    ~ZQCWindowHandle() override;
    ZQCWindowHandle(const ZQCWindowHandle&) = delete;
    ZQCWindowHandle& operator=(const ZQCWindowHandle&) = delete;

    // Called from WM_CREATE once the object is attached. Does nothing by default.
    virtual void OnCreate();
    // Activation and focus: kind 0 WM_ACTIVATEAPP, 1 WM_NCACTIVATE, 2 WM_ACTIVATE, 3 focus.
    // The other window or value travels pointer-sized, since it may be a window handle.
    virtual ZQCBool OnActivation(int kind, int state, LPARAM other);

    HWND m_Window { nullptr };
    ZQCBool m_Destroyed;
};

// The window object of every "ZQTorvo" window: frame, splash, child-page and zoom-box windows.
class ZQCMainWindow : public ZQCWindowHandle {
public:
    ZQCMainWindow() = default;
    // Tells the shell that the window goes (the frame window's end quits the loop), then dies.
    ~ZQCMainWindow() override;

    ZQCBool OnActivation(int kind, int state, LPARAM other) override;
};

std::unique_ptr<ZQCWindowHandle> CreateMainWindowObject();
std::unique_ptr<ZQCWindowHandle> CreateWindowHandleObject();

// Window long 0 gets the object; a non-null object learns its window handle.
void AttachWindowObject(HWND window, ZQCWindowHandle* object);
// WM_CREATE: attaches the object passed as the creation parameter.
void AttachWindowObjectFromCreate(HWND window, const CREATESTRUCTA* create);
ZQCWindowHandle* GetWindowObject(HWND window);
// WM_DESTROY: marks the object destroyed and deletes it; nothing for a window without one.
void DestroyWindowObject(HWND window);

// Passes the activation to DefWindowProcA; answers true except for kind 1, which answers the
// default procedure's result.
ZQCBool DefaultWindowActivation(HWND window, int kind, int state, LPARAM other);

// The engine's default procedure of the "Video" class, replaced by media playback's.
LRESULT CALLBACK VideoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

namespace zq {

// Tracks whether the object handed to CreateWindowExA was attached during WM_CREATE, so that the
// creator knows whether the window now owns it. Scopes nest with nested window creation.
class WindowCreationScope {
public:
    explicit WindowCreationScope(ZQCWindowHandle* object);
    ~WindowCreationScope();
    WindowCreationScope(const WindowCreationScope&) = delete;
    WindowCreationScope& operator=(const WindowCreationScope&) = delete;

    bool WasAttached() const { return m_Attached; }
    static void NoteAttached(ZQCWindowHandle* object);

private:
    ZQCWindowHandle* m_Object;
    bool m_Attached { false };
    WindowCreationScope* m_Outer;
};

}
