// The About box: dialog 3011 with the program's title, version and copyright, opened from the
// frame window's system menu.
#include "shell/AboutDialog.h"

#include "foundation/EngineHooks.h"
#include "foundation/ProgramHandles.h"
#include "foundation/ZQCVersionInfo.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "shell/FrameWindow.h"
#include "shell/ZQCApp.h"

INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    switch (message) {
    case WM_INITDIALOG: {
        // A frame window that reports no placement leaves the box where nobody would look for it.
        WINDOWPLACEMENT placement {};
        placement.length = sizeof placement;
        if (!GetWindowPlacement(zq::GetEngineMainWindow(), &placement))
            CenterOverFirstPage(dialog);
        // The version block is read afresh for the box; the library goes with the scope.
        const ZQCVersionInfo version;
        FillAboutText(dialog);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK)
            EndDialog(dialog, IDOK);
        else if (LOWORD(wParam) == IDCANCEL)
            EndDialog(dialog, 0);
        return TRUE;
    default:
        return FALSE;
    }
}

INT_PTR ShowAboutDialog(HWND owner)
{
    if (owner != nullptr && !IsWindow(owner))
        owner = nullptr;
    return DialogBoxParamA(GetInstanceHandle(), MAKEINTRESOURCEA(zq::ids::AboutDialog), owner, AboutDialogProc, 0);
}
