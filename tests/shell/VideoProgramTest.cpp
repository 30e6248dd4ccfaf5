// The sample's dawn in the real program, driven from outside: its video control plays the sunrise
// over the video window, pauses with the frame held, resumes, follows the video with its bar and
// rewinds at the end; its video hotspot plays in its own rectangle, leaves no window behind and
// sings once, on its one on_finish.
#include "tests/support/ProcessMaps.h"
#include "tests/support/SampleStartPage.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::ProgramDriver;

// Points of the dawn's panel, relative to its top-left corner: the video window (160 x 120 at
// (40, 60)), the control at (40, 200) with its play part at (17, 0) and its rewind part at (0, 0),
// each 16 x 14, and its bar at (4, 21), 29 x 3; the hotspot (160 x 120 at (360, 60)); a point on no
// object.
struct Area {
    int left, top, width, height;
};
constexpr Area kVideo { 40, 60, 160, 120 };
constexpr Area kPlayPart { 57, 200, 16, 14 };
constexpr Area kBar { 44, 221, 29, 3 };
constexpr Area kHotspot { 360, 60, 160, 120 };
const std::pair<int, int> kAway { 600, 440 };

class DawnProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        const std::string start = zqtest::SampleStartArgument(15);
        ASSERT_NE(start, "/start=0") << "the sample starts on the dawn";
        ASSERT_TRUE(m_Program.InstallSample()) << m_Program.Error();
        ASSERT_TRUE(m_Program.Start({ start })) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
        // The panel fills the page: its colour runs left and up from a point with no object there.
        const auto screen = m_Program.Screen();
        ASSERT_TRUE(screen) << m_Program.Error();
        const std::uint8_t panel = screen->At(kAway.first, kAway.second);
        m_Left = kAway.first;
        m_Top = kAway.second;
        while (m_Left > 0 && screen->At(m_Left - 1, kAway.second) == panel)
            --m_Left;
        while (m_Top > 0 && screen->At(kAway.first, m_Top - 1) == panel)
            --m_Top;
        m_Panel = panel;
    }

    // The palette indices of an area of the panel, row by row.
    std::vector<std::uint8_t> Shown(const Area& area)
    {
        std::vector<std::uint8_t> pixels;
        const auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        if (!screen)
            return pixels;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x)
                pixels.push_back(screen->At(m_Left + area.left + x, m_Top + area.top + y));
        return pixels;
    }
    bool ShowsOnlyThePanel(const Area& area)
    {
        for (const std::uint8_t index : Shown(area))
            if (index != m_Panel)
                return false;
        return true;
    }
    // Whether a playback window shows, and where: its top-left on the panel.
    bool VideoShows(std::pair<int, int>* at = nullptr)
    {
        const auto windows = m_Program.Windows();
        EXPECT_TRUE(windows) << m_Program.Error();
        for (const zq::driver::DriverWindow& window : windows.value_or(std::vector<zq::driver::DriverWindow> {})) {
            if (window.className != "ZqMciVideo" || !window.visible)
                continue;
            if (at != nullptr)
                *at = { window.left - m_Left, window.top - m_Top };
            return true;
        }
        return false;
    }
    // Clicks the middle of the area, then lets the program run, long enough that no two clicks
    // make a double click.
    void ClickIn(const Area& area, std::uint32_t runMs = 700)
    {
        const int x = m_Left + area.left + area.width / 2, y = m_Top + area.top + area.height / 2;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(runMs)) << m_Program.Error();
    }

    ProgramDriver m_Program;
    int m_Left { 0 };
    int m_Top { 0 };
    std::uint8_t m_Panel { 0 };
};

TEST_F(DawnProgram, TheControlPlaysPausesResumesAndRewindsAtTheEnd)
{
    ASSERT_TRUE(ShowsOnlyThePanel(kVideo)) << "the video window draws nothing";
    const std::vector<std::uint8_t> play = Shown(kPlayPart);
    const std::vector<std::uint8_t> emptyBar = Shown(kBar);
    EXPECT_FALSE(VideoShows());

    ASSERT_NO_FATAL_FAILURE(ClickIn(kPlayPart));
    std::pair<int, int> at;
    EXPECT_TRUE(VideoShows(&at));
    // The video plays through the module loaded from the program's folder.
    EXPECT_NE(zqtest::ProcessMaps(m_Program.ProcessId()).find("libzq_video.so"), std::string::npos);
    EXPECT_EQ(at, std::make_pair(kVideo.left, kVideo.top));
    EXPECT_FALSE(ShowsOnlyThePanel(kVideo)) << "the sunrise plays over the video window";
    EXPECT_NE(Shown(kPlayPart), play) << "the play part shows the pause picture";
    EXPECT_NE(Shown(kBar), emptyBar) << "the bar follows the video";

    ASSERT_NO_FATAL_FAILURE(ClickIn(kPlayPart));
    EXPECT_EQ(Shown(kPlayPart), play) << "paused";
    const std::vector<std::uint8_t> held = Shown(kVideo);
    ASSERT_TRUE(m_Program.Run(600)) << m_Program.Error();
    EXPECT_EQ(Shown(kVideo), held) << "a pause holds the frame";
    EXPECT_TRUE(VideoShows());

    ASSERT_NO_FATAL_FAILURE(ClickIn(kPlayPart, 400));
    EXPECT_NE(Shown(kVideo), held) << "it resumed";

    // Two seconds of video: the end reaches the control, which rewinds.
    ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error();
    EXPECT_FALSE(VideoShows()) << "the rewind hides the window";
    EXPECT_EQ(Shown(kPlayPart), play);
    EXPECT_EQ(Shown(kBar), emptyBar) << "back at the start";
}

TEST_F(DawnProgram, TheHotspotPlaysInItsRectangleAndSingsOnceAtTheEnd)
{
    // The hotspot draws nothing of its own: the words in its rectangle are the page's.
    const std::vector<std::uint8_t> opened = Shown(kHotspot);
    ASSERT_NO_FATAL_FAILURE(ClickIn(kHotspot));
    std::pair<int, int> at;
    EXPECT_TRUE(VideoShows(&at));
    EXPECT_EQ(at, std::make_pair(kHotspot.left, kHotspot.top)) << "the video plays in the hotspot's rectangle";
    EXPECT_NE(Shown(kHotspot), opened) << "the sunrise plays in the hotspot";

    ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error();
    EXPECT_FALSE(VideoShows()) << "no playback window is left";
    EXPECT_EQ(Shown(kHotspot), opened) << "the page shows there again what it showed before";
    const auto sounds = m_Program.Sounds();
    ASSERT_TRUE(sounds) << m_Program.Error();
    // The video's own sound track has a device of its own; the song is 8-bit PCM at 22,050 Hz.
    int songs = 0;
    for (const zq::driver::DriverSound& sound : *sounds)
        songs += sound.formatTag == 1 && sound.rate == 22050 && sound.bits == 8 && sound.bytesWritten > 0 ? 1 : 0;
    EXPECT_EQ(songs, 1) << "on_finish fired once, playing its sound";
}

// The close box clicked (or Alt+F4 pressed) while the hotspot's video plays asks for the quit page,
// which waits behind the playing video. The video's end must not take that request with it: the
// quit page opens, and the program ends two seconds later.
TEST_F(DawnProgram, ACloseAskedWhileTheHotspotPlaysShowsTheQuitPageOnceTheVideoEnds)
{
    constexpr unsigned kWmSysCommand = 0x0112;
    constexpr unsigned kScClose = 0xF060;
    ASSERT_NO_FATAL_FAILURE(ClickIn(kHotspot, 300));
    ASSERT_TRUE(VideoShows());
    ASSERT_TRUE(m_Program.PostToFrame(kWmSysCommand, kScClose)) << m_Program.Error();
    EXPECT_EQ(m_Program.WaitForExit(8000), std::optional<int>(0)) << "the close asked for during the video was lost";
}

}
