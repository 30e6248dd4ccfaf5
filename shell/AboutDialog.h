// The About box: dialog 3011, opened from the frame window's system menu.
#pragma once

#include "platform/win32/Types.h"

// The About box's dialog procedure: centres the box over the first open page and fills in the
// program's version texts.
INT_PTR CALLBACK AboutDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Shows dialog 3011 modally over the owner with AboutDialogProc; answers the dialog's result.
INT_PTR ShowAboutDialog(HWND owner);
