// The print set-up record the program keeps between print commands. The printer set-up dialog
// that fills it is not part of the layer yet; the record holds the documented fields in their
// documented order, and its structure size is whatever sizeof gives on this platform.
#pragma once

#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Types.h"

using LPPRINTHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);
using LPSETUPHOOKPROC = UINT_PTR(CALLBACK*)(HWND, UINT, WPARAM, LPARAM);

// hDevMode and hDevNames are global memory blocks owned by whoever keeps the record.
struct PRINTDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    HDC hDC;
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

// PrintDlgA flags.
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

// The names of the chosen printer, as offsets from the block's start to NUL-terminated texts.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

// The leading members of a printer's device mode that the layer fills.
constexpr int CCHDEVICENAME = 32;
struct DEVMODEA {
    BYTE dmDeviceName[CCHDEVICENAME];
    WORD dmSpecVersion;
    WORD dmDriverVersion;
    WORD dmSize;
    WORD dmDriverExtra;
    DWORD dmFields;
    short dmOrientation;
    short dmPaperSize;
    short dmPaperLength;
    short dmPaperWidth;
    short dmScale;
    short dmCopies;
    short dmDefaultSource;
    short dmPrintQuality;
};
constexpr short DMORIENT_PORTRAIT = 1;

// The printer set-up's own CommDlgExtendedError code (the shared ones are in CommonDialogs.h).
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;

// The printer set-up: the layer offers one printer, "Default printer". With PD_RETURNDEFAULT no
// dialog shows. The chosen printer fills hDevMode and hDevNames (new global blocks; blocks the
// record held are freed first). FALSE when the user cancels (CommDlgExtendedError 0) or on an
// error. A printer DC (PD_RETURNDC) is not offered: hDC stays null and the call fails with
// PDERR_NODEFAULTPRN. Headless runs answer from the dialog script, the dialog named "PrintSetup".
BOOL PrintDlgA(PRINTDLGA* setup);
inline constexpr auto& PrintDlg = PrintDlgA;
