// Xvfb runs no window manager. This one does the little the SDL2 tests need, on its own connection
// and thread: it maps and places windows as their clients ask and notes what decorations a client
// asked for (the Motif hints), unmaps a window whose client asks for it to become an icon (the
// WM_CHANGE_STATE message of the conventions between clients and window managers) and maps it
// again, with the keyboard focus, when the test asks it to restore that window, and takes a
// client's request to move its window with the mouse (_NET_WM_MOVERESIZE), noting it and moving
// the window as a drag would.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <mutex>
#include <poll.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace zqtest {

class StandInWindowManager {
public:
    // A client's request to move its window: where the press was on the root window, the
    // direction (_NET_WM_MOVERESIZE_MOVE is 8) and the button.
    struct MoveRequest {
        unsigned long window = 0;
        long rootX = 0;
        long rootY = 0;
        long direction = -1;
        long button = 0;
    };
    // How far the stand-in drags a window whose client asked to move it.
    static constexpr int DragX = 40;
    static constexpr int DragY = 30;

    StandInWindowManager() = default;
    StandInWindowManager(const StandInWindowManager&) = delete;
    StandInWindowManager& operator=(const StandInWindowManager&) = delete;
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
        m_MoveResize = XInternAtom(m_Display, "_NET_WM_MOVERESIZE", False);
        // Window managers make the Motif hints' atom; clients set the hints only where it exists.
        m_MotifHints = XInternAtom(m_Display, "_MOTIF_WM_HINTS", False);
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
    // The decorations the managed window's Motif hints asked for when it was mapped: 0 for none,
    // 1 for all; -1 when it set no hints for them.
    long Decorations() const { return m_Decorations.load(); }

    std::vector<MoveRequest> MoveRequests() const
    {
        std::lock_guard lock(m_Mutex);
        return m_MoveRequests;
    }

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

    // The decorations field of the window's Motif hints when their flags name it, else -1.
    long ReadDecorations(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long decorations = -1;
        constexpr long DecorationsFlag = 1L << 1;
        if (XGetWindowProperty(m_Display, window, m_MotifHints, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data) == Success
            && data != nullptr && format == 32 && count >= 3) {
            const auto* hints = reinterpret_cast<const long*>(data);
            if (hints[0] & DecorationsFlag)
                decorations = hints[2];
        }
        if (data != nullptr)
            XFree(data);
        return decorations;
    }

    void Handle(const XEvent& event)
    {
        switch (event.type) {
        case MapRequest:
            m_Decorations.store(ReadDecorations(event.xmaprequest.window));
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
            } else if (event.xclient.message_type == m_MoveResize) {
                const MoveRequest request { event.xclient.window, event.xclient.data.l[0], event.xclient.data.l[1], event.xclient.data.l[2],
                    event.xclient.data.l[3] };
                XWindowAttributes attributes {};
                if (XGetWindowAttributes(m_Display, event.xclient.window, &attributes))
                    XMoveWindow(m_Display, event.xclient.window, attributes.x + DragX, attributes.y + DragY);
                std::lock_guard lock(m_Mutex);
                m_MoveRequests.push_back(request);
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
    Atom m_MoveResize = 0;
    Atom m_MotifHints = 0;
    int m_Commands[2] { -1, -1 };
    std::atomic<unsigned long> m_Managed { 0 };
    std::atomic<unsigned long> m_Iconified { 0 };
    std::atomic<long> m_Decorations { -1 };
    mutable std::mutex m_Mutex;
    std::vector<MoveRequest> m_MoveRequests;
    std::thread m_Thread;
};

}
