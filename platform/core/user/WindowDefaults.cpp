// SendMessage and the default window procedure: the standard answers the program's procedures
// fall back on.
#include "platform/core/user/NonClient.h"
#include "platform/core/user/SystemMenu.h"
#include "platform/core/user/WindowState.h"

#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"

#include <algorithm>
#include <cstring>

using plat::FindWindowRecord;
using plat::Window;

namespace {

// Bit 29 of a key message's lParam: the Alt key was down.
constexpr DWORD_PTR kAltDownBit = DWORD_PTR { 1 } << 29;

}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const Window* window = FindWindowRecord(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    const WNDPROC proc = window->proc;
    return proc ? proc(hwnd, message, wParam, lParam) : DefWindowProcA(hwnd, message, wParam, lParam);
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT CALLBACK DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* window = FindWindowRecord(hwnd);
    if (!window)
        return 0;
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        if (create && create->lpszName)
            window->text = create->lpszName;
        return TRUE;
    }
    case WM_NCHITTEST:
        return plat::HitTestWindow(*window, POINT { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) });
    case WM_NCPAINT:
        plat::PaintFrame(hwnd);
        return 0;
    case WM_NCLBUTTONDOWN: {
        const POINT pt { GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) };
        switch (static_cast<LRESULT>(wParam)) {
        case HTSYSMENU:
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU | HTSYSMENU, lParam);
            break;
        case HTMINBUTTON:
        case HTMAXBUTTON:
        case HTCLOSE:
            plat::TrackCaptionBox(hwnd, static_cast<LRESULT>(wParam), pt);
            break;
        default:
            break;
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_ERASEBKGND: {
        const HBRUSH brush = window->windowClass ? window->windowClass->info.hbrBackground : nullptr;
        if (!brush || !wParam)
            return 0;
        const RECT rc = window->ClientRect();
        return FillRect(reinterpret_cast<HDC>(wParam), &rc, brush) ? 1 : 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(hwnd, &paint);
        EndPaint(hwnd, &paint);
        return 0;
    }
    case WM_SETTEXT:
        window->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        // The caption shows the new text at once.
        if (plat::NonClientInsets(window->style).top != 0)
            plat::PaintFrame(hwnd);
        return TRUE;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0)
            return 0;
        const std::size_t length = std::min<std::size_t>(window->text.size(), wParam - 1);
        std::memcpy(buffer, window->text.data(), length);
        buffer[length] = '\0';
        return static_cast<LRESULT>(length);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && HIWORD(wParam) == 0)
            SetFocus(hwnd);
        return 0;
    case WM_NCACTIVATE:
        // The caption takes the active or the inactive colours at once; the window accepts.
        window->captionActive = wParam != FALSE;
        if (plat::NonClientInsets(window->style).top != 0)
            plat::PaintFrame(hwnd);
        return TRUE;
    case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
        case SC_CLOSE:
            // A class with CS_NOCLOSE has its Close greyed: neither the menu nor Alt+F4 closes.
            if ((GetClassLongA(hwnd, GCL_STYLE) & CS_NOCLOSE) == 0)
                SendMessageA(hwnd, WM_CLOSE, 0, 0);
            break;
        case SC_MINIMIZE:
            ShowWindow(hwnd, SW_MINIMIZE);
            break;
        case SC_MAXIMIZE:
            ShowWindow(hwnd, SW_MAXIMIZE);
            break;
        case SC_RESTORE:
            ShowWindow(hwnd, SW_RESTORE);
            break;
        case SC_KEYMENU:
            // Alt+Space opens the system menu of a window that has one.
            if (lParam == ' ' && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_SYSMENU) != 0)
                plat::TrackSystemMenu(hwnd, plat::MenuOpening::Keyboard);
            break;
        case SC_MOUSEMENU:
            // A press on the system-menu box opens the menu beneath it.
            if ((GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_SYSMENU) != 0)
                plat::TrackSystemMenu(hwnd, plat::MenuOpening::Mouse);
            break;
        default:
            break;
        }
        return 0;
    case WM_SYSKEYDOWN: {
        if ((static_cast<DWORD_PTR>(lParam) & kAltDownBit) == 0)
            return 0;
        const HWND topLevel = plat::TopLevelOf(hwnd);
        // Alt+F4 asks the top-level window to close, as its system menu's Close item would; not
        // while that Close is greyed. Alt+Space asks it for its system menu.
        if (static_cast<int>(wParam) == VK_F4 && (GetClassLongA(topLevel, GCL_STYLE) & CS_NOCLOSE) == 0)
            SendMessageA(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0);
        else if (static_cast<int>(wParam) == VK_SPACE)
            SendMessageA(topLevel, WM_SYSCOMMAND, SC_KEYMENU, ' ');
        return 0;
    }
    case WM_NCLBUTTONDBLCLK:
        if (static_cast<LRESULT>(wParam) == HTSYSMENU)
            SendMessageA(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        return 0;
    case WM_SETCURSOR:
        // A child asks its parent first, so a parent can set the cursor for all its children; a
        // parent that answers TRUE has set it. Otherwise the class cursor shows over the client
        // area (none when the class has none) and the arrow elsewhere.
        if (window->IsChildStyle() && window->parent && SendMessageA(window->parent, WM_SETCURSOR, wParam, lParam))
            return TRUE;
        if (static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))) == HTCLIENT) {
            if (HCURSOR cursor = reinterpret_cast<HCURSOR>(GetClassLongPtrA(hwnd, GCLP_HCURSOR)))
                SetCursor(cursor);
        } else {
            SetCursor(LoadCursorA(nullptr, IDC_ARROW));
        }
        return FALSE;
    case WM_CANCELMODE:
        // A drag or a press the window follows ends with the capture it holds.
        if (GetCapture() == hwnd)
            ReleaseCapture();
        return 0;
    case WM_MOUSEACTIVATE:
        if (window->IsChildStyle() && window->parent) {
            const LRESULT answer = SendMessageA(window->parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer)
                return answer;
        }
        return MA_ACTIVATE;
    default:
        return 0;
    }
}
