// The window-class registry: classes by name (compared without regard to letter case) or atom,
// and the class longs.
#include "platform/core/user/WindowState.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/win32/Errors.h"

#include <algorithm>
#include <memory>

namespace plat {

struct WindowClassState {
    std::vector<std::unique_ptr<WindowClass>> classes;
    ATOM nextAtom = 0xC000;
};

void StateDeleter::operator()(WindowClassState* state) const { delete state; }
StatePtr<WindowClassState> MakeWindowClassState() { return StatePtr<WindowClassState>(new WindowClassState); }

namespace {

WindowClassState& Classes()
{
    return *Layer().windowClasses;
}

}

WindowClass* FindWindowClass(LPCSTR nameOrAtom)
{
    if (!nameOrAtom)
        return nullptr;
    for (const auto& windowClass : Classes().classes) {
        if (IS_INTRESOURCE(nameOrAtom)) {
            if (windowClass->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(nameOrAtom)))
                return windowClass.get();
        } else if (EqualsIgnoringAsciiCase(windowClass->name, nameOrAtom)) {
            return windowClass.get();
        }
    }
    return nullptr;
}

}

using plat::WindowClass;

ATOM RegisterClassA(const WNDCLASSA* wc)
{
    if (!wc || !wc->lpszClassName || IS_INTRESOURCE(wc->lpszClassName) || wc->cbWndExtra < 0 || wc->cbClsExtra < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        plat::Log("RegisterClassA: the class description is not valid");
        return 0;
    }
    if (plat::FindWindowClass(wc->lpszClassName)) {
        SetLastError(ERROR_CLASS_ALREADY_EXISTS);
        plat::Log("RegisterClassA: class %s already exists", wc->lpszClassName);
        return 0;
    }
    auto windowClass = std::make_unique<WindowClass>();
    windowClass->info = *wc;
    windowClass->name = wc->lpszClassName;
    windowClass->info.lpszClassName = windowClass->name.c_str();
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
        windowClass->menuName = wc->lpszMenuName;
        windowClass->info.lpszMenuName = windowClass->menuName.c_str();
    }
    plat::WindowClassState& table = plat::Classes();
    windowClass->atom = table.nextAtom++;
    if (table.nextAtom == 0)
        table.nextAtom = 0xC000;
    const ATOM atom = windowClass->atom;
    table.classes.push_back(std::move(windowClass));
    return atom;
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE)
{
    WindowClass* windowClass = plat::FindWindowClass(className);
    if (!windowClass) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    if (windowClass->windowCount > 0) {
        SetLastError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    auto& classes = plat::Classes().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it) {
        if (it->get() == windowClass) {
            classes.erase(it);
            break;
        }
    }
    return TRUE;
}

BOOL GetClassInfoA(HINSTANCE, LPCSTR className, WNDCLASSA* wc)
{
    const WindowClass* windowClass = plat::FindWindowClass(className);
    if (!windowClass || !wc) {
        SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    *wc = windowClass->info;
    return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int bufferSize)
{
    const plat::Window* window = plat::FindWindowOrFail(hwnd);
    if (!window || !window->windowClass || !buffer || bufferSize <= 0)
        return 0;
    const std::string& name = window->windowClass->name;
    const int length = std::min(static_cast<int>(name.size()), bufferSize - 1);
    name.copy(buffer, static_cast<std::size_t>(length));
    buffer[length] = '\0';
    return length;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index)
{
    const plat::Window* window = plat::FindWindowRecord(hwnd);
    if (!window || !window->windowClass) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const WNDCLASSA& info = window->windowClass->info;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(info.hbrBackground);
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(info.hCursor);
    case GCLP_HICON:
        return reinterpret_cast<ULONG_PTR>(info.hIcon);
    case GCLP_WNDPROC:
        return reinterpret_cast<ULONG_PTR>(info.lpfnWndProc);
    case GCLP_MENUNAME:
        return reinterpret_cast<ULONG_PTR>(info.lpszMenuName);
    case GCL_STYLE:
        return info.style;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value)
{
    plat::Window* window = plat::FindWindowRecord(hwnd);
    if (!window || !window->windowClass) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const ULONG_PTR old = GetClassLongPtrA(hwnd, index);
    WNDCLASSA& info = window->windowClass->info;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        info.hbrBackground = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HCURSOR:
        info.hCursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HICON:
        info.hIcon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_WNDPROC:
        info.lpfnWndProc = reinterpret_cast<WNDPROC>(value);
        break;
    case GCL_STYLE:
        info.style = static_cast<UINT>(value);
        break;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
    return old;
}

DWORD GetClassLongA(HWND hwnd, int index)
{
    return static_cast<DWORD>(GetClassLongPtrA(hwnd, index));
}

DWORD SetClassLongA(HWND hwnd, int index, LONG value)
{
    return static_cast<DWORD>(SetClassLongPtrA(hwnd, index, value));
}
