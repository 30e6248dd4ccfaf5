// The About box until the layer runs modal dialogs from templates.
#include "shell/AboutDialog.h"

#include "platform/win32/User.h"

// FIXME: the About box's texts, its centring and its modal run come with the layer's dialogs;
// until then the box ends at once as if OK had been pressed.
INT_PTR CALLBACK AboutDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

INT_PTR ShowAboutDialog(HWND)
{
    return IDOK;
}
