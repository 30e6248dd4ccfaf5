// The scrolling text on a page: a line a position and the page step of one window, the keys as
// they move the text and keep it inside its lines (a rectangle of no height included) and tell
// the controlling scroll bar, the focus taken as the page opens, the position a link under way
// gives it, the page-break list, a line height below 1, and a picture that does not load: a
// missing file told by its own message once, and the other pages asked to free their memory only
// for a file that is there, once.
#include "engine/DeferredFrees.h"
#include "foundation/ZQCKeyMessage.h"
#include "objects/ObjectKinds.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCPrintableScrollBitmap.h"
#include "pages/PageExport.h"
#include "platform/core/gdi/SectionLimits.h"
#include "platform/win32/Printing.h"
#include "resources/ResourceIds.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/IndexedPng.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/StepWindow.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/ScrollableWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

constexpr int kTextName = 4;

std::string PlainFile(int width, int height, BYTE index = 30)
{
    const std::size_t stride = static_cast<std::size_t>((width + 3) / 4 * 4);
    const zq::writers::Bytes file
        = zq::writers::BmpFile(PackedDib(width, height, BI_RGB, std::vector<BYTE>(stride * static_cast<std::size_t>(height), index)).bytes);
    return std::string(file.begin(), file.end());
}

ZQCKeyMessage KeyDown(int key)
{
    return ZQCKeyMessage(WM_KEYDOWN, static_cast<std::uint16_t>(key), 0);
}

class ScrollTexts : public ObjectBench {
protected:
    std::string Settings() const override { return "LogErrors=1\nUncompressedDibs=1\n"; }
    std::vector<std::string> StoreNames() const override { return { "page", "missing", "absent", "text" }; }

    // A scrolling text read from the spec onto the page's panel; its picture "text" is written
    // first when given a height, as the bytes given when there are any.
    ZQCScrollingBitmap& Make(zq::writers::ScrollTextSpec spec, int pictureHeight, const std::string& bytes = {})
    {
        spec.bitmap.pictureName = kTextName;
        auto* text = new ZQCScrollingBitmap;
        const std::vector<std::uint8_t> record = zq::writers::ScrollTextRecord(spec);
        ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
        EXPECT_TRUE(text->ReadFromStore(reader, PanelOf(1), zq::obj::ScrollingBitmap));
        Place(text, zq::obj::ScrollingBitmap);
        if (pictureHeight > 0 || !bytes.empty())
            m_Folder.WriteOnDriveC(std::string(text->ResolveImageFileName(ZQCStringRef("text"), false).GetText()) + ".dib",
                bytes.empty() ? PlainFile(40, pictureHeight) : bytes);
        return *text;
    }
    // The text of 1000 rows in lines of 14 through a window 300 high, opened.
    ZQCScrollingBitmap& Journal()
    {
        ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = 14 }, 1000);
        EXPECT_TRUE(text.Open()) << Log();
        return text;
    }
};

TEST_F(ScrollTexts, APositionIsALineAndAPageStepOneWindow)
{
    ZQCScrollingBitmap& text = Journal();
    EXPECT_EQ(text.GetPixelLength(), 700);
    std::int32_t minimum = -1, maximum = -1;
    text.GetRange(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 50) << "700 rows below the first window, in lines of 14";
    EXPECT_EQ(text.GetPageStep(), 21);
    text.SetPosition(50);
    EXPECT_EQ(text.PositionToPixels(50), 700) << "the last position shows the bottom";

    ZQCScrollingBitmap& fits = Make({ .bitmap = { .scrollable = { .rect = { 60, 10, 100, 310 } } }, .lineHeight = 14 }, 300);
    ASSERT_TRUE(fits.Open());
    fits.GetRange(minimum, maximum);
    EXPECT_EQ(maximum, 0);
    EXPECT_EQ(fits.GetRangeSize(), 1);
    EXPECT_EQ(fits.GetPixelLength(), 1);
}

TEST_F(ScrollTexts, KeysMoveTheTextInsideItsLines)
{
    struct Case {
        const char* name;
        int start, key, expected;
    };
    const Case cases[] = {
        { "Down a line", 10, VK_DOWN, 11 },      { "Down at the end", 50, VK_DOWN, 50 },      { "Up a line", 10, VK_UP, 9 },
        { "Up at the top", 0, VK_UP, 0 },        { "End", 20, VK_END, 50 },                   { "Home", 20, VK_HOME, 0 },
        { "Page Down", 10, VK_NEXT, 31 },        { "Page Down near the end", 40, VK_NEXT, 50 }, { "Page Up", 30, VK_PRIOR, 9 },
        { "Page Up near the top", 5, VK_PRIOR, 0 }, { "Page Up at the top", 0, VK_PRIOR, 0 }, { "Left does nothing", 7, VK_LEFT, 7 },
    };
    ZQCScrollingBitmap& text = Journal();
    for (const Case& c : cases) {
        text.SetPosition(c.start);
        EXPECT_TRUE(text.OnKey(KeyDown(c.key))) << c.name;
        EXPECT_EQ(text.GetPosition(), c.expected) << c.name;
    }
    text.SetPosition(7);
    EXPECT_FALSE(text.OnKey(ZQCKeyMessage(WM_KEYUP, VK_DOWN, 0)));
    EXPECT_FALSE(text.OnKey(ZQCKeyMessage(WM_CHAR, 'a', 0)));
    EXPECT_FALSE(text.OnKey(ZQCKeyMessage(WM_SYSKEYDOWN, VK_DOWN, 0))) << "only message 256 is a key here";
    EXPECT_EQ(text.GetPosition(), 7);
}

TEST_F(ScrollTexts, ARectangleOfNoHeightPagesForwardNeverBack)
{
    ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 310, 50, 10 } } }, .lineHeight = 14 }, 1000);
    ASSERT_TRUE(text.Open());
    EXPECT_GE(text.GetPageStep(), 1);
    text.SetPosition(10);
    (void)text.OnKey(KeyDown(VK_NEXT));
    EXPECT_GT(text.GetPosition(), 10);
    std::int32_t minimum = 0, maximum = 0;
    text.GetRange(minimum, maximum);
    for (int press = 0; press < 200; ++press)
        (void)text.OnKey(KeyDown(VK_NEXT));
    EXPECT_EQ(text.GetPosition(), maximum);
    for (int press = 0; press < 200; ++press)
        (void)text.OnKey(KeyDown(VK_PRIOR));
    EXPECT_EQ(text.GetPosition(), 0);
}

TEST_F(ScrollTexts, KeysTellTheControllerAndTheOpeningPageGivesTheFocus)
{
    ZQCScrollingBitmap& text = Journal();
    text.SetId(3);
    auto* bar = new ZQCScrollable;
    Place(bar, zq::obj::ScrollBar);
    bar->LinkTo(&text);
    (void)text.OnKey(KeyDown(VK_END));
    EXPECT_EQ(bar->GetPosition(), 50);
    (void)text.OnKey(KeyDown(VK_UP));
    EXPECT_EQ(bar->GetPosition(), 49);

    (void)text.OnPageOpened();
    EXPECT_TRUE(text.HasFocus());
    EXPECT_EQ(Page(0)->GetFocusObject(), &text);
    (void)Page(0)->OnKey(KeyDown(VK_HOME));
    EXPECT_EQ(text.GetPosition(), 0) << "the page's keys reach the text";
    text.LoseFocus();
    EXPECT_EQ(Page(0)->GetFocusObject(), nullptr);
}

// The bench's page with a title, so that a link can be under way as a text is read.
class LinkedScrollTexts : public ScrollTexts {
protected:
    ZQCTitleAppBase* MakeTitle() const override { return new QuietTitle; }
};

TEST_F(LinkedScrollTexts, ATextReadWhileALinkIsUnderWayOpensAtTheLinksIndex)
{
    struct Case {
        const char* name;
        bool linking;
        std::int32_t index;
        std::int32_t expected;
    };
    const Case cases[] = {
        { "without a link the text opens at its start position", false, 30, 4 },
        { "a link opens it at the link's index", true, 30, 30 },
        { "an index past the last line is held to it", true, 500, 50 },
        { "index 0 opens it at the top", true, 0, 0 },
    };
    ZQCTitleAppBase* title = m_Real->GetTitleObject();
    ASSERT_NE(title, nullptr);
    for (const Case& c : cases) {
        title->SetLinkIndex(c.index);
        if (c.linking)
            title->BeginLink();
        // 1000 rows in lines of 14 through a window 300 high: lines 0 to 50; stored start 4.
        ZQCScrollingBitmap& text
            = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 }, .maximum = 60, .start = 4 } }, .lineHeight = 14 }, 1000);
        title->EndLink();
        ASSERT_TRUE(text.Open()) << c.name << Log();
        (void)text.OnPageOpened();
        EXPECT_EQ(text.GetPosition(), c.expected) << c.name;
    }
}

TEST_F(ScrollTexts, PageBreaksAndLineHeightsReadSafely)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> breaks;
        std::optional<int> count;
        int lineHeight;
        std::int32_t first, outside;
        int storedHeight;
    };
    const Case cases[] = {
        { "three breaks", { 294, 588, 882 }, std::nullopt, 14, 294, -1, 14 },
        { "none", {}, 0, 14, -1, -1, 14 },
        { "a negative count", {}, -5, 14, -1, -1, 14 },
        { "a line height of 0 is one row", {}, 0, 0, -1, -1, 1 },
        { "a negative line height is one row", {}, 0, -7, -1, -1, 1 },
    };
    for (const Case& c : cases) {
        ZQCScrollingBitmap& text
            = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = c.lineHeight, .pageBreaks = c.breaks, .breakCount = c.count },
                0);
        EXPECT_EQ(text.GetPageBreaks().Get(0), c.first) << c.name;
        EXPECT_EQ(text.GetPageBreaks().Get(-1), c.outside) << c.name;
        EXPECT_EQ(text.GetPageBreaks().Get(text.GetPageBreaks().GetCount()), -1) << c.name;
        EXPECT_EQ(text.GetLineHeight(), c.storedHeight) << c.name;
    }
    std::vector<std::uint8_t> record = zq::writers::ScrollTextRecord({ .pageBreaks = { 10, 20 } });
    record.resize(record.size() - 2);
    ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
    ZQCScrollingBitmap cut;
    EXPECT_FALSE(cut.ReadFromStore(reader, PanelOf(1), zq::obj::ScrollingBitmap)) << "a break cut short";
    EXPECT_EQ(cut.GetPageBreaks().GetCount(), 0);
}

TEST_F(ScrollTexts, APictureThatDoesNotLoadAsksForMemoryOnlyWhenItsMemoryRanOut)
{
    auto drainCompacting = [] {
        int posted = 0;
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_COMPACTING, WM_COMPACTING, PM_REMOVE))
            ++posted;
        return posted;
    };
    // The boxes shown since the last look, by the start of their text.
    auto shownHeads = [] {
        std::vector<std::string> heads;
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
            heads.push_back(box.text.substr(0, box.text.find(' ')));
        return heads;
    };
    plat::TakeShownMessageBoxes();
    // A missing file is told by the open's own message, and a file that is there and is no
    // picture by the read error, each in a box whose Ignore goes on (the box nobody answers takes
    // Ignore): the text then draws nothing, is not asked for again, and asks no memory of others.
    struct Case {
        const char* name;
        std::string bytes;
        const char* told;
    };
    const Case cases[] = {
        { "a missing file", "", "[1001]:" },
        { "a file that is no picture", "BMnot a picture", "[1003]:" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = 14 }, 0, c.bytes);
        EXPECT_FALSE(text.Paint(nullptr, text.GetRect()));
        EXPECT_EQ(drainCompacting(), 0) << "nothing to make room for";
        EXPECT_EQ(shownHeads(), std::vector<std::string> { c.told });
        EXPECT_FALSE(text.Paint(nullptr, text.GetRect()));
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "painting does not ask again";
        (void)text.Close();
        EXPECT_TRUE(text.Open()) << "the user went on without the text";
        EXPECT_EQ(shownHeads(), std::vector<std::string> { c.told });
        EXPECT_EQ(drainCompacting(), 0);
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&text));
    }

    // A picture whose memory cannot be had is told as low memory, and the other pages are asked
    // to free theirs, once a cycle; the text keeps its place for the keys.
    ZQCScrollingBitmap& starved = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = 14 }, 1000);
    plat::FailGlobalAllocations(1000);
    EXPECT_FALSE(starved.Paint(nullptr, starved.GetRect()));
    EXPECT_EQ(drainCompacting(), 1);
    EXPECT_FALSE(starved.Paint(nullptr, starved.GetRect()));
    EXPECT_EQ(drainCompacting(), 0) << "painting does not try again";
    (void)starved.Close();
    EXPECT_FALSE(starved.Open());
    plat::FailGlobalAllocations(0);
    EXPECT_EQ(drainCompacting(), 1) << "once a cycle";
    const std::vector<std::string> heads = shownHeads();
    EXPECT_FALSE(heads.empty());
    for (const std::string& head : heads)
        EXPECT_EQ(head, "[1094]:") << "only the low-memory message";
    starved.SetPosition(5);
    EXPECT_TRUE(starved.OnKey(KeyDown(VK_DOWN)));
}

// A text as tall as a stored size can be loads like any other: nothing is freed, nothing shown.
TEST_F(ScrollTexts, TextsAsTallAsAStoredSizeLoad)
{
    plat::TakeShownMessageBoxes();
    for (const int rows : { 16385, 32767 }) {
        ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = 14 }, rows);
        EXPECT_TRUE(text.Open()) << rows << Log();
        EXPECT_EQ(text.GetPixelLength(), rows - 300) << rows;
        MSG message;
        EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_COMPACTING, WM_COMPACTING, PM_REMOVE)) << rows << ": no page was asked to free memory";
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << rows;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&text));
    }
}

// The journal printed on a sheet of 640 x 300 dots: 640 picture pixels span the sheet, so a
// picture row is a printed row. A header of 10 rows and the 40 white rows leave 250 rows of text
// on the first page and 260 on the others.
class PrintedJournal : public ScrollTexts {
protected:
    void SetUp() override
    {
        ScrollTexts::SetUp();
        plat::SetPrinter(m_Printer.At("out"), 640, 300);
        auto* head = new ZQCBitmap;
        head->Attach(PanelOf(1), zq::obj::Bitmap);
        m_Folder.WriteOnDriveC(std::string(head->ResolveImageFileName(ZQCStringRef("head"), false).GetText()) + ".dib", PlainFile(40, 20, 60));
        ASSERT_TRUE(head->ReloadImage(ZQCStringRef("head"), false)) << Log();
        ASSERT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(head)));
    }
    void TearDown() override
    {
        plat::SetPrinter("");
        ScrollTexts::TearDown();
    }

    ZQCScrollingBitmap& Text(bool headerOnEveryPage)
    {
        ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } },
                                            .lineHeight = 14,
                                            .headerRect = { 0, 0, 40, 10 },
                                            .headerOnEveryPage = headerOnEveryPage,
                                            .pageBreaks = { 100, 250, 400, 600, 2000 } },
            1000);
        EXPECT_TRUE(text.Open()) << Log();
        return text;
    }

    // The printed pages' files, in print order.
    std::vector<std::string> SheetFiles() const
    {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Printer.At("out"), error))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<zq::driver::IndexedImage> Sheets() const
    {
        std::vector<zq::driver::IndexedImage> sheets;
        for (const std::string& name : SheetFiles())
            if (auto sheet = zq::driver::ReadIndexedPng(name))
                sheets.push_back(*sheet);
        return sheets;
    }

    zq::test::TempDirectory m_Printer;
};

TEST_F(PrintedJournal, PagesEndAtTheirBreakRowsUnderTheHeader)
{
    struct Case {
        const char* name;
        bool headerOnEveryPage;
        // The text rows of each page; the last is squeezed to the sheet's height.
        std::vector<int> rows;
    };
    const Case cases[] = {
        { "header on the first page", false, { 250, 149, 199, 399 } },
        { "header on every page", true, { 250, 149, 199, 399 } },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_Printer.At("out"));
        ZQCScrollingBitmap& text = Text(c.headerOnEveryPage);
        EXPECT_FALSE(text.Print(4)) << c.name << ": only mode 5 prints";
        ASSERT_TRUE(text.Print(5)) << c.name << Log();
        const std::vector<zq::driver::IndexedImage> sheets = Sheets();
        ASSERT_EQ(sheets.size(), c.rows.size()) << c.name;
        for (std::size_t page = 0; page + 1 < sheets.size(); ++page) {
            const zq::driver::IndexedImage& sheet = sheets[page];
            const int header = page == 0 || c.headerOnEveryPage ? 10 : 0;
            EXPECT_EQ(sheet.At(0, 0), header != 0 ? 60 : 30) << c.name << ", page " << page + 1;
            EXPECT_EQ(sheet.At(39, header), 30) << c.name << ", page " << page + 1;
            EXPECT_EQ(sheet.At(0, header + c.rows[page] - 1), 30) << c.name << ", page " << page + 1;
            EXPECT_EQ(sheet.At(0, header + c.rows[page]), 255) << c.name << ", page " << page + 1 << ": the white rows below";
            EXPECT_EQ(sheet.At(40, 0), 255) << c.name << ", page " << page + 1 << ": paper beside the page";
        }
        // The rest, with no break after it, shrinks to the sheet's height.
        const zq::driver::IndexedImage& last = sheets.back();
        EXPECT_EQ(last.At(0, 0), c.headerOnEveryPage ? 60 : 30) << c.name;
        EXPECT_EQ(last.At(0, 250), 30) << c.name;
        EXPECT_EQ(last.At(0, 299), 255) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&text));
    }
}

// The printed pages as pictures: the header over the first page only, or over every page.
TEST_F(PrintedJournal, PrintedPagesMatchTheirGoldens)
{
    for (const bool everyPage : { false, true }) {
        std::filesystem::remove_all(m_Printer.At("out"));
        ZQCScrollingBitmap& text = Text(everyPage);
        ASSERT_TRUE(text.Print(5)) << Log();
        const std::vector<std::string> names = SheetFiles();
        ASSERT_EQ(names.size(), 4u);
        for (std::size_t page = 0; page < 2; ++page) {
            const std::string golden = std::string("print-journal-header-") + (everyPage ? "every" : "once") + "-" + std::to_string(page + 1) + ".png";
            EXPECT_EQ(zq::test::CompareWithGolden(names[page], golden), "") << golden;
        }
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&text));
    }
}

// The user acts while the pages go out, from inside the print's own message loop: the journal is
// destroyed, as a page change queued by a click would, or Cancel is pressed in the progress box.
// Either way no page of the document comes out, the progress box goes and the next print runs.
TEST_F(PrintedJournal, APrintTheUserInterruptsEndsCleanly)
{
    struct Case {
        const char* name;
        bool headerOnEveryPage;
        // Run inside the print; a journal it destroys is set to null.
        std::function<void(ZQCScrollingBitmap*&)> interrupt;
        bool printAnswer;
    };
    const Case cases[] = {
        { "the journal destroyed", false,
            [this](ZQCScrollingBitmap*& text) {
                EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(text));
                text = nullptr;
            },
            false },
        // A cancel is no failure.
        { "Cancel in the progress box", true,
            [](ZQCScrollingBitmap*&) {
                if (HWND box = FindWindowA(nullptr, "Printing"))
                    SendMessageA(box, WM_COMMAND, IDCANCEL, 0);
            },
            true },
    };
    StepWindow user;
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_Printer.At("out"));
        ZQCScrollingBitmap* text = &Text(c.headerOnEveryPage);
        bool interrupted = false;
        user.Post([&] {
            interrupted = true;
            c.interrupt(text);
            return true;
        });
        {
            // A print starts from a key or an action, inside a dispatch.
            zq::DispatchScope dispatch;
            EXPECT_EQ(static_cast<bool>(text->Print(5)), c.printAnswer) << c.name << Log();
        }
        EXPECT_TRUE(interrupted) << c.name << ": the user acted during the print";
        EXPECT_TRUE(SheetFiles().empty()) << c.name << ": the document was aborted";
        EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr) << c.name;
        // The next print runs: the one-print flag was cleared.
        ZQCScrollingBitmap& next = text != nullptr ? *text : Text(c.headerOnEveryPage);
        EXPECT_TRUE(next.Print(5)) << c.name << Log();
        EXPECT_EQ(SheetFiles().size(), 4u) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&next));
    }
}

// A page cut short because a slate holds no more rows ends before the limit; the row at the cut is
// no break row and starts the next page.
TEST_F(PrintedJournal, APageCutAtTheSlateLimitLosesNoRow)
{
    // The tallest picture the drawing layer makes: a page of it all would not fit a slate.
    constexpr int kRows = static_cast<int>(plat::kLargestBitmapSide);
    // Rows above the header's 10 and the 40 white ones: the first page's last row is kCut - 1.
    constexpr int kCut = kRows - 10 - 40;
    const std::size_t stride = 40;
    std::vector<BYTE> rows(stride * kRows, 30);
    // Bottom-up: picture row kCut is stored kRows - 1 - kCut rows from the start.
    std::fill_n(rows.begin() + static_cast<std::ptrdiff_t>(stride * (kRows - 1 - kCut)), stride, BYTE { 90 });
    const zq::writers::Bytes file = zq::writers::BmpFile(PackedDib(40, kRows, BI_RGB, rows).bytes);
    ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = 14, .headerRect = { 0, 0, 40, 10 } }, 0,
        std::string(file.begin(), file.end()));
    ASSERT_TRUE(text.Open()) << Log();
    ASSERT_TRUE(text.Print(5)) << Log();
    const std::vector<zq::driver::IndexedImage> sheets = Sheets();
    ASSERT_EQ(sheets.size(), 2u);
    // The rest, 50 rows, fits the second sheet one to one.
    EXPECT_EQ(sheets[1].At(0, 0), 90) << "the row at the cut opens the next page";
    EXPECT_EQ(sheets[1].At(0, kRows - kCut - 1), 30);
    EXPECT_EQ(sheets[1].At(0, kRows - kCut), 255) << "the white rows below the text";
}

// Break lists and headers as a damaged or odd store gives them: the print moves forward, keeps
// inside the pictures and ends.
TEST_F(PrintedJournal, OddBreakListsHeadersAndSheetsPrintForward)
{
    struct Case {
        const char* name;
        std::vector<std::int64_t> breaks;
        std::array<int, 4> header;
        int sheetHeight;
        std::size_t pages;
    };
    const Case cases[] = {
        // 0-249 under the header, 251-399 (400 is the break after 251 that fits), then 401-999 squeezed.
        { "breaks out of order, repeated, negative and past the end", { 400, 250, 100, 250, -5, 5000 }, { 0, 0, 40, 10 }, 300, 3 },
        { "one break repeated", { 250, 250, 250 }, { 0, 0, 40, 10 }, 300, 2 },
        // The header and the white rows take more than the sheet: every page is squeezed at the
        // first break after its start.
        { "no room left under the header", { 100, 250, 400, 600, 2000 }, { 0, 0, 40, 10 }, 40, 5 },
        { "a header rectangle outside its picture", { 100, 250, 400, 600, 2000 }, { 30, 15, 90, 45 }, 300, 5 },
        { "a header rectangle left of and above its picture", { 250 }, { -20, -20, 20, 20 }, 300, 2 },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_Printer.At("out"));
        plat::SetPrinter(m_Printer.At("out"), 640, c.sheetHeight);
        ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } },
                                            .lineHeight = 14,
                                            .headerRect = c.header,
                                            .pageBreaks = c.breaks },
            1000);
        ASSERT_TRUE(text.Open()) << c.name << Log();
        EXPECT_TRUE(text.Print(5)) << c.name << Log();
        EXPECT_EQ(SheetFiles().size(), c.pages) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&text));
    }
}

// A header wider than the text: the page takes the header's width at the sheet's scale and the
// text runs centred beneath it.
TEST_F(PrintedJournal, ATextNarrowerThanItsHeaderIsCentredBeneathIt)
{
    ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 30, 310 } } },
                                        .lineHeight = 14,
                                        .headerRect = { 0, 0, 40, 10 },
                                        .pageBreaks = { 250 } },
        0, PlainFile(20, 1000));
    ASSERT_TRUE(text.Open()) << Log();
    ASSERT_TRUE(text.Print(5)) << Log();
    const std::vector<zq::driver::IndexedImage> sheets = Sheets();
    ASSERT_FALSE(sheets.empty());
    const zq::driver::IndexedImage& first = sheets[0];
    EXPECT_EQ(first.At(0, 0), 60);
    EXPECT_EQ(first.At(39, 0), 60);
    EXPECT_EQ(first.At(9, 20), 255) << "paper left of the text";
    EXPECT_EQ(first.At(10, 20), 30);
    EXPECT_EQ(first.At(29, 259), 30);
    EXPECT_EQ(first.At(30, 20), 255) << "paper right of the text";
}

// What a message taken between the pages may do: quit the program, or start another print.
enum class WhilePrinting { Quit, PrintAgain };
WhilePrinting s_While = WhilePrinting::Quit;
ZQCScrollingBitmap* s_Printing = nullptr;
int s_InnerPrint = -1;

LRESULT CALLBACK WhilePrintingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_USER + 80)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    if (s_While == WhilePrinting::Quit)
        PostQuitMessage(4);
    else if (s_Printing != nullptr)
        s_InnerPrint = s_Printing->Print(5) ? 1 : 0;
    return 0;
}

TEST_F(PrintedJournal, AQuitEndsThePrintAndASecondPrintIsRefused)
{
    WNDCLASSA helper {};
    helper.lpfnWndProc = WhilePrintingProc;
    helper.lpszClassName = "ZqJournalWhilePrinting";
    RegisterClassA(&helper);
    HWND window = CreateWindowExA(0, "ZqJournalWhilePrinting", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        WhilePrinting what;
        std::size_t pages;
    };
    const Case cases[] = {
        { "a quit cancels the document and is posted again", WhilePrinting::Quit, 0 },
        { "a print started inside the print answers false", WhilePrinting::PrintAgain, 4 },
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_Printer.At("out"));
        ZQCScrollingBitmap& text = Text(false);
        s_While = c.what;
        s_Printing = &text;
        s_InnerPrint = -1;
        PostMessageA(window, WM_USER + 80, 0, 0);
        EXPECT_TRUE(text.Print(5)) << c.name << Log();
        EXPECT_EQ(SheetFiles().size(), c.pages) << c.name;
        EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr) << c.name;
        MSG msg {};
        const bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) && msg.message == WM_QUIT;
        EXPECT_EQ(quit, c.what == WhilePrinting::Quit) << c.name;
        if (c.what == WhilePrinting::PrintAgain) {
            EXPECT_EQ(s_InnerPrint, 0) << c.name;
        }
        EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << c.name << ": nothing to report";
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(&text));
    }
    s_Printing = nullptr;
    DestroyWindow(window);
}

// The percentages the progress box is sent, in order, by a print it watches.
std::vector<int> s_ProgressShown;
WNDPROC s_ProgressBoxProc = nullptr;

LRESULT CALLBACK ProgressWatchProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == zq::ids::PrintProgressMessage)
        s_ProgressShown.push_back(static_cast<int>(wParam));
    return CallWindowProcA(s_ProgressBoxProc, hwnd, message, wParam, lParam);
}

// After each page the box shows the share of the picture's rows printed so far, cut down to a
// whole percent: rows 250, 400 and 600 of 1003 are 24, 39 and 59 percent.
TEST_F(PrintedJournal, TheProgressShowsWholePercentsOfTheRowsPrinted)
{
    ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } },
                                        .lineHeight = 14,
                                        .headerRect = { 0, 0, 40, 10 },
                                        .pageBreaks = { 100, 250, 400, 600, 2000 } },
        1003);
    ASSERT_TRUE(text.Open()) << Log();
    s_ProgressShown.clear();
    StepWindow user;
    // The box is watched from the first page's bands on, before its first report.
    user.Post([] {
        if (HWND box = FindWindowA(nullptr, "Printing"))
            s_ProgressBoxProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrA(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(ProgressWatchProc)));
        return true;
    });
    ASSERT_TRUE(text.Print(5)) << Log();
    user.Clear();
    EXPECT_EQ(SheetFiles().size(), 4u);
    EXPECT_EQ(s_ProgressShown, (std::vector<int> { 24, 39, 59, 100 }));
}

// A page that cannot be made, here one whose header alone is as tall as the drawing layer's
// largest bitmap, is reported once, as low memory, and the print answers false.
TEST_F(PrintedJournal, APageThatCannotBeMadeIsReportedOnce)
{
    const int side = static_cast<int>(plat::kLargestBitmapSide);
    ZQCScrollingBitmap& text = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } },
                                        .lineHeight = 14,
                                        .headerRect = { 0, 0, 40, side },
                                        .pageBreaks = { 250 } },
        1000);
    ASSERT_TRUE(text.Open()) << Log();
    plat::TakeShownMessageBoxes();
    const std::size_t logged = Log().size();
    EXPECT_FALSE(text.Print(5));
    const std::string added = Log().substr(logged);
    std::size_t lowMemory = 0;
    for (std::size_t at = added.find("low on memory"); at != std::string::npos; at = added.find("low on memory", at + 1))
        ++lowMemory;
    EXPECT_EQ(lowMemory, 1u) << added;
    EXPECT_EQ(added.find("[1097]"), std::string::npos) << added;
    for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
        ADD_FAILURE() << "a second report: " << box.text;
    EXPECT_EQ(FindWindowA(nullptr, "Printing"), nullptr);
}

TEST_F(PrintedJournal, NoPrinterOrNoHeaderPrintsNothing)
{
    ZQCScrollingBitmap& text = Text(false);
    plat::SetPrinter("");
    EXPECT_FALSE(text.Print(5));
    plat::SetPrinter(m_Printer.At("out"), 640, 300);
    ZQCScrollingBitmap& bare = Make({ .bitmap = { .scrollable = { .rect = { 10, 10, 50, 310 } } }, .lineHeight = 14 }, 1000);
    ASSERT_TRUE(bare.Open());
    EXPECT_FALSE(bare.Print(5)) << "no header rectangle";
    EXPECT_TRUE(Sheets().empty());
}

}
}
