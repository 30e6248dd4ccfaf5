// The frame window's drawn caption in the SDL2 window on a display (Xvfb in CI). Under a stand-in
// window manager the host window asks for no frame of its own, a press on the drawn caption asks
// the window manager to move the window (and reaches the program no more), while the caption's
// boxes and Alt+Space act as before: the system-menu box and Alt+Space open the system menu, the
// minimise box sends the window to an icon, the close box closes the frame, and a box acts only
// when the button comes up over it. With "bare" as its argument it runs without a window manager,
// where the window cannot become an icon: a click on it, the caption included, brings the page
// back, and the close box still closes the frame; there the host window is also named by the
// frame's caption as it changes. Exits 0 when all of that holds.
#include "platform/core/layer/Platform.h"
#include "platform/core/user/NonClient.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/User.h"
#include "tests/xvfb/SdlWindowTest.h"
#include "tests/xvfb/StandInWindowManager.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using zqtest::Pointer;
using zqtest::PumpFor;
using zqtest::PumpUntil;

struct Run {
    Display* display = nullptr;
    HWND frame = nullptr;
    // Presses that reached the frame, its caption included.
    int presses = 0;
    std::vector<WPARAM> commands;
    // System menus seen open, each closed again with Escape.
    int menusOpened = 0;
    HWND menu = nullptr;
};
Run s_Run;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCLBUTTONDOWN || message == WM_LBUTTONDOWN)
        ++s_Run.presses;
    if (message == WM_SYSCOMMAND)
        s_Run.commands.push_back(wParam & 0xFFF0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// Runs in every loop, the system menu's included: a menu open holds the capture; it is noted and
// closed with Escape.
void CALLBACK CloseMenus(HWND, UINT, UINT_PTR, DWORD)
{
    const HWND capture = GetCapture();
    if (capture == nullptr || capture == s_Run.frame || capture == s_Run.menu)
        return;
    s_Run.menu = capture;
    ++s_Run.menusOpened;
    zqtest::Key(VK_ESCAPE, true);
    zqtest::Key(VK_ESCAPE, false);
}

bool Commanded(WPARAM command)
{
    return std::find(s_Run.commands.begin(), s_Run.commands.end(), command) != s_Run.commands.end();
}

POINT Middle(const RECT& rc)
{
    return POINT { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
}

// The frame's caption parts on the screen (the frame's top-left is the screen's).
plat::CaptionParts FrameCaption()
{
    const plat::Window* window = plat::FindWindowRecord(s_Run.frame);
    return window != nullptr ? plat::LayOutCaption(*window) : plat::CaptionParts {};
}

Window HostWindow()
{
    return zqtest::FindHostWindow(s_Run.display);
}

void Click(POINT point)
{
    zqtest::SendClick(s_Run.display, HostWindow(), point);
}

// Where a screen point of the window lies on the root window.
POINT OnRoot(POINT screenPoint)
{
    const int scale = zqtest::WindowScale(s_Run.display, HostWindow());
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(s_Run.display, HostWindow(), DefaultRootWindow(s_Run.display), screenPoint.x * scale + scale / 2,
        screenPoint.y * scale + scale / 2, &x, &y, &child);
    return POINT { x, y };
}

int Failed(const std::string& what)
{
    std::fprintf(stderr, "SdlCaption: %s\n", what.c_str());
    plat::Shutdown();
    XCloseDisplay(s_Run.display);
    return 1;
}

// A press on the close box that comes up over the caption reaches the frame, closes nothing and
// asks the window manager (when there is one) for nothing. What went wrong, or "".
std::string PressOffTheCloseBox(POINT caption, std::size_t movesBefore, const zqtest::StandInWindowManager* manager)
{
    const Window window = HostWindow();
    const int pressesBefore = s_Run.presses;
    zqtest::SendPointer(s_Run.display, window, Pointer::Move, Middle(FrameCaption().close));
    zqtest::SendPointer(s_Run.display, window, Pointer::Press, Middle(FrameCaption().close));
    zqtest::SendPointer(s_Run.display, window, Pointer::Move, caption);
    zqtest::SendPointer(s_Run.display, window, Pointer::Release, caption);
    PumpFor(300ms);
    if (s_Run.presses != pressesBefore + 1)
        return "the press on the close box did not reach the frame " + std::to_string(s_Run.presses) + " " + std::to_string(pressesBefore);
    if (!IsWindow(s_Run.frame) || Commanded(SC_CLOSE))
        return "the close box acted on a button that came up over the caption";
    if (manager != nullptr && manager->MoveRequests().size() != movesBefore)
        return "a press on the close box asked the window manager to move the window";
    return {};
}

int RunManaged()
{
    zqtest::StandInWindowManager manager;
    if (!manager.Start())
        return Failed("no display, or it runs a window manager already");
    const char* error = nullptr;
    s_Run.frame = zqtest::StartSdlWithFrame("ZqSdlCaption", FrameProc, 0, error);
    if (s_Run.frame == nullptr)
        return Failed(error);
    SetTimer(nullptr, 0, 50, CloseMenus);
    const POINT client { 40, 60 };
    if (!PumpUntil([&] { return manager.Managed() != 0 && HostWindow() == manager.Managed()
                && zqtest::ShownColour(s_Run.display, HostWindow(), client) == RGB(0, 0, 0); }))
        return Failed("the host window was never mapped and drawn");
    // SDL drops a press that comes within a moment of the window taking the focus.
    PumpFor(200ms);
    if (manager.Decorations() != 0)
        return Failed("the host window did not ask the window manager for no frame of its own (decorations " + std::to_string(manager.Decorations())
            + ")");

    // A press on the caption's bar, away from its boxes, is a drag the window manager makes.
    const POINT caption { Middle(FrameCaption().bar).x, FrameCaption().bar.top + 6 };
    if (SendMessageA(s_Run.frame, WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)) != HTCAPTION)
        return Failed("the caption point does not hit the caption");
    const POINT root = OnRoot(caption);
    Click(caption);
    if (!PumpUntil([&] { return !manager.MoveRequests().empty(); }))
        return Failed("a press on the caption did not ask the window manager to move the window");
    const auto request = manager.MoveRequests().front();
    if (request.window != manager.Managed() || request.direction != 8 || request.button != 1 || request.rootX != root.x || request.rootY != root.y)
        return Failed("the move request is not a move with the left button from the press");
    PumpFor(200ms);
    if (s_Run.presses != 0)
        return Failed("the press that moves the window reached the frame too");

    if (const std::string wrong = PressOffTheCloseBox(caption, 1, &manager); !wrong.empty())
        return Failed(wrong);

    Click(Middle(FrameCaption().systemMenu));
    if (!PumpUntil([] { return s_Run.menusOpened == 1 && GetCapture() == nullptr; }) || !Commanded(SC_MOUSEMENU))
        return Failed("the system-menu box did not open the system menu");
    zqtest::AltWith(VK_SPACE);
    if (!PumpUntil([] { return s_Run.menusOpened == 2 && GetCapture() == nullptr; }))
        return Failed("Alt+Space did not open the system menu");

    Click(Middle(FrameCaption().minimise));
    if (!PumpUntil([&] { return manager.Iconified() != 0; }) || !Commanded(SC_MINIMIZE) || !IsIconic(s_Run.frame))
        return Failed("the minimise box did not send the host window to an icon");
    manager.Restore();
    if (!PumpUntil([] { return !IsIconic(s_Run.frame) && GetActiveWindow() == s_Run.frame; }))
        return Failed("restoring the host window did not bring the frame back");
    // Drawn again, the caption moves the window again.
    if (!PumpUntil([&] { return zqtest::ShownColour(s_Run.display, HostWindow(), client) == RGB(0, 0, 0); }))
        return Failed("the frame was not drawn again after the restore");
    PumpFor(200ms);
    Click(caption);
    if (!PumpUntil([&] { return manager.MoveRequests().size() == 2; }))
        return Failed("after the restore a press on the caption did not ask the window manager to move the window");

    Click(Middle(FrameCaption().close));
    if (!PumpUntil([] { return !IsWindow(s_Run.frame); }) || !Commanded(SC_CLOSE))
        return Failed("the close box did not close the frame");
    plat::Shutdown();
    XCloseDisplay(s_Run.display);
    std::printf("SdlCaption: the caption moves the undecorated window; its boxes and Alt+Space act\n");
    return 0;
}

int RunBare()
{
    const char* error = nullptr;
    s_Run.frame = zqtest::StartSdlWithFrame("ZqSdlCaption", FrameProc, 0, error);
    if (s_Run.frame == nullptr)
        return Failed(error);
    const POINT client { 40, 60 };
    if (!PumpUntil([&] { return HostWindow() != 0 && zqtest::ShownColour(s_Run.display, HostWindow(), client) == RGB(0, 0, 0); }))
        return Failed("the host window was never drawn");
    PumpFor(200ms);
    // The desktop names the host window by the frame's caption, and follows it when it changes.
    SetWindowTextA(s_Run.frame, "3D Vexaworld");
    if (!PumpUntil([] { return zqtest::FindHostWindow(s_Run.display, "3D Vexaworld") != 0; }))
        return Failed("the host window was not named by the frame's new caption");
    SetWindowTextA(s_Run.frame, zqtest::FrameCaption);
    if (!PumpUntil([] { return HostWindow() != 0; }))
        return Failed("the host window did not follow the frame's caption back");
    const POINT caption { Middle(FrameCaption().bar).x, FrameCaption().bar.top + 6 };

    if (const std::string wrong = PressOffTheCloseBox(caption, 0, nullptr); !wrong.empty())
        return Failed(wrong);
    Click(Middle(FrameCaption().minimise));
    if (!PumpUntil([] { return IsIconic(s_Run.frame); }) || !Commanded(SC_MINIMIZE))
        return Failed("the minimise box did not minimise the frame");
    // No window manager takes the window to an icon: a click where the caption was brings the
    // page back.
    Click(caption);
    if (!PumpUntil([] { return !IsIconic(s_Run.frame); }))
        return Failed("a click on the window did not bring the page back");

    if (!PumpUntil([&] { return zqtest::ShownColour(s_Run.display, HostWindow(), client) == RGB(0, 0, 0); }))
        return Failed("the frame was not drawn again after the restore");
    PumpFor(200ms);
    Click(Middle(FrameCaption().close));
    if (!PumpUntil([] { return !IsWindow(s_Run.frame); }) || !Commanded(SC_CLOSE))
        return Failed("the close box did not close the frame");
    plat::Shutdown();
    XCloseDisplay(s_Run.display);
    std::printf("SdlCaption: without a window manager a click brings the page back and the close box closes\n");
    return 0;
}

}

int main(int argc, char** argv)
{
    s_Run.display = XOpenDisplay(nullptr);
    if (s_Run.display == nullptr) {
        std::fprintf(stderr, "SdlCaption: no display\n");
        return 1;
    }
    return argc > 1 && std::strcmp(argv[1], "bare") == 0 ? RunBare() : RunManaged();
}
