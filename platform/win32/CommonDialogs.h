// The common Open and Save As dialogs, the file title of a path, and the extended error that
// tells a cancelled dialog from a failed one.
#pragma once

#include "platform/win32/Types.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of description and pattern, each ending in a zero byte, the list in a second one.
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    // The pair shown first, counted from 1; on return the pair in use.
    DWORD nFilterIndex;
    // In: the initial file name (it may carry a folder). Out: the chosen full path.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    // Out, when not null: the chosen file's name and extension.
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    // Out: where the file name and the extension (after its point) begin in lpstrFile.
    WORD nFileOffset;
    WORD nFileExtension;
    // Appended, at most three characters after a point, to a chosen name without an extension.
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};
using LPOPENFILENAMEA = OPENFILENAMEA*;

// OFN_READONLY: in, the Read Only box starts checked; out, the user left it checked.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;

// CommDlgExtendedError codes.
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The items of the drawn Open and Save As dialogs: the file name, the files of the folder that
// match the chosen type, the folder shown, its subfolders, the file types, the drives and the Read
// Only box.
constexpr int chx1 = 0x0410;
constexpr int stc1 = 0x0440;
constexpr int lst1 = 0x0460;
constexpr int lst2 = 0x0461;
constexpr int cmb1 = 0x0470;
constexpr int cmb2 = 0x0471;
constexpr int edt1 = 0x0480;

// Shows the dialog and lets the user choose a file. TRUE when the user chose one: lpstrFile holds
// its full path, lpstrFileTitle its name, nFileOffset and nFileExtension point into the path, and,
// unless OFN_NOCHANGEDIR is set, the chosen file's folder becomes the current directory. FALSE
// when the user cancelled (CommDlgExtendedError 0) or the dialog failed: CDERR_STRUCTSIZE,
// CDERR_INITIALIZATION for a missing file buffer, CDERR_DIALOGFAILURE for an owner that is not a
// window, FNERR_BUFFERTOOSMALL when the path or the title does not fit (the first two bytes of
// lpstrFile then hold the size the path needs).
// OFN_PATHMUSTEXIST and OFN_FILEMUSTEXIST refuse a choice whose folder or file is missing,
// OFN_NOREADONLYRETURN a read-only file, and the Save As dialog with OFN_OVERWRITEPROMPT asks
// before taking an existing file; a refused choice keeps the dialog open. The Read Only box is
// shown unless OFN_HIDEREADONLY is set, and its state comes back as OFN_READONLY; nFilterIndex
// comes back as the file type in use. The dialog is drawn as a modal dialog of the layer, named
// "FileOpen" or "FileSave" in the dialog script (platform/core/layer/DialogScript.h): queued
// file-dialog answers of the script are typed into its file name box, one after another;
// without them the script can drive its items. A headless run with neither cancels it.
BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn);
BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn);

// The error of the last common dialog: 0 after a choice or a cancel.
DWORD CommDlgExtendedError();

// The name and extension of the file the path names. 0 with the title in the buffer; the size
// needed, terminator included, when the buffer is null or too small; -1 for a path that names no
// file (empty, ending in a separator or a drive, or holding a wildcard).
short GetFileTitleA(LPCSTR file, LPSTR title, WORD size);
