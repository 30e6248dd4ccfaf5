// Page composition, one-sheet printing with the progress box, the banded output the scrolling
// text prints with, the printer DC and set-up, and the clipboard copy of a page.
#include "pages/PageExport.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/EngineHooks.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "graphics/Dib.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Printing.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A packed DIB is built here as header, colour table, rows, so the rows start at byte 40 + 1024 =
// 1064. BitmapToDib sizes its block and places its copies with these two constants.
constexpr std::size_t DibHeaderBytes = 40;
// Four bytes an entry, the size of an RGBQUAD. The full table is reserved even when fewer colours
// are read, which keeps the start of the rows fixed.
constexpr std::size_t DibTableBytes = 256 * 4;

// The print state lives in the engine. Callers fetch it again instead of holding the pointer
// across calls that run messages, and must expect null once there is no engine.
zq::PrintProgress* Progress()
{
    ZQCEngine* engine = GetEngine();
    return engine != nullptr ? &engine->GetPrintProgress() : nullptr;
}

// Splits the spare width and height evenly: a box 240 wide over a page from 100 to 740 goes to 100
// + (640 - 240) / 2 = 300. Without an open page, or when a rectangle cannot be read, the box stays
// where it is.
void CentreOverFirstPage(HWND window)
{
    HWND first = zq::GetFirstOpenPageWindow();
    RECT page {};
    RECT box {};
    if (first == nullptr || !GetWindowRect(first, &page) || !GetWindowRect(window, &box))
        return;
    const int width = box.right - box.left;
    const int height = box.bottom - box.top;
    MoveWindow(window, page.left + (page.right - page.left - width) / 2, page.top + (page.bottom - page.top - height) / 2, width, height,
        FALSE);
}

INT_PTR CALLBACK PrintProgressProc(HWND box, UINT message, WPARAM wParam, LPARAM)
{
    zq::PrintProgress* progress = Progress();
    switch (message) {
    case WM_INITDIALOG:
        SetFocus(box);
        CentreOverFirstPage(box);
        // FALSE keeps the focus where SetFocus put it; TRUE would let the dialog manager give it
        // to the default control.
        return FALSE;
    case WM_COMMAND:
        // A command from whichever control counts as a cancel. Just the flag is set: the box stays
        // up until the print notices the flag, unwinds and calls ClosePrintProgress.
        if (progress != nullptr)
            progress->m_Cancelled = true;
        return TRUE;
    // The handle is compared so that the end of some other box cannot clear the current one.
    // ClosePrintProgress has already set m_Box to null when it destroys the box, so nothing
    // matches then.
    case WM_DESTROY:
        // The box also dies with its owner page; the print then goes on without it.
        if (progress != nullptr && progress->m_Box == box)
            progress->m_Box = nullptr;
        return FALSE;
    default:
        break;
    }
    // The percentage sent by ReportPrintProgress arrives in wParam and is put into the format
    // string from the resources.
    if (message == zq::ids::PrintProgressMessage) {
        ZQCString format;
        // Stays empty when the format cannot be loaded, which blanks the item. Longer text is cut
        // to 63 characters and the terminator.
        char text[64] = "";
        if (format.LoadResourceString(zq::msg::kPrintProgress.id))
            std::snprintf(text, sizeof text, format.CStr(), static_cast<int>(wParam));
        SetDlgItemTextA(box, static_cast<int>(zq::ids::PrintProgressItem), text);
        return TRUE;
    }
    return FALSE;
}

// Called by the spooler between bands: takes the waiting messages, through the progress box, and
// answers whether printing goes on. A quit taken here cancels the print and is posted again.
BOOL CALLBACK PrintAbortProc(HDC, int code)
{
    zq::PrintProgress* progress = Progress();
    // FALSE tells the spooler to stop: without the engine there is no flag left to record a cancel
    // in.
    if (progress == nullptr)
        return FALSE;
    // A non-zero code is an error from the spooler. It shares the flag with the user's cancel, so
    // PrintCancelled answers true to both and the end-of-page and end-of-document calls do not
    // count it as a failure.
    if (code != 0)
        progress->m_Cancelled = true;
    MSG msg {};
    // The flag is tested before the next message is taken, so a cancel pressed in a dispatched
    // message ends the loop at once and leaves the rest of the queue alone.
    while (!progress->m_Cancelled && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            progress->m_Cancelled = true;
            // The exit code is passed on, so the loop that takes the quit next ends with the same
            // value.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        // Read afresh for each message, because a dispatched one may destroy the box and clear
        // m_Box.
        HWND box = progress->m_Box;
        // IsDialogMessageA gives the modeless box its Tab, Enter and Esc keys. When it answers
        // true it has dispatched the message itself, so dispatching again would handle it twice.
        if (box == nullptr || !IsWindow(box) || !IsDialogMessageA(box, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return progress->m_Cancelled ? FALSE : TRUE;
}

// The text at the offset of a DEVNAMES block, when it lies inside the block with its terminator.
const char* DevNamesText(const BYTE* block, std::size_t size, std::size_t at)
{
    // The offset is a 16-bit value, low byte first: bytes 0x2A 0x01 give 0x012A, or 298. The
    // caller must make sure that both bytes lie in the block.
    const std::size_t offset = block[at] | (block[at + 1] << 8);
    // The range test has to come first: with an offset beyond the size, the unsigned size - offset
    // would wrap to a huge length for memchr.
    if (offset >= size || std::memchr(block + offset, '\0', size - offset) == nullptr)
        return nullptr;
    return reinterpret_cast<const char*>(block + offset);
}

// A DC from the printer the set-up chose; null when the blocks are broken or it cannot be opened.
HDC ChosenPrinterDC(const PRINTDLGA& setup)
{
    // The allocated sizes bound what is read below, since the offsets inside the names block are
    // not taken on trust.
    const std::size_t namesSize = GlobalSize(setup.hDevNames);
    const std::size_t modeSize = GlobalSize(setup.hDevMode);
    const auto* names = static_cast<const BYTE*>(GlobalLock(setup.hDevNames));
    const auto* mode = static_cast<const DEVMODEA*>(GlobalLock(setup.hDevMode));
    HDC dc = nullptr;
    // The names block must hold its fixed part before the offsets at 0, 2 and 4 are read. The mode
    // block may be larger than DEVMODEA, as drivers append data of their own, but not smaller.
    if (names != nullptr && mode != nullptr && namesSize >= sizeof(DEVNAMES) && modeSize >= sizeof(DEVMODEA)) {
        // Offsets 0, 2 and 4 are the driver, device and output fields of DEVNAMES.
        const char* driver = DevNamesText(names, namesSize, 0);
        const char* device = DevNamesText(names, namesSize, 2);
        const char* output = DevNamesText(names, namesSize, 4);
        if (driver != nullptr && device != nullptr && output != nullptr)
            dc = CreateDCA(driver, device, output, mode);
    }
    // Each lock that succeeded is undone, whether or not a DC came out. The blocks themselves stay
    // with the set-up for the next print.
    if (names != nullptr)
        GlobalUnlock(setup.hDevNames);
    if (mode != nullptr)
        GlobalUnlock(setup.hDevMode);
    return dc;
}

// A logical palette holding the current palette's entries; null without one.
HPALETTE CopyOfCurrentPalette()
{
    // The clipboard takes over a palette it is given, so the current one cannot be handed out and
    // a copy is made.
    HPALETTE current = zq::GetCurrentPalette();
    // For a palette, GetObjectA fills in a WORD with the number of entries.
    WORD count = 0;
    if (current == nullptr || GetObjectA(current, sizeof count, &count) == 0 || count == 0)
        return nullptr;
    // LOGPALETTE already contains one entry, so the block has room for one more than needed: 8 +
    // 256 * 4 = 1032 bytes for 256 colours.
    std::vector<BYTE> block(sizeof(LOGPALETTE) + static_cast<std::size_t>(count) * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    // The version number Windows expects in a logical palette.
    logical->palVersion = 0x300;
    logical->palNumEntries = count;
    GetPaletteEntries(current, 0, count, logical->palPalEntry);
    return CreatePalette(logical);
}

// Draws a panel into the slate with the panel's top-left at offset, less its scroll position
// when it can scroll.
void DrawPanelAt(ZQCPanel* panel, ZQCSlate& slate, const ZQCPoint& offset)
{
    // The origin moves by scroll minus offset, then back by the same amount, so the next panel
    // starts from an unchanged slate. Offset (20, 30) with scroll (0, 50) moves it by (-20, 20),
    // then by (20, -20).
    const ZQCSize scroll = panel->CanScroll() ? panel->GetScrollPosition() : ZQCSize();
    (void)slate.OffsetOrigin(-offset.m_X + scroll.m_Width, -offset.m_Y + scroll.m_Height);
    (void)panel->Paint(&slate, nullptr, false);
    (void)slate.OffsetOrigin(offset.m_X - scroll.m_Width, offset.m_Y - scroll.m_Height);
}

}

namespace zq {

// A 640 x 520 picture on a 3150 x 2400 sheet from corner 0, 0 first gets 3150 x 2559. That is too
// high, so the height becomes 2400 and the width 2400 * 640 / 520 = 2953. Centring then gives left
// 98 and right 3051.
ZQCRect ScalePageToSheet(const ZQCRect& rect, int sheetWidth, int sheetHeight, int width, int height)
{
    ZQCRect placed = rect;
    // Guards the divisions by width and height below; the caller's rectangle comes back unchanged.
    if (width <= 0 || height <= 0)
        return placed;
    // The space runs from the caller's corner to the sheet's far edge. It is held in 64 bits
    // because products of dots and pixels can exceed 32.
    const std::int64_t availableWidth = std::int64_t { sheetWidth } - rect.m_Left;
    const std::int64_t availableHeight = std::int64_t { sheetHeight } - rect.m_Top;
    std::int64_t newWidth = static_cast<std::int64_t>(static_cast<double>(availableWidth) * width / 640.0);
    std::int64_t newHeight = newWidth * height / width;
    if (newHeight > availableHeight) {
        newHeight = static_cast<std::int64_t>(static_cast<double>(availableHeight) * height / 520.0);
        newWidth = newHeight * width / height;
    }
    // Whatever still runs off the sheet shrinks to the printable area, proportions kept.
    if (newWidth > availableWidth || newHeight > availableHeight) {
        // A 1280 x 520 picture on a 2400 x 3150 sheet comes here as 4800 x 1950 and leaves as 2400
        // x 975. The lower bound of 0 covers a corner beyond the sheet's edge, where the available
        // space is negative.
        newWidth = std::max<std::int64_t>(0, std::min(availableWidth, availableHeight * width / height));
        newHeight = newWidth * height / width;
    }
    // Centring uses the whole sheet width and replaces the caller's left edge, which has thus
    // affected the size alone. The top edge is kept.
    placed.m_Left = static_cast<std::int32_t>(std::max<std::int64_t>(0, (sheetWidth - newWidth) / 2));
    placed.m_Right = static_cast<std::int32_t>(placed.m_Left + newWidth);
    placed.m_Bottom = static_cast<std::int32_t>(placed.m_Top + newHeight);
    return placed;
}

// A caller that gets true owes one EndPrint; one that gets false must not call it, or it would end
// the other print. A second print can be asked for because the abort procedure dispatches messages
// during the first.
bool BeginPrint()
{
    PrintProgress* progress = Progress();
    if (progress == nullptr || progress->m_Printing)
        return false;
    progress->m_Printing = true;
    progress->m_Cancelled = false;
    return true;
}

// Leaves the cancel flag as it is: PrintPageBitmap still asks PrintCancelled after PrintDib has
// ended the print. The next BeginPrint clears it.
void EndPrint()
{
    if (PrintProgress* progress = Progress()) {
        progress->m_Printing = false;
        progress->m_BandProgress = true;
    }
}

HWND ShowPrintProgress()
{
    PrintProgress* progress = Progress();
    if (progress == nullptr)
        return nullptr;
    progress->m_Cancelled = false;
    // The window with the focus becomes the owner, and the box is destroyed along with it. A null
    // result is stored too, and the print then runs without a box.
    HWND box = CreateDialogA(GetInstanceHandle(), "PrintDLG", GetFocus(), PrintProgressProc);
    // Creating the dialog sends messages, so the state is fetched again before it is written.
    progress = Progress();
    if (progress != nullptr)
        progress->m_Box = box;
    return box;
}

void ClosePrintProgress()
{
    PrintProgress* progress = Progress();
    if (progress == nullptr || progress->m_Box == nullptr)
        return;
    HWND box = progress->m_Box;
    // Cleared before the window is destroyed, so no code running during its destruction finds a
    // box that is on its way out.
    progress->m_Box = nullptr;
    if (IsWindow(box))
        DestroyWindow(box);
}

void ReportPrintProgress(int percent)
{
    PrintProgress* progress = Progress();
    // Both tests are needed: m_Box is null without a box, and IsWindow catches a handle whose
    // window has gone.
    if (progress != nullptr && progress->m_Box != nullptr && IsWindow(progress->m_Box))
        SendMessageA(progress->m_Box, ids::PrintProgressMessage, static_cast<WPARAM>(percent), 0);
}

bool PrintCancelled()
{
    PrintProgress* progress = Progress();
    return progress != nullptr && progress->m_Cancelled;
}

void SetBandProgress(bool on)
{
    if (PrintProgress* progress = Progress())
        progress->m_BandProgress = on;
}

ZQCString PrintDocumentName()
{
    ZQCString title;
    if (!title.LoadResourceString(ids::ProgramTitle))
        title = ZQCString();
    return title;
}

void ReportPrintFailure()
{
    ErrorBoxOk(zq::msg::kPrintFailed);
}

}

ZQCDibBitmap ComposePageBitmap(ZQCPage* page)
{
    ZQCEngine* engine = GetEngine();
    ZQCTemplateLibrary* library = engine != nullptr ? engine->GetTemplateLibrary() : nullptr;
    ZQCPageContents* contents = page != nullptr ? page->GetPageContents() : nullptr;
    ZQCTemplateDefinition* definition = library != nullptr && contents != nullptr ? library->FindTemplate(contents->GetTemplateId()) : nullptr;
    if (definition == nullptr)
        return ZQCDibBitmap();
    // The list holds panel definition ids. An empty list means the whole page, and that choice is
    // made twice below: once for the area, once for the drawing.
    ZQCIntList& listed = definition->m_PrintPanels;
    ZQCRect area;
    if (listed.First() == nullptr) {
        const ZQCSize size = page->ComputeSize();
        area = ZQCRect(0, 0, size.m_Width, size.m_Height);
    } else {
        bool first = true;
        for (int* id = listed.First(); id != nullptr; id = listed.Next(id)) {
            // One unknown id gives up the whole composition, before a bitmap has been made.
            const ZQCPanelDefinition* panel = definition->FindPanelDefinition(*id);
            if (panel == nullptr)
                return ZQCDibBitmap();
            const ZQCRect rect(panel->m_Position.m_X, panel->m_Position.m_Y, panel->m_Position.m_X + panel->m_Size.m_Width,
                panel->m_Position.m_Y + panel->m_Size.m_Height);
            // The first rectangle is taken as it stands and later ones widen it. Panels at (100,
            // 50) sized 200 x 100 and (350, 80) sized 100 x 100 give an area from (100, 50) to
            // (450, 180).
            if (first)
                area = rect;
            else
                area.Union(rect);
            first = false;
        }
    }
    if (area.IsEmpty())
        return ZQCDibBitmap();
    ZQCOffscreenSlate slate(area.Width(), area.Height());
    ZQCDibBitmap composed = slate.GetBitmap();
    if (composed.m_Bitmap == nullptr)
        return ZQCDibBitmap();
    // Painting reaches no message loop, so the page and its panels stay while they draw.
    if (listed.First() == nullptr) {
        // Draws in the order of the template's definitions, so a later panel covers an earlier one
        // where they overlap. A definition without a panel on the page is skipped. The area starts
        // at 0, 0 here, so page positions serve unchanged.
        for (ZQCPanelDefinition* panelDefinition = definition->m_PanelDefinitions.First(); panelDefinition != nullptr;
             panelDefinition = definition->m_PanelDefinitions.Next(panelDefinition))
            if (ZQCPanel* panel = page->FindPanel(panelDefinition->m_DefinitionId))
                DrawPanelAt(panel, slate, panel->GetRect().TopLeft());
    } else {
        for (int* id = listed.First(); id != nullptr; id = listed.Next(id))
            if (ZQCPanel* panel = page->FindPanel(*id)) {
                // Page positions become positions in the picture: with the area's corner at (100,
                // 50), a panel at (350, 80) is drawn at (250, 30).
                const ZQCPoint at = panel->GetRect().TopLeft();
                DrawPanelAt(panel, slate, ZQCPoint(at.m_X - area.m_Left, at.m_Y - area.m_Top));
            }
    }
    slate.AttachBitmap(composed);
    return composed;
}

HGLOBAL BitmapToDib(const ZQCDibBitmap& bitmap)
{
    DIBSECTION section {};
    // GetObjectA fills a whole DIBSECTION only for a bitmap made as a DIB section. For a plain
    // bitmap it returns a smaller size, and there would be no rows to read.
    if (bitmap.m_Bitmap == nullptr || GetObjectA(bitmap.m_Bitmap, sizeof section, &section) != static_cast<int>(sizeof section)
        || section.dsBmih.biBitCount != 8 || section.dsBm.bmBits == nullptr || section.dsBmih.biWidth <= 0)
        return nullptr;
    const std::int64_t width = section.dsBmih.biWidth;
    // A negative height marks rows kept top-down; the absolute value is the number of rows.
    const std::int64_t height = std::abs(static_cast<std::int64_t>(section.dsBmih.biHeight));
    // Rows are padded to a multiple of four bytes: a width of 101 gives (808 + 31) / 32 * 4 = 104.
    const std::size_t stride = static_cast<std::size_t>((width * 8 + 31) / 32 * 4);
    const std::size_t imageSize = stride * static_cast<std::size_t>(height);
    RGBQUAD colours[256] {};
    // Stands when there is no current palette or its size cannot be read. The limit below keeps a
    // larger palette within the table.
    WORD count = 256;
    if (HPALETTE palette = zq::GetCurrentPalette(); palette != nullptr)
        GetObjectA(palette, sizeof count, &count);
    count = std::min<WORD>(count, 256);
    if (HDC memory = CreateCompatibleDC(nullptr)) {
        // The colour table can be read only through a DC that has the section selected. The
        // previous object goes back before the DC is deleted, so the caller's bitmap is left
        // unselected and can be deleted.
        HGDIOBJ previous = SelectObject(memory, bitmap.m_Bitmap);
        GetDIBColorTable(memory, 0, count, colours);
        SelectObject(memory, previous);
        DeleteDC(memory);
    }
    // The clipboard requires a moveable block, and CopyBitmapToClipboard passes this one on. The
    // zero fill supplies the table entries beyond the count read.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, DibHeaderBytes + DibTableBytes + imageSize);
    auto* bytes = block != nullptr ? static_cast<BYTE*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        OhNoItsAnError(zq::msg::kLowOnMemory);
        return nullptr;
    }
    // The fields left at zero matter: biClrUsed 0 means a full table of 256 entries at 8 bits,
    // which agrees with where the rows are put.
    BITMAPINFOHEADER header {};
    header.biSize = DibHeaderBytes;
    header.biWidth = static_cast<LONG>(width);
    // The positive height declares the rows bottom-up, so the copy below has to deliver them in
    // that order.
    header.biHeight = static_cast<LONG>(height);
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(imageSize);
    std::memcpy(bytes, &header, DibHeaderBytes);
    std::memcpy(bytes + DibHeaderBytes, colours, static_cast<std::size_t>(count) * 4);
    // The rows go bottom-up whichever way the section keeps them.
    const auto* source = static_cast<const BYTE*>(section.dsBm.bmBits);
    BYTE* rows = bytes + DibHeaderBytes + DibTableBytes;
    if (section.dsBmih.biHeight > 0) {
        std::memcpy(rows, source, imageSize);
    } else {
        // Turns the order round: with three rows, row 0 takes source row 2, row 1 takes row 1 and
        // row 2 takes row 0.
        for (std::int64_t row = 0; row < height; ++row)
            std::memcpy(rows + static_cast<std::size_t>(row) * stride, source + static_cast<std::size_t>(height - 1 - row) * stride, stride);
    }
    // The block leaves unlocked. PrintDib locks it for itself, and the clipboard needs it
    // unlocked.
    GlobalUnlock(block);
    return block;
}

HDC GetPrinterDC()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    // The engine's own structure, which outlives the print: what is put into it here or in
    // PrinterSetup serves the next print as well.
    PRINTDLGA& setup = engine->GetPrintSetup();
    if (setup.hDevMode != nullptr && setup.hDevNames != nullptr)
        if (HDC chosen = ChosenPrinterDC(setup))
            return chosen;
    // A printer that can no longer be opened gives way to the default one.
    if (setup.hDevMode != nullptr)
        GlobalFree(setup.hDevMode);
    if (setup.hDevNames != nullptr)
        GlobalFree(setup.hDevNames);
    // PrintDlgA refuses PD_RETURNDEFAULT unless both handles are null. Clearing them also keeps
    // the freed blocks from being used again when the call fails.
    setup.hDevMode = nullptr;
    setup.hDevNames = nullptr;
    setup.hwndOwner = nullptr;
    // With PD_RETURNDEFAULT no dialog appears. The default printer's blocks are filled in and
    // remain in the set-up, so the next print can open it through ChosenPrinterDC.
    setup.Flags = PD_RETURNDC | PD_RETURNDEFAULT;
    if (!PrintDlgA(&setup))
        return nullptr;
    HDC dc = setup.hDC;
    // The DC now belongs to the caller, who deletes it; the shared structure must not keep the
    // handle.
    setup.hDC = nullptr;
    return dc;
}

ZQCBool PrinterSetup()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    PRINTDLGA& setup = engine->GetPrintSetup();
    // Replaces the flags an earlier GetPrinterDC left in the shared structure. The mode and names
    // blocks are kept, so the dialog opens on the previous choice.
    setup.Flags = PD_PRINTSETUP;
    setup.hwndOwner = zq::GetFirstOpenPageWindow();
    if (PrintDlgA(&engine->GetPrintSetup()))
        return true;
    // A cancelled dialog also returns FALSE, but with error 0. Just the printer dialog's own
    // codes, 0x1001 to 0x100C, bring up the message.
    const DWORD error = CommDlgExtendedError();
    if (error > 0x1000 && error < 0x100D)
        ErrorBoxOk(zq::msg::kPrinterSetupError);
    return false;
}

// Has to be called before PrinterStartDoc, as PrintDib does: Windows expects the abort procedure
// to be in place when the document starts.
std::uint32_t PrinterSetAbortProc(HDC printer)
{
    return SetAbortProc(printer, PrintAbortProc) > 0 ? 0 : zq::PrintAbortProcFailed;
}

std::uint32_t PrinterStartDoc(HDC printer, const char* documentName)
{
    DOCINFOA info {};
    info.cbSize = sizeof info;
    info.lpszDocName = documentName;
    return StartDocA(printer, &info) > 0 ? 0 : zq::PrintStartDocFailed;
}

std::uint32_t PrinterEndPage(HDC printer)
{
    // The page refused because the user cancelled is no failure.
    return EndPage(printer) > 0 || zq::PrintCancelled() ? 0 : zq::PrintEndPageFailed;
}

std::uint32_t PrinterEndDoc(HDC printer)
{
    // A cancel that arrives during the call also answers 0; PrintDib then sees the flag and aborts
    // the document.
    return EndDoc(printer) > 0 || zq::PrintCancelled() ? 0 : zq::PrintEndDocFailed;
}

std::uint32_t StretchDibToPrinter(HDC printer, const ZQCRect& destination, const ZQCRect& band, ZQCBool printFlag, const void* dib,
    const BYTE* bits)
{
    if (!printFlag || dib == nullptr || bits == nullptr)
        return 0;
    const int width = DibWidth(dib);
    const int height = DibHeight(dib);
    if (width <= 0 || height <= 0 || destination.IsEmpty())
        return 0;
    // Printer dots per picture pixel: 640 pixels over 2400 dots give 3.75.
    const double xScale = static_cast<double>(destination.Width()) / width;
    const double yScale = static_cast<double>(destination.Height()) / height;
    ZQCRect drawn = destination;
    drawn.Intersect(band);
    // A band that misses the picture is no error, and it reports no progress.
    if (drawn.IsEmpty())
        return 0;
    // Converts the drawn part back to picture pixels, rounded to nearest. For a 640 x 480 picture
    // on 2400 x 1800 dots and a band of the top 600 dots, the rows are 0 to 160, and the source's
    // lower edge is 480 - 160 = 320.
    const int left = static_cast<int>((drawn.m_Left - destination.m_Left) / xScale + 0.5);
    const int top = static_cast<int>((drawn.m_Top - destination.m_Top) / yScale + 0.5);
    // Counted from the rounded left edge, so the source width depends on the width of the drawn
    // part and not on where the part lies.
    const int right = static_cast<int>(left + drawn.Width() / xScale + 0.5);
    const int bottom = static_cast<int>(top + drawn.Height() / yScale + 0.5);
    const auto* info = static_cast<const BITMAPINFO*>(dib);
    std::uint32_t error = 0;
    // Bottom-up rows: the source's lower edge counts from the picture's last row.
    if (drawn.Width() == right - left && drawn.Height() == bottom - top) {
        if (SetDIBitsToDevice(printer, drawn.m_Left, drawn.m_Top, static_cast<DWORD>(right - left), static_cast<DWORD>(bottom - top), left,
                height - bottom, 0, static_cast<UINT>(height), bits, info, DIB_RGB_COLORS)
            == 0)
            error = zq::PrintSetDibitsFailed;
    } else if (StretchDIBits(printer, drawn.m_Left, drawn.m_Top, drawn.Width(), drawn.Height(), left, height - bottom, right - left,
                   bottom - top, bits, info, DIB_RGB_COLORS, SRCCOPY)
        == 0) {
        error = zq::PrintStretchFailed;
    }
    // The percentage is how far down the destination this band reaches: bottom 600 of 1800 gives
    // 33. A destination bottom of 0 is excluded because MulDiv would answer -1.
    if (zq::PrintProgress* progress = Progress(); progress != nullptr && progress->m_BandProgress && destination.m_Bottom != 0)
        zq::ReportPrintProgress(MulDiv(drawn.m_Bottom, 100, destination.m_Bottom));
    return error;
}

std::uint32_t PrintDibInBands(HDC printer, const void* dib, const BYTE* bits, const ZQCRect& rect)
{
    // QUERYESCSUPPORT asks whether the driver knows an escape. Without NEXTBAND there is no
    // banding at all, so nothing is drawn.
    int escape = NEXTBAND;
    if (Escape(printer, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) <= 0)
        return zq::PrintNoNextBand;
    escape = BANDINFO;
    const bool bandInfo = Escape(printer, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr) > 0;
    std::uint32_t error = 0;
    for (;;) {
        RECT band {};
        if (Escape(printer, NEXTBAND, 0, nullptr, &band) <= 0) {
            // After a cancel the escape is expected to fail, so that is not recorded as an error.
            if (!zq::PrintCancelled())
                error |= zq::PrintNextBandFailed;
            break;
        }
        // An empty rectangle is the driver's sign that the page is complete.
        if (IsRectEmpty(&band))
            break;
        if (bandInfo) {
            // The layer's printer offers no band information; a printer that did would be asked here.
            error |= zq::PrintBandInfoFailed;
        }
        // An error in one band is collected and the loop goes on, since it ends on an empty band
        // or a failed NEXTBAND.
        error |= StretchDibToPrinter(printer, rect, ZQCRect(band.left, band.top, band.right, band.bottom), true, dib, bits);
    }
    return error;
}

std::uint32_t PrintDib(HGLOBAL dib, const ZQCRect& rect, const char* documentName)
{
    // Leaves before anything has been changed. From here on the function runs to its end, where
    // EndPrint gives the print free again.
    if (!zq::BeginPrint())
        return zq::PrintBusy;
    HWND main = zq::GetEngineMainWindow();
    const DWORD style = main != nullptr ? GetClassLongA(main, GCL_STYLE) : 0;
    // True only when this call adds the style itself, so a class that already had it is not
    // altered afterwards.
    const bool closeGreyed = main != nullptr && (style & CS_NOCLOSE) == 0;
    if (closeGreyed) {
        // The abort procedure dispatches messages during the print, and the main window could
        // otherwise be closed meanwhile. WM_NCACTIVATE has the caption drawn again with the new
        // state.
        SetClassLongA(main, GCL_STYLE, static_cast<LONG>(style | CS_NOCLOSE));
        SendMessageA(main, WM_NCACTIVATE, TRUE, 0);
    }
    std::uint32_t error = 0;
    // Stays locked until the printing is over, because the drawing reads header and rows straight
    // from the block.
    const void* locked = dib != nullptr ? GlobalLock(dib) : nullptr;
    HDC printer = locked != nullptr ? GetPrinterDC() : nullptr;
    if (locked == nullptr)
        error = zq::PrintNoDib;
    else if (printer == nullptr)
        error = zq::PrintNoPrinterDc;
    if (printer != nullptr) {
        // Dropped rows and columns are simply left out when shrinking, instead of being combined
        // with their neighbours bit by bit.
        SetStretchBltMode(printer, COLORONCOLOR);
        const ZQCRect placed = zq::ScalePageToSheet(rect, GetDeviceCaps(printer, HORZRES), GetDeviceCaps(printer, VERTRES), DibWidth(locked),
            DibHeight(locked));
        zq::ShowPrintProgress();
        error |= PrinterSetAbortProc(printer);
        // Kept apart from the error bits to tell whether a document is open, since only then may
        // AbortDoc be called. When the abort procedure cannot be set, no document is started and
        // both bits are returned: 0x0080 | 0x0040 = 0x00C0.
        const std::uint32_t started = error == 0 ? PrinterStartDoc(printer, documentName) : zq::PrintStartDocFailed;
        error |= started;
        if (started == 0) {
            // Each step runs only while there is neither an error nor a cancel, so whatever goes
            // wrong falls through to the AbortDoc below.
            if (error == 0 && !zq::PrintCancelled() && StartPage(printer) <= 0)
                error |= zq::PrintStartPageFailed;
            // The band is the whole placed rectangle, so the picture is drawn in one go.
            if (error == 0 && !zq::PrintCancelled())
                error |= StretchDibToPrinter(printer, placed, placed, true, locked, DibBits(locked));
            if (error == 0 && !zq::PrintCancelled())
                error |= PrinterEndPage(printer);
            if (error == 0 && !zq::PrintCancelled())
                error |= PrinterEndDoc(printer);
            // A cancel leaves the error bits at 0, so it has to be tested separately to discard
            // the started document.
            if (error != 0 || zq::PrintCancelled())
                AbortDoc(printer);
        }
        zq::ClosePrintProgress();
        DeleteDC(printer);
    }
    if (locked != nullptr)
        GlobalUnlock(dib);
    // The style is read again, so changes made to it during the print survive. The window may have
    // gone while messages were dispatched.
    if (closeGreyed && IsWindow(main)) {
        SetClassLongA(main, GCL_STYLE, static_cast<LONG>(GetClassLongA(main, GCL_STYLE) & ~CS_NOCLOSE));
        SendMessageA(main, WM_NCACTIVATE, TRUE, 0);
    }
    zq::EndPrint();
    return error;
}

ZQCBool PrintPageBitmap(const ZQCDibBitmap& bitmap, ZQCBool deleteSource, const char* caption)
{
    // Composing deletes the source when asked, whether or not it succeeds.
    ZQCDibBitmap composed = ComposeCaptionedBitmap(bitmap, caption, deleteSource);
    if (composed.m_Bitmap == nullptr)
        return false;
    HGLOBAL dib = BitmapToDib(composed);
    // The sizes are read before the bitmap is deleted. The DIB is a full copy, so the bitmap need
    // not live through the print.
    const int width = GetBitmapWidth(composed);
    const int height = GetBitmapHeight(composed);
    DeleteObject(composed.m_Bitmap);
    if (dib == nullptr)
        return false;
    // The corner 0, 0 offers ScalePageToSheet the whole sheet. The temporary title lives until the
    // call returns, so its characters stay valid throughout.
    const std::uint32_t error = PrintDib(dib, ZQCRect(0, 0, width, height), zq::PrintDocumentName().CStr());
    GlobalFree(dib);
    // Handled first and without a message: the cancel flag belongs to the other print at this
    // point.
    if (error == zq::PrintBusy)
        return false;
    if (error != 0 && !zq::PrintCancelled())
        zq::ReportPrintFailure();
    // A cancel without an error bit therefore answers true.
    return error == 0;
}

ZQCBool CopyBitmapToClipboard(const ZQCDibBitmap& bitmap, ZQCBool deleteSource, const char* caption)
{
    ZQCDibBitmap composed = ComposeCaptionedBitmapCopy(bitmap, caption, deleteSource);
    if (composed.m_Bitmap == nullptr)
        return false;
    HGLOBAL dib = BitmapToDib(composed);
    DeleteObject(composed.m_Bitmap);
    if (dib == nullptr)
        return false;
    HPALETTE palette = CopyOfCurrentPalette();
    bool dibTaken = false;
    bool paletteTaken = false;
    if (OpenClipboard(zq::GetFirstOpenPageWindow())) {
        // Empties the clipboard and makes the window that opened it the owner, which has to come
        // before data can be set.
        EmptyClipboard();
        // Once taken, the block belongs to the system and must not be freed here; the same holds
        // for the palette. The two flags decide what is left to clean up.
        dibTaken = SetClipboardData(CF_DIB, dib) != nullptr;
        paletteTaken = palette != nullptr && SetClipboardData(CF_PALETTE, palette) != nullptr;
        CloseClipboard();
    }
    if (!dibTaken)
        GlobalFree(dib);
    if (palette != nullptr && !paletteTaken)
        DeleteObject(palette);
    // The palette is an extra: the copy counts as done even when it was not taken.
    return dibTaken;
}

ZQCBool PrintCurrentPage(ZQCPage* page, const ZQCStringRef& caption)
{
    if (page == nullptr)
        return false;
    ZQCDibBitmap composed = ComposePageBitmap(page);
    if (composed.m_Bitmap == nullptr)
        return false;
    // The page may close while the print takes messages; it is not touched after composing.
    const ZQCBool printed = PrintPageBitmap(composed, false, caption.CStr());
    // PrintPageBitmap was told not to delete its source, so the page's bitmap is released here
    // whatever the print answered.
    DeleteObject(composed.m_Bitmap);
    return printed;
}

ZQCBool CopyPageToClipboard(ZQCPage* page)
{
    if (page == nullptr)
        return false;
    ZQCDibBitmap composed = ComposePageBitmap(page);
    if (composed.m_Bitmap == nullptr)
        return false;
    // With deleteSource false the composed bitmap stays this function's to delete.
    const ZQCBool copied = CopyBitmapToClipboard(composed, false, "");
    DeleteObject(composed.m_Bitmap);
    return copied;
}
