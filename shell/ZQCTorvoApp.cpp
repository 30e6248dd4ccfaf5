// The engine's application object and the engine's own window-class declarations.
#include "shell/ZQCTorvoApp.h"

#include "engine/ZQCEngine.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "shell/FrameWindow.h"
#include "shell/Startup.h"
#include "shell/ZQCWindowClass.h"
#include "shell/ZQCWindowHandle.h"

namespace {


ZQCWindowClass MakeDescriptor(const char* name, WNDPROC procedure, ZQCWindowObjectFactory factory, int brush)
{
    ZQCWindowClass descriptor;
    descriptor.m_Name = name;
    descriptor.m_Factory = factory;
    descriptor.m_WindowProc = procedure;
    descriptor.m_BackgroundStockObject = brush;
    descriptor.m_IconId = zq::ids::ProgramIcon;
    descriptor.m_NoClose = false;
    descriptor.m_CursorId = IDC_ARROW;
    descriptor.m_DoubleClicks = true;
    return descriptor;
}

const ZQCWindowClassRegistration s_FrameClass(FrameWindowClassName, MakeFrameWindowClass(FrameWndProc), 0);
const ZQCWindowClassRegistration s_VideoClass("Video",
    MakeDescriptor("Video", VideoWndProc, CreateWindowHandleObject, NULL_BRUSH), 0);

ZQCTorvoApp s_TorvoApp(0);

}

ZQCTorvoApp::ZQCTorvoApp(std::int32_t priority)
    : ZQCApp(priority)
{
}

ZQCBool ZQCTorvoApp::InitInstance(const ZQCStartupInfo& startup)
{
    // FIXME: the full start-up chain (settings, version, language, type ids, memory guard, data
    // directory, engine, mouse check, splash) replaces this once the engine exists.
    SetInstanceHandle(startup.m_Instance);
    if (!RegisterWindowClasses(startup))
        return false;

    ZQCString title;
    title.LoadResourceString(zq::ids::ProgramTitle);
    HWND frame = CreateMainWindow(title, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (frame == nullptr)
        return false;
    SetFrameWindow(frame);
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    return true;
}

void ZQCTorvoApp::ExitInstance()
{
    ShutdownEngine();
}

ZQCBool ZQCTorvoApp::OnIdle(int idleCount)
{
    return EngineIdle(idleCount);
}

ZQCBool EngineIdle(int idleCount)
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? engine->RunIdleHandlers(idleCount) : ZQCBool(false);
}
