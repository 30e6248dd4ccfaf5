// Pages leaving the screen: a page composed into one picture, printed on one sheet with a progress
// box or put on the clipboard with its palette, the printer set-up, and the printer services that
// the printable scrolling text prints its pages with (the printer DC, the progress box, the abort
// procedure and the banded output of a packed DIB).
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>

class ZQCPage;

namespace zq {

// Error bits of the print routines, OR-ed together; 0 is success.
constexpr std::uint32_t PrintNoDib = 0x0001;
constexpr std::uint32_t PrintNoPrinterDc = 0x0002;
constexpr std::uint32_t PrintNoNextBand = 0x0004;
constexpr std::uint32_t PrintBandInfoFailed = 0x0008;
constexpr std::uint32_t PrintSetDibitsFailed = 0x0010;
constexpr std::uint32_t PrintStretchFailed = 0x0020;
constexpr std::uint32_t PrintStartDocFailed = 0x0040;
constexpr std::uint32_t PrintAbortProcFailed = 0x0080;
constexpr std::uint32_t PrintStartPageFailed = 0x0100;
constexpr std::uint32_t PrintEndPageFailed = 0x0200;
constexpr std::uint32_t PrintEndDocFailed = 0x0400;
constexpr std::uint32_t PrintNextBandFailed = 0x0800;
// Another print was running; nothing was done.
constexpr std::uint32_t PrintBusy = 0x1000;

// Where a picture w x h lands on a sheet of sheetWidth x sheetHeight dots, from the caller's
// rectangle: 640 picture pixels span the printable width, 520 its height, and a picture that would
// still run off the sheet shrinks to fit it with its proportions kept; centred across.
ZQCRect ScalePageToSheet(const ZQCRect& rect, int sheetWidth, int sheetHeight, int width, int height);

// The one print of the process. BeginPrint marks it running (false when one already runs or there
// is no engine); EndPrint ends it and turns the band progress back on.
bool BeginPrint();
void EndPrint();
// The modeless progress box "PrintDLG", owned by the window with the focus and centred over the
// first open page; the cancel flag is cleared. Null when it cannot be made.
HWND ShowPrintProgress();
// Destroys the box unless it has gone already (it dies with its owner).
void ClosePrintProgress();
// Shows the percentage in the box, when there is one.
void ReportPrintProgress(int percent);
// The user cancelled, the spooler gave up, or a quit came while printing.
bool PrintCancelled();
// Switches the progress reports after each band (on when a print ends).
void SetBandProgress(bool on);
// Reports that a print failed in one OK box.
void ReportPrintFailure();
// The name of the program's print documents: its title.
ZQCString PrintDocumentName();

}

// Composes the page into one bitmap and prints it on the chosen printer with a progress box. False
// without a page or a picture, when another print runs, or when printing failed (reported once); a
// cancel by the user is no failure.
ZQCBool PrintCurrentPage(ZQCPage* page, const ZQCStringRef& caption);
// Shows the printer set-up dialog and keeps the choice for the next print; reports its own
// errors (1092). False when the dialog was cancelled or failed.
ZQCBool PrinterSetup();
// Composes the page into one bitmap and puts it with its palette on the clipboard; false when the
// DIB did not reach the clipboard.
ZQCBool CopyPageToClipboard(ZQCPage* page);

// Prints the bitmap with its caption band on one sheet. With deleteSource the bitmap is deleted,
// once, whatever happens. False as PrintCurrentPage says.
ZQCBool PrintPageBitmap(const ZQCDibBitmap& bitmap, ZQCBool deleteSource, const char* caption);
// Puts the bitmap with its caption band on the clipboard as CF_DIB, with the current palette as
// CF_PALETTE; what the clipboard does not take is freed. False when CF_DIB was not taken. With
// deleteSource the bitmap is deleted, once, whatever happens.
ZQCBool CopyBitmapToClipboard(const ZQCDibBitmap& bitmap, ZQCBool deleteSource, const char* caption);

// The page's panels drawn into one new bitmap: the whole page, or the union of the template's
// print panels, each at its place in it. Null when a listed panel definition is missing or no
// bitmap can be made. The caller deletes it.
ZQCDibBitmap ComposePageBitmap(ZQCPage* page);
// A packed bottom-up 8-bit DIB of the section: a 40-byte header, 256 colour entries (those of the
// current palette's size read from the section, the rest 0) and the rows. Null, with message
// 1002, when memory fails; null for a bitmap that is no 8-bit section. The caller frees it.
HGLOBAL BitmapToDib(const ZQCDibBitmap& bitmap);

// Prints the packed DIB on one sheet into the rectangle scaled by ScalePageToSheet, with the
// progress box; the document bears the name. The error bits; 0 also when the user cancelled.
std::uint32_t PrintDib(HGLOBAL dib, const ZQCRect& rect, const char* documentName);
// Prints the DIB (bits: its rows) stretched into the rectangle band by band.
std::uint32_t PrintDibInBands(HDC printer, const void* dib, const BYTE* bits, const ZQCRect& rect);
// Draws the part of the DIB that falls in the band of the destination, then reports the progress
// while the band progress is on. Nothing without the print flag.
std::uint32_t StretchDibToPrinter(HDC printer, const ZQCRect& destination, const ZQCRect& band, ZQCBool printFlag, const void* dib,
    const BYTE* bits);

// The DC of the printer chosen in the set-up, else of the default printer; null when there is
// none. The caller deletes it.
HDC GetPrinterDC();
// The document calls, each answering its error bit or 0.
std::uint32_t PrinterSetAbortProc(HDC printer);
std::uint32_t PrinterStartDoc(HDC printer, const char* documentName);
std::uint32_t PrinterEndPage(HDC printer);
std::uint32_t PrinterEndDoc(HDC printer);
