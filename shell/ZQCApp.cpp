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
#include "shell/ShellState.h"
#include "shell/ZQCWindowClass.h"

namespace zq {

struct AppState {
    // The registered application object; not owned.
    ZQCApp* app { nullptr };
    // The message loop's record and idle counter.
    MSG loopMessage {};
    int idleCount { 0 };
    // When the next idle pass is due, as the last OnIdle said.
    IdleWake idleWake { IdleWake::Now };
    DWORD idleWakeTick { 0 };
    HANDLE instanceSemaphore { nullptr };
    // WinMain found another copy running and ended without starting this one.
    bool stoodAside { false };
};

ShellPart<AppState> MakeAppState()
{
    return ShellPart<AppState>(new AppState);
}

void ShellStateDeleter::operator()(AppState* state) const
{
    delete state;
}

}

namespace {

zq::AppState& State()
{
    return *zq::Shell().app;
}

}

ZQCApp::ZQCApp(std::int32_t priority)
    : m_Priority(priority)
{
    ZQCApp*& registered = State().app;
    if (registered == nullptr || priority > registered->m_Priority)
        registered = this;
}

ZQCApp::~ZQCApp()
{
    // An object that goes is no longer the one the loop runs.
    ZQCApp*& registered = State().app;
    if (registered == this)
        registered = nullptr;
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
    return State().app;
}

ZQCBool CheckSingleInstance()
{
    HANDLE& semaphore = State().instanceSemaphore;
    semaphore = CreateSemaphoreA(nullptr, 0, 1, zq::kInstanceSemaphoreName);
    if (semaphore == nullptr || GetLastError() != ERROR_ALREADY_EXISTS)
        return false;

    CloseHandle(semaphore);
    semaphore = nullptr;
    ZQCString title;
    (void)title.LoadResourceString(zq::ids::ProgramTitle);
    // The running copy may be another process, whose windows this one cannot see; then there is
    // nothing to raise, and the second copy says which process runs before it ends.
    if (HWND running = FindWindowA(FrameWindowClassName, title.CStr())) {
        if (IsIconic(running))
            ShowWindow(running, SW_RESTORE);
        SetForegroundWindow(running);
    } else {
        plat::ReportRunningCopy(zq::kInstanceSemaphoreName);
    }
    return true;
}

namespace {

// Between two idle passes of one idle period. Work due now gets the rest of the time slice given
// away; work due later is waited for in the layer, which wakes for a message, so a page whose
// sprites step every few tens of milliseconds costs next to nothing in between, and a driven run
// stops there as it does at any wait.
void WaitForNextIdlePass()
{
    const zq::AppState& state = State();
    switch (state.idleWake) {
    case zq::IdleWake::Now:
        Sleep(0);
        return;
    case zq::IdleWake::AfterMessage:
        WaitMessage();
        return;
    case zq::IdleWake::At: {
        const auto ahead = static_cast<std::int32_t>(state.idleWakeTick - GetTickCount());
        if (ahead <= 0)
            Sleep(0);
        else
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(ahead), QS_ALLINPUT);
        return;
    }
    }
}

}

ZQCBool PumpOneMessage()
{
    ZQCApp* app = GetApp();
    MSG& message = State().loopMessage;
    int& idleCount = State().idleCount;
    while (!PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        const int count = idleCount++;
        State().idleWake = zq::IdleWake::Now;
        if (!app->OnIdle(count))
            break;
        WaitForNextIdlePass();
    }
    // Wave-done notices keep the idle count running: the wave queues send streams of them.
    if (message.message != MM_WOM_DONE)
        idleCount = 0;
    if (!GetMessageA(&message, nullptr, 0, 0))
        return false;
    app->TranslateMsg(&message);
    app->DispatchMsg(&message);
    return true;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int)
{
    SetMainStarted();
    State().stoodAside = static_cast<bool>(CheckSingleInstance());
    if (State().stoodAside)
        return 0;

    ZQCApp* app = GetApp();
    const ZQCStartupInfo startup { instance, previousInstance, commandLine };
    const ZQCBool started = app->InitInstance(startup);
    if (started) {
        while (app->RunOnce()) {
        }
    }
    if (HANDLE& semaphore = State().instanceSemaphore; semaphore != nullptr) {
        CloseHandle(semaphore);
        semaphore = nullptr;
    }
    app->ExitInstance();
    // A failed start-up is a failure, not a clean exit.
    if (!started)
        return 1;
    return static_cast<int>(State().loopMessage.wParam);
}

namespace zq {

const MSG& GetLoopMessage()
{
    return State().loopMessage;
}

int GetIdleCount()
{
    return State().idleCount;
}

bool StoodAsideForRunningCopy()
{
    return State().stoodAside;
}

void WakeIdleAt(DWORD tick)
{
    State().idleWake = IdleWake::At;
    State().idleWakeTick = tick;
}

void WakeIdleAfterMessage()
{
    State().idleWake = IdleWake::AfterMessage;
}

}
