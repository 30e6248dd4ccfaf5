// The printer: the print set-up record the program keeps between print commands, the printer
// set-up dialog that fills it, and the printer DC with its documents, pages and bands. The layer's
// one printer writes each printed page as an indexed PNG into a folder the run configures; with no
// folder there is no printer. The record holds the documented fields in their documented order,
// and its structure size is whatever sizeof gives on this platform.
#pragma once

#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Types.h"

#include <string>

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

// The printer set-up's own CommDlgExtendedError codes (the shared ones are in CommonDialogs.h).
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;

// The printer set-up: the layer offers one printer, "Default printer". With PD_RETURNDEFAULT no
// dialog shows, and the record's hDevMode and hDevNames must both be null (else
// PDERR_RETDEFFAILURE). The chosen printer fills hDevMode and hDevNames (new global blocks; blocks
// the record held are freed first). With PD_RETURNDC the printer's DC comes back in hDC; the
// caller deletes it. FALSE when the user cancels (CommDlgExtendedError 0) or on an error: a run
// without a printer folder has no printer, and a call that needs one (PD_RETURNDEFAULT or
// PD_RETURNDC) fails with PDERR_NODEFAULTPRN. Headless runs answer the dialog from the dialog
// script, the dialog named "PrintSetup".
BOOL PrintDlgA(PRINTDLGA* setup);
inline constexpr auto& PrintDlg = PrintDlgA;

// A DC of the device the names give: the layer's printer (device "Default printer", the mode's
// sheet) while the run has a printer folder; null otherwise. The DC's HORZRES and VERTRES are the
// sheet's printable size in dots. DeleteDC ends an open document as AbortDoc would.
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODEA* mode);
inline constexpr auto& CreateDC = CreateDCA;

struct DOCINFOA {
    int cbSize;
    LPCSTR lpszDocName;
    LPCSTR lpszOutput;
    LPCSTR lpszDatatype;
    DWORD fwType;
};

// Spooler answers of the document calls (a positive answer is success).
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;

// Escapes: QUERYESCSUPPORT asks whether the escape in the input DWORD-sized int is provided.
constexpr int NEXTBAND = 3;
constexpr int QUERYESCSUPPORT = 8;
constexpr int BANDINFO = 24;

// Called by the spooler between bands and while a page or the document ends, with 0 or an
// error code of the spooler; FALSE asks for the document to be cancelled.
using ABORTPROC = BOOL(CALLBACK*)(HDC, int);

// SP_ERROR for a DC that is no printer; the procedure stays until the DC goes.
int SetAbortProc(HDC hdc, ABORTPROC proc);
// Opens a document: its job number (above 0), or SP_ERROR for a DC that is no printer, a document
// already open, or a folder that cannot be made.
int StartDocA(HDC hdc, const DOCINFOA* info);
inline constexpr auto& StartDoc = StartDocA;
// Starts a sheet, all white (palette index 255), that drawing on the DC lands on. SP_ERROR without
// an open document or while a page is open.
int StartPage(HDC hdc);
// Ends the sheet, asks the abort procedure, and keeps the page for the document. SP_APPABORT when
// the procedure cancelled (the document is then to be aborted); SP_ERROR without an open page.
int EndPage(HDC hdc);
// Asks the abort procedure, then writes the document's pages as "print-DDD-page-PPP.png" in the
// folder (DDD counts the run's documents, PPP the pages from 1). SP_ERROR without an open
// document, with a page still open, or when a file cannot be written; SP_APPABORT when the
// procedure cancelled, and nothing is written.
int EndDoc(HDC hdc);
// Discards the document: none of its pages is written. SP_ERROR without an open document.
int AbortDoc(HDC hdc);
// QUERYESCSUPPORT answers 1 for NEXTBAND and QUERYESCSUPPORT, 0 for anything else (BANDINFO
// included). NEXTBAND: the first call of a page starts it and gives the whole sheet in the RECT
// of output; the next asks the abort procedure, gives an empty RECT and ends the page (as EndPage,
// whose SP_ERROR or SP_APPABORT it answers). Others answer 0.
int Escape(HDC hdc, int escape, int inputSize, LPCSTR input, LPVOID output);

namespace plat {

// The layer's printer for the rest of the run: the folder its pages go to ("" = no printer) and
// its sheet in dots. Initialise takes ZQ_PRINTER_DIR from the environment (4800 x 6400).
void SetPrinter(const std::string& folder, int width = 4800, int height = 6400);

}
