// The sample's glen in the real program, driven from outside: the window of leaves that opens over
// it shows the glen through its clear middle, a click there goes through to the glen and closes
// the window as a click off it does, a click on the leaves keeps it, and a click on the glen's acorn
// while the window is open only closes the window. A window of leaves whose picture will not open
// is asked for once, when it opens. No frame shows the window as it is before its open, and a
// see-through window shows what lies beneath it in place, below its own caption and below the
// caption of a window beneath.
#include "platform/win32/Types.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/SampleVariant.h"
#include "tests/support/ScreenDifference.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/IndexedPng.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace glen_program_tests {

namespace {

constexpr int kGlenPage = 27;

// Points of the glen's panel, relative to its top-left corner: on the window of leaves, which
// opens at that corner, a point of the leaves and one of the clear middle; a point of the acorn's
// face beside its symbol, whose colour tells its two pictures apart, and of the arrow.
const std::pair<int, int> kLeaves { 10, 10 };
const std::pair<int, int> kMiddle { 120, 90 };
const std::pair<int, int> kAcorn { 406, 66 };
const std::pair<int, int> kArrow { 406, 206 };

// The window of leaves' picture lies at the panel's corner: a frame of leaves this wide and high
// round a clear middle, the border's width in from each edge.
constexpr int kFrameWidth = 240, kFrameHeight = 180, kBorder = 36;

// A frame of the screen: an image with the page's point (0, 0) at its origin.
struct Frame {
    zq::driver::IndexedImage image;
    std::pair<int, int> origin;
};

// The glen, started on the sample or a variant of it.
class GlenStart : public zqtest::SamplePageProgram {
protected:
    // The leaves' top band as a frame shows it at the panel's place.
    std::vector<std::uint8_t> LeafBand(const Frame& frame) const
    {
        std::vector<std::uint8_t> band;
        for (int y = 0; y < kBorder; ++y)
            for (int x = 0; x < kFrameWidth; ++x)
                band.push_back(frame.image.At(frame.origin.first + m_Left + x, frame.origin.second + m_Top + y));
        return band;
    }

    // The frames that show the leaves' band as given and anything but the glen in the clear
    // middle, by number; "" when none does. The frames that show the band are counted in shown.
    std::string FramesWithoutTheClearMiddle(const std::vector<Frame>& frames, const std::vector<std::uint8_t>& leaves, int& shown) const
    {
        std::string wrong;
        shown = 0;
        for (std::size_t i = 0; i < frames.size(); ++i) {
            const Frame& frame = frames[i];
            if (LeafBand(frame) != leaves)
                continue;
            ++shown;
            const int left = frame.origin.first + m_Left, top = frame.origin.second + m_Top;
            const int other = zqtest::CountPixelsOtherThan(frame.image, left + kBorder, top + kBorder, left + kFrameWidth - kBorder,
                top + kFrameHeight - kBorder, m_PanelIndex);
            if (other != 0)
                wrong += " frame " + std::to_string(i + 1) + " of " + std::to_string(frames.size()) + " shows " + std::to_string(other)
                    + " pixels of the middle uncleared;";
        }
        return wrong;
    }

    // The frames kept since KeepFrames; empty, with a failure, when they cannot be read.
    std::vector<Frame> KeptFrames()
    {
        std::vector<Frame> frames;
        const auto count = m_Program.KeptFrameCount();
        EXPECT_TRUE(count) << m_Program.Error();
        for (std::size_t i = 0; count && i < *count; ++i) {
            auto image = m_Program.KeptFrame(i);
            EXPECT_TRUE(image) << m_Program.Error();
            if (!image)
                return {};
            frames.push_back({ std::move(*image), { 0, 0 } });
        }
        return frames;
    }
};

class GlenProgram : public GlenStart {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kGlenPage), true); }

    std::vector<std::uint8_t> Counter() { return Area(400, 120, 448, 136); }
};

TEST_F(GlenProgram, TheWindowOfLeavesShowsTheGlenThroughItsMiddleAndLetsAClickThrough)
{
    const int leaves = IndexAt(kLeaves);
    EXPECT_NE(leaves, m_PanelIndex) << "the window of leaves opened over the glen";
    EXPECT_EQ(IndexAt(kMiddle), m_PanelIndex) << "the glen shows through the clear middle";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaves));
    EXPECT_EQ(IndexAt(kLeaves), leaves) << "a click on the leaves keeps the window";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMiddle));
    EXPECT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the click through the middle reached the glen, which closed the window";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(IndexAt(kLeaves), leaves) << "the arrow opened it again";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(GlenProgram, AClickOnTheAcornWhileTheWindowIsOpenOnlyClosesTheWindow)
{
    const int raised = IndexAt(kAcorn);
    const std::vector<std::uint8_t> before = Counter();
    const int x = m_Left + kAcorn.first, y = m_Top + kAcorn.second;

    // The window of leaves lies over the whole glen: the press is its own, on no object, and the
    // release, outside its picture, goes through to the glen, where it closes the window.
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    EXPECT_EQ(IndexAt(kAcorn), raised) << "the acorn is not pressed";
    ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    EXPECT_EQ(Counter(), before) << "the acorn did not count";
    EXPECT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the window closed";

    // With the window closed the acorn takes its press and counts.
    ASSERT_TRUE(m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    EXPECT_NE(IndexAt(kAcorn), raised) << "the acorn is pressed";
    ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    EXPECT_NE(Counter(), before) << "the acorn counted";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// A folder lies where the leaves' picture should: the window opens once the user goes on past the
// open's message, and the clicks on it, each of which looks at its picture to tell whether it falls
// through, ask for the picture no more.
TEST_F(GlenProgram, APictureThatWillNotOpenIsAskedForOnceAsTheWindowOpens)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMiddle));
    ASSERT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the window closed";
    std::filesystem::remove(m_Program.Host("nature/leafwindow/leafframe.dib"));
    std::filesystem::create_directory(m_Program.Host("nature/leafwindow/leafframe.dib"));

    ASSERT_TRUE(m_Program.AnswerBoxes({ IDIGNORE })) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    ASSERT_EQ(boxes->size(), 1u);
    EXPECT_EQ(boxes->front().text.rfind("[1018]: Error opening file C:\\nature\\leafwindow\\leafframe.dib.", 0), 0u) << boxes->front().text;

    for (int click = 0; click < 2; ++click)
        ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaves));
    boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    EXPECT_TRUE(boxes->empty()) << boxes->front().text;
    EXPECT_EQ(m_Program.StandardError(), "");
}

// The window of leaves is made, shown and painted before it opens, and its open makes the leaves'
// picture see-through: every frame that shows the leaves shows the glen through their middle,
// as the window opens again after a click through it closed it.
TEST_F(GlenProgram, EveryFrameThatShowsTheLeavesShowsTheGlenThroughTheirMiddle)
{
    const auto open = m_Program.Screen();
    ASSERT_TRUE(open) << m_Program.Error();
    const std::vector<std::uint8_t> leaves = LeafBand({ *open, { 0, 0 } });
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMiddle));
    ASSERT_EQ(IndexAt(kLeaves), m_PanelIndex) << "the window closed";

    ASSERT_TRUE(m_Program.KeepFrames(400)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    int shown = 0;
    EXPECT_EQ(FramesWithoutTheClearMiddle(KeptFrames(), leaves, shown), "");
    EXPECT_GT(shown, 0) << "a frame shows the window of leaves opened again";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The same as the glen first opens with the window over it.
TEST_F(GlenStart, EveryFrameThatShowsTheLeavesAsTheGlenOpensShowsTheGlenThroughTheirMiddle)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
    // The start-up is over before a first run could stop inside it: the program saves every frame.
    zq::test::TempDirectory scratch;
    ASSERT_TRUE(m_Program.Start({ zqtest::SampleStartArgument(kGlenPage), "--frames=" + scratch.Path() })) << m_Program.Error();
    ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
    const auto screen = m_Program.Screen();
    ASSERT_TRUE(screen) << m_Program.Error();
    m_PanelIndex = screen->At(kClear.first, kClear.second);
    std::tie(m_Left, m_Top) = zqtest::PanelCorner(*screen, kClear);
    ASSERT_NE(screen->At(m_Left + kLeaves.first, m_Top + kLeaves.second), m_PanelIndex) << "the window of leaves opened over the glen";

    std::vector<Frame> frames;
    for (int number = 1;; ++number) {
        const std::string name = std::to_string(number);
        const std::string path = scratch.Path() + "/frame-" + std::string(6 - name.size(), '0') + name + ".png";
        if (!std::filesystem::exists(path))
            break;
        auto image = zq::driver::ReadIndexedPng(path);
        ASSERT_TRUE(image) << path;
        frames.push_back({ std::move(*image), { zq::driver::PageLeft, zq::driver::PageTop } });
    }
    int shown = 0;
    EXPECT_EQ(FramesWithoutTheClearMiddle(frames, LeafBand({ *screen, { 0, 0 } }), shown), "");
    EXPECT_GT(shown, 0) << "a frame shows the window of leaves";
}

// A see-through window over the glen, in a variant of the sample, shows what lies beneath its
// panel exactly where it lies on the screen: pixel for pixel what the same area shows once the
// window has closed (by a click off it), below a caption of its own and over a captioned window.
struct SeeThroughCase {
    const char* name;
    std::string (*title)();
    // The see-through panel's rectangle on the screen, in the glen panel's coordinates.
    int left, top, right, bottom;
    // A point off the window whose click closes it and only it.
    std::pair<int, int> closeAt;

    friend void PrintTo(const SeeThroughCase& test, std::ostream* out) { *out << test.name; }
};

// The window of leaves as a see-through window of its own size, with the settings given and no
// picture: its panel shows nothing but what lies beneath.
std::string WithSeeThroughWindow(const std::string& panel, const std::string& window)
{
    std::string title = zqtest::WithLineReplaced(zqtest::SampleTitleText(), "panel TransparentPanel 1 0 0 640 480 #000000", panel + "\n" + window);
    return zqtest::WithLineReplaced(std::move(title), "bitmap 28 1 1 0 0 leafframe.bmp", "");
}

// A caption of 14 rows in the template gives the window a caption of 13.
std::string CaptionedWindowOverTheGlen()
{
    return WithSeeThroughWindow("panel TransparentPanel 1 0 0 400 300 #000000", "popup-window 28 400 300 caption=14 x=100 y=60");
}

// The glen opens a captioned window that stays on a click off it, holding a fern, then the
// see-through window over it, which covers the fern and the captioned window's lower edge.
std::string WindowOverACaptionedWindow()
{
    std::string title = WithSeeThroughWindow("panel TransparentPanel 1 0 0 300 200 #000000", "popup-window 28 300 200 x=100 y=80");
    title = zqtest::WithLineReplaced(std::move(title), "page 28 leafwindow 28",
        "page 28 leafwindow 28\n"
        "template 99 POPUP_PAGE\n"
        "panel Display 1 0 0 240 160 #F2E6B1\n"
        "popup-window 99 240 160 caption=14 x=60 y=40 stays=1\n"
        "page 99 thorn 99\n"
        "bitmap 99 1 1 60 40 fern.bmp");
    return zqtest::WithLineReplaced(std::move(title), "action 27 1 on_open OPENPAGE 28", "action 27 1 on_open OPENPAGE 99\naction 27 1 on_open OPENPAGE 28");
}

const SeeThroughCase kSeeThroughCases[] = {
    { "a captioned window over the glen", CaptionedWindowOverTheGlen, 100, 73, 500, 373, { 560, 420 } },
    { "a window over a captioned window", WindowOverACaptionedWindow, 100, 80, 400, 280, { 70, 150 } },
};

class GlenSeeThroughProgram : public GlenStart, public testing::WithParamInterface<SeeThroughCase> { };

TEST_P(GlenSeeThroughProgram, ShowsWhatLiesBeneathItInPlace)
{
    const SeeThroughCase& test = GetParam();
    m_Variant = test.title();
    ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(kGlenPage), true));
    const auto over = m_Program.Screen();
    ASSERT_TRUE(over) << m_Program.Error();
    const auto windows = m_Program.Windows();
    ASSERT_TRUE(windows) << m_Program.Error();
    const auto atPanel = [&](const zq::driver::DriverWindow& window) {
        return window.visible && window.left == m_Left + test.left && window.bottom == m_Top + test.bottom;
    };
    ASSERT_TRUE(std::any_of(windows->begin(), windows->end(), atPanel)) << "the see-through window opened";

    ASSERT_NO_FATAL_FAILURE(ClickAt(test.closeAt));
    const auto windowsAfter = m_Program.Windows();
    ASSERT_TRUE(windowsAfter) << m_Program.Error();
    ASSERT_FALSE(std::any_of(windowsAfter->begin(), windowsAfter->end(), atPanel)) << "the click off it closed the see-through window";
    ASSERT_EQ(windowsAfter->size() + 1, windows->size()) << "and only it";
    const auto beneath = m_Program.Screen();
    ASSERT_TRUE(beneath) << m_Program.Error();
    EXPECT_EQ(zqtest::DescribeScreenDifference(
                  test.right - test.left, test.bottom - test.top,
                  [&](int x, int y) { return over->At(m_Left + test.left + x, m_Top + test.top + y); },
                  [&](int x, int y) { return beneath->At(m_Left + test.left + x, m_Top + test.top + y); }),
        "")
        << "the see-through panel, against the same area with the window closed";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

INSTANTIATE_TEST_SUITE_P(Windows, GlenSeeThroughProgram, testing::ValuesIn(kSeeThroughCases),
    [](const testing::TestParamInfo<SeeThroughCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c != '\0'; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}

}
