// Window menus: each window's system menu, which the program may extend with items of its own.
// Choosing an item sends WM_SYSCOMMAND with the item's id to the window. An "&" in an item's text
// marks the next character as its access key ("&Move", "Mi&nimize"; "&&" shows one "&"): it shows
// underlined, and typing it in the open menu chooses the item.
#pragma once

#include "platform/win32/Types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// The window's system menu, made on first use with the standard items its style allows (restore,
// move, size with a sizing frame, minimise and maximise with either box, a separator, close).
// Alt+Space shows it; the commands the window's state does not allow show greyed. With revert set the menu goes back to those
// items and null is returned. Null for a window that does not exist.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Appends a text item with the command id, or a separator. False for an unknown menu.
BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
// -1 for an unknown menu.
int GetMenuItemCount(HMENU menu);
// The id of the item at the position; -1 (as UINT) for a separator or a position outside the menu.
UINT GetMenuItemID(HMENU menu, int position);
// Copies the item's text (by command id or by position) and answers its length; 0 when there is
// no such item.
int GetMenuStringA(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
