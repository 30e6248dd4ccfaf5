// The clipboard: one per run, held in the process. Text put on it is also handed to the desktop
// by a back end that has one.
#pragma once

#include "platform/win32/Types.h"

constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;

// Opens the clipboard for the window (null: for the task); FALSE while another window holds it
// open, or when the run refuses (see plat::RefuseClipboardOpens).
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Frees every handle the clipboard holds; FALSE unless the caller has it open.
BOOL EmptyClipboard();
// The clipboard takes the handle only when the call answers it back: a global memory block for
// CF_TEXT and CF_DIB, a palette for CF_PALETTE, a bitmap for CF_BITMAP; a handle already there for
// the format is freed. Null, and the caller keeps the handle, when the clipboard is not open, the
// handle is null or of the wrong kind, or the run refuses the format.
HANDLE SetClipboardData(UINT format, HANDLE data);
// The handle held for the format, still the clipboard's; null when none.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);

namespace plat {
// Makes the next count OpenClipboard calls fail, as when another program holds the clipboard.
void RefuseClipboardOpens(int count);
// Makes SetClipboardData refuse the format from now on (0: accept every format again).
void RefuseClipboardFormat(UINT format);
}
