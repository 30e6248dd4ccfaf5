// Window lifetimes: handles that are stale or of another kind fail cleanly, a procedure that
// destroys its own window in the middle of any call that notifies it leaves the call sound, and
// a second start of the layer finds nothing of the first.
#include "tests/support/WindowTestSupport.h"

#include "platform/core/layer/Handles.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <cstdio>
#include <string>

using zqtest::g_Received;
using zqtest::PlatformTest;
using zqtest::ReceivedOf;
using zqtest::RestartLayer;

namespace {

// Puts the Window kind above the shift and the serial below it. The value therefore passes any
// check of the kind alone, and can be refused only because no window answers to its serial.
HWND MadeUpWindowHandle()
{
    // A serial from the window range that no window of this process will reach.
    return reinterpret_cast<HWND>((static_cast<std::uintptr_t>(plat::HandleKind::Window) << plat::HandleKindShift) | 0x0FFFFF00u);
}

}

using WindowHandleTest = PlatformTest;

// The two sorts of handle are told apart by value and by IsWindow. A brush handle cast to HWND
// compiles without complaint, so only the handle's own content can give it away.
TEST_F(WindowHandleTest, WindowHandlesAreOfTheWindowKindAndDifferFromGdiHandles)
{
    const HWND desktop = GetDesktopWindow();
    const HWND hwnd = TopLevel(0, 0, 10, 10);
    // The desktop is checked beside an ordinary window because the layer makes it itself, not
    // through a CreateWindowEx call in the test.
    for (HWND each : { desktop, hwnd })
        EXPECT_TRUE(plat::IsHandleOfKind(each, plat::HandleKind::Window));
    // Stock brushes exist without being created, so their handles are the likeliest to coincide
    // with a window's if the two sorts shared one range.
    for (int stock : { WHITE_BRUSH, LTGRAY_BRUSH, BLACK_BRUSH }) {
        EXPECT_NE(static_cast<void*>(GetStockObject(stock)), static_cast<void*>(desktop)) << "stock object " << stock;
        EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(GetStockObject(stock)))) << "stock object " << stock;
    }
}

// Crosses a table of calls with a table of bad handles. Every pair must give the failure value
// that call documents and set ERROR_INVALID_WINDOW_HANDLE, so a new window call needs only one
// more row here.
TEST_F(WindowHandleTest, CallsGivenABadHandleFailAsWin32Does)
{
    struct Call {
        const char* name;
        // A plain function pointer, which a lambda converts to only while it captures nothing.
        // BOOL, int and handle results are all widened to LONG_PTR so that one comparison serves
        // the whole table.
        LONG_PTR (*call)(HWND);
        // Zero for nearly every call. GetMessage is the exception with -1, because its 0 already
        // means that WM_QUIT was taken.
        LONG_PTR failure;
        // Null means something else to these calls (the screen, every window, the thread, no
        // parent), so null is not a bad handle for them.
        bool nullIsValid;
    };
    // These buffers are static because the lambdas below may capture nothing, yet can still name
    // objects of static storage. Their contents are not checked; they only give the calls a valid
    // place to write.
    static RECT s_Rect;
    static POINT s_Point;
    static MSG s_Msg;
    static PAINTSTRUCT s_Paint;
    static char s_Text[16];
    const Call calls[] = {
        { "DestroyWindow", [](HWND h) -> LONG_PTR { return DestroyWindow(h); }, FALSE, false },
        { "ShowWindow", [](HWND h) -> LONG_PTR { return ShowWindow(h, SW_SHOW); }, FALSE, false },
        { "SetWindowPos", [](HWND h) -> LONG_PTR { return SetWindowPos(h, nullptr, 1, 1, 5, 5, SWP_HIDEWINDOW); }, FALSE, false },
        { "MoveWindow", [](HWND h) -> LONG_PTR { return MoveWindow(h, 1, 1, 5, 5, TRUE); }, FALSE, false },
        { "EnableWindow", [](HWND h) -> LONG_PTR { return EnableWindow(h, FALSE); }, FALSE, false },
        { "SendMessage", [](HWND h) -> LONG_PTR { return SendMessageA(h, WM_USER, 1, 2); }, 0, false },
        { "PostMessage", [](HWND h) -> LONG_PTR { return PostMessageA(h, WM_USER, 1, 2); }, FALSE, true },
        { "GetWindowLongPtr", [](HWND h) -> LONG_PTR { return GetWindowLongPtrA(h, GWL_STYLE); }, 0, false },
        { "SetWindowLongPtr", [](HWND h) -> LONG_PTR { return SetWindowLongPtrA(h, GWLP_USERDATA, 5); }, 0, false },
        { "GetWindowRect", [](HWND h) -> LONG_PTR { return GetWindowRect(h, &s_Rect); }, FALSE, false },
        { "GetClientRect", [](HWND h) -> LONG_PTR { return GetClientRect(h, &s_Rect); }, FALSE, false },
        { "ClientToScreen", [](HWND h) -> LONG_PTR { return ClientToScreen(h, &s_Point); }, FALSE, false },
        { "ScreenToClient", [](HWND h) -> LONG_PTR { return ScreenToClient(h, &s_Point); }, FALSE, false },
        { "MapWindowPoints", [](HWND h) -> LONG_PTR { return MapWindowPoints(h, nullptr, &s_Point, 1); }, 0, true },
        { "GetParent", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(GetParent(h)); }, 0, false },
        { "GetWindow", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(GetWindow(h, GW_CHILD)); }, 0, false },
        { "SetParent", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(SetParent(h, nullptr)); }, 0, false },
        { "GetDlgItem", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(GetDlgItem(h, 1)); }, 0, false },
        { "CreateWindowEx child of it", [](HWND h) -> LONG_PTR {
              // A null return alone would not show why creation failed. The last error checked in
              // the loop tells a refused parent from, say, a class that is not registered.
              return reinterpret_cast<LONG_PTR>(CreateWindowExA(0, "ZqRecorder", "", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr, nullptr));
          }, 0, true },
        { "SetWindowText", [](HWND h) -> LONG_PTR { return SetWindowTextA(h, "x"); }, FALSE, false },
        { "GetWindowText", [](HWND h) -> LONG_PTR { return GetWindowTextA(h, s_Text, sizeof s_Text); }, 0, false },
        { "GetWindowTextLength", [](HWND h) -> LONG_PTR { return GetWindowTextLengthA(h); }, 0, false },
        { "GetClassLongPtr", [](HWND h) -> LONG_PTR { return static_cast<LONG_PTR>(GetClassLongPtrA(h, GCL_STYLE)); }, 0, false },
        { "InvalidateRect", [](HWND h) -> LONG_PTR { return InvalidateRect(h, nullptr, TRUE); }, FALSE, true },
        { "ValidateRect", [](HWND h) -> LONG_PTR { return ValidateRect(h, nullptr); }, FALSE, true },
        { "UpdateWindow", [](HWND h) -> LONG_PTR { return UpdateWindow(h); }, FALSE, false },
        { "BeginPaint", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(BeginPaint(h, &s_Paint)); }, 0, false },
        { "SetFocus", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(SetFocus(h)); }, 0, true },
        { "SetActiveWindow", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(SetActiveWindow(h)); }, 0, false },
        { "SetCapture", [](HWND h) -> LONG_PTR { return reinterpret_cast<LONG_PTR>(SetCapture(h)); }, 0, false },
        { "SetTimer", [](HWND h) -> LONG_PTR { return static_cast<LONG_PTR>(SetTimer(h, 1, 10, nullptr)); }, 0, true },
        { "GetMessage", [](HWND h) -> LONG_PTR { return GetMessageA(&s_Msg, h, 0, 0); }, -1, true },
        { "PeekMessage", [](HWND h) -> LONG_PTR { return PeekMessageA(&s_Msg, h, 0, 0, PM_REMOVE); }, FALSE, true },
    };
    // Made and destroyed before the live window below exists. If the layer gave the freed handle
    // value out again, the stale handle would name the live window and the checks would fail.
    const HWND destroyed = TopLevel(0, 0, 10, 10);
    ASSERT_TRUE(DestroyWindow(destroyed));
    struct Bad { const char* name; HWND hwnd; };
    // Each value is wrong in its own way: a window that has gone, a real object of another kind,
    // the right kind with an unknown serial, a number without a kind, and nothing at all.
    const Bad bads[] = {
        { "destroyed window", destroyed },
        { "GDI handle", reinterpret_cast<HWND>(GetStockObject(LTGRAY_BRUSH)) },
        { "made-up window value", MadeUpWindowHandle() },
        { "value with no kind", reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x1234)) },
        { "null", nullptr },
    };
    // A live window, so that a call that wrongly fell through to "some window" would show.
    const HWND live = TopLevel(0, 0, 10, 10);
    Drain();
    for (const Call& call : calls) {
        for (const Bad& bad : bads) {
            // Leaving these pairs out is not only a matter of the expected value. GetMessage with
            // a null window waits for any message of the thread, so with an empty queue it would
            // not return.
            if (!bad.hwnd && call.nullIsValid)
                continue;
            // Cleared before every call, since the error left by the previous pair is the very one
            // expected here and would hide a call that sets none.
            SetLastError(ERROR_SUCCESS);
            EXPECT_EQ(call.call(bad.hwnd), call.failure) << call.name << " given " << bad.name;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE) << call.name << " given " << bad.name;
        }
    }
    for (const Bad& bad : bads)
        EXPECT_FALSE(IsWindow(bad.hwnd)) << bad.name;
    // The live window must have come through untouched. A DestroyWindow, EnableWindow or SetFocus
    // row that acted on it by mistake would show here as a lost window or lost focus.
    EXPECT_TRUE(IsWindow(live));
    EXPECT_EQ(GetFocus(), live);
}

// The first run leaves something behind in each place the layer keeps state: class, windows,
// capture, timers, posted messages, quit request and keyboard. After the restart each of them is
// asked for again and must be gone.
TEST(WindowLayerRestart, SecondStartFindsNothingOfTheFirst)
{
    RestartLayer();
    WNDCLASSA wc {};
    wc.lpfnWndProc = zqtest::RecordingProc;
    wc.lpszClassName = "ZqRestart";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND desktop = GetDesktopWindow();
    const HWND hwnd = CreateWindowExA(0, "ZqRestart", "first run", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(hwnd);
    SetCapture(hwnd);
    // One timer belongs to the window and the next to the thread. Destroying the window can
    // account for the first only, so the second shows whether the restart clears timers by itself.
    SetTimer(hwnd, 1, 10, nullptr);
    SetTimer(nullptr, 0, 10, nullptr);
    // The same pairing for posted messages: one is addressed to the window, the other to the
    // thread, and no window's destruction would remove the latter.
    PostMessageA(hwnd, WM_USER, 0, 0);
    PostMessageA(nullptr, WM_USER + 1, 0, 0);
    PostQuitMessage(4);
    plat::InputEvent shift;
    shift.kind = plat::InputEvent::Kind::KeyDown;
    shift.virtualKey = VK_SHIFT;
    plat::InjectInput(shift);
    MSG msg;
    // GetKeyState follows the key messages a thread has taken from its queue, not the keyboard
    // itself. The key-down has to be removed here before Shift can read as held.
    while (PeekMessageA(&msg, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE)) {
    }
    // A held key sets the top bit of the SHORT, which makes it negative: 0x8000 reads as -32768.
    // The checks after the restart use the opposite test, zero or more.
    ASSERT_LT(GetKeyState(VK_SHIFT), 0);
    // Sent a second time and not read, so that an input message is still waiting when the layer
    // restarts.
    plat::InjectInput(shift);
    // Drops what the window received while being set up, so that the count below covers the
    // restart alone.
    g_Received.clear();

    RestartLayer();
    EXPECT_EQ(ReceivedOf({ WM_DESTROY }).size(), 1u) << "the first run's window saw its WM_DESTROY";
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_FALSE(IsWindow(desktop));
    // The second desktop must not take over the first one's value, or a desktop handle kept from
    // the first run would quietly work in the second.
    EXPECT_NE(GetDesktopWindow(), desktop);
    WNDCLASSA info {};
    EXPECT_FALSE(GetClassInfoA(nullptr, "ZqRestart", &info));
    EXPECT_EQ(FindWindowA(nullptr, "first run"), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
    // Both views of the keyboard are checked, because the state tied to the message queue and the
    // immediate state can differ and each has to be reset.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_GE(GetAsyncKeyState(VK_SHIFT), 0);
    // Time is moved on before the queue is read, so a timer that outlived the restart gets its
    // chance to fall due. The unfiltered PeekMessage then catches timers, posted messages, input
    // and a quit request alike.
    plat::AdvanceClock(1000);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "message " << msg.message << " survived";
}

namespace {

// The hostile procedure: the victim window destroys itself the first time it receives the armed
// message, then answers as if nothing had happened.
struct Hostility {
    // Stays null when the victim is a new window. No window has a null handle, so a null victim
    // matches nothing.
    HWND victim = nullptr;
    // The victim is the window the call makes, which the scene does not know beforehand.
    bool victimIsNew = false;
    // Zero while disarmed. The scene is built and prepared in that state, so messages sent during
    // setup do not set off the destruction.
    UINT message = 0;
    // Limits the destruction to one per row, and afterwards proves that the armed message really
    // arrived.
    bool struck = false;
};

Hostility s_Hostility;
// The windows that existed before the call under test. The procedure takes any handle missing from
// this list for the new window, so the list has to be complete before a row with a new victim is
// armed.
std::vector<HWND> s_Scene;

// Works from file-level state because a window procedure is handed no context of its own. It
// serves every window of the scene, so it first decides whether this one is the victim.
LRESULT CALLBACK HostileProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A new window cannot be recognised by its handle, since its first messages arrive before
    // CreateWindowEx has returned one to the test.
    const bool isNew = std::find(s_Scene.begin(), s_Scene.end(), hwnd) == s_Scene.end();
    const bool victim = s_Hostility.victimIsNew ? isNew : hwnd == s_Hostility.victim;
    if (message == s_Hostility.message && victim && !s_Hostility.struck) {
        // Set before DestroyWindow, which sends messages of its own to this same procedure. In a
        // WM_DESTROY row the nested WM_DESTROY would otherwise start yet another destruction.
        s_Hostility.struck = true;
        DestroyWindow(hwnd);
        // FALSE from WM_NCCREATE is itself a request to abandon creation. Answering TRUE leaves
        // the layer to find out for itself that the window has gone; for WM_CREATE, 0 likewise
        // means carry on.
        return message == WM_NCCREATE ? TRUE : 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Two visible top-level windows, one hidden, and a child of the active one:
// other (shown), hidden (not shown), target (active, with the focus) and child (inside target).
struct Scene {
    HWND other;
    HWND hidden;
    HWND target;
    HWND child;
};

// The order is fixed: the values index both victimNames and victims in the test below, so a new
// entry needs its place in each.
enum class Victim { Target, Child, Other, Hidden, New };

// Returns null when creation fails, which the create rows rely on. The class is registered anew
// for every row, so this works only after that registration.
HWND Make(DWORD style, HWND parent, int x)
{
    return CreateWindowExA(0, "ZqHostile", "", style, x, 0, 40, 40, parent, nullptr, nullptr, nullptr);
}

// Reports that the host has switched to another application, then empties the queue so that the
// loss has been fully handled before the call under test begins.
void LoseHostFocus()
{
    plat::InputEvent event;
    event.kind = plat::InputEvent::Kind::AppFocusLost;
    plat::InjectInput(event);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
}

}

// Each row restarts the layer, builds the same four windows, prepares them, arms the procedure and
// makes one call. It then checks the answer, that the victim was struck, and that activation,
// focus and capture name live windows.
TEST(WindowReentrancy, ProcedureDestroyingItsWindowOnAnyNotificationLeavesTheCallSound)
{
    using Prepare = void (*)(const Scene&);
    using Act = bool (*)(const Scene&);
    struct Case {
        const char* call;
        Prepare prepare;
        Act act; // true when the call's answer is sound
        Victim victim;
        UINT message;
    };
    const Prepare none = [](const Scene&) { };
    const Prepare captureTarget = [](const Scene& s) { SetCapture(s.target); };
    const Prepare captureChild = [](const Scene& s) { SetCapture(s.child); };
    const Prepare focusChild = [](const Scene& s) { SetFocus(s.child); };
    // With the other visible window gone, nothing is left to take over activation when the target
    // dies. The application as a whole then becomes inactive, which is what brings WM_ACTIVATEAPP.
    const Prepare onlyHiddenLeft = [](const Scene& s) { DestroyWindow(s.other); };
    // Starts the call from outside the application, so activating a window also has to activate
    // the application and sends WM_ACTIVATEAPP.
    const Prepare appInactive = [](const Scene&) { LoseHostFocus(); };
    // WM_ENABLE is sent only when the state changes, so the enabling row needs a window that is
    // disabled first.
    const Prepare disableTarget = [](const Scene& s) { EnableWindow(s.target, FALSE); };

    // A window that destroyed itself during its own creation must come back as null, not as a
    // handle that is already stale.
    const Act createTop = [](const Scene&) { return Make(WS_POPUP | WS_VISIBLE, nullptr, 100) == nullptr; };
    // The counterpart for rows where an older window is the victim: its death must not cost the
    // new window its life.
    const Act createTopLives = [](const Scene&) { const HWND made = Make(WS_POPUP | WS_VISIBLE, nullptr, 100); return made && IsWindow(made); };
    const Act createChild = [](const Scene& s) { return Make(WS_CHILD | WS_VISIBLE, s.target, 5) == nullptr; };
    // TRUE is expected even where the target destroys itself part way through, since the window
    // the caller wanted gone is gone.
    const Act destroyTarget = [](const Scene& s) { return DestroyWindow(s.target) == TRUE; };
    // ShowWindow answers whether the window was visible before, not whether it succeeded. The
    // target was shown, hence TRUE, and the hidden window gives FALSE below, whatever happens to
    // either during the call.
    const Act hideTarget = [](const Scene& s) { return ShowWindow(s.target, SW_HIDE) == TRUE; };
    const Act maximiseHidden = [](const Scene& s) { return ShowWindow(s.hidden, SW_SHOWMAXIMIZED) == FALSE; };
    const Act minimiseTarget = [](const Scene& s) { return ShowWindow(s.target, SW_MINIMIZE) == TRUE; };
    // Position and size both differ from the 40 by 40 window at x 100, so this one call sends
    // WM_MOVE and WM_SIZE as well as the messages that come with hiding.
    const Act moveAndHideTarget = [](const Scene& s) {
        return SetWindowPos(s.target, nullptr, 5, 5, 30, 30, SWP_HIDEWINDOW | SWP_NOZORDER) == TRUE;
    };
    const Act showHiddenByPos = [](const Scene& s) {
        return SetWindowPos(s.hidden, nullptr, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER) == TRUE;
    };
    // EnableWindow answers whether the window was disabled before: FALSE for the target as built,
    // and TRUE in the next entry, where the preparation has disabled it.
    const Act disableTargetAct = [](const Scene& s) { return EnableWindow(s.target, FALSE) == FALSE; };
    const Act enableTarget = [](const Scene& s) { return EnableWindow(s.target, TRUE) == TRUE; };
    // SetFocus returns the previous holder. When the target dies on WM_KILLFOCUS the expected
    // answer is still its old handle, so the value has to be noted before any message goes out.
    const Act focusChildAct = [](const Scene& s) { return SetFocus(s.child) == s.target; };
    const Act focusOther = [](const Scene& s) { return SetFocus(s.other) == s.target; };
    const Act focusNowhere = [](const Scene& s) { return SetFocus(nullptr) == s.target; };
    const Act activateOther = [](const Scene& s) { return SetActiveWindow(s.other) == s.target; };
    // After the application has lost the host's focus no window is active, so the previous active
    // window is null here where activateOther expects the target.
    const Act activateOtherFromOutside = [](const Scene& s) { return SetActiveWindow(s.other) == nullptr; };
    const Act captureOther = [](const Scene& s) { return SetCapture(s.other) == s.target; };
    const Act releaseCapture = [](const Scene&) { return ReleaseCapture() == TRUE; };

    // Take "DestroyWindow" with focusChild, Victim::Child and WM_KILLFOCUS. The child holds the
    // focus, destroying the target takes it away, the child destroys itself on being told, and
    // DestroyWindow must still return TRUE although part of its tree vanished under it.
    const Case cases[] = {
        { "CreateWindowEx", none, createTop, Victim::New, WM_NCCREATE },
        { "CreateWindowEx", none, createTop, Victim::New, WM_CREATE },
        { "CreateWindowEx", none, createTop, Victim::New, WM_SIZE },
        { "CreateWindowEx", none, createTop, Victim::New, WM_MOVE },
        { "CreateWindowEx", none, createTop, Victim::New, WM_SHOWWINDOW },
        { "CreateWindowEx", none, createTop, Victim::New, WM_NCACTIVATE },
        { "CreateWindowEx", none, createTop, Victim::New, WM_ACTIVATE },
        { "CreateWindowEx", none, createTop, Victim::New, WM_SETFOCUS },
        { "CreateWindowEx", appInactive, createTop, Victim::New, WM_ACTIVATEAPP },
        { "CreateWindowEx", appInactive, createTopLives, Victim::Other, WM_ACTIVATEAPP },
        { "CreateWindowEx", none, createTopLives, Victim::Target, WM_NCACTIVATE },
        { "CreateWindowEx", none, createTopLives, Victim::Target, WM_ACTIVATE },
        { "CreateWindowEx", none, createTopLives, Victim::Target, WM_KILLFOCUS },
        { "CreateWindowEx child", none, createChild, Victim::New, WM_NCCREATE },
        { "CreateWindowEx child", none, createChild, Victim::New, WM_CREATE },
        { "CreateWindowEx child", none, createChild, Victim::New, WM_SIZE },
        { "CreateWindowEx child", none, createChild, Victim::New, WM_MOVE },
        { "CreateWindowEx child", none, createChild, Victim::New, WM_SHOWWINDOW },

        { "DestroyWindow", none, destroyTarget, Victim::Target, WM_DESTROY },
        { "DestroyWindow", none, destroyTarget, Victim::Target, WM_NCDESTROY },
        { "DestroyWindow", none, destroyTarget, Victim::Target, WM_NCACTIVATE },
        { "DestroyWindow", none, destroyTarget, Victim::Target, WM_ACTIVATE },
        { "DestroyWindow", none, destroyTarget, Victim::Target, WM_KILLFOCUS },
        { "DestroyWindow", captureTarget, destroyTarget, Victim::Target, WM_CAPTURECHANGED },
        { "DestroyWindow", none, destroyTarget, Victim::Child, WM_DESTROY },
        { "DestroyWindow", focusChild, destroyTarget, Victim::Child, WM_KILLFOCUS },
        { "DestroyWindow", captureChild, destroyTarget, Victim::Child, WM_CAPTURECHANGED },
        { "DestroyWindow", none, destroyTarget, Victim::Other, WM_NCACTIVATE },
        { "DestroyWindow", none, destroyTarget, Victim::Other, WM_ACTIVATE },
        { "DestroyWindow", none, destroyTarget, Victim::Other, WM_SETFOCUS },
        { "DestroyWindow", onlyHiddenLeft, destroyTarget, Victim::Target, WM_ACTIVATEAPP },
        { "DestroyWindow", onlyHiddenLeft, destroyTarget, Victim::Hidden, WM_ACTIVATEAPP },

        { "ShowWindow hide", none, hideTarget, Victim::Target, WM_SHOWWINDOW },
        { "ShowWindow hide", none, hideTarget, Victim::Target, WM_NCACTIVATE },
        { "ShowWindow hide", none, hideTarget, Victim::Target, WM_ACTIVATE },
        { "ShowWindow hide", none, hideTarget, Victim::Target, WM_KILLFOCUS },
        { "ShowWindow hide", captureTarget, hideTarget, Victim::Target, WM_CAPTURECHANGED },
        { "ShowWindow hide", focusChild, hideTarget, Victim::Child, WM_KILLFOCUS },
        { "ShowWindow hide", captureChild, hideTarget, Victim::Child, WM_CAPTURECHANGED },
        { "ShowWindow hide", none, hideTarget, Victim::Other, WM_NCACTIVATE },
        { "ShowWindow hide", none, hideTarget, Victim::Other, WM_ACTIVATE },
        { "ShowWindow hide", none, hideTarget, Victim::Other, WM_SETFOCUS },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Hidden, WM_SHOWWINDOW },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Hidden, WM_SIZE },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Hidden, WM_NCACTIVATE },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Hidden, WM_ACTIVATE },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Hidden, WM_SETFOCUS },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Target, WM_NCACTIVATE },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Target, WM_ACTIVATE },
        { "ShowWindow maximise", none, maximiseHidden, Victim::Target, WM_KILLFOCUS },
        { "ShowWindow minimise", none, minimiseTarget, Victim::Target, WM_SIZE },
        { "ShowWindow minimise", none, minimiseTarget, Victim::Target, WM_NCACTIVATE },
        { "ShowWindow minimise", none, minimiseTarget, Victim::Target, WM_ACTIVATE },
        { "ShowWindow minimise", none, minimiseTarget, Victim::Target, WM_KILLFOCUS },
        { "ShowWindow minimise", none, minimiseTarget, Victim::Other, WM_ACTIVATE },
        { "ShowWindow minimise", none, minimiseTarget, Victim::Other, WM_SETFOCUS },

        { "SetWindowPos move and hide", captureTarget, moveAndHideTarget, Victim::Target, WM_CAPTURECHANGED },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Target, WM_KILLFOCUS },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Target, WM_NCACTIVATE },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Target, WM_ACTIVATE },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Target, WM_SIZE },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Target, WM_MOVE },
        { "SetWindowPos move and hide", focusChild, moveAndHideTarget, Victim::Child, WM_KILLFOCUS },
        { "SetWindowPos move and hide", captureChild, moveAndHideTarget, Victim::Child, WM_CAPTURECHANGED },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Other, WM_ACTIVATE },
        { "SetWindowPos move and hide", none, moveAndHideTarget, Victim::Other, WM_SETFOCUS },
        { "SetWindowPos show", none, showHiddenByPos, Victim::Hidden, WM_NCACTIVATE },
        { "SetWindowPos show", none, showHiddenByPos, Victim::Hidden, WM_ACTIVATE },
        { "SetWindowPos show", none, showHiddenByPos, Victim::Hidden, WM_SETFOCUS },
        { "SetWindowPos show", none, showHiddenByPos, Victim::Target, WM_ACTIVATE },
        { "SetWindowPos show", none, showHiddenByPos, Victim::Target, WM_KILLFOCUS },

        { "EnableWindow disable", none, disableTargetAct, Victim::Target, WM_ENABLE },
        { "EnableWindow disable", none, disableTargetAct, Victim::Target, WM_KILLFOCUS },
        { "EnableWindow disable", captureTarget, disableTargetAct, Victim::Target, WM_CAPTURECHANGED },
        { "EnableWindow disable", focusChild, disableTargetAct, Victim::Child, WM_KILLFOCUS },
        { "EnableWindow enable", disableTarget, enableTarget, Victim::Target, WM_ENABLE },

        { "SetFocus child", none, focusChildAct, Victim::Target, WM_KILLFOCUS },
        { "SetFocus child", none, focusChildAct, Victim::Child, WM_SETFOCUS },
        { "SetFocus other window", none, focusOther, Victim::Target, WM_NCACTIVATE },
        { "SetFocus other window", none, focusOther, Victim::Target, WM_ACTIVATE },
        { "SetFocus other window", none, focusOther, Victim::Target, WM_KILLFOCUS },
        { "SetFocus other window", none, focusOther, Victim::Other, WM_NCACTIVATE },
        { "SetFocus other window", none, focusOther, Victim::Other, WM_ACTIVATE },
        { "SetFocus other window", none, focusOther, Victim::Other, WM_SETFOCUS },
        { "SetFocus null", none, focusNowhere, Victim::Target, WM_KILLFOCUS },

        { "SetActiveWindow", none, activateOther, Victim::Target, WM_NCACTIVATE },
        { "SetActiveWindow", none, activateOther, Victim::Target, WM_ACTIVATE },
        { "SetActiveWindow", none, activateOther, Victim::Target, WM_KILLFOCUS },
        { "SetActiveWindow", none, activateOther, Victim::Other, WM_NCACTIVATE },
        { "SetActiveWindow", none, activateOther, Victim::Other, WM_ACTIVATE },
        { "SetActiveWindow", none, activateOther, Victim::Other, WM_SETFOCUS },
        { "SetActiveWindow", appInactive, activateOtherFromOutside, Victim::Other, WM_ACTIVATEAPP },
        { "SetActiveWindow", appInactive, activateOtherFromOutside, Victim::Target, WM_ACTIVATEAPP },

        { "SetCapture", captureTarget, captureOther, Victim::Target, WM_CAPTURECHANGED },
        { "ReleaseCapture", captureTarget, releaseCapture, Victim::Target, WM_CAPTURECHANGED },
    };

    for (const Case& c : cases) {
        static const char* const victimNames[] = { "target", "child", "other", "hidden", "new window" };
        char message[16];
        std::snprintf(message, sizeof message, "0x%04X", c.message);
        const std::string row = std::string(c.call) + ", " + victimNames[static_cast<int>(c.victim)] + " destroyed on " + message;
        // Gives every row a fresh layer, so a failure in one cannot spread to the next. It also
        // drops the class, which is why the class can be registered again under the same name each
        // time.
        RestartLayer();
        WNDCLASSA wc {};
        wc.lpfnWndProc = HostileProc;
        wc.lpszClassName = "ZqHostile";
        ASSERT_NE(RegisterClassA(&wc), 0);
        s_Hostility = Hostility {};
        s_Scene.clear();
        Scene scene {};
        // The order matters: the target is the last visible top-level window made, so it ends up
        // active and focused. The two assertions that follow confirm this, as the expected answers
        // of many rows depend on it.
        scene.other = Make(WS_POPUP | WS_VISIBLE, nullptr, 0);
        scene.hidden = Make(WS_POPUP, nullptr, 50);
        scene.target = Make(WS_POPUP | WS_VISIBLE, nullptr, 100);
        scene.child = Make(WS_CHILD | WS_VISIBLE, scene.target, 0);
        s_Scene = { scene.other, scene.hidden, scene.target, scene.child };
        ASSERT_EQ(GetActiveWindow(), scene.target) << row;
        ASSERT_EQ(GetFocus(), scene.target) << row;
        // Runs while the procedure is still disarmed. Preparations such as losing the host's focus
        // send some of the very messages the rows wait for, and would use up the single strike too
        // early.
        c.prepare(scene);

        // In the order of Victim. The last place is null because the new window has no handle yet.
        const HWND victims[] = { scene.target, scene.child, scene.other, scene.hidden, nullptr };
        s_Hostility.victim = victims[static_cast<int>(c.victim)];
        s_Hostility.victimIsNew = c.victim == Victim::New;
        s_Hostility.message = c.message;
        EXPECT_TRUE(c.act(scene)) << row << ": the call's answer";
        // Keeps a row from passing without testing anything: if the call no longer sends the
        // message, the victim is not struck and the row fails here.
        EXPECT_TRUE(s_Hostility.struck) << row << ": the notification never came";
        // A new victim is left out because its handle is unknown here; the null answer from the
        // create call covers it.
        if (!s_Hostility.victimIsNew) {
            EXPECT_FALSE(IsWindow(s_Hostility.victim)) << row;
        }
        // Disarmed before the queue is pumped, so a row whose message did not come during the call
        // cannot strike late and confuse what follows.
        s_Hostility.message = 0;

        // Whatever holds activation, focus and capture afterwards is a live window.
        for (HWND held : { GetActiveWindow(), GetFocus(), GetCapture() })
            EXPECT_TRUE(!held || IsWindow(held)) << row;
        // Focus may rest on the active window or on something inside it. A live window elsewhere
        // would pass the loop above and still be wrong.
        if (const HWND focus = GetFocus()) {
            EXPECT_TRUE(GetActiveWindow() == focus || IsChild(GetActiveWindow(), focus)) << row << ": focus outside the active window";
        }
        MSG msg;
        // Messages queued for windows that have since died are dispatched too, which must do no
        // harm. The limit of 100 ends the loop even if messages keep coming.
        for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
            DispatchMessageA(&msg);
    }
    // Leaves the tests that follow a layer without the hostile class or the last row's windows.
    s_Scene.clear();
    RestartLayer();
}

namespace {

// A child that, told it is being destroyed, moves itself out of the tree that is going.
LRESULT CALLBACK EscapingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The style test confines the escape to children, so the top-level window dies in the ordinary
    // way. A null parent would make the child top-level, outside the tree now being destroyed.
    if (message == WM_DESTROY && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
        SetParent(hwnd, nullptr);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// A child that, as it is freed, gives its dying parent a new child, made there or moved there.
enum class Adoption { Create, Move };
// Null while disarmed. It is set only once parent and child both exist, and cleared again as soon
// as the destruction has returned.
HWND s_DyingParent = nullptr;
// Also stays null when the layer refuses to create the child, so the test has to allow for there
// being no adopted window.
HWND s_Adopted = nullptr;
Adoption s_Adoption = Adoption::Create;

LRESULT CALLBACK AdoptingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Acts when the child is freed, while the parent is still on its way out. The parent's own
    // WM_NCDESTROY is excluded, and so is anything after a window has been adopted.
    if (message == WM_NCDESTROY && s_DyingParent && hwnd != s_DyingParent && !s_Adopted) {
        if (s_Adoption == Adoption::Create) {
            s_Adopted = CreateWindowExA(0, "ZqAdopting", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, s_DyingParent, nullptr, nullptr, nullptr);
        } else {
            // Made as an independent window first, so that it is SetParent that has to refuse. If
            // it does, this window lives on as a top-level one.
            s_Adopted = CreateWindowExA(0, "ZqAdopting", "", WS_POPUP | WS_VISIBLE, 0, 0, 5, 5, nullptr, nullptr, nullptr, nullptr);
            SetParent(s_Adopted, s_DyingParent);
        }
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

}

// Destroying the top window sends WM_DESTROY to the child, which then tries to move out. The layer
// must refuse the move or still destroy the child, as both handles have to be dead afterwards.
TEST_F(WindowHandleTest, AWindowBeingDestroyedCannotLeaveItsTree)
{
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqEscaping", EscapingProc), 0);
    const HWND top = CreateWindowExA(0, "ZqEscaping", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    const HWND child = CreateWindowExA(0, "ZqEscaping", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, top, nullptr, nullptr, nullptr);
    ASSERT_TRUE(top && child);
    ASSERT_TRUE(DestroyWindow(top));
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child)) << "the child left the dying tree and can never be destroyed";
}

// Covers both ways into a dying parent, creation and SetParent. The layer may refuse the newcomer
// or destroy it with the parent, but a survivor must not hang under a window that has gone.
TEST_F(WindowHandleTest, AWindowBeingDestroyedTakesNoNewChildren)
{
    ASSERT_NE(zqtest::RegisterProcedureClass("ZqAdopting", AdoptingProc), 0);
    struct Case {
        const char* name;
        Adoption adoption;
    };
    const Case cases[] = { { "child made under the dying parent", Adoption::Create }, { "window moved under it", Adoption::Move } };
    for (const Case& c : cases) {
        s_Adoption = c.adoption;
        s_Adopted = nullptr;
        // Keeps the procedure disarmed while this case's windows are made, as it still serves the
        // class for every window here.
        s_DyingParent = nullptr;
        const HWND parent = CreateWindowExA(0, "ZqAdopting", "", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(CreateWindowExA(0, "ZqAdopting", "", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, parent, nullptr, nullptr, nullptr)) << c.name;
        s_DyingParent = parent;
        ASSERT_TRUE(DestroyWindow(parent)) << c.name;
        s_DyingParent = nullptr;
        EXPECT_FALSE(IsWindow(parent)) << c.name;
        // Whatever is left lives in the tree: repositioning it reads its parent's record.
        if (s_Adopted && IsWindow(s_Adopted)) {
            // In the move case a refused SetParent leaves a living top-level window, for which
            // GetParent gives null. Any other answer would be a link to the destroyed parent.
            EXPECT_EQ(GetParent(s_Adopted), nullptr) << c.name << ": a window left under a parent that is gone";
            EXPECT_TRUE(SetWindowPos(s_Adopted, HWND_TOP, 1, 1, 2, 2, 0)) << c.name;
        }
    }
}
