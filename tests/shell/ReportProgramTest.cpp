// Reports made while the user moves the mouse, in the real program, driven from outside: a page
// change to a page whose button under the resting pointer has an uncompressed picture, a roll-off
// whose action fails while the pointer moves on to the next hotspot, and quitting with timed
// objects under the pointer. Each report is logged once and the program runs on.
#include "engine/TypeRegistry.h"
#include "platform/win32/User.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/StartableTitle.h"
#include "tests/support/SamplePageProgram.h"
#include "tools/driver/ProgramDriver.h"
#include "tools/writers/PictureWriters.h"
#include "tools/writers/SegmentedWriter.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::ProgramDriver;
using zq::writers::BigEndianBytes;

constexpr int kTemplate = 7;
constexpr int kPanel = 1;
constexpr int kPictureWidth = 48;
constexpr int kPictureHeight = 32;

// An object of the test's titles: the base record (no cursor, visible, Z Order 0, opaque), its
// handlers as given, no script, then its kind's fields.
struct ObjectSpec {
    int kind;
    int id;
    int left, top, right, bottom;
    std::vector<std::uint8_t> handlers;
    std::vector<std::uint8_t> fields;
};

// Handlers of one event each: the event, then its actions' records.
std::vector<std::uint8_t> Handlers(const std::vector<std::pair<ZQCTypeId, std::vector<std::vector<std::uint8_t>>>>& events)
{
    BigEndianBytes bytes;
    bytes.Be16(static_cast<int>(events.size()));
    for (const auto& [event, actions] : events) {
        bytes.Be16(event.Get()).Be16(static_cast<int>(actions.size()));
        for (const std::vector<std::uint8_t>& action : actions)
            bytes.Bytes(action);
    }
    return bytes.Get();
}

// A page record of the one template, named by the name-table index + 1, whose one panel holds the
// objects.
std::vector<std::uint8_t> PageRecord(int name, const std::vector<ObjectSpec>& objects)
{
    BigEndianBytes page;
    page.Be16(zq::page::BASE_PAGE.Get()).Be16(kTemplate).Be16(0).Be16(0).Be16(name).Be16(0).Be16(1);
    page.Be16(zq::panel::Display.Get()).Be16(kPanel).Be16(static_cast<int>(objects.size()));
    for (const ObjectSpec& object : objects) {
        page.Be16(object.kind).Be16(object.id).Be16(0).Be16(0);
        page.Be16(object.left).Be16(object.top).Be16(object.right).Be16(object.bottom);
        page.Be16(0).Bool(true).Be16(0).Bool(false);
        if (object.handlers.empty())
            page.Be16(0);
        else
            page.Bytes(object.handlers);
        page.Be16(0).Bytes(object.fields);
    }
    page.Be16(0).Be16(0);
    page.Be16(0).Be32(0).Be16(0);
    return page.Get();
}

// A title of the pages, each one Display panel over the whole 640 x 480 page in one colour; its
// names are the pages' folders and the pictures' names.
std::vector<std::uint8_t> Title(const std::vector<std::string>& names, const std::vector<std::vector<std::uint8_t>>& pages)
{
    zq::writers::PageStoreSpec spec = zq::test::StoreHeadOfProgram();
    spec.names = names;
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = kTemplate,
        .panels = { { .kind = zq::panel::Display.Get(), .id = kPanel, .colour = { 0x3C, 0x7A, 0x2E }, .width = 640, .height = 480 } } } };
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    for (const std::vector<std::uint8_t>& page : pages)
        spec.records.push_back(page);
    return zq::writers::WritePageStore(spec);
}

// A 48 x 32 picture in bands of two colours, as a BMP file stored plain or with RLE8.
std::string Picture(DWORD compression)
{
    zq::writers::Bytes pixels(kPictureWidth * kPictureHeight);
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
            pixels[static_cast<std::size_t>(y * kPictureWidth + x)] = static_cast<std::uint8_t>(y < kPictureHeight / 2 ? 40 : 90);
    std::vector<BYTE> data;
    if (compression == BI_RLE8) {
        data = zq::writers::Rle8Rows(pixels, kPictureWidth, kPictureHeight);
    } else {
        // Bottom row first; 48 is a whole number of four-byte words.
        for (int y = kPictureHeight - 1; y >= 0; --y)
            data.insert(data.end(), pixels.begin() + y * kPictureWidth, pixels.begin() + (y + 1) * kPictureWidth);
    }
    const zqtest::PackedDib dib(kPictureWidth, kPictureHeight, compression, data);
    const zq::writers::Bytes file = zq::writers::BmpFile(dib.bytes);
    return std::string(file.begin(), file.end());
}

// How often the text holds the part.
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Where a page's top-left corner lies on the screen.
struct PageOrigin {
    int left { 0 };
    int top { 0 };
};

// Finds the page's top-left corner from the colour of its panel at a point with no object left of
// it or above it.
PageOrigin FindPage(ProgramDriver& program, std::pair<int, int> probe)
{
    const auto screen = program.Screen();
    EXPECT_TRUE(screen) << program.Error();
    if (!screen)
        return PageOrigin {};
    const auto [left, top] = zqtest::PanelCorner(*screen, probe);
    return PageOrigin { left, top };
}

class ReportProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // Installs the title with files of its own in the data directory, starts it and finds its page.
    void Start(const std::vector<std::uint8_t>& store, const std::vector<std::pair<std::string, std::string>>& files = {})
    {
        ASSERT_TRUE(m_Program.InstallStore(store)) << m_Program.Error();
        for (const auto& [name, bytes] : files)
            m_Program.Write(name, bytes);
        ASSERT_TRUE(m_Program.Start()) << m_Program.Error() << m_Program.Read("error.log");
        ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
        m_Page = FindPage(m_Program, { 400, 300 });
    }

    bool MoveTo(std::pair<int, int> point) { return m_Program.MoveMouse(m_Page.left + point.first, m_Page.top + point.second); }

    ProgramDriver m_Program;
    PageOrigin m_Page;
};

// The first page's hotspot changes the page to the second, whose button lies where the click was;
// the button's normal picture is stored without compression, which the settings do not allow, its
// highlight picture with RLE8.
TEST_F(ReportProgram, APageChangeUnderWhichTheNewPagesButtonHasAnUncompressedPictureReportsItOnceAndRunsOn)
{
    // Names: the pages' folders, then the pictures.
    const std::vector<std::string> names { "first", "second", "flat", "packed" };
    BigEndianBytes change;
    change.Be16(zq::act::CHANGEPAGE.Get()).Be32(1).Be16(0);
    const ObjectSpec hotspot { zq::obj::NormalHotspot.Get(), 1, 200, 200, 248, 232, Handlers({ { zq::evt::on_click, { change.Get() } } }),
        BigEndianBytes().Be16(0).Be16(0).Get() };
    const ObjectSpec button { zq::obj::BUTTON.Get(), 1, 200, 200, 248, 232, {},
        BigEndianBytes().Be16(3).Be16(4).Be16(0).Bool(false).Bool(false).Get() };
    ASSERT_NO_FATAL_FAILURE(Start(Title(names, { PageRecord(1, { hotspot }), PageRecord(2, { button }) }),
        { { "nature/second/flat.dib", Picture(BI_RGB) }, { "nature/second/packed.dib", Picture(BI_RLE8) } }));
    ASSERT_EQ(m_Program.Read("error.log"), "") << "the first page reports nothing";
    const auto before = m_Program.Pixel(m_Page.left + 210, m_Page.top + 205);
    ASSERT_TRUE(before) << m_Program.Error();

    const int x = m_Page.left + 220, y = m_Page.top + 220;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();

    constexpr const char* kUncompressed = "No compression used on bitmap";
    EXPECT_EQ(Count(m_Program.Read("error.log"), kUncompressed), 1) << m_Program.Read("error.log");
    const auto after = m_Program.Pixel(m_Page.left + 210, m_Page.top + 205);
    ASSERT_TRUE(after) << m_Program.Error();
    EXPECT_NE(after->index, before->index) << "the button shows on the second page";
    // The program runs on and takes the mouse.
    ASSERT_TRUE(MoveTo({ 100, 100 }) && m_Program.Run(500)) << m_Program.Error();
    EXPECT_EQ(Count(m_Program.Read("error.log"), kUncompressed), 1) << m_Program.Read("error.log");
}

// Two roll-over hotspots side by side; the first's roll-off runs an action that cannot fire (there
// is no child page to close) and changes to a page the store does not hold, which is reported as
// the change runs.
TEST_F(ReportProgram, ARollOffWhoseActionFailsRunsOnceWhenThePointerMovesToTheNextHotspot)
{
    const std::vector<std::string> names { "first" };
    BigEndianBytes closeChild;
    closeChild.Be16(zq::act::CloseChild.Get());
    BigEndianBytes change;
    change.Be16(zq::act::CHANGEPAGE.Get()).Be32(5).Be16(0);
    const ObjectSpec left { zq::obj::RollOverHotspot.Get(), 1, 20, 20, 120, 120,
        Handlers({ { zq::evt::on_rolloff, { closeChild.Get(), change.Get() } } }), BigEndianBytes().Be16(0).Be16(0).Get() };
    const ObjectSpec right { zq::obj::RollOverHotspot.Get(), 2, 121, 20, 220, 120, {}, BigEndianBytes().Be16(0).Be16(0).Get() };
    ASSERT_NO_FATAL_FAILURE(Start(Title(names, { PageRecord(1, { left, right }) })));

    ASSERT_TRUE(MoveTo({ 70, 70 }) && m_Program.Run(500)) << m_Program.Error();
    ASSERT_EQ(m_Program.Read("error.log"), "") << "rolling onto the first reports nothing";
    ASSERT_TRUE(MoveTo({ 170, 70 }) && m_Program.Run(1000)) << m_Program.Error();
    constexpr const char* kNoPage = "No data is available for change page";
    EXPECT_EQ(Count(m_Program.Read("error.log"), kNoPage), 1) << "one roll-off changed the page once:\n" << m_Program.Read("error.log");
    // Moving back and on again rolls off once more.
    ASSERT_TRUE(MoveTo({ 70, 70 }) && m_Program.Run(500) && MoveTo({ 170, 70 }) && m_Program.Run(1000)) << m_Program.Error();
    EXPECT_EQ(Count(m_Program.Read("error.log"), kNoPage), 2) << m_Program.Read("error.log");
}

// Objects that run on timers: the thicket's animating bitmaps, the clearing's repeat button held
// down. The program ends by its frame window closing, or by a quit that reaches the main loop
// with the frame window still there (as a scripted run's end does). Either way every timer stops
// while its window is there, and nothing reports a timer that cannot be stopped.
TEST_F(ReportProgram, QuittingWithTimedObjectsUnderThePointerReportsNoTimer)
{
    struct Case {
        const char* name;
        const char* start;
        std::pair<int, int> point;
        bool held;
        unsigned quit;
    };
    const Case cases[] = {
        { "the thicket's animating bitmap, frame closed", "/start=10", { 130, 130 }, false, WM_CLOSE },
        { "the thicket's animating bitmap, loop ended", "/start=10", { 130, 130 }, false, WM_QUIT },
        { "the clearing's repeat button held, frame closed", "/start=6", { 380, 76 }, true, WM_CLOSE },
        { "the clearing's repeat button held, loop ended", "/start=6", { 380, 76 }, true, WM_QUIT },
    };
    for (const Case& c : cases) {
        ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        program.Write("3D Vexalith.ini", zqtest::LoggingErrors(program.Read("3D Vexalith.ini")));
        ASSERT_TRUE(program.Start({ c.start })) << c.name << program.Error();
        ASSERT_TRUE(program.Run(1000)) << c.name << program.Error();
        const PageOrigin page = FindPage(program, { 500, 20 });
        const int x = page.left + c.point.first, y = page.top + c.point.second;
        ASSERT_TRUE(program.MoveMouse(x, y) && (!c.held || program.MouseDown(x, y)) && program.Run(1000)) << c.name << program.Error();
        ASSERT_TRUE(program.PostToFrame(c.quit)) << program.Error();
        EXPECT_EQ(program.WaitForExit(10000), 0) << c.name << program.Error();
        EXPECT_EQ(program.Read("error.log"), "") << c.name;
    }
}

}
