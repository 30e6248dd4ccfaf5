// A headless platform per test on a frozen virtual clock, and window classes whose procedure
// records the messages it receives, for the window, message and input tests.
#pragma once

#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/User.h"
#include "tests/support/LayerRestart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zqtest {

struct Received {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// Messages the recording procedure saw, in order. The noisy ones (hit tests, text, sizes) are
// left out unless a test asks for everything.
inline std::vector<Received> g_Received;
inline bool g_RecordEverything = false;
// What the recording procedure answers to WM_CREATE and WM_MOUSEACTIVATE.
inline LRESULT g_CreateAnswer = 0;
inline LRESULT g_MouseActivateAnswer = MA_ACTIVATE;

inline bool IsNoisy(UINT message)
{
    switch (message) {
    case WM_NCHITTEST:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
    case WM_SETTEXT:
    case WM_SIZE:
    case WM_MOVE:
    case WM_SHOWWINDOW:
    case WM_ERASEBKGND:
    case WM_ENABLE:
        return true;
    default:
        return false;
    }
}

inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_RecordEverything || !IsNoisy(message))
        g_Received.push_back(Received { hwnd, message, wParam, lParam });
    if (message == WM_CREATE)
        return g_CreateAnswer;
    if (message == WM_MOUSEACTIVATE)
        return g_MouseActivateAnswer;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The recorded messages of one kind, or of several, in order.
inline std::vector<Received> ReceivedOf(std::initializer_list<UINT> messages)
{
    std::vector<Received> out;
    for (const Received& r : g_Received)
        for (UINT m : messages)
            if (r.message == m)
                out.push_back(r);
    return out;
}

// Registers a plain class whose windows run proc; 0 when the name is taken.
inline ATOM RegisterProcedureClass(const char* name, WNDPROC proc)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    return RegisterClassA(&wc);
}

// Starts the layer afresh inside a test on the named back end and the frozen virtual clock, as the
// test main does before each test; a test that changed the back end ends with a plain restart.
inline void RestartLayer(const char* backend = "headless")
{
    ASSERT_TRUE(zq::test::RestartLayer(backend));
    plat::SetClockSpinStep(0);
}

class PlatformTest : public ::testing::Test {
protected:
    static constexpr const char* DoubleClickClass = "ZqRecorder";
    static constexpr const char* PlainClass = "ZqPlainRecorder";

    void SetUp() override
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        ASSERT_TRUE(plat::Initialise(options));
        plat::SetClockSpinStep(0);
        plat::SetClock(100000);
        ResetRecording();
        for (const char* name : { DoubleClickClass, PlainClass }) {
            WNDCLASSA wc {};
            wc.style = name == DoubleClickClass ? CS_DBLCLKS : 0;
            wc.lpfnWndProc = RecordingProc;
            wc.cbWndExtra = 4;
            wc.lpszClassName = name;
            ASSERT_NE(RegisterClassA(&wc), 0);
        }
    }

    // Leaves a fresh headless platform behind, as the test main sets one up for every test, and
    // the recording procedure answering as it does by default, for tests that use it without this
    // fixture.
    void TearDown() override
    {
        ResetRecording();
        RestartLayer();
    }

    static void ResetRecording()
    {
        g_Received.clear();
        g_RecordEverything = false;
        g_CreateAnswer = 0;
        g_MouseActivateAnswer = MA_ACTIVATE;
    }

    static HWND TopLevel(int x, int y, int width, int height, DWORD style = WS_POPUP | WS_VISIBLE, const char* className = DoubleClickClass)
    {
        return CreateWindowExA(0, className, "top", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
    }

    static HWND Child(HWND parent, int id, int x, int y, int width, int height, const char* className = DoubleClickClass)
    {
        return CreateWindowExA(0, className, "child", WS_CHILD | WS_VISIBLE, x, y, width, height, parent,
            reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    }

    // Removes and dispatches everything waiting, WM_PAINT and due timers included.
    static void Drain()
    {
        MSG msg;
        for (int i = 0; i < 1000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
};

// The screen's inverted pixels (0xFF on a screen filled with 0) as "left,top,right,bottom", or
// "none": where a caret shows.
inline std::string InvertedBox()
{
    const plat::Surface8& screen = plat::GetScreen();
    LONG left = 1000, top = 1000, right = -1, bottom = -1;
    for (int y = 0; y < screen.Height(); ++y)
        for (int x = 0; x < screen.Width(); ++x)
            if (screen.Row(y)[x] == 0xFF) {
                left = std::min<LONG>(left, x);
                top = std::min<LONG>(top, y);
                right = std::max<LONG>(right, x + 1);
                bottom = std::max<LONG>(bottom, y + 1);
            }
    return right < 0 ? "none" : std::to_string(left) + "," + std::to_string(top) + "," + std::to_string(right) + "," + std::to_string(bottom);
}

}
