// Minimises a frame window through its system menu in the SDL2 window on a display (Xvfb in CI)
// that a stand-in window manager runs, then has the window manager restore the host window, as a
// click on its task-bar button would. Exits 0 when the host window went to an icon, came back with
// the frame restored and active, and Alt+Space and Alt+F4 then worked.
#include "platform/core/layer/Platform.h"
#include "platform/core/user/WindowInput.h"
#include "platform/win32/User.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Xvfb runs no window manager, and without one a window cannot become an icon. This one does the
// little the test needs, on its own connection and thread: it maps and places windows as their
// clients ask, unmaps a window whose client asks for it to become an icon (the WM_CHANGE_STATE
// message of the conventions between clients and window managers) and maps it again, with the
// keyboard focus, when the test asks it to restore that window.
class StandInWindowManager {
public:
    ~StandInWindowManager()
    {
        if (m_Thread.joinable()) {
            Command('q');
            m_Thread.join();
        }
        if (m_Display != nullptr)
            XCloseDisplay(m_Display);
        for (int end : m_Commands)
            if (end >= 0)
                close(end);
    }

    // False when the display does not open or another window manager runs.
    bool Start()
    {
        m_Display = XOpenDisplay(nullptr);
        if (m_Display == nullptr || pipe(m_Commands) != 0)
            return false;
        m_ChangeState = XInternAtom(m_Display, "WM_CHANGE_STATE", False);
        s_OtherManager = false;
        const XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) {
            s_OtherManager = true;
            return 0;
        });
        XSelectInput(m_Display, DefaultRootWindow(m_Display), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(m_Display, False);
        XSetErrorHandler(previous);
        if (s_OtherManager)
            return false;
        m_Thread = std::thread([this] { Run(); });
        return true;
    }

    // The window it has mapped for a client, and the one it made an icon; 0 for none.
    unsigned long Managed() const { return m_Managed.load(); }
    unsigned long Iconified() const { return m_Iconified.load(); }

    void Restore() { Command('r'); }

private:
    void Command(char command) { (void)!write(m_Commands[1], &command, 1); }

    void Run()
    {
        pollfd ends[2] { { ConnectionNumber(m_Display), POLLIN, 0 }, { m_Commands[0], POLLIN, 0 } };
        for (;;) {
            while (XPending(m_Display) > 0) {
                XEvent event;
                XNextEvent(m_Display, &event);
                Handle(event);
            }
            if (poll(ends, 2, -1) < 0)
                return;
            if (ends[1].revents & POLLIN) {
                char command = 0;
                if (read(m_Commands[0], &command, 1) != 1 || command == 'q')
                    return;
                if (const Window icon = m_Iconified.exchange(0)) {
                    XMapWindow(m_Display, icon);
                    XSetInputFocus(m_Display, icon, RevertToPointerRoot, CurrentTime);
                    XFlush(m_Display);
                }
            }
        }
    }

    void Handle(const XEvent& event)
    {
        switch (event.type) {
        case MapRequest:
            XMapWindow(m_Display, event.xmaprequest.window);
            XSetInputFocus(m_Display, event.xmaprequest.window, RevertToPointerRoot, CurrentTime);
            m_Managed.store(event.xmaprequest.window);
            break;
        case ConfigureRequest: {
            const XConfigureRequestEvent& request = event.xconfigurerequest;
            XWindowChanges changes {};
            changes.x = request.x;
            changes.y = request.y;
            changes.width = request.width;
            changes.height = request.height;
            changes.border_width = request.border_width;
            changes.sibling = request.above;
            changes.stack_mode = request.detail;
            XConfigureWindow(m_Display, request.window, static_cast<unsigned>(request.value_mask), &changes);
            break;
        }
        case ClientMessage:
            if (event.xclient.message_type == m_ChangeState && event.xclient.data.l[0] == IconicState) {
                XUnmapWindow(m_Display, event.xclient.window);
                m_Iconified.store(event.xclient.window);
            }
            break;
        default:
            break;
        }
        XFlush(m_Display);
    }

    static inline bool s_OtherManager = false;
    Display* m_Display = nullptr;
    Atom m_ChangeState = 0;
    int m_Commands[2] { -1, -1 };
    std::atomic<unsigned long> m_Managed { 0 };
    std::atomic<unsigned long> m_Iconified { 0 };
    std::thread m_Thread;
};

std::vector<WPARAM> s_Commands;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) != SC_KEYMENU)
        s_Commands.push_back(wParam & 0xFFF0);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

void Key(int virtualKey, bool down)
{
    plat::InputEvent event;
    event.kind = down ? plat::InputEvent::Kind::KeyDown : plat::InputEvent::Kind::KeyUp;
    event.virtualKey = virtualKey;
    plat::InjectInput(event);
}

// Alt held with the key, as the user types Alt+Space or Alt+F4.
void AltWith(int virtualKey)
{
    Key(VK_MENU, true);
    Key(virtualKey, true);
    Key(virtualKey, false);
    Key(VK_MENU, false);
}

// Handles messages, the system menu's loop included, until the condition holds; false when ten
// seconds pass first.
bool PumpUntil(const std::function<bool()>& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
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
    StandInWindowManager manager;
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
