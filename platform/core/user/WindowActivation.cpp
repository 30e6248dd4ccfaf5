// Activation, keyboard focus and mouse capture, with their messages in the order the program's
// window procedures expect: the old window is deactivated before the new one is activated, and
// focus moves through the WM_ACTIVATE default. The host window goes to an icon when the last window
// on the screen is minimised.
#include "platform/core/user/WindowState.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/LayerState.h"
#include "platform/win32/Errors.h"

namespace plat {

struct ActivationState {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
    // The window to reactivate when the application regains the host's focus.
    HWND lastActive = nullptr;
    // The window being asked to realise its palette before it is activated: a focus change made
    // while it answers activates it without asking again.
    HWND askingPalette = nullptr;
    bool applicationActive = false;
};

void StateDeleter::operator()(ActivationState* state) const { delete state; }
StatePtr<ActivationState> MakeActivationState() { return StatePtr<ActivationState>(new ActivationState); }

namespace {

ActivationState& Activation()
{
    return *Layer().activation;
}

void SendActivateApp(bool active)
{
    const std::vector<HWND> topLevel = DesktopRecord().children;
    for (HWND hwnd : topLevel)
        if (FindWindowRecord(hwnd))
            SendMessageA(hwnd, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
}

bool IsWithin(HWND hwnd, HWND ancestor)
{
    return hwnd && (hwnd == ancestor || IsChild(ancestor, hwnd));
}

// The next window to activate once the active one goes away: its owner when that is shown,
// else the first shown, enabled top-level window in z-order.
HWND NextToActivate(HWND leaving)
{
    const Window* window = FindWindowRecord(leaving);
    if (window && window->owner) {
        const Window* owner = FindWindowRecord(window->owner);
        if (owner && !owner->destroying && IsShownOnScreen(*owner) && !(owner->style & WS_DISABLED))
            return owner->handle;
    }
    for (HWND hwnd : DesktopRecord().children) {
        const Window* candidate = FindWindowRecord(hwnd);
        if (hwnd != leaving && candidate && !candidate->destroying && (candidate->style & WS_VISIBLE)
            && !(candidate->style & (WS_DISABLED | WS_MINIMIZE)))
            return hwnd;
    }
    return nullptr;
}

}

void ActivateWindow(HWND topLevel, WORD how)
{
    ActivationState& state = Activation();
    const HWND old = state.active;
    if (topLevel && !FindWindowRecord(topLevel))
        return;
    if (topLevel == old) {
        if (topLevel && !state.applicationActive) {
            state.applicationActive = true;
            SendActivateApp(true);
        }
        return;
    }
    if (topLevel) {
        if (Window* window = FindWindowRecord(topLevel); window && window->parent)
            (void)SetWindowPos(topLevel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        // Raised and about to be activated, the window may realise its palette in the foreground.
        if (state.askingPalette != topLevel) {
            const HWND asking = state.askingPalette;
            state.askingPalette = topLevel;
            SendMessageA(topLevel, WM_QUERYNEWPALETTE, 0, 0);
            state.askingPalette = asking;
            // Its procedure may have destroyed it or activated it or another.
            if (!FindWindowRecord(topLevel) || state.active != old)
                return;
        }
        if (!state.applicationActive) {
            state.applicationActive = true;
            SendActivateApp(true);
        }
        // A WM_ACTIVATEAPP handler may have destroyed the window or activated another.
        if (!FindWindowRecord(topLevel) || state.active != old)
            return;
    }
    state.active = topLevel;
    if (topLevel)
        state.lastActive = topLevel;
    if (FindWindowRecord(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        if (FindWindowRecord(old))
            SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(topLevel));
    }
    if (state.active != topLevel)
        return;
    if (!topLevel) {
        if (state.focus)
            SetFocus(nullptr);
        return;
    }
    if (FindWindowRecord(topLevel))
        SendMessageA(topLevel, WM_NCACTIVATE, TRUE, 0);
    if (FindWindowRecord(topLevel) && state.active == topLevel)
        SendMessageA(topLevel, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(topLevel) ? 1 : 0), reinterpret_cast<LPARAM>(old));
    // Keyboard focus belongs to the active window; when its procedure kept none, the old focus goes.
    if (state.active == topLevel && state.focus && !IsWithin(state.focus, topLevel))
        SetFocus(nullptr);
}

void MinimiseHostWhenNothingShows()
{
    for (HWND hwnd : DesktopRecord().children)
        if (IsWindowVisible(hwnd) && !IsIconic(hwnd))
            return;
    if (Backend* backend = CurrentBackend())
        backend->MinimiseHostWindow();
}

void SetApplicationActive(bool active)
{
    ActivationState& state = Activation();
    if (active) {
        if (state.applicationActive)
            return;
        HWND target = FindWindowRecord(state.lastActive) ? state.lastActive : NextToActivate(nullptr);
        if (target) {
            ActivateWindow(target, WA_ACTIVE);
        } else {
            state.applicationActive = true;
            SendActivateApp(true);
        }
        return;
    }
    if (!state.applicationActive)
        return;
    const HWND old = state.active;
    state.active = nullptr;
    if (FindWindowRecord(old)) {
        SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
        if (FindWindowRecord(old))
            SendMessageA(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), 0);
    }
    state.applicationActive = false;
    SendActivateApp(false);
    if (state.focus)
        SetFocus(nullptr);
    if (state.capture)
        ReleaseCapture();
}

void ReleaseWindowHolds(HWND hwnd, bool destroying)
{
    ActivationState& state = Activation();
    if (state.capture && IsWithin(state.capture, hwnd))
        ReleaseCapture();
    if (state.focus && IsWithin(state.focus, hwnd)) {
        const HWND parent = GetParent(hwnd);
        // A hidden child hands focus back to its parent; a destroyed window's focus goes nowhere.
        if (!destroying && FindWindowRecord(hwnd) && FindWindowRecord(hwnd)->IsChildStyle() && parent)
            SetFocus(parent);
        else
            SetFocus(nullptr);
    }
    if (state.active == hwnd) {
        const HWND next = NextToActivate(hwnd);
        if (next) {
            ActivateWindow(next, WA_ACTIVE);
        } else {
            ActivateWindow(nullptr, WA_INACTIVE);
            if (destroying && state.applicationActive) {
                state.applicationActive = false;
                SendActivateApp(false);
            }
        }
    }
    if (state.lastActive == hwnd && destroying)
        state.lastActive = nullptr;
}

}

using plat::FindWindowRecord;

HWND SetCapture(HWND hwnd)
{
    plat::ActivationState& state = plat::Activation();
    if (!plat::FindWindowOrFail(hwnd))
        return nullptr;
    const HWND old = state.capture;
    state.capture = hwnd;
    if (old && old != hwnd && FindWindowRecord(old))
        SendMessageA(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return old;
}

BOOL ReleaseCapture()
{
    plat::ActivationState& state = plat::Activation();
    const HWND old = state.capture;
    state.capture = nullptr;
    if (old && FindWindowRecord(old))
        SendMessageA(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture()
{
    const HWND capture = plat::Activation().capture;
    return FindWindowRecord(capture) ? capture : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    plat::ActivationState& state = plat::Activation();
    const HWND old = FindWindowRecord(state.focus) ? state.focus : nullptr;
    if (!hwnd) {
        state.focus = nullptr;
        if (old)
            SendMessageA(old, WM_KILLFOCUS, 0, 0);
        return old;
    }
    const plat::Window* window = FindWindowRecord(hwnd);
    if (!window || window->destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    if (hwnd == old)
        return old;
    const HWND topLevel = plat::TopLevelOf(hwnd);
    if (topLevel != state.active) {
        plat::ActivateWindow(topLevel, WA_ACTIVE);
        if (state.focus == hwnd || !FindWindowRecord(hwnd))
            return old;
    }
    const HWND previous = FindWindowRecord(state.focus) ? state.focus : nullptr;
    state.focus = hwnd;
    if (previous)
        SendMessageA(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (state.focus == hwnd && FindWindowRecord(hwnd))
        SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return old;
}

HWND GetFocus()
{
    const HWND focus = plat::Activation().focus;
    return FindWindowRecord(focus) ? focus : nullptr;
}

HWND SetActiveWindow(HWND hwnd)
{
    const HWND old = GetActiveWindow();
    const HWND topLevel = plat::TopLevelOf(hwnd);
    if (!topLevel) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    plat::ActivateWindow(topLevel, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow()
{
    const HWND active = plat::Activation().active;
    return FindWindowRecord(active) ? active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd)
{
    const HWND topLevel = plat::TopLevelOf(hwnd);
    if (!topLevel)
        return FALSE;
    plat::ActivateWindow(topLevel, WA_ACTIVE);
    return TRUE;
}

HWND GetForegroundWindow()
{
    return plat::Activation().applicationActive ? GetActiveWindow() : nullptr;
}
