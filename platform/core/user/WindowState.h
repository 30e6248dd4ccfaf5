// The records behind HWNDs and window classes, shared by the core's window, message, paint and
// input files. Only the interface thread touches them.
#pragma once

#include "platform/core/gdi/Region.h"
#include "platform/win32/User.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct WindowClass {
    WNDCLASSA info {};
    // info.lpszClassName points into name; a menu name given by text points into menuName.
    std::string name;
    std::string menuName;
    ATOM atom = 0;
    int windowCount = 0;
};

struct Window {
    HWND handle = nullptr;
    WindowClass* windowClass = nullptr;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = nullptr;
    LONG_PTR userData = 0;
    // The desktop is the parent of every top-level window; GetParent answers the owner for those.
    HWND parent = nullptr;
    HWND owner = nullptr;
    // Children in z-order, topmost first.
    std::vector<HWND> children;
    // The window's rectangle in its parent's client coordinates (screen coordinates for top-level
    // windows), its non-client frame and caption included.
    RECT rect {};
    RECT normalRect {};
    std::string text;
    // Window extra bytes: one pointer-sized slot per 4 bytes of cbWndExtra.
    std::vector<LONG_PTR> extra;
    // The update region in client coordinates; hasUpdate is false exactly when it is empty.
    Region update;
    bool hasUpdate = false;
    bool erasePending = false;
    // The frame and caption wait to be drawn (WM_NCPAINT); never set for a window without them.
    bool framePending = false;
    // The caption shows the active colours: what DefWindowProc last heard from WM_NCACTIVATE.
    bool captionActive = false;
    bool destroying = false;
    // The window region (SetWindowRgn), in the window's own coordinates (its top-left at 0, 0):
    // the window shows and takes the mouse only there. None: the whole window.
    std::optional<Region> shape;

    bool IsChildStyle() const { return (style & WS_CHILD) != 0; }
    // The whole window's size, frame and caption included.
    int Width() const { return rect.right - rect.left; }
    int Height() const { return rect.bottom - rect.top; }
    // The client area in the window's own coordinates (the window's top-left at 0, 0): the window
    // less its frame and caption, which a window too small for them does not have room for.
    RECT ClientInWindow() const;
    int ClientWidth() const;
    int ClientHeight() const;
    RECT ClientRect() const { return RECT { 0, 0, ClientWidth(), ClientHeight() }; }
};

// Window records by handle. Handles come from the window range and are never reused in a process,
// so null, a stale handle and a value of another kind all find nothing. Only the low 32 bits of a
// handle are significant.
Window* FindWindowRecord(HWND hwnd);
// As FindWindowRecord, and records ERROR_INVALID_WINDOW_HANDLE when there is no such window.
Window* FindWindowOrFail(HWND hwnd);
// The desktop record, made with the window table.
Window& DesktopRecord();

// The window's client origin in screen coordinates.
POINT ClientOriginOnScreen(const Window& window);
// The window's top-left corner (its frame's outer corner) in screen coordinates.
POINT WindowOriginOnScreen(const Window& window);
// The top-level ancestor (the window itself when top-level); null for the desktop or a bad handle.
HWND TopLevelOf(HWND hwnd);
// True when the window and all its ancestors are visible.
bool IsShownOnScreen(const Window& window);

// A count that moves on whenever any window's place, size, stacking order, parent, style or
// visibility changes; DCs on windows recompute their visible region when it has moved.
unsigned WindowLayoutEpoch();
void WindowLayoutChanged();

// The part of the screen a window's DC may draw on, in screen pixels: the window's client area
// (Client) or the whole window with its frame and caption (Whole), within its parent's client area
// and every ancestor's, less the top-level windows above it, less the siblings above it (and above
// each ancestor) that clip siblings, and less its own visible children when it clips its children.
// Empty for a hidden window. origin receives the area's top-left on the screen.
// A window with a window region shows only inside it.
enum class WindowArea { Client, Whole };
void ComputeVisibleRegion(HWND hwnd, WindowArea area, Region& out, POINT& origin);
// Whether the window covers a point of its parent's client area (of the screen for a top-level
// window): inside its rectangle and, when it has one, its window region.
bool CoversPoint(const Window& window, POINT inParent);

// Class registry.
WindowClass* FindWindowClass(LPCSTR nameOrAtom);

// Painting: adds rc (client coordinates, clipped to the client area) to the window's update
// region; children are invalidated with it unless the window clips its children.
void InvalidateArea(HWND hwnd, const RECT& rc, bool erase);
// Invalidates the part of a child (or top-level window) that an area of its parent's client area
// (of the screen) covers: its client part, and its frame when the area reaches that.
void InvalidateChildPart(const Window& child, const RECT& rcInParentClient);
// Repaints what lies under an area of a parent that a child or top-level window stopped covering:
// the parent and every visible window beneath the area, at any depth and whether or not their
// parents clip their children, get the part of it they show in their update regions (with an
// erase); on the desktop, the part no top-level window covers waits for PaintDesktopWhenDue. Call
// it once the window no longer covers the area (hidden, moved or restacked).
void ExposeArea(HWND parent, const RECT& rcInParentClient);
// Paints what the desktop was given to repaint, less the top-level windows that show now, in the
// colour a fresh screen is cleared to; the desktop's own window lives outside the program, so this
// happens when the program next looks for a paint, not through a WM_PAINT. A program that has
// ended looks no more, so its last screen stays.
void PaintDesktopWhenDue();
// Marks a window's frame and caption for drawing, when it has them and shows.
void InvalidateFrame(HWND hwnd);
// Draws a window's frame and caption now when they wait to be drawn (WM_NCPAINT).
void DrawPendingFrame(HWND hwnd);
// True when some visible window waits for WM_PAINT.
bool AnyWindowNeedsPaint();
// The first shown window with an update region, parents before children in z-order, within a
// window and its children (within null: any window); null when none waits. Allocates nothing, as
// every look at an empty queue asks it.
HWND FindWindowToPaint(HWND within);

// Activation, focus and capture.
void ActivateWindow(HWND topLevel, WORD how);
// The application lost or regained the host's focus.
void SetApplicationActive(bool active);
// Gives up capture, focus and activation held by a window that is going away or hidden.
void ReleaseWindowHolds(HWND hwnd, bool destroying);
// After a top-level window was minimised: when no top-level window shows un-minimised any more,
// the back end shows the host window as an icon, as the program's windows would go to the task
// bar. Restoring the host restores them (HostRestored input).
void MinimiseHostWhenNothingShows();

// Timers of a destroyed window stop.
void KillWindowTimers(HWND hwnd);

// Destroys every window through DestroyWindow, so each procedure sees its WM_DESTROY; Shutdown
// calls it while the layer's state is still whole.
void DestroyAllWindows();

}
