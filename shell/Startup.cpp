// Start-up and shutdown of the program.
#include "shell/Startup.h"

#include "engine/ProgramGlobals.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"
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
    // FIXME: the caret, the 3D module's running mark and the child-page close events join here
    // with the engine and the title.
    if (window == GetMainWindow()) {
        SetMainWindow(nullptr);
        PostQuitMessage(0);
    }
}
