// Centring a window over the first open page, until the frame window's own version takes its place.
#include "foundation/EngineHooks.h"
#include "platform/win32/User.h"

void CenterOverFirstPage(HWND window)
{
    HWND first = zq::GetFirstOpenPageWindow();
    RECT page {};
    RECT moved {};
    if (first == nullptr || !GetWindowRect(first, &page) || !GetWindowRect(window, &moved))
        return;
    const int width = moved.right - moved.left;
    const int height = moved.bottom - moved.top;
    const int left = page.left + ((page.right - page.left) - width) / 2;
    const int top = page.top + ((page.bottom - page.top) - height) / 2;
    MoveWindow(window, left, top, width, height, FALSE);
}
