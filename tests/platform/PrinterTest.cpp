// The layer's printer: printer DCs from the set-up record, documents, pages and bands written as
// indexed PNGs, the abort procedure, and the calls refused out of order.
#include "platform/core/layer/Log.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Printing.h"
#include "platform/win32/User.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/IndexedPng.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// A bottom-up 8-bit DIB of 4 x 2 pixels whose colour i is (i, 2i, 3i), rows 1 2 3 4 (bottom)
// and 5 6 7 8 (top).
struct SmallDib {
    // The colour table sits directly behind the header, the layout a BITMAPINFO with all 256
    // entries has in memory, and the cast in Info() relies on that.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } info {};
    // A DIB row is padded to a multiple of four bytes; at 4 pixels of 8 bits the rows are exactly
    // four bytes, so the eight values need no filler.
    BYTE bits[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };

    SmallDib()
    {
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = 4;
        info.header.biHeight = 2;
        info.header.biPlanes = 1;
        info.header.biBitCount = 8;
        // RGBQUAD stores blue first, hence 3 * i in front, and the casts wrap modulo 256. Entry 5
        // becomes blue 15, green 10, red 5, which the page test reads back from the PNG palette as
        // { 5, 10, 15 }.
        for (int i = 0; i < 256; ++i)
            info.colours[i] = RGBQUAD { static_cast<BYTE>(3 * i), static_cast<BYTE>(2 * i), static_cast<BYTE>(i), 0 };
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(&info); }
};

// An abort procedure is a plain function pointer without a user argument, so its count and its
// answer have to live outside the fixture.
int s_AbortCalls = 0;
BOOL s_AbortAnswer = TRUE;

// Counts the call and answers what the test has set; FALSE asks for the print job to be cancelled.
BOOL CALLBACK CountingAbortProc(HDC, int)
{
    ++s_AbortCalls;
    return s_AbortAnswer;
}

class PrinterTest : public testing::Test {
protected:
    // The two statics outlive each fixture object, so they are reset here before every test. The
    // sheet is 40 x 60 pixels, small enough to check single pixels by hand.
    void SetUp() override
    {
        s_AbortCalls = 0;
        s_AbortAnswer = TRUE;
        plat::SetPrinter(m_Folder.At("printed"), 40, 60);
    }

    // The default printer's DC through the set-up record, as the program asks for it.
    HDC DefaultPrinter()
    {
        PRINTDLGA setup {};
        setup.lStructSize = sizeof setup;
        setup.Flags = PD_RETURNDC | PD_RETURNDEFAULT;
        if (!PrintDlgA(&setup))
            return nullptr;
        // The two memory blocks belong to the caller once the call has succeeded. Only the DC is
        // handed on, and the test that receives it must delete it.
        GlobalFree(setup.hDevMode);
        GlobalFree(setup.hDevNames);
        return setup.hDC;
    }

    // With the error code passed in, a folder that cannot be opened gives an empty list instead of
    // an exception. Directory order is unspecified, so the names are sorted to make page 1 come
    // before page 2.
    std::vector<std::string> PrintedFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Folder.At("printed"), error))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    zq::test::TempDirectory m_Folder;
};

TEST_F(PrinterTest, DefaultPrinterGivesADcOfTheSheet)
{
    HDC printer = DefaultPrinter();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(GetDeviceCaps(printer, HORZRES), 40);
    EXPECT_EQ(GetDeviceCaps(printer, VERTRES), 60);
    int escape = NEXTBAND;
    // QUERYESCSUPPORT takes the number of the escape in question through the input pointer.
    // NEXTBAND is answered as supported, BANDINFO as not.
    EXPECT_EQ(Escape(printer, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 1);
    escape = BANDINFO;
    EXPECT_EQ(Escape(printer, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 0);
    EXPECT_TRUE(DeleteDC(printer));

    // The default is given only to a record that holds no printer yet.
    PRINTDLGA setup {};
    setup.lStructSize = sizeof setup;
    setup.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgA(&setup));
    // Without PD_RETURNDC the call succeeds but makes no DC.
    EXPECT_EQ(setup.hDC, nullptr);
    // The same record goes in again, still carrying the handles the first call stored in it, and
    // is refused for that reason. The handles stay valid and are freed below.
    EXPECT_FALSE(PrintDlgA(&setup));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);
    GlobalFree(setup.hDevMode);
    GlobalFree(setup.hDevNames);

    // Without a folder the run has no printer at all.
    plat::SetPrinter("");
    EXPECT_EQ(DefaultPrinter(), nullptr);
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    EXPECT_EQ(CreateDCA("winspool", "Default printer", "FILE:", nullptr), nullptr);
}

TEST_F(PrinterTest, PagesAreWrittenWhenTheDocumentEnds)
{
    HDC printer = DefaultPrinter();
    ASSERT_NE(printer, nullptr);
    ASSERT_GT(SetAbortProc(printer, CountingAbortProc), 0);
    DOCINFOA info {};
    info.cbSize = sizeof info;
    info.lpszDocName = "Nature";
    ASSERT_GT(StartDocA(printer, &info), 0);
    const SmallDib dib;

    // Page 1: StretchDIBits doubles the DIB at (10, 20); the bottom-up rows land top row first.
    ASSERT_GT(StartPage(printer), 0);
    EXPECT_NE(StretchDIBits(printer, 10, 20, 8, 4, 0, 0, 4, 2, dib.bits, dib.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
    ASSERT_GT(EndPage(printer), 0);
    // The abort procedure runs once for each page ended and once more in EndDoc, so the count goes
    // 1, 2, 3 through this test.
    EXPECT_EQ(s_AbortCalls, 1);
    EXPECT_TRUE(PrintedFiles().empty()) << "nothing comes out before EndDoc";

    // Page 2 through bands: the whole sheet, then an empty band that ends the page.
    RECT band {};
    // No StartPage comes first: the first NEXTBAND opens the page itself and answers the whole
    // sheet as its one band.
    ASSERT_GT(Escape(printer, NEXTBAND, 0, nullptr, &band), 0);
    EXPECT_EQ(band.right, 40);
    EXPECT_EQ(band.bottom, 60);
    EXPECT_NE(SetDIBitsToDevice(printer, 0, 0, 4, 2, 0, 0, 0, 2, dib.bits, dib.Info(), DIB_RGB_COLORS), 0);
    // Asking for another band closes page 2, so no EndPage follows, and EndDoc below finds no page
    // open.
    ASSERT_GT(Escape(printer, NEXTBAND, 0, nullptr, &band), 0);
    EXPECT_TRUE(IsRectEmpty(&band));
    EXPECT_EQ(s_AbortCalls, 2);

    ASSERT_GT(EndDoc(printer), 0);
    EXPECT_EQ(s_AbortCalls, 3);
    EXPECT_TRUE(DeleteDC(printer));

    const std::vector<std::string> files = PrintedFiles();
    ASSERT_EQ(files, (std::vector<std::string> { "print-001-page-001.png", "print-001-page-002.png" }));
    const auto first = zq::driver::ReadIndexedPng(m_Folder.At("printed/" + files[0]));
    ASSERT_TRUE(first);
    ASSERT_EQ(first->width, 40);
    ASSERT_EQ(first->height, 60);
    // The sheet took the DIB's colours, so its indices stand as they were; the rest is white paper.
    EXPECT_EQ(first->At(10, 20), 5);
    // Each source pixel covers a 2 x 2 block, so the picture fills columns 10 to 17 and rows 20 to
    // 23. The top row 5 6 7 8 takes rows 20 and 21, the row 1 2 3 4 takes 22 and 23; (17, 21) is
    // therefore 8 and (10, 22) is 1.
    EXPECT_EQ(first->At(17, 21), 8);
    EXPECT_EQ(first->At(10, 22), 1);
    EXPECT_EQ(first->At(17, 23), 4);
    // One column left of the picture and one row below it are still paper, which proves that the
    // stretch does not spill over its edges.
    EXPECT_EQ(first->At(9, 20), 255);
    EXPECT_EQ(first->At(10, 24), 255);
    EXPECT_EQ(first->palette[5], (std::array<std::uint8_t, 3> { 5, 10, 15 }));
    const auto second = zq::driver::ReadIndexedPng(m_Folder.At("printed/" + files[1]));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->At(0, 0), 5);
    EXPECT_EQ(second->At(3, 1), 4);
    // Unstretched, the picture covers columns 0 to 3 and rows 0 to 1, so column 4 is the first one
    // of paper.
    EXPECT_EQ(second->At(4, 0), 255);
}

TEST_F(PrinterTest, CancelledAndAbortedDocumentsWriteNothing)
{
    // The abort answer also selects the path: with FALSE the document is ended through AbortDoc,
    // with TRUE the DC is deleted while page and document are still open.
    struct Case {
        const char* name;
        BOOL abortAnswer;
        bool deleteOpen;
    };
    const Case cases[] = {
        { "AbortDoc after the abort procedure cancelled", FALSE, false },
        { "a DC deleted with its document open", TRUE, true },
    };
    for (const Case& c : cases) {
        s_AbortAnswer = c.abortAnswer;
        HDC printer = DefaultPrinter();
        ASSERT_NE(printer, nullptr) << c.name;
        SetAbortProc(printer, CountingAbortProc);
        DOCINFOA info {};
        info.cbSize = sizeof info;
        ASSERT_GT(StartDocA(printer, &info), 0) << c.name;
        ASSERT_GT(StartPage(printer), 0) << c.name;
        if (c.abortAnswer == FALSE) {
            // EndPage consults the abort procedure and reports its FALSE as SP_APPABORT. The
            // document stays open after that, which is why AbortDoc still succeeds, and only then
            // does EndDoc find nothing to end.
            EXPECT_EQ(EndPage(printer), SP_APPABORT) << c.name;
            EXPECT_GT(AbortDoc(printer), 0) << c.name;
            EXPECT_EQ(EndDoc(printer), SP_ERROR) << c.name << ": the document is over";
        }
        EXPECT_TRUE(DeleteDC(printer)) << c.name;
        // Both cases share one output folder, so a file left by the first would also fail the
        // second.
        EXPECT_TRUE(PrintedFiles().empty()) << c.name;
    }
}

// Climbs through the states of a printer DC: no document, document open, page open. Each refused
// call must leave the state as it was, because the next accepted call depends on it.
TEST_F(PrinterTest, CallsOutOfOrderAreRefused)
{
    HDC printer = DefaultPrinter();
    ASSERT_NE(printer, nullptr);
    RECT band {};
    DOCINFOA info {};
    info.cbSize = sizeof info;
    EXPECT_EQ(StartPage(printer), SP_ERROR) << "no document";
    EXPECT_EQ(EndPage(printer), SP_ERROR);
    EXPECT_EQ(EndDoc(printer), SP_ERROR);
    EXPECT_EQ(AbortDoc(printer), SP_ERROR);
    EXPECT_EQ(Escape(printer, NEXTBAND, 0, nullptr, &band), SP_ERROR);
    ASSERT_GT(StartDocA(printer, &info), 0);
    EXPECT_EQ(StartDocA(printer, &info), SP_ERROR) << "a document is open";
    ASSERT_GT(StartPage(printer), 0);
    EXPECT_EQ(StartPage(printer), SP_ERROR) << "a page is open";
    EXPECT_EQ(EndDoc(printer), SP_ERROR) << "a page is open";
    EXPECT_TRUE(DeleteDC(printer));

    // Calls on a DC that is no printer.
    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(StartDocA(memory, &info), SP_ERROR);
    EXPECT_EQ(SetAbortProc(memory, CountingAbortProc), SP_ERROR);
    // Escape answers 0 here, its value for an escape that is not implemented, whereas a printer
    // without a document answered SP_ERROR to the same call above.
    EXPECT_EQ(Escape(memory, NEXTBAND, 0, nullptr, &band), 0);
    DeleteDC(memory);
    EXPECT_TRUE(PrintedFiles().empty());
}

}
