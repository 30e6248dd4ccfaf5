// A box opened in the SDL2 window stays on the screen while it waits for its answer. A click on a
// frame window opens a task-modal message box with no owner, as the program's error boxes are; the
// second press of the double click lands on the frame beside the box while the box's loop runs.
// Exits 0 when the box is then still the active window above every other, the X server shows it in
// the window, Enter answers it, and the frame takes input and the activation back afterwards.
#include "platform/core/layer/Platform.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/User.h"
#include "tests/xvfb/SdlWindowTest.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A point of the frame's client area that the box, centred on the screen, does not cover.
constexpr POINT FramePoint { 40, 60 };

struct Run {
    Display* display = nullptr;
    HWND frame = nullptr;
    HWND box = nullptr;
    bool opened = false;
    bool ended = false;
    int answer = 0;
    // What went wrong while the box was open; empty when nothing did.
    std::string failure;
    int phase = 0;
    Clock::time_point since;
};
Run s_Run;

void Click(POINT point, bool down)
{
    plat::InputEvent event;
    event.kind = down ? plat::InputEvent::Kind::ButtonDown : plat::InputEvent::Kind::ButtonUp;
    event.point = point;
    plat::InjectInput(event);
}

// What the X server shows of the box, compared with how the box is drawn; empty when it shows.
std::string BoxOnScreen(HWND box)
{
    RECT rect {};
    GetWindowRect(box, &rect);
    const Window window = zqtest::FindHostWindow(s_Run.display);
    if (window == 0)
        return "the SDL2 window is not on the display";
    // The face below the buttons, and the caption bar left of the close box.
    if (zqtest::ShownColour(s_Run.display, window, POINT { rect.left + 6, rect.bottom - 6 }) != GetSysColor(COLOR_BTNFACE))
        return "the window does not show the box's face";
    if (zqtest::ShownColour(s_Run.display, window, POINT { rect.right - 30, rect.top + 6 }) != GetSysColor(COLOR_ACTIVECAPTION))
        return "the window does not show the box's active caption";
    return {};
}

// Runs inside the box's loop: finds the box, lets the second press land on the frame, checks the
// box for a while, then answers it with Enter (or ends it, when something failed).
void CALLBACK Watch(HWND, UINT, UINT_PTR, DWORD)
{
    const Clock::time_point now = Clock::now();
    const auto elapsed = now - s_Run.since;
    switch (s_Run.phase) {
    case 0: {
        const HWND active = GetActiveWindow();
        if (active == nullptr || active == s_Run.frame)
            return;
        s_Run.box = active;
        Click(FramePoint, true);
        Click(FramePoint, false);
        s_Run.phase = 1;
        s_Run.since = now;
        return;
    }
    case 1: {
        if (elapsed < std::chrono::milliseconds(300))
            return;
        std::string wrong;
        if (GetActiveWindow() != s_Run.box)
            wrong = "the box is not the active window after a press on the frame";
        else if (GetTopWindow(nullptr) != s_Run.box)
            wrong = "the frame lies above the box after a press on it";
        else
            wrong = BoxOnScreen(s_Run.box);
        if (wrong.empty()) {
            zqtest::Key(VK_RETURN, true);
            zqtest::Key(VK_RETURN, false);
            s_Run.phase = 2;
            s_Run.since = now;
        } else if (elapsed > std::chrono::seconds(30)) {
            s_Run.failure = wrong;
            EndDialog(s_Run.box, IDCANCEL);
            s_Run.phase = 3;
        }
        return;
    }
    case 2:
        if (elapsed > std::chrono::seconds(30)) {
            s_Run.failure = "Enter did not answer the box";
            EndDialog(s_Run.box, IDCANCEL);
            s_Run.phase = 3;
        }
        return;
    default:
        return;
    }
}

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_LBUTTONUP && !s_Run.opened) {
        s_Run.opened = true;
        s_Run.since = Clock::now();
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, Watch);
        s_Run.answer = MessageBoxA(nullptr, "The browser could not be found.", "box", MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        KillTimer(nullptr, timer);
        s_Run.ended = true;
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int Failed(const std::string& what)
{
    std::fprintf(stderr, "SdlModalBox: %s\n", what.c_str());
    plat::Shutdown();
    if (s_Run.display != nullptr)
        XCloseDisplay(s_Run.display);
    return 1;
}

}

int main()
{
    s_Run.display = XOpenDisplay(nullptr);
    if (s_Run.display == nullptr) {
        std::fprintf(stderr, "SdlModalBox: no display\n");
        return 1;
    }
    const char* error = nullptr;
    s_Run.frame = zqtest::StartSdlWithFrame("ZqSdlModalBox", FrameProc, CS_DBLCLKS, error);
    if (s_Run.frame == nullptr)
        return Failed(error);
    if (!zqtest::PumpUntil([] {
            const Window window = zqtest::FindHostWindow(s_Run.display);
            return window != 0 && zqtest::ShownColour(s_Run.display, window, FramePoint) == RGB(0, 0, 0);
        }))
        return Failed("the frame never showed in the SDL2 window");

    Click(FramePoint, true);
    Click(FramePoint, false);
    if (!zqtest::PumpUntil([] { return s_Run.ended; }))
        return Failed("the box never ended");
    if (!s_Run.failure.empty())
        return Failed(s_Run.failure);
    if (s_Run.answer != IDOK)
        return Failed("the box did not answer OK to Enter");
    if (!IsWindowEnabled(s_Run.frame) || GetActiveWindow() != s_Run.frame)
        return Failed("the frame did not take input and the activation back when the box ended");
    DestroyWindow(s_Run.frame);
    plat::Shutdown();
    XCloseDisplay(s_Run.display);
    std::printf("SdlModalBox: the box stayed on the screen until it was answered\n");
    return 0;
}
