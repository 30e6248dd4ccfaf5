// The sample's horizon in the real program, driven from outside: a segmented panorama in a
// scrolling panel, whose buttons scroll it by a view and to its middle, each view showing the
// same part of the picture the segmented file holds. A panorama whose file is gone or cannot be
// read is told once, and the horizon opens without it.
#include "graphics/SegmentedPicture.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Types.h"
#include "tests/support/ProgramBoxes.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kHorizonPage = 56;
// The view is 640 x 360 at the page's origin, of a 1920 x 360 panorama, of which the frame
// window's client area shows the first 630 columns at least; the buttons' strip is below it, from
// y = 360.
constexpr int kViewWidth = 630, kViewHeight = 360, kStripTop = 360;
const std::pair<int, int> kProbe { 620, 370 };
const std::pair<int, int> kBackByView { 64, 60 };
const std::pair<int, int> kOnByView { 576, 60 };
const std::pair<int, int> kToTheMiddle { 320, 60 };

// The whole picture of a segmented file of RLE8 segments in one row, top row first; empty when the
// file does not read as one.
std::vector<std::uint8_t> WholePicture(const std::string& file, int& width)
{
    const auto* bytes = reinterpret_cast<const BYTE*>(file.data());
    std::size_t header = 0, info = 0, index = 0, infoLength = 0;
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::size_t size = plat::LoadLe32(bytes + at + 4);
        const std::string id = file.substr(at, 4);
        if (id == "sbmh")
            header = at + 8;
        else if (id == "bmi ")
            info = at + 8, infoLength = size;
        else if (id == "indx")
            index = at + 8;
        at += 8 + size + (size & 1);
    }
    zq::SegmentedLayout layout;
    if (header == 0 || index == 0 || !zq::ReadSegmentedLayout(bytes + header, 30, bytes + info, infoLength, layout))
        return {};
    width = layout.pictureWidth;
    std::vector<std::uint8_t> picture(static_cast<std::size_t>(layout.pictureWidth) * static_cast<std::size_t>(layout.pictureHeight));
    std::vector<BYTE> scratch(static_cast<std::size_t>(layout.SegmentPixelBytes()));
    const auto stride = static_cast<std::size_t>(layout.SegmentStride());
    for (std::int32_t i = 0; i < layout.segmentCount; ++i) {
        const zq::SegmentEntry entry = zq::ReadSegmentEntry(bytes + index, i, layout);
        const std::size_t length = plat::LoadLe32(bytes + entry.offset + 4);
        const BYTE* pixels = zq::SegmentPixels(layout, bytes + entry.offset + 8, length, scratch.data());
        for (int y = 0; y < layout.segmentHeight && entry.y + y < layout.pictureHeight; ++y)
            for (int x = 0; x < layout.segmentWidth && entry.x + x < layout.pictureWidth; ++x)
                picture[static_cast<std::size_t>((entry.y + y) * layout.pictureWidth + entry.x + x)]
                    = pixels[static_cast<std::size_t>(layout.segmentHeight - 1 - y) * stride + static_cast<std::size_t>(x)];
    }
    return picture;
}

class HorizonProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        StartOn(zqtest::SampleStartArgument(kHorizonPage), true, kProbe);
        m_Picture = WholePicture(m_Program.Read("nature/horizon/horizon.sbm"), m_Width);
    }

    // How many pixels of the view differ from the picture's at x.
    int DifferencesAt(int x)
    {
        const std::vector<std::uint8_t> view = Area(0, -kStripTop, kViewWidth, kViewHeight - kStripTop);
        if (view.size() != static_cast<std::size_t>(kViewWidth * kViewHeight))
            return -1;
        int differences = 0;
        for (int row = 0; row < kViewHeight; ++row)
            for (int column = 0; column < kViewWidth; ++column)
                differences += view[static_cast<std::size_t>(row * kViewWidth + column)]
                        != m_Picture[static_cast<std::size_t>(row * m_Width + x + column)] ? 1 : 0;
        return differences;
    }

    std::vector<std::uint8_t> m_Picture;
    int m_Width { 0 };
};

TEST_F(HorizonProgram, ButtonsScrollThePanoramaAndEveryViewShowsItsPartOfThePicture)
{
    ASSERT_EQ(m_Width, 1920);
    EXPECT_EQ(DifferencesAt(0), 0) << "the first view";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnByView));
    EXPECT_EQ(DifferencesAt(640), 0) << "a view on";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnByView));
    EXPECT_EQ(DifferencesAt(1280), 0) << "at the panorama's end";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnByView));
    EXPECT_EQ(DifferencesAt(1280), 0) << "the end holds";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kToTheMiddle));
    EXPECT_EQ(DifferencesAt(640), 0) << "the middle";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBackByView));
    EXPECT_EQ(DifferencesAt(0), 0) << "back to the start";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The horizon as the start page with its panorama's file gone or damaged: the file is told once,
// by the missing-file message or the read error with its whole path, in the box with Abort, Retry
// and Ignore. Ignore starts the program on the horizon without the panorama, whose panel shows its
// own colour and whose buttons go on working without a word; a confirmed Abort ends the program as
// the user asked, with code 0. Memory is never blamed.
TEST(HorizonPictureProgram, TheHorizonStartsWithoutAPanoramaTheUserWentOnWithout)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    const std::string panorama = "nature/horizon/horizon.sbm";
    struct Case {
        const char* name;
        // The file's bytes: the first count of the sample's, or text of its own; gone when neither.
        std::size_t count;
        std::string text;
        std::vector<int> answers;
        // The message ids of the boxes shown, in order.
        std::vector<int> shown;
    };
    const Case cases[] = {
        { "gone, Ignore", 0, "", { IDIGNORE }, { 1001 } },
        { "gone, Retry, then Ignore", 0, "", { IDRETRY, IDIGNORE }, { 1001, 1001 } },
        { "cut short in its header", 200, "", { IDIGNORE }, { 1003 } },
        { "cut short in its segments", 30000, "", { IDRETRY, IDIGNORE }, { 1003, 1003 } },
        { "not a segmented file", 0, "not a picture at all", { IDABORT, IDNO, IDIGNORE }, { 1003, 1064, 1003 } },
    };
    const auto install = [&](zq::driver::ProgramDriver& program, const Case& c) {
        if (!program.InstallSample())
            return false;
        program.Write("3D Vexalith.ini", zqtest::LoggingErrors(program.Read("3D Vexalith.ini")));
        const std::string whole = program.Read(panorama);
        if (whole.size() <= c.count)
            return false;
        if (c.count > 0)
            program.Write(panorama, whole.substr(0, c.count));
        else if (!c.text.empty())
            program.Write(panorama, c.text);
        else
            std::filesystem::remove(program.Host(panorama));
        std::string line = "answer";
        for (int answer : c.answers)
            line += " " + std::to_string(answer);
        program.ScriptBeforeStart(line);
        return true;
    };
    // How many pixels of the horizon's panel show another index than its top-left corner.
    const auto unlike = [](zq::driver::ProgramDriver& program) {
        const auto screen = program.Screen();
        return screen ? zqtest::CountPixelsOtherThan(*screen, 0, 0, kViewWidth, kViewHeight, screen->At(0, 0)) : -1;
    };
    const std::string told = "'C:\\nature\\horizon\\horizon.sbm'.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(install(program, c)) << program.Error();
        ASSERT_TRUE(program.Start({ zqtest::SampleStartArgument(kHorizonPage) }) && program.Run(2000)) << program.Error();
        const auto boxes = program.TakeBoxes();
        ASSERT_TRUE(boxes) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*boxes), c.shown) << zqtest::BoxTexts(*boxes);
        for (const zq::driver::DriverBox& box : *boxes) {
            if (zqtest::MessageIdOf(box) == 1064)
                continue;
            EXPECT_NE(box.text.find(told), std::string::npos) << box.text;
            EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<unsigned>(MB_ABORTRETRYIGNORE)) << box.text;
        }
        ASSERT_FALSE(program.Exited()) << "the program started";
        // The horizon's panel where the panorama would be, in the palette's colour nearest its
        // #96BEEB: a sky blue, not a frame left white.
        const auto sky = program.Pixel(kViewWidth / 2, kViewHeight / 2);
        ASSERT_TRUE(sky) << program.Error();
        EXPECT_EQ(std::make_tuple(sky->red, sky->green, sky->blue), std::make_tuple(166, 202, 240));
        EXPECT_EQ(unlike(program), 0) << "the panel shows its own colour alone";
        EXPECT_EQ(zqtest::DifferenceFromFreshPaint(program), "");

        // The buttons below still answer, and nothing asks for the panorama again.
        for (const std::pair<int, int>& button : { kOnByView, kToTheMiddle, kBackByView })
            ASSERT_TRUE(program.Click(button.first, kStripTop + button.second) && program.Run(1500)) << program.Error();
        const auto clicked = program.TakeBoxes();
        ASSERT_TRUE(clicked) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*clicked), std::vector<int> {}) << zqtest::BoxTexts(*clicked);
        EXPECT_EQ(unlike(program), 0);
        EXPECT_TRUE(program.Run(3000)) << "the program runs on: " << program.Error();
        EXPECT_EQ(program.StandardError(), "");
        EXPECT_EQ(program.Read("error.log").find("memory"), std::string::npos) << program.Read("error.log");
    }

    SCOPED_TRACE("Abort, confirmed");
    zq::driver::ProgramDriver program;
    ASSERT_TRUE(install(program, { "", 0, "", { IDABORT, IDYES }, {} })) << program.Error();
    EXPECT_FALSE(program.Start({ zqtest::SampleStartArgument(kHorizonPage) })) << "the start-up ends";
    EXPECT_TRUE(program.Exited());
    EXPECT_EQ(program.ExitCode(), 0) << program.Error();
    const std::string log = program.Read("error.log");
    EXPECT_NE(log.find("[1001]: Cannot find file " + told), std::string::npos) << log;
    EXPECT_EQ(log.find("memory"), std::string::npos) << log;
}

}
