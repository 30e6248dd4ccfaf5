// A hidden window that runs a test's step from the message queue, so that the step runs inside
// whatever modal loop dispatches messages at the time (a dialog's wait, a drag, an effect).
#pragma once

#include "platform/win32/User.h"

#include <functional>
#include <utility>

namespace zqtest {

class StepWindow {
public:
    StepWindow()
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = Proc;
        wc.cbWndExtra = sizeof(LONG_PTR);
        wc.lpszClassName = kClassName;
        RegisterClassA(&wc);
        m_Window = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
        SetWindowLongPtrA(m_Window, 0, reinterpret_cast<LONG_PTR>(this));
    }
    ~StepWindow()
    {
        DestroyWindow(m_Window);
        UnregisterClassA(kClassName, nullptr);
    }
    StepWindow(const StepWindow&) = delete;
    StepWindow& operator=(const StepWindow&) = delete;

    // Posts the step; it runs when its message is dispatched, and is posted again for as long as it
    // answers false.
    void Post(std::function<bool()> step)
    {
        m_Step = std::move(step);
        PostMessageA(m_Window, kStepMessage, 0, 0);
    }
    // Forgets the step, so that a message still queued runs nothing.
    void Clear() { m_Step = nullptr; }

private:
    static constexpr UINT kStepMessage = WM_APP + 7;
    static constexpr const char* kClassName = "ZqTestStepWindow";

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != kStepMessage)
            return DefWindowProcA(window, message, wParam, lParam);
        auto* self = reinterpret_cast<StepWindow*>(GetWindowLongPtrA(window, 0));
        if (self != nullptr && self->m_Step && !self->m_Step())
            PostMessageA(window, kStepMessage, 0, 0);
        return 0;
    }

    HWND m_Window { nullptr };
    std::function<bool()> m_Step;
};

}
