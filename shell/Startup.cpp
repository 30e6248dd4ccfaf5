// Start-up and shutdown of the program.
#include "shell/Startup.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/LowMemory.h"
#include "media/MediaList.h"
#include "objects/ZQCCaret.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCWindowClass.h"

HWND CreateMainWindow(const ZQCStringRef& title, int width, int height)
{
    ZQCWindowSpec spec;
    spec.m_Title = title;
    spec.m_X = 0;
    spec.m_Y = 0;
    spec.m_Width = width;
    spec.m_Height = height;
    spec.m_Style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND window = CreateWindowOfClass(FrameWindowClassName, spec);
    if (window == nullptr)
        return nullptr;
    SetFocus(window);
    return window;
}

void CloseMainWindow(HWND window)
{
    if (window == nullptr)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr && engine->GetCaret() != nullptr)
        engine->GetCaret()->ReleaseWindow(window);
    // FIXME: the 3D module's running mark and the child-page close events join here with the
    // title.
    if (engine != nullptr && window == engine->GetMainWindow()) {
        engine->SetMainWindow(nullptr);
        PostQuitMessage(0);
        return;
    }
    ZQCApp* app = GetApp();
    if (app != nullptr && window == app->GetFrameWindow()) {
        app->SetFrameWindow(nullptr);
        PostQuitMessage(0);
    }
}

void ShutdownEngine()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return;
    FlushMediaScheduler();
    // The destructor also forgets the engine, so GetEngine answers null from here on.
    delete engine;
    ReleaseGlobals();
}

void ReleaseGlobals()
{
    FreeMemoryReserve();
    FreeTypeTables();
}
