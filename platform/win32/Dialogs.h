// Dialog boxes built from the templates of the program's resources: modal and modeless dialogs,
// their items, keyboard navigation and the default dialog procedure. Controls.h holds the
// controls they contain.
#pragma once

#include "platform/win32/Controls.h"

using DLGPROC = INT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// Dialog template styles.
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_SETFOREGROUND = 0x0200;
constexpr DWORD DS_CENTER = 0x0800;

// Dialog messages.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// Window longs of a dialog: the result of the last message the procedure handled, the procedure
// and a value of the caller's; each is pointer-sized.
constexpr int DWLP_MSGRESULT = 0;
constexpr int DWLP_DLGPROC = static_cast<int>(sizeof(LRESULT));
constexpr int DWLP_USER = DWLP_DLGPROC + static_cast<int>(sizeof(DLGPROC));

// Runs the dialog of the template until EndDialog and answers EndDialog's result; -1 when the
// template is missing or malformed or the dialog cannot be made. The owner is disabled while the
// dialog runs. WM_INITDIALOG carries the focus control in wParam and param in lParam; a TRUE
// answer gives the focus to the first tab stop. Headless runs answer from the dialog script
// (platform/core/layer/DialogScript.h), whose answers reach the dialog's loop as input.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline INT_PTR DialogBoxA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return DialogBoxParamA(instance, templateName, owner, proc, 0);
}
// Makes the dialog and answers at once; the caller's loop passes its messages through
// IsDialogMessageA and ends it with DestroyWindow. Null on failure.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
inline HWND CreateDialogA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc)
{
    return CreateDialogParamA(instance, templateName, owner, proc, 0);
}
// Marks a modal dialog as finished with result; the dialog goes when control returns to its loop.
// FALSE for a window that is not a dialog. A second call changes the result.
BOOL EndDialog(HWND dialog, INT_PTR result);
// Handles the keyboard message if it is meant for the dialog: Tab and Shift+Tab move between tab
// stops, Enter presses the default button (IDOK when there is none), Escape sends IDCANCEL, the
// arrow keys move within a group. TRUE when the message was taken (and processed).
BOOL IsDialogMessageA(HWND dialog, LPMSG msg);
LRESULT CALLBACK DefDlgProcA(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferSize);
BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// The item's text as a decimal number; translated (when not null) is FALSE for a text that is not
// a number or does not fit.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// The next (or previous) control with WS_TABSTOP that is visible and enabled, wrapping round; the
// control itself when it is the only one.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// Converts a rectangle in the dialog's units to pixels: x by the font's average character width
// over 4, y by its height over 8.
BOOL MapDialogRect(HWND dialog, LPRECT rect);
// The base units of the system font: average character width in the low word, height in the high.
LONG GetDialogBaseUnits();

inline constexpr auto& DialogBoxParam = DialogBoxParamA;
inline constexpr auto& DialogBox = DialogBoxA;
inline constexpr auto& CreateDialogParam = CreateDialogParamA;
inline constexpr auto& CreateDialog = CreateDialogA;
inline constexpr auto& IsDialogMessage = IsDialogMessageA;
inline constexpr auto& DefDlgProc = DefDlgProcA;
inline constexpr auto& SetDlgItemText = SetDlgItemTextA;
inline constexpr auto& GetDlgItemText = GetDlgItemTextA;
inline constexpr auto& SendDlgItemMessage = SendDlgItemMessageA;
