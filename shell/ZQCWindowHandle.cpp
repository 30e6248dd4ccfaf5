// Window objects, their attachment to window long 0, and the engine's default video window.
#include "shell/ZQCWindowHandle.h"

#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "media/MediaList.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"
#include "shell/ShellState.h"
#include "shell/Startup.h"
#include "shell/WindowActivation.h"

#include <memory>

namespace zq {

// Ties a C++ object to its window through window long 0 and settles which of the two ends the
// other. WM_CREATE, sent while CreateWindowExA is still running, stores the object and marks the
// creation scope that holds it; WM_DESTROY empties the slot and deletes the object. When the
// object is deleted first, its destructor empties the slot and destroys the window instead. Open
// creation scopes form a chain from the innermost outwards, whose head is kept in the shell's
// state. The default video window procedure and the default activation handling are here too.
struct WindowCreationState {
    // The innermost window creation under way, or null.
    WindowCreationScope* innermost { nullptr };
};

ShellPart<WindowCreationState> MakeWindowCreationState()
{
    return ShellPart<WindowCreationState>(new WindowCreationState);
}

void ShellStateDeleter::operator()(WindowCreationState* state) const
{
    delete state;
}

}

namespace {

zq::WindowCreationScope*& Innermost()
{
    return zq::Shell().windowCreation->innermost;
}

}

ZQCWindowHandle::~ZQCWindowHandle()
{
    if (m_Destroyed || m_Window == nullptr)
        return;
    // The slot is emptied first because DestroyWindow sends WM_DESTROY before it returns;
    // DestroyWindowObject would otherwise find this object and delete it a second time.
    SetWindowLongPtrA(m_Window, 0, 0);
    DestroyWindow(m_Window);
}

void ZQCWindowHandle::OnCreate()
{
}

ZQCBool ZQCWindowHandle::OnActivation(int kind, int state, LPARAM other)
{
    return DefaultWindowActivation(m_Window, kind, state, other);
}

// Runs before the base destructor, so when the object is deleted first, its window still exists
// during CloseMainWindow. For an object that was never attached the handle passed is null.
ZQCMainWindow::~ZQCMainWindow()
{
    CloseMainWindow(m_Window);
}

ZQCBool ZQCMainWindow::OnActivation(int kind, int state, LPARAM other)
{
    return HandleWindowActivation(m_Window, kind, state, other, true);
}

std::unique_ptr<ZQCWindowHandle> CreateMainWindowObject()
{
    return zq::MakeNoThrow<ZQCMainWindow>();
}

std::unique_ptr<ZQCWindowHandle> CreateWindowHandleObject()
{
    return zq::MakeNoThrow<ZQCWindowHandle>();
}

void AttachWindowObject(HWND window, ZQCWindowHandle* object)
{
    SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(object));
    if (object != nullptr)
        object->m_Window = window;
}

void AttachWindowObjectFromCreate(HWND window, const CREATESTRUCTA* create)
{
    // The void pointer may be cast straight back because CreateWindowFromClass passes a
    // ZQCWindowHandle pointer, not one to a derived class.
    auto* object = static_cast<ZQCWindowHandle*>(create != nullptr ? create->lpCreateParams : nullptr);
    AttachWindowObject(window, object);
    zq::WindowCreationScope::NoteAttached(object);
}

ZQCWindowHandle* GetWindowObject(HWND window)
{
    if (window == nullptr)
        return nullptr;
    return reinterpret_cast<ZQCWindowHandle*>(GetWindowLongPtrA(window, 0));
}

void DestroyWindowObject(HWND window)
{
    ZQCWindowHandle* object = GetWindowObject(window);
    if (object == nullptr)
        return;
    // The window owned its object; it goes with the window.
    std::unique_ptr<ZQCWindowHandle> owned(object);
    SetWindowLongPtrA(window, 0, 0);
    // Set before owned goes out of scope, so that the destructor does not call DestroyWindow on a
    // window that is already going.
    owned->m_Destroyed = true;
}

ZQCBool DefaultWindowActivation(HWND window, int kind, int state, LPARAM other)
{
    switch (kind) {
    case 0:
        DefWindowProcA(window, WM_ACTIVATEAPP, static_cast<WPARAM>(state), other);
        return true;
    case 1:
        return ZQCBool(DefWindowProcA(window, WM_NCACTIVATE, static_cast<WPARAM>(state), 0));
    case 2:
        // Any non-zero state is passed on as 1, so an activation by mouse click (2) reaches the
        // default procedure as a plain activation.
        DefWindowProcA(window, WM_ACTIVATE, state != 0 ? 1 : 0, other);
        return true;
    case 3:
        // The focus messages carry the other window in wParam, so the value moves there from its
        // usual place in lParam.
        DefWindowProcA(window, state != 0 ? WM_SETFOCUS : WM_KILLFOCUS, static_cast<WPARAM>(other), 0);
        return true;
    default:
        return true;
    }
}

LRESULT CALLBACK VideoWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    zq::DispatchScope dispatch;
    switch (message) {
    case WM_CREATE:
        AttachWindowObjectFromCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        if (ZQCWindowHandle* object = GetWindowObject(window))
            object->OnCreate();
        return 0;
    case WM_DESTROY:
        DestroyWindowObject(window);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONUP:
        (void)StopAllMedia(false);
        return 1;
    case MM_MCINOTIFY:
        // Superseded and aborted notifications are answered too, but stop nothing and leave the
        // engine's video state as it is.
        if (wParam == MCI_NOTIFY_SUCCESSFUL || wParam == MCI_NOTIFY_FAILURE) {
            (void)StopAllMedia(true);
            if (ZQCEngine* engine = GetEngine())
                engine->ClearVideoRunning();
        }
        return 1;
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

namespace zq {

WindowCreationScope::WindowCreationScope(ZQCWindowHandle* object)
    : m_Object(object)
    , m_Outer(Innermost())
{
    Innermost() = this;
}

WindowCreationScope::~WindowCreationScope()
{
    // Right only when scopes end in the reverse order of their making, as local variables do.
    Innermost() = m_Outer;
}

void WindowCreationScope::NoteAttached(ZQCWindowHandle* object)
{
    // The match is by object, not by position, so with nested creations the scope that handed over
    // this object is marked even when it is not the innermost. An object without a scope changes
    // nothing.
    for (WindowCreationScope* scope = Innermost(); scope != nullptr; scope = scope->m_Outer) {
        if (scope->m_Object == object) {
            scope->m_Attached = true;
            return;
        }
    }
}

}
