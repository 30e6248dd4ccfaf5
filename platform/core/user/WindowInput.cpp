// Routing of host input into window messages. Input is routed when the queue looks for it, so hit
// tests, WM_SETCURSOR and click activation see the windows as they are at that moment. Two key
// states are kept, as Win32 keeps them: the one routing sees (GetAsyncKeyState), which follows the
// events as they are routed, and the one GetKeyState reports, which follows the messages as the
// program takes them from the queue.
#include "platform/core/user/WindowInput.h"

#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Fifo.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/WindowState.h"

#include <cstdlib>

namespace plat {

struct InputState {
    struct LastClick {
        HWND hwnd = nullptr;
        UINT downMessage = 0;
        std::uint32_t time = 0;
        POINT point {};
    };

    Fifo<InputEvent> pending;
    std::vector<InputEvent> polled;
    // High bit: down; low bit: toggled. routedKeys follow routing, keys the taken messages.
    BYTE routedKeys[256] {};
    BYTE keys[256] {};
    // The character each key's last taken key-down typed.
    char characters[256] {};
    POINT cursor {};
    LastClick lastClick;
    // The key change of the event being routed, until a message carries it.
    KeyStateChange change;
    // When the event being routed happened; the messages it makes carry this time.
    std::uint32_t eventTime = 0;
    bool collecting = false;
};

void StateDeleter::operator()(InputState* state) const { delete state; }
StatePtr<InputState> MakeInputState() { return StatePtr<InputState>(new InputState); }

namespace {

InputState& Input()
{
    return *Layer().input;
}

bool IsDown(int virtualKey)
{
    return (Input().routedKeys[virtualKey & 0xFF] & 0x80) != 0;
}

bool IsDownForProgram(int virtualKey)
{
    return (Input().keys[virtualKey & 0xFF] & 0x80) != 0;
}

// Sets a key's routed state and keeps the change for the message the event makes.
void ChangeKey(int virtualKey, BYTE state, char character)
{
    InputState& input = Input();
    input.routedKeys[virtualKey & 0xFF] = state;
    input.change = KeyStateChange { true, static_cast<BYTE>(virtualKey & 0xFF), state, character };
}

WPARAM MouseKeyFlags()
{
    WPARAM flags = 0;
    if (IsDown(VK_LBUTTON))
        flags |= MK_LBUTTON;
    if (IsDown(VK_RBUTTON))
        flags |= MK_RBUTTON;
    if (IsDown(VK_MBUTTON))
        flags |= MK_MBUTTON;
    if (IsDown(VK_SHIFT))
        flags |= MK_SHIFT;
    if (IsDown(VK_CONTROL))
        flags |= MK_CONTROL;
    return flags;
}

LPARAM PackPoint(POINT pt)
{
    return MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y));
}

int ButtonKey(InputEvent::Button button)
{
    switch (button) {
    case InputEvent::Button::Right:
        return VK_RBUTTON;
    case InputEvent::Button::Middle:
        return VK_MBUTTON;
    default:
        return VK_LBUTTON;
    }
}

// The client message for a button; the up and double-click messages follow it by 1 and 2, and the
// non-client ones sit at a fixed distance below.
UINT ButtonDownMessage(InputEvent::Button button)
{
    switch (button) {
    case InputEvent::Button::Right:
        return WM_RBUTTONDOWN;
    case InputEvent::Button::Middle:
        return WM_MBUTTONDOWN;
    default:
        return WM_LBUTTONDOWN;
    }
}

constexpr UINT ClientToNonClient = WM_LBUTTONDOWN - WM_NCLBUTTONDOWN;

void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, POINT screenPoint)
{
    InputState& input = Input();
    QueueInputMessage(MSG { hwnd, message, wParam, lParam, input.eventTime, screenPoint }, input.change);
    input.change = KeyStateChange {};
}

// The window that gets a mouse event at a screen point and its hit-test code. Null when the point
// is over no window of the program or over a disabled top-level window.
HWND MouseTarget(POINT screenPoint, LRESULT& hit)
{
    if (HWND capture = GetCapture()) {
        hit = HTCLIENT;
        return capture;
    }
    HWND hwnd = WindowFromPoint(screenPoint);
    if (!hwnd || hwnd == GetDesktopWindow() || !IsWindowEnabled(hwnd))
        return nullptr;
    hit = SendMessageA(hwnd, WM_NCHITTEST, 0, PackPoint(screenPoint));
    if (!IsWindow(hwnd) || hit == HTERROR || hit == HTTRANSPARENT)
        return nullptr;
    return hwnd;
}

void RouteMouseMessage(HWND hwnd, LRESULT hit, UINT clientMessage, POINT screenPoint)
{
    if (hit == HTCLIENT) {
        POINT local = screenPoint;
        ScreenToClient(hwnd, &local);
        Queue(hwnd, clientMessage, MouseKeyFlags(), PackPoint(local), screenPoint);
    } else {
        Queue(hwnd, clientMessage - ClientToNonClient, static_cast<WPARAM>(hit), PackPoint(screenPoint), screenPoint);
    }
}

void RouteMove(const InputEvent& event)
{
    LRESULT hit = HTNOWHERE;
    const HWND hwnd = MouseTarget(event.point, hit);
    if (!hwnd)
        return;
    if (!GetCapture())
        SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(hit), WM_MOUSEMOVE));
    if (IsWindow(hwnd))
        RouteMouseMessage(hwnd, hit, WM_MOUSEMOVE, event.point);
}

void RouteButtonDown(const InputEvent& event)
{
    InputState& input = Input();
    ChangeKey(ButtonKey(event.button), static_cast<BYTE>(input.routedKeys[ButtonKey(event.button)] | 0x80), 0);
    const UINT downMessage = ButtonDownMessage(event.button);
    LRESULT hit = HTNOWHERE;
    const HWND hwnd = MouseTarget(event.point, hit);
    if (!hwnd)
        return;
    bool eat = false;
    if (!GetCapture()) {
        const HWND topLevel = TopLevelOf(hwnd);
        if (topLevel && topLevel != GetActiveWindow()) {
            const LRESULT answer = SendMessageA(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topLevel), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(downMessage)));
            if (answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT)
                ActivateWindow(topLevel, WA_CLICKACTIVE);
            eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
        }
        if (IsWindow(hwnd))
            SendMessageA(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(downMessage)));
    }
    if (eat || !IsWindow(hwnd))
        return;

    // A second press of the same button on the same window, soon enough and close enough, is a
    // double click; client areas have them only when their class asks with CS_DBLCLKS.
    InputState::LastClick& last = input.lastClick;
    const std::uint32_t now = event.time;
    const bool nearInTime = now - last.time <= GetDoubleClickTime();
    const bool nearInSpace = std::abs(event.point.x - last.point.x) <= GetSystemMetrics(SM_CXDOUBLECLK) / 2
        && std::abs(event.point.y - last.point.y) <= GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    const Window* window = FindWindowRecord(hwnd);
    const bool classWantsThem = hit != HTCLIENT || (window && window->windowClass && (window->windowClass->info.style & CS_DBLCLKS));
    if (last.hwnd == hwnd && last.downMessage == downMessage && nearInTime && nearInSpace && classWantsThem) {
        last = InputState::LastClick {};
        RouteMouseMessage(hwnd, hit, downMessage + 2, event.point);
        return;
    }
    last = InputState::LastClick { hwnd, downMessage, now, event.point };
    RouteMouseMessage(hwnd, hit, downMessage, event.point);
}

void RouteButtonUp(const InputEvent& event)
{
    const int key = ButtonKey(event.button);
    ChangeKey(key, static_cast<BYTE>(Input().routedKeys[key] & ~0x80), 0);
    LRESULT hit = HTNOWHERE;
    const HWND hwnd = MouseTarget(event.point, hit);
    if (hwnd)
        RouteMouseMessage(hwnd, hit, ButtonDownMessage(event.button) + 1, event.point);
}

HWND KeyTarget()
{
    if (HWND focus = GetFocus())
        return focus;
    return GetActiveWindow();
}

void RouteWheel(const InputEvent& event)
{
    const HWND hwnd = KeyTarget();
    if (hwnd)
        Queue(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(MouseKeyFlags()), static_cast<WORD>(event.wheelDelta)), PackPoint(event.point), event.point);
}

void RouteKey(const InputEvent& event, bool down)
{
    InputState& input = Input();
    const int vk = event.virtualKey & 0xFF;
    const bool wasDown = IsDown(vk);
    BYTE state = input.routedKeys[vk];
    if (down) {
        if (!wasDown)
            state ^= 0x01;
        state |= 0x80;
    } else {
        state &= static_cast<BYTE>(~0x80);
    }
    ChangeKey(vk, state, down ? event.character : 0);
    const HWND focus = GetFocus();
    const HWND hwnd = focus ? focus : GetActiveWindow();
    if (!hwnd)
        return;
    const bool alt = IsDown(VK_MENU);
    // Keys pressed with Alt, F10 and keys that reach the active window when nothing has the
    // focus are system keys.
    const bool system = alt || vk == VK_F10 || !focus;
    LPARAM lParam = 1;
    if (alt)
        lParam |= LPARAM { 1 } << 29;
    if (wasDown)
        lParam |= LPARAM { 1 } << 30;
    if (!down)
        lParam |= (LPARAM { 1 } << 30) | (LPARAM { 1 } << 31);
    const UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    Queue(hwnd, message, static_cast<WPARAM>(vk), lParam, input.cursor);
}

void RouteQuitRequest()
{
    HWND target = GetActiveWindow();
    if (!target) {
        for (HWND hwnd : DesktopRecord().children) {
            if (IsWindowVisible(hwnd)) {
                target = hwnd;
                break;
            }
        }
    }
    if (!target) {
        PostQuitMessage(0);
        return;
    }
    Queue(target, WM_SYSCOMMAND, SC_CLOSE, PackPoint(Input().cursor), Input().cursor);
}

// The host window is back from its icon: each minimised window on the screen is restored as a
// click on its task-bar button restores it, with WM_SYSCOMMAND and SC_RESTORE, which also
// activates it and gives it the keyboard.
void RouteHostRestored()
{
    for (HWND hwnd : DesktopRecord().children)
        if (IsWindowVisible(hwnd) && IsIconic(hwnd))
            Queue(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0, Input().cursor);
}

void Route(const InputEvent& event)
{
    InputState& input = Input();
    switch (event.kind) {
    case InputEvent::Kind::MouseMove:
        input.cursor = event.point;
        RouteMove(event);
        break;
    case InputEvent::Kind::ButtonDown:
        input.cursor = event.point;
        RouteButtonDown(event);
        break;
    case InputEvent::Kind::ButtonUp:
        input.cursor = event.point;
        RouteButtonUp(event);
        break;
    case InputEvent::Kind::Wheel:
        RouteWheel(event);
        break;
    case InputEvent::Kind::KeyDown:
        RouteKey(event, true);
        break;
    case InputEvent::Kind::KeyUp:
        RouteKey(event, false);
        break;
    case InputEvent::Kind::AppFocusGained:
        SetApplicationActive(true);
        break;
    case InputEvent::Kind::AppFocusLost:
        SetApplicationActive(false);
        break;
    case InputEvent::Kind::QuitRequest:
        RouteQuitRequest();
        break;
    case InputEvent::Kind::HostRestored:
        RouteHostRestored();
        break;
    }
}

}

void InjectInput(const InputEvent& event)
{
    InputEvent stamped = event;
    stamped.time = ClockNow();
    Input().pending.Push(stamped);
}

void CollectHostInput()
{
    if (!IsInitialised() || !IsInterfaceThread())
        return;
    InputState& input = Input();
    Backend* backend = CurrentBackend();
    if (!backend || input.collecting)
        return;
    input.collecting = true;
    input.polled.clear();
    backend->PollInput(input.polled);
    const std::uint32_t now = ClockNow();
    for (InputEvent& event : input.polled) {
        event.time = now;
        input.pending.Push(event);
    }
    input.polled.clear();
    input.collecting = false;
}

void RoutePendingInput()
{
    CollectHostInput();
    InputState& input = Input();
    // A procedure may run a loop of its own while an event is routed (a box shown on WM_KILLFOCUS
    // during click activation, a wait that pumps messages on WM_ACTIVATE); that loop gets the
    // input behind the event. The interrupted event's key change takes effect in its place in the
    // queue, and its own message follows the messages the loop took.
    if (input.change.present) {
        QueueKeyStateChange(input.change);
        input.change = KeyStateChange {};
    }
    const std::uint32_t interruptedTime = input.eventTime;
    // Routing may run window procedures that inject more; those wait for the next call.
    std::size_t count = input.pending.Size();
    while (count-- > 0 && !input.pending.Empty()) {
        const InputEvent event = input.pending.Front();
        input.pending.PopFront();
        input.change = KeyStateChange {};
        input.eventTime = event.time;
        Route(event);
        if (input.change.present)
            QueueKeyStateChange(input.change);
        input.change = KeyStateChange {};
    }
    input.eventTime = interruptedTime;
}

void ForgetLastClick()
{
    Input().lastClick = InputState::LastClick {};
}

bool HasPendingInput()
{
    return !Input().pending.Empty();
}

void ApplyKeyStateChange(const KeyStateChange& change)
{
    if (!change.present)
        return;
    InputState& input = Input();
    input.keys[change.virtualKey] = change.state;
    if (change.state & 0x80)
        input.characters[change.virtualKey] = change.character;
}

char CharacterForKey(int virtualKey)
{
    // With Control held (and not Alt) a letter types its control character, 1 to 26, whatever
    // the key typed before.
    const bool control = IsDownForProgram(VK_CONTROL) && !IsDownForProgram(VK_MENU);
    if (control && virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<char>(virtualKey - 'A' + 1);
    const char recorded = Input().characters[virtualKey & 0xFF];
    if (recorded)
        return recorded;
    // Keys sent by the program itself rather than typed: the plain characters of the US layout.
    const bool shift = IsDownForProgram(VK_SHIFT) != ((Input().keys[VK_CAPITAL] & 0x01) != 0);
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return static_cast<char>(shift ? virtualKey : virtualKey - 'A' + 'a');
    if ((virtualKey >= '0' && virtualKey <= '9') || virtualKey == VK_SPACE)
        return static_cast<char>(virtualKey);
    switch (virtualKey) {
    case VK_RETURN:
        return '\r';
    case VK_BACK:
        return '\b';
    case VK_TAB:
        return '\t';
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}

}

SHORT GetKeyState(int virtualKey)
{
    const BYTE state = plat::Input().keys[virtualKey & 0xFF];
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

SHORT GetAsyncKeyState(int virtualKey)
{
    return static_cast<SHORT>((plat::Input().routedKeys[virtualKey & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetCursorPos(LPPOINT point)
{
    if (!point)
        return FALSE;
    *point = plat::Input().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    plat::Input().cursor = POINT { x, y };
    return TRUE;
}
