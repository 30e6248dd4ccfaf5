// The help viewer's entry. There is no viewer: every command succeeds and shows nothing.
#include "platform/win32/Process.h"

BOOL WinHelpA(HWND, LPCSTR, UINT, ULONG_PTR)
{
    return TRUE;
}
