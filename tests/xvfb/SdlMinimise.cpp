// Minimises a frame window through its system menu in the SDL2 window on a display (Xvfb in CI)
// that a stand-in window manager runs, then has the window manager restore the host window, as a
// click on its task-bar button would. Exits 0 when the host window went to an icon, came back with
// the frame restored and active, and Alt+Space and Alt+F4 then worked.
#include "platform/core/layer/Platform.h"
#include "platform/win32/User.h"
#include "tests/xvfb/SdlWindowTest.h"
#include "tests/xvfb/StandInWindowManager.h"

#include <cstdio>
#include <vector>

namespace {

using zqtest::AltWith;
using zqtest::Key;
using zqtest::PumpUntil;

std::vector<WPARAM> s_Commands;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_KEYMENU)
        s_Commands.push_back(wParam & 0xFFF0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

int Failed(const char* what)
{
    std::fprintf(stderr, "SdlMinimise: %s\n", what);
    plat::Shutdown();
    return 1;
}

}

int main()
{
    zqtest::StandInWindowManager manager;
    if (!manager.Start()) {
        std::fprintf(stderr, "SdlMinimise: no display, or it runs a window manager already\n");
        return 1;
    }
    plat::Options options;
    options.backend = "sdl";
    if (!plat::Initialise(options) || plat::ChosenBackendName() != "sdl") {
        std::fprintf(stderr, "SdlMinimise: the SDL2 back end did not start\n");
        return 1;
    }
    WNDCLASSA wc {};
    wc.lpfnWndProc = FrameProc;
    wc.lpszClassName = "ZqSdlMinimise";
    RegisterClassA(&wc);
    const HWND frame = CreateWindowExA(0, "ZqSdlMinimise", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
        nullptr, nullptr);
    if (frame == nullptr)
        return Failed("no frame window");
    if (!PumpUntil([&] { return manager.Managed() != 0; }))
        return Failed("the host window was never mapped");

    AltWith(VK_SPACE);
    Key('N', true);
    Key('N', false);
    if (!PumpUntil([&] { return manager.Iconified() != 0; }))
        return Failed("Minimize did not send the host window to an icon");
    if (manager.Iconified() != manager.Managed() || !IsIconic(frame))
        return Failed("the frame is not minimised with the host window");

    manager.Restore();
    if (!PumpUntil([&] { return !IsIconic(frame) && GetActiveWindow() == frame && GetFocus() == frame; }))
        return Failed("restoring the host window did not bring the frame back active with the keyboard");

    s_Commands.clear();
    AltWith(VK_SPACE);
    Key('X', true);
    Key('X', false);
    if (!PumpUntil([&] { return !s_Commands.empty(); }) || s_Commands.front() != SC_MAXIMIZE)
        return Failed("Alt+Space did not open the system menu after the restore");
    AltWith(VK_F4);
    if (!PumpUntil([&] { return !IsWindow(frame); }))
        return Failed("Alt+F4 did not close the frame after the restore");
    plat::Shutdown();
    std::printf("SdlMinimise: minimised to an icon and restored with its keys\n");
    return 0;
}
