// The frame window procedure. Window objects are attached on WM_CREATE and deleted on WM_DESTROY;
// every other message takes the default path until the page engine routes it.
#include "shell/FrameWindow.h"

#include "engine/ZQCEngine.h"
#include "platform/win32/User.h"
#include "shell/ZQCWindowHandle.h"

LRESULT CALLBACK FrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        AttachWindowObjectFromCreate(window, reinterpret_cast<const CREATESTRUCTA*>(lParam));
        if (ZQCWindowHandle* object = GetWindowObject(window))
            object->OnCreate();
        return 0;
    case WM_DESTROY:
        DestroyWindowObject(window);
        return 0;
    case WM_USER:
        RunSchedulerMessage(lParam);
        return 0;
    default:
        // FIXME: painting, input, commands and activation go to the page engine once it exists.
        return DefWindowProcA(window, message, wParam, lParam);
    }
}
