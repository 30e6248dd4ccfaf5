// Pages in the real program, driven from outside: the first page paints its panels, and the
// sample's first page its pictures (golden screenshots), those of the resource store without their
// files too, the pointer over it is the arrow once start-up is over, the About box and the system
// menu leave the screen as it was, also where no panel covers the frame, and a start page without a
// record is reported.
#include "engine/TypeRegistry.h"
#include "platform/win32/User.h"
#include "tests/support/Golden.h"
#include "tools/driver/ProgramDriver.h"
#include "tests/support/StartableTitle.h"
#include "tools/writers/StoreWriter.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

constexpr std::uintptr_t kAboutCommand = 1904;
constexpr const char* kArrow = "stock 32512";

// A store of one base page, named as given, whose template holds the panels.
std::vector<std::uint8_t> OnePageStore(const char* name, std::vector<zq::writers::PanelDefinitionSpec> panels)
{
    zq::writers::PageStoreSpec spec = zq::test::StoreHeadOfProgram();
    spec.names = { name };
    zq::writers::TemplateLibrarySpec library;
    library.startPages = { 0 };
    library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7, .panels = std::move(panels) } };
    spec.templateBlock = zq::writers::WriteTemplateLibrary(library);
    zq::writers::BigEndianBytes record;
    record.Be16(zq::page::BASE_PAGE.Get()).Be16(7).Be16(0).Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be32(0).Be16(0);
    spec.records = { record.Get() };
    return zq::writers::WritePageStore(spec);
}

// A base page of three panels over a fourth that fills the page; the last two overlap, so the
// later one in the list paints over the earlier.
std::vector<std::uint8_t> PanelledStore()
{
    return OnePageStore("panels", {
        { .kind = zq::panel::Display.Get(), .id = 1, .colour = { 0x1F, 0x4E, 0x79 }, .width = 640, .height = 480, .x = 0, .y = 0 },
        { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xF2, 0xE6, 0xB1 }, .width = 300, .height = 200, .x = 40, .y = 40 },
        { .kind = zq::panel::Display.Get(), .id = 3, .colour = { 0xA8, 0xD0, 0x8D }, .width = 250, .height = 150, .x = 260, .y = 160 },
        { .kind = zq::panel::Display.Get(), .id = 4, .colour = { 0x4B, 0x36, 0x21 }, .width = 120, .height = 120, .x = 460, .y = 280 },
    });
}

// A base page whose two panels leave its top-left quarter to the frame window.
std::vector<std::uint8_t> OpenCornerStore()
{
    return OnePageStore("corner", {
        { .kind = zq::panel::Display.Get(), .id = 1, .colour = { 0x1F, 0x4E, 0x79 }, .width = 320, .height = 480, .x = 320, .y = 0 },
        { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xF2, 0xE6, 0xB1 }, .width = 320, .height = 240, .x = 0, .y = 240 },
    });
}

class PageProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
    }

    // Runs the sample past its start-up, with the pointer resting over the page.
    static void StartOnSample(ProgramDriver& program)
    {
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        ASSERT_TRUE(program.Start()) << program.Error();
        ASSERT_TRUE(program.MoveMouse(320, 240)) << program.Error();
        ASSERT_TRUE(program.Run(5000)) << program.Error();
    }

    // The screen as a PNG in the test's scratch folder.
    std::string ScreenFile(ProgramDriver& program, const std::string& name)
    {
        const std::string path = m_Scratch.Path() + "/" + name;
        EXPECT_TRUE(program.WritePng(path)) << program.Error();
        return path;
    }

    zq::test::TempDirectory m_Scratch;
};

using PagePanelsGolden = PageProgram;

TEST_F(PagePanelsGolden, TheFirstPagePaintsItsPanelsInListOrder)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallStore(PanelledStore())) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.Run(5000)) << program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(ScreenFile(program, "panels.png"), "page-panels.png"), "");
    EXPECT_EQ(program.Read("error.log"), "");
}

using SamplePicturesGolden = PageProgram;

// The sample's first page, the meadow, shows the fern and the leaf from the resource store and the
// dragonfly from its page's folder, each through a bitmap object of the meadow's middle panel.
TEST_F(SamplePicturesGolden, TheMeadowShowsItsPicturesThroughBitmapObjects)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(StartOnSample(program));
    EXPECT_EQ(zq::test::CompareWithGolden(ScreenFile(program, "meadow.png"), "sample-meadow.png"), "");
}

// The fern and the leaf are named in the resource store by their page's folder below the data
// directory: with their files gone from that folder the meadow shows the same, and asks for nothing.
TEST_F(SamplePicturesGolden, TheMeadowsStoredPicturesShowWithoutTheirFiles)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    for (const char* file : { "nature/meadow/fern.dib", "nature/meadow/leaf.dib" })
        ASSERT_TRUE(std::filesystem::remove(program.Host(file))) << file;
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.MoveMouse(320, 240)) << program.Error();
    ASSERT_TRUE(program.Run(5000)) << program.Error();
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_TRUE(boxes->empty()) << boxes->front().text;
    EXPECT_EQ(zq::test::CompareWithGolden(ScreenFile(program, "meadow.png"), "sample-meadow.png"), "");
}

TEST_F(PageProgram, ThePointerOverThePageIsTheArrowOnceStartUpIsOver)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(StartOnSample(program));
    EXPECT_EQ(program.Cursor(), std::optional<std::string>(kArrow)) << program.Error();
    // Moving on over the page keeps it.
    ASSERT_TRUE(program.MoveMouse(100, 420) && program.RunUntilIdle()) << program.Error();
    EXPECT_EQ(program.Cursor(), std::optional<std::string>(kArrow)) << program.Error();
}

TEST_F(PageProgram, TheAboutBoxAndTheSystemMenuLeaveTheScreenAsItWas)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(StartOnSample(program));
    const std::string before = ScreenFile(program, "before.png");

    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_SPACE) && program.KeyUp(VK_MENU)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_NE(zq::test::CompareScreens(ScreenFile(program, "menu.png"), before), "") << "the system menu shows";
    ASSERT_TRUE(program.Key(VK_ESCAPE) && program.RunUntilIdle()) << program.Error();
    EXPECT_EQ(zq::test::CompareScreens(ScreenFile(program, "after-menu.png"), before), "");

    ASSERT_TRUE(program.ScriptDialog("#3011 press:1")) << program.Error();
    ASSERT_TRUE(program.PostToFrame(WM_SYSCOMMAND, kAboutCommand) && program.RunUntilIdle()) << program.Error();
    const auto dialogs = program.TakeDialogs();
    ASSERT_TRUE(dialogs) << program.Error();
    ASSERT_EQ(dialogs->size(), 1u) << "the About box was shown";
    EXPECT_EQ(zq::test::CompareScreens(ScreenFile(program, "after-about.png"), before), "");
}

// While the About box is active the frame window, disabled beneath it, draws its caption in the
// inactive colours from the first frame that shows the box; with the box gone it is active again.
TEST_F(PageProgram, TheFramesCaptionIsInactiveWhileTheAboutBoxIsActive)
{
    ProgramDriver program;
    ASSERT_NO_FATAL_FAILURE(StartOnSample(program));
    const auto before = program.WholeScreen();
    ASSERT_TRUE(before) << program.Error();
    const int captionX = before->width / 2, captionY = 10;
    const int active = before->At(captionX, captionY);

    ASSERT_TRUE(program.KeepFrames(64) && program.ScriptDialog("#3011 press:1")) << program.Error();
    ASSERT_TRUE(program.PostToFrame(WM_SYSCOMMAND, kAboutCommand) && program.RunUntilIdle()) << program.Error();
    const auto dialogs = program.TakeDialogs();
    ASSERT_TRUE(dialogs && dialogs->size() == 1u) << "the About box was shown";
    const auto count = program.KeptFrameCount();
    ASSERT_TRUE(count) << program.Error();
    int boxFrames = 0;
    for (std::size_t i = 0; i < *count; ++i) {
        const std::string path = m_Scratch.Path() + "/kept.png";
        ASSERT_TRUE(program.WriteKeptFrame(i, path)) << program.Error();
        const auto frame = zq::driver::ReadIndexedPng(path);
        ASSERT_TRUE(frame);
        // The box shows where the page showed before; the caption band is left out of the look.
        bool showsBox = false;
        for (std::size_t at = static_cast<std::size_t>(30 * frame->width); at < frame->pixels.size() && !showsBox; ++at)
            showsBox = frame->pixels[at] != before->pixels[at];
        if (!showsBox)
            continue;
        ++boxFrames;
        EXPECT_NE(frame->At(captionX, captionY), active) << "frame " << i << " shows the box under an active caption";
    }
    EXPECT_GT(boxFrames, 0) << "a frame showed the box";
    const auto after = program.WholeScreen();
    ASSERT_TRUE(after) << program.Error();
    EXPECT_EQ(after->At(captionX, captionY), active) << "the frame is active again";
}

// The system menu opens over the quarter of the page that no panel covers; closed, it leaves there
// the frame window's background, white, as the first paint showed it.
TEST_F(PageProgram, TheSystemMenuLeavesTheFramesBackgroundWhereNoPanelCoversIt)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallStore(OpenCornerStore())) << program.Error();
    ASSERT_TRUE(program.Start()) << program.Error();
    ASSERT_TRUE(program.MoveMouse(500, 400) && program.Run(5000)) << program.Error();
    const auto corner = program.Pixel(20, 20);
    ASSERT_TRUE(corner) << program.Error();
    EXPECT_EQ(std::make_tuple(corner->red, corner->green, corner->blue), std::make_tuple(255, 255, 255))
        << "the frame's background shows where no panel is";
    const std::string before = ScreenFile(program, "before.png");

    ASSERT_TRUE(program.KeyDown(VK_MENU) && program.Key(VK_SPACE) && program.KeyUp(VK_MENU)) << program.Error();
    ASSERT_TRUE(program.RunUntilIdle()) << program.Error();
    EXPECT_NE(zq::test::CompareScreens(ScreenFile(program, "menu.png"), before), "") << "the system menu shows";
    ASSERT_TRUE(program.Key(VK_ESCAPE) && program.RunUntilIdle()) << program.Error();
    EXPECT_EQ(zq::test::CompareScreens(ScreenFile(program, "after-menu.png"), before), "");
    EXPECT_EQ(program.Read("error.log"), "");
}

// The start page's record is missing: the page is not built, the message says so and the
// start-up ends with a failure code.
TEST_F(PageProgram, AStartPageWithoutARecordIsReportedAndTheStartUpEnds)
{
    ProgramDriver program;
    ASSERT_TRUE(program.InstallStore(zq::test::StartableStore(zq::test::StoreHeadOfProgram(), { 0, 1 }))) << program.Error();
    EXPECT_FALSE(program.Start({ "/start=2" }));
    ASSERT_TRUE(program.Exited()) << program.Error();
    EXPECT_EQ(program.ExitCode(), 1) << program.StandardError();
    EXPECT_NE(program.Read("error.log").find("No data is available for change page"), std::string::npos) << program.Read("error.log");
}

}
