// The sample's cliff in the real program: its repeating scroll buttons scroll the valley while they
// are held, and the navigation palette over the cliff steps aside meanwhile and comes back at the
// release; its scroll bar moves a line at once, again after about 300 ms and every 100 ms while an
// arrow is held, pages until the thumb reaches the pointer and follows a drag of its thumb, and
// its parts at a few positions, pressed and not, are golden screenshots.
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::DriverWindow;
using zq::driver::ProgramDriver;

constexpr int kCliff = 53;
// Points of the page: the two repeating scroll buttons on the strip below the valley's panel.
const std::pair<int, int> kUpButton { 44, 416 };
const std::pair<int, int> kDownButton { 104, 416 };
// The valley's panel, 480 x 360 at the page's top-left corner.
constexpr int kViewWidth = 480;
constexpr int kViewHeight = 360;
// The scroll bar on the page: 16 wide from x 552, its up arrow at 20-36, its track at 36-324 and its
// down arrow at 324-340; its thumb, 24 high, travels 265 pixels over positions 0 to 100.
constexpr int kBarLeft = 552;
constexpr int kTrackTop = 36;
constexpr int kTrackBottom = 324;
constexpr int kThumbHeight = 24;
const std::pair<int, int> kBarUp { 560, 28 };
const std::pair<int, int> kBarDown { 560, 332 };
// The thumb's offset in the track for a position, rounded half up.
int ThumbOffset(int position)
{
    return (2 * position * 265 / 100 + 1) >> 1;
}
// The palette's window: 120 x 48.
constexpr int kPaletteWidth = 120;
constexpr int kPaletteHeight = 48;

class CliffProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        const std::string start = zqtest::SampleStartArgument(kCliff);
        ASSERT_NE(start, "/start=0") << "the cliff is not among the sample's start pages";
        ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
        m_Program.Write("3D Vexalith.ini", zqtest::LoggingErrors(m_Program.Read("3D Vexalith.ini")));
        ASSERT_TRUE(m_Program.Start({ start })) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(630, 5)) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
    }

    // The valley's panel as it shows now, row by row.
    std::vector<std::uint8_t> View()
    {
        std::vector<std::uint8_t> view;
        const auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        if (screen)
            for (int y = m_Top; y < m_Top + kViewHeight; ++y)
                for (int x = m_Left; x < m_Left + kViewWidth; ++x)
                    view.push_back(screen->At(x, y));
        return view;
    }

    // How far the view has scrolled down from the earlier one: the smallest shift under which
    // every row they share agrees; -1 when none does.
    static int ShiftBetween(const std::vector<std::uint8_t>& earlier, const std::vector<std::uint8_t>& later)
    {
        for (int shift = 0; shift < kViewHeight / 2; ++shift) {
            const auto from = earlier.begin() + static_cast<std::ptrdiff_t>(shift) * kViewWidth;
            if (std::equal(from, earlier.end(), later.begin()))
                return shift;
        }
        return -1;
    }

    // The palette page's window: the window of the frame's class of the palette's size.
    std::optional<DriverWindow> Palette()
    {
        const auto windows = m_Program.Windows();
        EXPECT_TRUE(windows) << m_Program.Error();
        if (windows)
            for (const DriverWindow& window : *windows)
                if (window.className == "ZQTorvo" && window.right - window.left == kPaletteWidth && window.bottom - window.top == kPaletteHeight)
                    return window;
        return std::nullopt;
    }

    bool Press(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        return m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y);
    }
    bool Release(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        return m_Program.MouseUp(x, y);
    }

    // The thumb's top on the screen, found by its body colour down the bar's fifth column; -1 when
    // it is not there.
    int ThumbTop()
    {
        const auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        if (!screen)
            return -1;
        for (int y = kTrackTop; y < kTrackBottom; ++y)
            if (screen->At(m_Left + kBarLeft + 5, m_Top + y) == m_ThumbBody)
                return y - 1;
        return -1;
    }
    void Golden(const std::string& name)
    {
        const std::string path = m_Scratch.Path() + "/" + name;
        ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
        EXPECT_EQ(zq::test::CompareWithGolden(path, name), "");
    }

    ProgramDriver m_Program;
    zq::test::TempDirectory m_Scratch;
    // The thumb's body colour, read where it rests at the start.
    std::uint8_t m_ThumbBody { 0 };
    // Where the page's content starts in the driver's page coordinates.
    int m_Left { 0 };
    int m_Top { 0 };
};

TEST_F(CliffProgram, TheScrollButtonsScrollTheValleyWhileHeldWithThePaletteAside)
{
    const auto palette = Palette();
    ASSERT_TRUE(palette) << "the cliff opens the ledge over itself\n" << m_Program.Read("error.log");
    EXPECT_TRUE(palette->visible);
    const std::vector<std::uint8_t> top = View();

    // The press scrolls 8 pixels at once and hides the palette.
    ASSERT_TRUE(Press(kDownButton) && m_Program.Run(50)) << m_Program.Error();
    std::vector<std::uint8_t> view = View();
    EXPECT_EQ(ShiftBetween(top, view), 8);
    EXPECT_FALSE(Palette()->visible) << "the palette steps aside while the button is held";

    // Every 100 ms 8 more, while the button stays down.
    ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    std::vector<std::uint8_t> held = View();
    EXPECT_EQ(ShiftBetween(top, held), 8 + 5 * 8);
    EXPECT_FALSE(Palette()->visible);

    // The release brings the palette back and the scrolling stops.
    ASSERT_TRUE(Release(kDownButton) && m_Program.Run(500)) << m_Program.Error();
    EXPECT_TRUE(Palette()->visible) << "the palette is back after the release";
    EXPECT_EQ(ShiftBetween(held, View()), 0);

    // The other button scrolls back up.
    ASSERT_TRUE(Press(kUpButton) && m_Program.Run(250)) << m_Program.Error();
    EXPECT_FALSE(Palette()->visible);
    ASSERT_TRUE(Release(kUpButton) && m_Program.Run(500)) << m_Program.Error();
    EXPECT_TRUE(Palette()->visible);
    EXPECT_EQ(ShiftBetween(View(), held), 8 + 2 * 8);
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(CliffProgram, TheScrollBarStepsRepeatsPagesAndDrags)
{
    m_ThumbBody = static_cast<std::uint8_t>(m_Program.Pixel(m_Left + kBarLeft + 5, m_Top + kTrackTop + 4)->index);
    ASSERT_EQ(ThumbTop(), kTrackTop) << "the bar starts at position 0";
    ASSERT_NO_FATAL_FAILURE(Golden("sample-cliff-bar-rest.png"));

    // An arrow held: a line at once, the next at 300 ms, then one every 100 ms.
    ASSERT_TRUE(Press(kBarDown) && m_Program.Run(50)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(1)) << "a line at once";
    ASSERT_TRUE(m_Program.Run(200)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(1)) << "nothing more before 300 ms";
    ASSERT_TRUE(m_Program.Run(100)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(2)) << "the first repeat at 300 ms";
    ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(7)) << "then one every 100 ms";
    ASSERT_NO_FATAL_FAILURE(Golden("sample-cliff-bar-arrow-held.png"));
    ASSERT_TRUE(Release(kBarDown) && m_Program.Run(500)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(7)) << "the release stops it";

    // The track below the thumb held: a page of 20 at once and more until the thumb reaches the
    // pointer (at 67 its bottom is at 238, above the pointer; at 87 it has passed it), where the
    // paging stops as if released.
    const std::pair<int, int> onTrack { 560, 250 };
    ASSERT_TRUE(Press(onTrack) && m_Program.Run(50)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(27));
    ASSERT_TRUE(m_Program.Run(2000)) << m_Program.Error();
    const int paged = ThumbTop();
    EXPECT_EQ(paged, kTrackTop + ThumbOffset(87));
    ASSERT_TRUE(Release(onTrack) && m_Program.Run(300)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), paged);

    // The thumb dragged up follows the pointer, and shows its dragged look while held.
    const int grip = paged + kThumbHeight / 2;
    ASSERT_TRUE(Press({ 560, grip }) && m_Program.Run(50)) << m_Program.Error();
    ASSERT_TRUE(m_Program.MoveMouse(m_Left + 560, m_Top + 150) && m_Program.Run(100)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(Golden("sample-cliff-bar-thumb-dragged.png"));
    ASSERT_TRUE(Release({ 560, 150 }) && m_Program.Run(300)) << m_Program.Error();
    const int position = (2 * (150 - kThumbHeight / 2 - kTrackTop) * 100 / 265 + 1) >> 1;
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(position));

    // The up arrow steps back.
    ASSERT_TRUE(Press(kBarUp) && m_Program.Run(50) && Release(kBarUp) && m_Program.Run(300)) << m_Program.Error();
    EXPECT_EQ(ThumbTop(), kTrackTop + ThumbOffset(position - 1));
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

}
