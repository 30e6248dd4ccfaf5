// Printing the scrolling text: its picture cut into printed pages at the break rows, each under
// the header picture, through the printer services of the page export.
#include "objects/ZQCPrintableScrollBitmap.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/Dib.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ZQCBitmap.h"
#include "pages/PageExport.h"
#include "pages/ZQCPanel.h"
#include "platform/core/gdi/SectionLimits.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Printing.h"

#include <algorithm>

namespace {

// White rows below the text of every printed page.
constexpr std::int32_t FooterRows = 40;
constexpr std::int32_t PictureWidthOnSheet = 640;

// The most rows a page slate holds: the drawing layer makes no bitmap taller than its largest
// side. One its memory cannot be had for is reported as low memory.
constexpr std::int32_t SlateRowLimit = static_cast<std::int32_t>(plat::kLargestBitmapSide);

// The printed rectangle of a page DIB: the sheet's width for 640 picture pixels, reduced with its
// proportions to the printable width; squeezed, the whole printable height.
ZQCRect PrintedRect(std::int64_t width, std::int64_t height, std::int64_t sheetWidth, std::int64_t sheetHeight, bool squeeze)
{
    std::int64_t printedWidth = squeeze ? sheetHeight * width / height : sheetWidth * width / PictureWidthOnSheet;
    std::int64_t printedHeight = squeeze ? sheetHeight : printedWidth * height / width;
    if (printedWidth > sheetWidth) {
        printedHeight = printedHeight * sheetWidth / printedWidth;
        printedWidth = sheetWidth;
    }
    return ZQCRect(0, 0, static_cast<std::int32_t>(printedWidth), static_cast<std::int32_t>(std::clamp<std::int64_t>(printedHeight, 0, INT32_MAX)));
}

}

std::int64_t ZQCPrintableScrollBitmap::ScaleToPrinter(std::int64_t rows) const
{
    const std::int64_t width = m_BitmapRect.Width();
    if (m_PrintMode != PrintPageLayoutMode || width <= 0)
        return 0;
    return rows * m_PrintWidth / width;
}

std::int32_t ZQCPrintableScrollBitmap::FindPageBreak(std::int32_t first, std::int64_t available)
{
    const std::int32_t total = m_BitmapRect.Height();
    std::int32_t firstAfter = 0;
    std::int32_t latestFitting = 0;
    for (std::int32_t i = 0; i < m_PageBreaks.GetCount(); ++i) {
        const std::int32_t entry = m_PageBreaks.Get(i);
        // Breaks move the page forward and lie inside the picture.
        if (entry <= first || entry >= total)
            continue;
        if (firstAfter == 0)
            firstAfter = entry;
        if (ScaleToPrinter(first) + available >= ScaleToPrinter(entry))
            latestFitting = entry;
    }
    return latestFitting != 0 ? latestFitting : firstAfter;
}

ZQCBool ZQCPrintableScrollBitmap::PrepareHeader()
{
    if (m_HeaderRect.IsEmpty() || m_Owner == nullptr)
        return false;
    ZQCBitmap* source = nullptr;
    ZQCDisplayObjectList& objects = m_Owner->GetObjects();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr && source == nullptr; object = objects.Next(object))
        if (object->GetKind() == zq::obj::Bitmap)
            source = dynamic_cast<ZQCBitmap*>(object);
    if (source == nullptr)
        return false;
    const ZQCDibBitmap picture = source->GetBitmap();
    if (picture.m_Bitmap == nullptr)
        return false;
    ZQCOffscreenSlate header(m_HeaderRect.Width(), m_HeaderRect.Height());
    if (header.GetBitmap().m_Bitmap == nullptr)
        return false;
    {
        ZQCOffscreenSlate from(picture);
        const ZQCRect to(0, 0, m_HeaderRect.Width(), m_HeaderRect.Height());
        (void)header.CopyFrom(&from, &m_HeaderRect, &to, false);
    }
    FreeHeader();
    m_HeaderBitmap = header.GetBitmap();
    header.AttachBitmap(m_HeaderBitmap);
    return true;
}

void ZQCPrintableScrollBitmap::FreeHeader()
{
    if (m_HeaderBitmap.m_Bitmap != nullptr)
        DeleteObject(m_HeaderBitmap.m_Bitmap);
    m_HeaderBitmap = ZQCDibBitmap();
}

ZQCDibBitmap ZQCPrintableScrollBitmap::RenderPage(std::int32_t first, std::int32_t count, ZQCBool withHeader)
{
    const ZQCRect header = withHeader ? m_HeaderRect : ZQCRect();
    const std::int32_t pictureWidth = m_BitmapRect.Width();
    const std::int32_t width = std::max(header.Width(), pictureWidth);
    const std::int32_t height = header.Height() + count + FooterRows;
    ZQCOffscreenSlate page(width, height);
    if (page.GetBitmap().m_Bitmap == nullptr)
        return ZQCDibBitmap();
    PatBlt(page.GetDC(), 0, 0, width, height, WHITENESS);
    if (withHeader && m_HeaderBitmap.m_Bitmap != nullptr) {
        ZQCOffscreenSlate from(m_HeaderBitmap);
        const std::int32_t x = (width - header.Width()) / 2;
        const ZQCRect to(x, 0, x + header.Width(), header.Height());
        (void)page.CopyFrom(&from, nullptr, &to, false);
    }
    {
        ZQCOffscreenSlate text(m_Bitmap);
        const std::int32_t x = (width - pictureWidth) / 2;
        const ZQCRect from(0, first, pictureWidth, first + count);
        const ZQCRect to(x, header.Height(), x + pictureWidth, header.Height() + count);
        (void)page.CopyFrom(&text, &from, &to, false);
    }
    ZQCDibBitmap result = page.GetBitmap();
    page.AttachBitmap(result);
    return result;
}

std::uint32_t ZQCPrintableScrollBitmap::PrintPages(HDC printer, const char* documentName)
{
    const std::int32_t total = m_BitmapRect.Height();
    const std::int64_t sheetWidth = GetDeviceCaps(printer, HORZRES);
    const std::int64_t sheetHeight = GetDeviceCaps(printer, VERTRES);
    const std::int32_t headerRows = m_HeaderRect.Height();
    // Signed: a header taller than the sheet leaves nothing, and every band is then squeezed.
    std::int64_t available = sheetHeight - ScaleToPrinter(headerRows) - ScaleToPrinter(FooterRows);
    std::int32_t first = 0;
    bool firstPage = true;
    std::uint32_t error = 0;
    bool pageFailed = false;
    bool pageNotMade = false;

    // Progress goes by page here, not by band.
    zq::SetBandProgress(false);
    SetStretchBltMode(printer, COLORONCOLOR);
    zq::ShowPrintProgress();
    error |= PrinterSetAbortProc(printer);
    if (error == 0)
        error |= PrinterStartDoc(printer, documentName);
    const bool started = error == 0;
    auto abandon = [&] {
        AbortDoc(printer);
        zq::ClosePrintProgress();
        zq::SetBandProgress(true);
        DeleteDC(printer);
        return PrintObjectGone;
    };
    while (started && !pageFailed && error == 0 && !zq::PrintCancelled() && first < total) {
        const bool withHeader = firstPage || m_HeaderOnEveryPage;
        std::int32_t remaining = total - first;
        std::int32_t count = remaining;
        std::int32_t end = total;
        // The page after this one starts past the break row, which is not printed.
        std::int32_t next = end + 1;
        bool squeeze = false;
        if (ScaleToPrinter(remaining) > available) {
            const std::int32_t breakRow = FindPageBreak(first, available);
            if (breakRow != 0) {
                count = breakRow - first;
                end = breakRow;
                next = end + 1;
            }
            squeeze = breakRow == 0 || ScaleToPrinter(count) > available;
        }
        // A page taller than a slate ends before the limit.
        const std::int32_t rowLimit = SlateRowLimit - (withHeader ? headerRows : 0) - FooterRows;
        if (count > rowLimit) {
            count = std::max(1, rowLimit);
            end = first + count;
            // A cut that is no break row loses no row: the next page starts with it.
            next = end;
            squeeze = ScaleToPrinter(count) > available;
        }
        ZQCDibBitmap page = RenderPage(first, count, withHeader);
        if (page.m_Bitmap == nullptr) {
            OhNoItsAnError(zq::msg::kLowOnMemory);
            pageFailed = true;
            pageNotMade = true;
            break;
        }
        HGLOBAL dib = BitmapToDib(page);
        const void* locked = dib != nullptr ? GlobalLock(dib) : nullptr;
        if (locked == nullptr) {
            if (dib != nullptr)
                GlobalFree(dib);
            DeleteObject(page.m_Bitmap);
            pageFailed = true;
            break;
        }
        const ZQCRect printed = PrintedRect(DibWidth(locked), DibHeight(locked), sheetWidth, sheetHeight, squeeze);
        error |= PrintDibInBands(printer, locked, DibBits(locked), printed);
        GlobalUnlock(dib);
        GlobalFree(dib);
        DeleteObject(page.m_Bitmap);
        if (IsDead())
            return abandon();
        first = next;
        // Whole percents, cut down: the box shows 100 only once the last row is out.
        zq::ReportPrintProgress(static_cast<int>(std::int64_t { end } * 100 / total));
        if (firstPage && !m_HeaderOnEveryPage)
            available += ScaleToPrinter(headerRows);
        firstPage = false;
    }
    if (started) {
        if (zq::PrintCancelled()) {
            AbortDoc(printer);
        } else {
            // Pages already sent come out even after a page failed.
            const std::uint32_t ended = PrinterEndDoc(printer);
            if (IsDead())
                return abandon();
            if (!pageFailed)
                error |= ended;
        }
    }
    zq::ClosePrintProgress();
    zq::SetBandProgress(true);
    if (pageNotMade)
        return error | PrintPageNotMade;
    return pageFailed && error == 0 ? zq::PrintNoDib : error;
}

ZQCBool ZQCPrintableScrollBitmap::Print(std::int16_t mode)
{
    m_PrintMode = mode;
    if (mode != PrintPageLayoutMode)
        return false;
    if (m_Bitmap.IsNull()) {
        m_Bitmap = LoadImage(m_BitmapName, false, PictureReport::AnyFailure);
        if (m_Bitmap.IsNull())
            return false;
        MeasureText();
    }
    if (m_BitmapRect.IsEmpty() || !zq::BeginPrint())
        return false;
    HDC printer = GetPrinterDC();
    if (printer == nullptr) {
        zq::EndPrint();
        return false;
    }
    if (!PrepareHeader()) {
        DeleteDC(printer);
        zq::EndPrint();
        return false;
    }
    m_PrintWidth = static_cast<std::int32_t>(std::int64_t { GetDeviceCaps(printer, HORZRES) } * m_BitmapRect.Width() / PictureWidthOnSheet);
    const std::uint32_t error = PrintPages(printer, zq::PrintDocumentName().CStr());
    const bool cancelled = zq::PrintCancelled();
    if (IsDead() || error == PrintObjectGone) {
        zq::EndPrint();
        return false;
    }
    FreeHeader();
    DeleteDC(printer);
    zq::EndPrint();
    if (error != 0 && !cancelled) {
        // A page that could not be made has had its one message already.
        if ((error & PrintPageNotMade) == 0)
            zq::ReportPrintFailure();
        return false;
    }
    return true;
}
