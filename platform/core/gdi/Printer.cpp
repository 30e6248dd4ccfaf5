// The layer's one printer: printer DCs over a sheet of the configured size, their documents and
// pages, bands and the abort procedure, and the pages written as indexed PNGs when a document ends.
#include "platform/core/gdi/Printer.h"

#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/win32/Printing.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace plat {

struct PrinterState {
    std::string folder;
    int width = 4800;
    int height = 6400;
    // Documents started in the run; each numbers its files.
    unsigned documents = 0;
};

void StateDeleter::operator()(PrinterState* state) const { delete state; }
StatePtr<PrinterState> MakePrinterState()
{
    StatePtr<PrinterState> state(new PrinterState);
    if (const char* folder = std::getenv("ZQ_PRINTER_DIR"); folder != nullptr)
        state->folder = folder;
    return state;
}

struct PrintJob {
    int width = 0;
    int height = 0;
    ABORTPROC abortProc = nullptr;
    bool documentOpen = false;
    bool pageOpen = false;
    // The page's sheet holds nothing drawn yet and takes the first DIB's colours.
    bool sheetBlank = false;
    // A NEXTBAND page gave its band and ends at the next NEXTBAND.
    bool bandGiven = false;
    unsigned document = 0;
    std::string name;
    // The ended pages of the open document, encoded.
    std::vector<std::string> pages;
    HGDIOBJ sheet = nullptr;
    HGDIOBJ previousBitmap = nullptr;
};

namespace {

constexpr const char* PrinterDevice = "Default printer";
constexpr int DT_RASPRINTER = 2;
constexpr int RC_BANDING = 0x0002;

PrinterState& Printer()
{
    return *Layer().printer;
}

// The job of a printer DC; null (no log line) for any other DC.
PrintJob* JobOf(HDC hdc)
{
    DeviceContext* dc = FindDc(hdc);
    return dc != nullptr ? dc->m_PrintJob.get() : nullptr;
}

// Asks the abort procedure; false when it cancelled the document.
bool AskToContinue(HDC hdc, PrintJob& job)
{
    if (job.abortProc == nullptr)
        return true;
    const ABORTPROC proc = job.abortProc;
    // The procedure dispatches messages, which may delete the DC: the job is found again after.
    const bool carryOn = proc(hdc, 0) != FALSE;
    return carryOn && JobOf(hdc) != nullptr;
}

// Puts the DC's own bitmap back; the sheet, whose deletion was asked for when it was made, goes.
void DropSheet(HDC hdc, PrintJob& job)
{
    if (job.sheet == nullptr)
        return;
    SelectObject(hdc, job.previousBitmap);
    job.sheet = nullptr;
    job.previousBitmap = nullptr;
    job.pageOpen = false;
    job.bandGiven = false;
}

bool BeginSheet(HDC hdc, PrintJob& job)
{
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info {};
    info.header.biSize = sizeof(BITMAPINFOHEADER);
    info.header.biWidth = job.width;
    info.header.biHeight = -job.height;
    info.header.biPlanes = 1;
    info.header.biBitCount = 8;
    info.header.biClrUsed = 256;
    const PALETTEENTRY (&system)[256] = SystemPaletteEntries();
    for (int i = 0; i < 256; ++i)
        info.colours[i] = RGBQUAD { system[i].peBlue, system[i].peGreen, system[i].peRed, 0 };
    // Index 255 is white on a palette screen; a sheet starts as white paper whatever the palette.
    info.colours[255] = RGBQUAD { 255, 255, 255, 0 };
    void* bits = nullptr;
    HBITMAP sheet = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    if (sheet == nullptr)
        return Fail("StartPage: no sheet of %d x %d dots", job.width, job.height);
    std::memset(bits, 255, static_cast<std::size_t>(Surface8::PaddedPitch(job.width)) * static_cast<std::size_t>(job.height));
    job.previousBitmap = SelectObject(hdc, sheet);
    // Deleted now, it goes when the DC lets go of it: at the page's end, or with the DC.
    DeleteObject(sheet);
    job.sheet = sheet;
    job.pageOpen = true;
    job.sheetBlank = true;
    return true;
}

// Ends the open page: the sheet is kept encoded, then the abort procedure is asked.
int FinishSheet(HDC hdc, PrintJob& job, const char* call)
{
    auto* bitmap = GdiTable::Find<GdiBitmap>(job.sheet, GdiKind::Bitmap);
    std::string encoded;
    const bool kept = bitmap != nullptr && EncodeSurfacePng(bitmap->m_Surface, bitmap->m_Colours, encoded);
    DropSheet(hdc, job);
    if (!kept) {
        Log("%s: page %zu of \"%s\" could not be kept", call, job.pages.size() + 1, job.name.c_str());
        return SP_ERROR;
    }
    job.pages.push_back(std::move(encoded));
    if (!AskToContinue(hdc, job))
        return SP_APPABORT;
    return 1;
}

void DiscardDocument(HDC hdc, PrintJob& job)
{
    DropSheet(hdc, job);
    job.pages.clear();
    job.documentOpen = false;
}

}

bool HasPrinter()
{
    return !Printer().folder.empty();
}

void SetPrinter(const std::string& folder, int width, int height)
{
    Printer().folder = folder;
    Printer().width = width > 0 ? width : 4800;
    Printer().height = height > 0 ? height : 6400;
}

int PrinterDeviceCaps(DeviceContext& dc, int index)
{
    const PrintJob& job = *dc.m_PrintJob;
    switch (index) {
    case DRIVERVERSION:
        return 0x400;
    case TECHNOLOGY:
        return DT_RASPRINTER;
    case HORZRES:
        return job.width;
    case VERTRES:
        return job.height;
    // A 600-dot-per-inch printer.
    case HORZSIZE:
        return MulDiv(job.width, 254, 6000);
    case VERTSIZE:
        return MulDiv(job.height, 254, 6000);
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 600;
    case BITSPIXEL:
        return 8;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return 256;
    case RASTERCAPS:
        return RC_BITBLT | RC_BANDING | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT;
    default:
        return 0;
    }
}

void AdoptSheetColours(DeviceContext& dc, const BYTE* colourTable, int colourCount)
{
    PrintJob& job = *dc.m_PrintJob;
    if (!job.sheetBlank || colourTable == nullptr || colourCount <= 0)
        return;
    job.sheetBlank = false;
    auto* bitmap = GdiTable::Find<GdiBitmap>(job.sheet, GdiKind::Bitmap);
    if (bitmap == nullptr)
        return;
    for (int i = 0; i < colourCount && i < 256; ++i)
        bitmap->m_Colours[i] = RGBQUAD { colourTable[i * 4], colourTable[i * 4 + 1], colourTable[i * 4 + 2], 0 };
}

}

using plat::PrintJob;

HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA*)
{
    (void)driver;
    if (device == nullptr || std::strcmp(device, plat::PrinterDevice) != 0) {
        plat::Log("CreateDCA: no device \"%s\"", device != nullptr ? device : "");
        return nullptr;
    }
    if (!plat::HasPrinter()) {
        plat::Log("CreateDCA: the run has no printer");
        return nullptr;
    }
    auto dc = std::make_unique<plat::DeviceContext>(plat::DcKind::Memory, nullptr);
    dc->m_PrintJob = std::make_shared<PrintJob>();
    dc->m_PrintJob->width = plat::Printer().width;
    dc->m_PrintJob->height = plat::Printer().height;
    return plat::AddDc(std::move(dc));
}

int SetAbortProc(HDC hdc, ABORTPROC proc)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr)
        return SP_ERROR;
    job->abortProc = proc;
    return 1;
}

int StartDocA(HDC hdc, const DOCINFOA* info)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr || info == nullptr || job->documentOpen)
        return SP_ERROR;
    std::error_code error;
    std::filesystem::create_directories(plat::Printer().folder, error);
    if (error) {
        plat::Log("StartDocA: cannot make the printer folder %s (%s)", plat::Printer().folder.c_str(), error.message().c_str());
        return SP_ERROR;
    }
    job->documentOpen = true;
    job->document = ++plat::Printer().documents;
    job->name = info->lpszDocName != nullptr ? info->lpszDocName : "";
    job->pages.clear();
    return static_cast<int>(job->document);
}

int StartPage(HDC hdc)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr || !job->documentOpen || job->pageOpen)
        return SP_ERROR;
    return plat::BeginSheet(hdc, *job) ? 1 : SP_ERROR;
}

int EndPage(HDC hdc)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr || !job->pageOpen)
        return SP_ERROR;
    return plat::FinishSheet(hdc, *job, "EndPage");
}

int EndDoc(HDC hdc)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr || !job->documentOpen || job->pageOpen)
        return SP_ERROR;
    if (!plat::AskToContinue(hdc, *job))
        return SP_APPABORT;
    job = plat::JobOf(hdc);
    int result = 1;
    for (std::size_t i = 0; i < job->pages.size(); ++i) {
        char name[48];
        std::snprintf(name, sizeof name, "print-%03u-page-%03zu.png", job->document, i + 1);
        const std::string path = (std::filesystem::path(plat::Printer().folder) / name).string();
        if (!plat::ReplaceHostFile(path, job->pages[i])) {
            plat::Log("EndDoc: cannot write %s", path.c_str());
            result = SP_ERROR;
        }
    }
    plat::Trace("EndDoc: \"%s\" printed, %zu page(s)", job->name.c_str(), job->pages.size());
    job->pages.clear();
    job->documentOpen = false;
    return result;
}

int AbortDoc(HDC hdc)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr || !job->documentOpen)
        return SP_ERROR;
    plat::Log("AbortDoc: \"%s\" cancelled", job->name.c_str());
    plat::DiscardDocument(hdc, *job);
    return 1;
}

int Escape(HDC hdc, int escape, int inputSize, LPCSTR input, LPVOID output)
{
    PrintJob* job = plat::JobOf(hdc);
    if (job == nullptr)
        return 0;
    if (escape == QUERYESCSUPPORT) {
        if (input == nullptr || inputSize < static_cast<int>(sizeof(int)))
            return 0;
        int asked = 0;
        std::memcpy(&asked, input, sizeof asked);
        return asked == NEXTBAND || asked == QUERYESCSUPPORT ? 1 : 0;
    }
    if (escape != NEXTBAND || output == nullptr)
        return 0;
    RECT band {};
    int result = 1;
    if (!job->pageOpen) {
        if (!job->documentOpen || !plat::BeginSheet(hdc, *job))
            return SP_ERROR;
        job->bandGiven = true;
        band = RECT { 0, 0, job->width, job->height };
    } else {
        result = plat::FinishSheet(hdc, *job, "Escape(NEXTBAND)");
    }
    std::memcpy(output, &band, sizeof band);
    return result;
}
