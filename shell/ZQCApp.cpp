// The application object, the process entry and the message pump.
#include "shell/ZQCApp.h"

#include "foundation/ErrorReporting.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "shell/FrameWindow.h"
#include "shell/ZQCWindowClass.h"

namespace {

ZQCApp* s_App = nullptr;
MSG s_LoopMessage {};
int s_IdleCount = 0;
HANDLE s_InstanceSemaphore = nullptr;


}

ZQCApp::ZQCApp(std::int32_t priority)
    : m_Priority(priority)
{
    if (s_App == nullptr || priority > s_App->m_Priority)
        s_App = this;
}

ZQCBool ZQCApp::InitInstance(const ZQCStartupInfo& startup)
{
    return RegisterWindowClasses(startup);
}

void ZQCApp::ExitInstance()
{
}

ZQCBool ZQCApp::RunOnce()
{
    return PumpOneMessage();
}

ZQCBool ZQCApp::OnIdle(int)
{
    return false;
}

void ZQCApp::TranslateMsg(MSG* message)
{
    TranslateMessage(message);
}

void ZQCApp::DispatchMsg(MSG* message)
{
    DispatchMessageA(message);
}

ZQCApp* GetApp()
{
    return s_App;
}

ZQCBool CheckSingleInstance()
{
    s_InstanceSemaphore = CreateSemaphoreA(nullptr, 0, 1, zq::kInstanceSemaphoreName);
    if (s_InstanceSemaphore == nullptr || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;

    CloseHandle(s_InstanceSemaphore);
    s_InstanceSemaphore = nullptr;
    ZQCString title;
    title.LoadResourceString(zq::ids::ProgramTitle);
    // The running copy may be another process, whose windows this one cannot see; then there is
    // nothing to raise and the second copy simply ends.
    if (HWND running = FindWindowA(FrameWindowClassName, title.CStr())) {
        if (IsIconic(running))
            ShowWindow(running, SW_RESTORE);
        SetForegroundWindow(running);
    }
    return true;
}

ZQCBool PumpOneMessage()
{
    ZQCApp* app = GetApp();
    while (!PeekMessageA(&s_LoopMessage, nullptr, 0, 0, PM_NOREMOVE)) {
        const int count = s_IdleCount++;
        if (!app->OnIdle(count))
            break;
    }
    // Wave-done notices keep the idle count running: the wave queues send streams of them.
    if (s_LoopMessage.message != MM_WOM_DONE)
        s_IdleCount = 0;
    if (!GetMessageA(&s_LoopMessage, nullptr, 0, 0))
        return false;
    app->TranslateMsg(&s_LoopMessage);
    app->DispatchMsg(&s_LoopMessage);
    return true;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int)
{
    SetMainStarted();
    if (CheckSingleInstance())
        return 0;

    ZQCApp* app = GetApp();
    const ZQCStartupInfo startup { instance, previousInstance, commandLine };
    const ZQCBool started = app->InitInstance(startup);
    if (started) {
        while (app->RunOnce()) {
        }
    }
    if (s_InstanceSemaphore != nullptr) {
        CloseHandle(s_InstanceSemaphore);
        s_InstanceSemaphore = nullptr;
    }
    app->ExitInstance();
    // A failed start-up is a failure, not a clean exit.
    if (!started)
        return 1;
    return static_cast<int>(s_LoopMessage.wParam);
}

namespace zq {

ZQCApp* ReplaceRegisteredAppForTests(ZQCApp* app)
{
    ZQCApp* previous = s_App;
    s_App = app;
    return previous;
}

const MSG& GetLoopMessage()
{
    return s_LoopMessage;
}

int GetIdleCount()
{
    return s_IdleCount;
}

void ResetMessageLoopForTests()
{
    s_LoopMessage = MSG {};
    s_IdleCount = 0;
}

}
