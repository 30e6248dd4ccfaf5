// A page leaving the screen: composed into one picture, printed on one sheet of the layer's
// printer with the progress box, cancelled from the box, started again from inside a print, cut
// short by a quit, and put on the clipboard with its palette.
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "pages/PageExport.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Clipboard.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Printing.h"
#include "tests/support/PageBench.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/IndexedPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using zqtest::PageBench;
using zqtest::PageRecord;
using zqtest::PanelRecord;

// The template ids of the three pages. SetUp lists the page records in the same order, so page 0
// uses template 7, page 1 template 8 and page 2 template 9.
constexpr int kWholePage = 7;
constexpr int kListedPanels = 8;
constexpr int kMissingPanel = 9;
// Sent to the test's helper window, which then does what the case asks while the print pumps.
constexpr UINT kDuringPrint = WM_USER + 77;

// What HelperProc does when kDuringPrint reaches it. A case sets the choice before it posts the
// message, and the print's own message pump delivers it.
enum class DuringPrint { Nothing, Cancel, PrintAgain, Quit };

// Opens a store of three pages that differ in the panels they print, and keeps a helper window
// that can act in the middle of a print.
class PageExport : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        s_Self = this;
        // Top and bottom stack to 640 x 480 (240 + 240 rows), and corner lies inside bottom at
        // rows 400 to 439. The three colours differ so that a sampled pixel tells the panels
        // apart.
        zq::writers::PanelDefinitionSpec top { .kind = zq::panel::Display.Get(), .id = 1, .colour = { 0xC0, 0x20, 0x20 }, .width = 640, .height = 240 };
        zq::writers::PanelDefinitionSpec bottom { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0x20, 0x20, 0xC0 }, .width = 640, .height = 240, .y = 240 };
        zq::writers::PanelDefinitionSpec corner { .kind = zq::panel::Display.Get(), .id = 3, .colour = { 0x20, 0xC0, 0x20 }, .width = 60, .height = 40, .x = 300, .y = 400 };
        zq::writers::TemplateLibrarySpec library;
        // SetUp runs after construction, so this virtual call reaches the override of a derived
        // fixture; from a constructor it would not.
        library.startPages = { FirstPage() };
        // The first template lists no panels to print, the second lists 2 and 3 of its three, and
        // the third lists a panel 5 that it does not have.
        library.templates = {
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kWholePage, .panels = { top, bottom } },
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kListedPanels, .printPanels = { 2, 3 }, .panels = { top, bottom, corner } },
            { .pageKind = zq::page::BASE_PAGE.Get(), .id = kMissingPanel, .printPanels = { 5 }, .panels = { top } },
        };
        ASSERT_TRUE(Bring(library,
            { PageRecord(kWholePage, { { .record = PanelRecord(1, {}) }, { .record = PanelRecord(2, {}) } }),
                PageRecord(kListedPanels, { { .record = PanelRecord(1, {}) }, { .record = PanelRecord(2, {}) }, { .record = PanelRecord(3, {}) } }),
                PageRecord(kMissingPanel, { { .record = PanelRecord(1, {}) } }) }))
            << Log();
        OpenFirstPage();
        WNDCLASSA helper {};
        helper.lpfnWndProc = HelperProc;
        helper.lpszClassName = "ZqPrintHelper";
        RegisterClassA(&helper);
        m_Helper = CreateWindowExA(0, "ZqPrintHelper", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        // Static members outlive a test, so they are set afresh. An inner result of -1 means that
        // no inner print has run, as distinct from 0 for a false answer and 1 for a true one.
        s_During = DuringPrint::Nothing;
        s_InnerResult = -1;
    }
    // The page the engine opens first: 0 the whole page, 1 the listed panels, 2 the missing one.
    virtual int FirstPage() const { return 0; }

    void TearDown() override
    {
        plat::SetPrinter("");
        s_Self = nullptr;
        PageBench::TearDown();
    }

    // Runs inside PrintCurrentPage, when its pump dispatches the message the test posted
    // beforehand. Other messages get the default handling, which creating the window depends on.
    static LRESULT CALLBACK HelperProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message != kDuringPrint)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        switch (s_During) {
        case DuringPrint::Cancel:
            if (HWND box = FindWindowA(nullptr, "Printing"))
                SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
            break;
        case DuringPrint::PrintAgain:
            s_InnerResult = PrintCurrentPage(s_Self->Page(0), ZQCStringRef("")) ? 1 : 0;
            break;
        case DuringPrint::Quit:
            PostQuitMessage(3);
            break;
        case DuringPrint::Nothing:
            break;
        }
        return 0;
    }

    // Lists the sheets in the printer's folder, sorted because directory order is unspecified.
    // With the error argument, a folder that does not exist gives an empty list instead of an
    // exception.
    std::vector<std::string> Printed() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Printer.At("out"), error))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // The composed page's index at (x, y), top row first.
    static BYTE PixelOf(const ZQCDibBitmap& bitmap, int x, int y)
    {
        BITMAPINFOHEADER header {};
        const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, &header));
        // Rows hold one byte a pixel and are padded to a multiple of 4 bytes: a width of 640 stays
        // 640, while 642 would give 644.
        const long stride = (header.biWidth + 3) & ~3L;
        // A positive height means the bottom row is stored first: with 480 rows, y = 5 is row 474.
        // A negative height stores the top row first.
        const int row = header.biHeight < 0 ? y : header.biHeight - 1 - y;
        return bits[row * stride + x];
    }

    static inline PageExport* s_Self = nullptr;
    static inline DuringPrint s_During = DuringPrint::Nothing;
    static inline int s_InnerResult = -1;
    HWND m_Helper = nullptr;
    zq::test::TempDirectory m_Printer;
};

TEST(PageScaling, FillsTheSheetAndNeverRunsOffIt)
{
    struct Case {
        const char* name;
        int width, height;
        ZQCRect expected;
    };
    // The 640 x 480 page gets 4800 / 640 = 7.5 dots a pixel. The tall page is held to 6400 / 1000
    // = 6.4, so it is 4096 wide with (4800 - 4096) / 2 = 352 on either side. The narrow one keeps
    // 7.5 and is 2400 wide, starting at 1200. The wide one drops to 4800 / 1280 = 3.75, and its
    // 200 rows give 750.
    const Case cases[] = {
        { "a 640 x 480 page fills the width", 640, 480, ZQCRect(0, 0, 4800, 3600) },
        { "a tall page fits the height, centred", 640, 1000, ZQCRect(352, 0, 4448, 6400) },
        { "a narrow page keeps its scale", 320, 240, ZQCRect(1200, 0, 3600, 1800) },
        { "a wide page shrinks to the width", 1280, 200, ZQCRect(0, 0, 4800, 750) },
    };
    for (const Case& c : cases) {
        const ZQCRect placed = zq::ScalePageToSheet(ZQCRect(0, 0, c.width, c.height), 4800, 6400, c.width, c.height);
        EXPECT_EQ(placed.m_Left, c.expected.m_Left) << c.name;
        EXPECT_EQ(placed.m_Top, c.expected.m_Top) << c.name;
        EXPECT_EQ(placed.m_Right, c.expected.m_Right) << c.name;
        EXPECT_EQ(placed.m_Bottom, c.expected.m_Bottom) << c.name;
    }
}

TEST_F(PageExport, PrintsTheComposedPageOnOneSheet)
{
    plat::SetPrinter(m_Printer.At("out"), 4800, 6400);
    ZQCDibBitmap composed = ComposePageBitmap(Page(0));
    ASSERT_NE(composed.m_Bitmap, nullptr);
    EXPECT_EQ(GetBitmapWidth(composed), 640);
    EXPECT_EQ(GetBitmapHeight(composed), 480);
    const BYTE top = PixelOf(composed, 5, 5);
    const BYTE bottom = PixelOf(composed, 5, 475);
    EXPECT_NE(top, bottom);
    DeleteObject(composed.m_Bitmap);

    EXPECT_TRUE(PrintCurrentPage(Page(0), ZQCStringRef("")));
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    const auto sheet = zq::driver::ReadIndexedPng(printed[0]);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->width, 4800);
    ASSERT_EQ(sheet->height, 6400);
    // 4800 x 3600 dots at the top-left corner: 7.5 dots a pixel.
    EXPECT_EQ(sheet->At(0, 0), top);
    // The panels meet at 240 x 7.5 = 1800, so dot row 1799 is the last of the top panel and 1800
    // the first of the bottom one; 4799 and 3599 are the last column and row of the page.
    EXPECT_EQ(sheet->At(4799, 1799), top);
    EXPECT_EQ(sheet->At(0, 1800), bottom);
    EXPECT_EQ(sheet->At(4799, 3599), bottom);
    EXPECT_EQ(sheet->At(0, 3600), 255) << "paper below the page";
    // The box is gone and the frame can close again.
    EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr);
    EXPECT_EQ(GetClassLongA(m_Frame, GCL_STYLE) & CS_NOCLOSE, 0u);
}

TEST_F(PageExport, HostileMomentsDuringAPrint)
{
    struct Case {
        const char* name;
        DuringPrint during;
        bool printed;
        std::size_t files;
    };
    // A cancel or a quit still answers true, as neither is a failure; the file count is what tells
    // an aborted document from a printed one.
    const Case cases[] = {
        { "Cancel in the box aborts the document", DuringPrint::Cancel, true, 0 },
        { "a print started inside a print answers false", DuringPrint::PrintAgain, true, 1 },
        { "a quit cancels the print and is posted again", DuringPrint::Quit, true, 0 },
    };
    for (const Case& c : cases) {
        zq::test::TempDirectory folder;
        plat::SetPrinter(folder.At("out"), 64, 96);
        s_During = c.during;
        // Posted before the print starts, because PrintCurrentPage returns when the print is over.
        // The message waits in the queue until the print pumps.
        PostMessageA(m_Helper, kDuringPrint, 0, 0);
        EXPECT_EQ(PrintCurrentPage(Page(0), ZQCStringRef("")), c.printed) << c.name;
        std::size_t files = 0;
        std::error_code error;
        for (auto it = std::filesystem::directory_iterator(folder.At("out"), error); !error && it != std::filesystem::directory_iterator(); ++it)
            ++files;
        EXPECT_EQ(files, c.files) << c.name;
        EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr) << c.name;
        EXPECT_EQ(GetClassLongA(m_Frame, GCL_STYLE) & CS_NOCLOSE, 0u) << c.name;
        if (c.during == DuringPrint::PrintAgain) {
            // A value of -1 here would mean that the helper never tried the inner print.
            EXPECT_EQ(s_InnerResult, 0) << c.name;
        }
        MSG msg {};
        const bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.message == WM_QUIT;
        EXPECT_EQ(quit, c.during == DuringPrint::Quit) << c.name;
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << c.name << ": no failure to report";
    }
}

TEST_F(PageExport, WithoutAPrinterNothingPrintsAndTheFailureIsShownOnce)
{
    EXPECT_FALSE(PrintCurrentPage(Page(0), ZQCStringRef("")));
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("The page could not be printed."), std::string::npos);
    EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr);
    EXPECT_EQ(GetClassLongA(m_Frame, GCL_STYLE) & CS_NOCLOSE, 0u);
}

// The printer chosen in the set-up prints until it can no longer be opened; the default printer
// then takes its place. The set-up's cancel is no error.
TEST_F(PageExport, TheSetUpChoiceHoldsUntilItCanNoLongerBeOpened)
{
    plat::SetPrinter(m_Printer.At("out"), 64, 96);
    PRINTDLGA& setup = m_Real->GetPrintSetup();
    plat::ScriptDialog({ plat::DialogAction::Press(IDCANCEL) }, "PrintSetup");
    EXPECT_FALSE(PrinterSetup());
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "a cancel is no error";
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "PrintSetup");
    ASSERT_TRUE(PrinterSetup());
    ASSERT_NE(setup.hDevNames, nullptr);
    ASSERT_NE(setup.hDevMode, nullptr);
    EXPECT_EQ(setup.hDC, nullptr) << "the set-up asks for no DC";

    // The device's name as the blocks hold it, or empty when its offset leads out of the block.
    const auto deviceName = [&setup] {
        // The block is locked anew on each call, since the handle in the set-up may have been
        // replaced in between. The offset counts from the start of the block.
        const auto* names = static_cast<const BYTE*>(GlobalLock(setup.hDevNames));
        DEVNAMES header {};
        std::memcpy(&header, names, sizeof header);
        const std::string name = header.wDeviceOffset < GlobalSize(setup.hDevNames) ? reinterpret_cast<const char*>(names + header.wDeviceOffset) : "";
        GlobalUnlock(setup.hDevNames);
        return name;
    };
    const std::string chosen = deviceName();
    ASSERT_FALSE(chosen.empty());
    const HGLOBAL chosenNames = setup.hDevNames;
    HDC printer = GetPrinterDC();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 64);
    DeleteDC(printer);
    EXPECT_EQ(setup.hDevNames, chosenNames) << "the choice stays";
    EXPECT_EQ(setup.hDC, nullptr);

    struct Case {
        const char* name;
        WORD offset;
        char firstLetter;
    };
    // An offset of 0 stands for leaving the offset alone and overwriting the first letter of the
    // device name with X. The other case leaves the name and points the offset to 65520, beyond
    // the block.
    const Case cases[] = {
        { "a printer renamed since the set-up", 0, 'X' },
        { "a device offset past the block", 0xFFF0, 0 },
    };
    for (const Case& c : cases) {
        auto* names = static_cast<BYTE*>(GlobalLock(setup.hDevNames));
        DEVNAMES header {};
        std::memcpy(&header, names, sizeof header);
        if (c.offset != 0)
            header.wDeviceOffset = c.offset;
        else
            names[header.wDeviceOffset] = static_cast<BYTE>(c.firstLetter);
        std::memcpy(names, &header, sizeof header);
        GlobalUnlock(setup.hDevNames);
        printer = GetPrinterDC();
        ASSERT_NE(printer, nullptr) << c.name;
        DeleteDC(printer);
        // The name is back to the chosen one, so the next case starts from a usable block again.
        EXPECT_EQ(deviceName(), chosen) << c.name << ": the default printer is chosen again";
    }
    EXPECT_TRUE(PrintCurrentPage(Page(0), ZQCStringRef("")));
    EXPECT_EQ(Printed().size(), 1u);
}

// Whatever happens to the print or the copy, a source given to delete is deleted.
TEST_F(PageExport, ASourceGivenToDeleteGoesOnEveryPath)
{
    struct Case {
        const char* name;
        bool printer;
        bool print;
    };
    const Case cases[] = {
        { "printed", true, true },
        { "no printer", false, true },
        { "copied", true, false },
        { "a clipboard that does not open", true, false },
    };
    for (const Case& c : cases) {
        plat::SetPrinter(c.printer ? m_Printer.At("out") : "", 64, 96);
        // The refusal is armed just before the copy it is meant for and counts for one open.
        if (std::string(c.name) == "a clipboard that does not open")
            plat::RefuseClipboardOpens(1);
        ZQCDibBitmap source = ComposePageBitmap(Page(0));
        ASSERT_NE(source.m_Bitmap, nullptr) << c.name;
        if (c.print)
            (void)PrintPageBitmap(source, true, "caption");
        else
            (void)CopyBitmapToClipboard(source, true, "caption");
        BITMAP info {};
        // GetObjectA answers 0 for a handle that no longer names an object.
        EXPECT_EQ(GetObjectA(source.m_Bitmap, sizeof info, &info), 0) << c.name;
        (void)plat::TakeShownMessageBoxes();
    }
}

class ListedPanels : public PageExport {
protected:
    int FirstPage() const override { return 1; }
};

class MissingPanel : public PageExport {
protected:
    int FirstPage() const override { return 2; }
};

TEST_F(ListedPanels, ComposeAtTheirPlacesInTheirUnion)
{
    ZQCPage* page = Page(1);
    ASSERT_NE(page, nullptr);
    ZQCDibBitmap listed = ComposePageBitmap(page);
    ASSERT_NE(listed.m_Bitmap, nullptr);
    // Panels 2 (0, 240, 640 x 240) and 3 (300, 400, 60 x 40), drawn in that order: the union is
    // panel 2's rectangle.
    EXPECT_EQ(GetBitmapWidth(listed), 640);
    EXPECT_EQ(GetBitmapHeight(listed), 240);
    const BYTE bottom = PixelOf(listed, 5, 5);
    // Panel 3 starts at row 400 - 240 = 160 of the union, so it covers columns 300 to 359 and rows
    // 160 to 199. The point (310, 170) lies inside it, (299, 170) one column to its left and (310,
    // 5) above it.
    const BYTE corner = PixelOf(listed, 310, 170);
    EXPECT_NE(corner, bottom) << "panel 3 lies at (300, 160) of the union";
    EXPECT_EQ(PixelOf(listed, 299, 170), bottom);
    EXPECT_EQ(PixelOf(listed, 310, 5), bottom);
    DeleteObject(listed.m_Bitmap);
}

TEST_F(MissingPanel, ComposesNothing)
{
    ASSERT_NE(Page(2), nullptr);
    // The print list names panel 5, which the template lacks. The result is a null bitmap and not
    // a picture of the panel that is there.
    EXPECT_EQ(ComposePageBitmap(Page(2)).m_Bitmap, nullptr);
    EXPECT_FALSE(CopyPageToClipboard(Page(2)));
}

TEST_F(PageExport, CopyPutsTheDibAndItsPaletteOnTheClipboard)
{
    ASSERT_TRUE(CopyPageToClipboard(Page(0)));
    HGLOBAL dib = GetClipboardData(CF_DIB);
    ASSERT_NE(dib, nullptr);
    EXPECT_NE(GetClipboardData(CF_PALETTE), nullptr);
    const void* packed = GlobalLock(dib);
    EXPECT_EQ(DibWidth(packed), 640);
    EXPECT_EQ(ReadDibHeader(packed).biHeight, 480) << "bottom-up";
    ZQCDibBitmap composed = ComposePageBitmap(Page(0));
    // The last row of the DIB is the page's top row.
    EXPECT_EQ(DibBits(packed)[479 * 640 + 5], PixelOf(composed, 5, 5));
    // A row is 640 bytes, already a multiple of 4, so no padding enters the index and row 479
    // starts at 479 * 640. Row 0 of the DIB is row 479 of the page.
    EXPECT_EQ(DibBits(packed)[5], PixelOf(composed, 5, 479));
    GlobalUnlock(dib);
    DeleteObject(composed.m_Bitmap);

    // A clipboard that does not open or refuses the DIB copies nothing.
    plat::RefuseClipboardOpens(1);
    EXPECT_FALSE(CopyPageToClipboard(Page(0)));
    plat::RefuseClipboardFormat(CF_DIB);
    // The one refused open is used up by now, so this copy gets as far as handing over the DIB.
    EXPECT_FALSE(CopyPageToClipboard(Page(0)));
    // A palette refused leaves the picture copied; the palette is freed (the leak checker watches).
    plat::RefuseClipboardFormat(0);
    plat::RefuseClipboardFormat(CF_PALETTE);
    EXPECT_TRUE(CopyPageToClipboard(Page(0)));
    EXPECT_NE(GetClipboardData(CF_DIB), nullptr);
    // The first copy of this test put a palette there, so finding none also shows that the old
    // contents were cleared.
    EXPECT_EQ(GetClipboardData(CF_PALETTE), nullptr);
    plat::RefuseClipboardFormat(0);
}

}
