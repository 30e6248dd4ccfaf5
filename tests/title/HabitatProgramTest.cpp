// The swamp in the real program: its habitat panel opens its guide as it opens, and the guide's
// fern runs a walk-through of the 3D module's stand-in over the whole screen. The pointer on an
// object of the action's hotspots highlights it, a click and the help key show information screens
// that their box closes, F12 writes a grab, Escape ends the walk, leaving nothing of its view on
// the screen, and the same table runs again; closing the guide or the frame window while a walk
// runs ends the walk cleanly.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <tuple>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace habitat_program_tests {

namespace {

using zq::driver::DriverWindow;

constexpr unsigned kWmClose = 0x0010;
constexpr unsigned kWmQuit = 0x0012;
constexpr int kVkEscape = 0x1B;
constexpr int kVkF1 = 0x70;
constexpr int kVkF12 = 0x7B;
constexpr int kVkAlt = 0x12;
constexpr int kVkF4 = 0x73;
constexpr unsigned kWmSysCommand = 0x0112;
constexpr unsigned kScClose = 0xF060;
constexpr const char* kEnvironmentClass = "ZQ3DEnvironment";

// The screen each run starts with, which the frame window fills.
constexpr int kScreenWidth = 646;
constexpr int kScreenHeight = 505;

// A point of the screen in the driver's page coordinates.
constexpr std::pair<int, int> OnScreen(int x, int y) { return { x - zq::driver::PageLeft, y - zq::driver::PageTop }; }
// The walk's view covers the whole screen, its environment drawn on a 640 x 480 view scaled to
// it: a point of that view.
constexpr std::pair<int, int> OnView(int x, int y) { return OnScreen(x * kScreenWidth / 640, y * kScreenHeight / 480); }

// Points of the stand-in's environment 1: the sky, the fern and the edge its highlight frame
// covers, the rock, the ground, and the close box the swamp's table gives every information
// screen, in the screen's pixels as the module takes it.
constexpr std::pair<int, int> kSky = OnView(320, 100);
constexpr std::pair<int, int> kFern = OnView(100, 330);
constexpr std::pair<int, int> kFernEdge = OnView(61, 261);
constexpr std::pair<int, int> kRock = OnView(360, 360);
constexpr std::pair<int, int> kGround = OnView(320, 450);
constexpr std::pair<int, int> kCloseBox = OnScreen(580, 40);

class HabitatProgram : public zqtest::SamplePageProgram {
protected:
    // The swamp's guide, the pop-up its habitat panel opened.
    std::optional<DriverWindow> Guide()
    {
        const auto windows = m_Program.Windows();
        if (windows)
            for (const DriverWindow& window : *windows)
                if (window.parent == 0 && window.visible && window.right - window.left == 240 && window.bottom - window.top == 160)
                    return window;
        return std::nullopt;
    }

    int ScreenIndex(std::pair<int, int> point)
    {
        const auto pixel = m_Program.Pixel(point.first, point.second);
        EXPECT_TRUE(pixel) << m_Program.Error();
        return pixel ? pixel->index : -1;
    }

    bool Walking() { return m_Program.FindTopLevel(kEnvironmentClass).has_value(); }

    // Clicks a point of the guide, which starts a walk when it is the fern; runs on into the walk.
    void ClickGuide(std::pair<int, int> point)
    {
        const auto guide = Guide();
        ASSERT_TRUE(guide) << "the habitat panel opened its page";
        const int x = guide->left + point.first, y = guide->top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1000)) << m_Program.Error();
    }

    // A click on the screen during a walk, which never waits for input: the run stops in its pace.
    void ClickScreen(std::pair<int, int> point)
    {
        ASSERT_TRUE(m_Program.MoveMouse(point.first, point.second) && m_Program.MouseDown(point.first, point.second)
            && m_Program.Run(100) && m_Program.MouseUp(point.first, point.second) && m_Program.Run(300))
            << m_Program.Error();
    }

    void Press(int key) { ASSERT_TRUE(m_Program.Key(key) && m_Program.Run(300)) << m_Program.Error(); }

    void Start() { ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(75), true, { 100, 400 })); }

    static constexpr std::pair<int, int> kFernOnGuide { 30, 30 };
};

TEST_F(HabitatProgram, AWalkHighlightsShowsInformationGrabsAndEndsThenRunsItsTableAgain)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Guide()) << "the habitat panel opens its page as it opens";
    const int page = ScreenIndex({ 100, 400 });

    ASSERT_NO_FATAL_FAILURE(ClickGuide(kFernOnGuide));
    const auto view = m_Program.FindTopLevel(kEnvironmentClass);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::make_pair(view->left, view->top), OnScreen(0, 0)) << "the view starts at the screen's corner";
    const int sky = ScreenIndex(kSky);
    const int fern = ScreenIndex(kFernEdge);
    EXPECT_NE(sky, page) << "the walk covers the screen";

    ASSERT_TRUE(m_Program.MoveMouse(kFern.first, kFern.second) && m_Program.Run(300)) << m_Program.Error();
    const int highlighted = ScreenIndex(kFernEdge);
    EXPECT_NE(highlighted, fern) << "the fern is an object of the table's first hotspot";
    ASSERT_TRUE(m_Program.MoveMouse(kSky.first, kSky.second) && m_Program.Run(300)) << m_Program.Error();
    EXPECT_EQ(ScreenIndex(kFernEdge), fern) << "off every object the cursor is normal again";

    ASSERT_NO_FATAL_FAILURE(ClickScreen(kRock));
    const int information = ScreenIndex(kSky);
    EXPECT_NE(information, sky) << "a click on the rock shows its information screen";
    EXPECT_NE(ScreenIndex(kCloseBox), information) << "with the close box the table gives it";
    ASSERT_NO_FATAL_FAILURE(ClickScreen(kCloseBox));
    EXPECT_EQ(ScreenIndex(kSky), sky);

    ASSERT_NO_FATAL_FAILURE(Press(kVkF1));
    EXPECT_EQ(ScreenIndex(kSky), information) << "the help key shows the help screen";
    ASSERT_NO_FATAL_FAILURE(ClickScreen(kCloseBox));

    ASSERT_NO_FATAL_FAILURE(Press(kVkF12));
    EXPECT_TRUE(std::filesystem::exists(m_Program.Host("ScreenShots/grab0000.png"))) << "F12 writes a grab beside the program";

    ASSERT_NO_FATAL_FAILURE(Press(kVkEscape));
    ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    EXPECT_FALSE(Walking());
    EXPECT_EQ(ScreenIndex({ 100, 400 }), page) << "the page shows again";

    // The action fired again runs the same table.
    ASSERT_NO_FATAL_FAILURE(ClickGuide(kFernOnGuide));
    ASSERT_TRUE(Walking());
    ASSERT_NO_FATAL_FAILURE(ClickScreen(kFern));
    EXPECT_EQ(ScreenIndex(kSky), information);
    ASSERT_NO_FATAL_FAILURE(Press(kVkEscape));
    EXPECT_FALSE(Walking());
}

// The view covers the whole frame window: its caption, and the strips of its frame and of the page
// that a 640 x 480 view at the screen's corner would leave, show the walk's sky and ground.
TEST_F(HabitatProgram, TheWalksViewCoversTheWholeFrameWindow)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ClickGuide(kFernOnGuide));
    const auto view = m_Program.FindTopLevel(kEnvironmentClass);
    ASSERT_TRUE(view);
    EXPECT_EQ(std::make_tuple(view->left, view->top, view->right, view->bottom),
        std::make_tuple(OnScreen(0, 0).first, OnScreen(0, 0).second, OnScreen(kScreenWidth, 0).first, OnScreen(0, kScreenHeight).second));
    const int sky = ScreenIndex(kSky);
    const int ground = ScreenIndex(kGround);
    ASSERT_NE(sky, ground);
    struct Case {
        const char* name;
        std::pair<int, int> point;
        int index;
    };
    const Case cases[] = {
        { "the caption", OnScreen(320, 10), sky },
        { "the caption's close box", OnScreen(kScreenWidth - 12, 10), sky },
        { "the frame on the right", OnScreen(kScreenWidth - 2, 200), sky },
        { "the page's last rows", OnScreen(320, 490), ground },
        { "the frame at the bottom", OnScreen(320, kScreenHeight - 1), ground },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenIndex(c.point), c.index) << c.name;
    ASSERT_NO_FATAL_FAILURE(Press(kVkEscape));
    EXPECT_FALSE(Walking());
}

TEST_F(HabitatProgram, AnEndedWalkLeavesNothingOfItsViewOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ClickGuide(kFernOnGuide));
    ASSERT_TRUE(Walking());
    ASSERT_NO_FATAL_FAILURE(Press(kVkEscape));
    ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
    ASSERT_FALSE(Walking());
    // The view covered the whole screen, the main window's page and what lies past it alike.
    EXPECT_EQ(DifferenceFromFreshPaint(), "");
}

TEST_F(HabitatProgram, ClosingTheGuideOrTheFrameOrQuittingDuringAWalkEndsItCleanly)
{
    enum class Hostile { CloseGuide, CloseFrame, Quit };
    struct Case {
        const char* name;
        Hostile what;
    };
    const Case cases[] = {
        { "the guide closes, and the walk goes on until Escape", Hostile::CloseGuide },
        { "the frame window closes, which stops the walk", Hostile::CloseFrame },
        { "the quit comes, which the walk hands back after it", Hostile::Quit },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Start());
        const auto guide = Guide();
        ASSERT_TRUE(guide);
        ASSERT_NO_FATAL_FAILURE(ClickGuide(kFernOnGuide));
        ASSERT_TRUE(Walking());
        // The walk's loop dispatches what is posted.
        switch (c.what) {
        case Hostile::CloseGuide:
            ASSERT_TRUE(m_Program.Post(guide->hwnd, kWmClose, 0, 0) && m_Program.Run(300)) << m_Program.Error();
            EXPECT_FALSE(Guide());
            ASSERT_NO_FATAL_FAILURE(Press(kVkEscape));
            ASSERT_TRUE(m_Program.Run(500)) << m_Program.Error();
            EXPECT_FALSE(Walking());
            ASSERT_TRUE(m_Program.PostToFrame(kWmClose)) << m_Program.Error();
            break;
        case Hostile::CloseFrame:
            // The first close takes the pages over the frame's page with it, the second the frame.
            ASSERT_TRUE(m_Program.PostToFrame(kWmClose) && m_Program.Run(300)) << m_Program.Error();
            ASSERT_TRUE(m_Program.PostToFrame(kWmClose)) << m_Program.Error();
            break;
        case Hostile::Quit:
            ASSERT_TRUE(m_Program.Post(0, kWmQuit, 0, 0)) << m_Program.Error();
            break;
        }
        EXPECT_EQ(m_Program.WaitForExit(), std::optional<int>(0)) << m_Program.Error();
    }
}

// Alt+F4 while a walk runs reaches the walk's view, which has the focus, and closes it as the
// system close of any window does. The walk must end with its view: the program's loop leaves it,
// and what the user asks afterwards runs, such as the close box, which shows the quit page that
// ends the program two seconds later.
TEST_F(HabitatProgram, AltF4ClosingTheWalksViewEndsTheWalk)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ClickGuide(kFernOnGuide));
    ASSERT_TRUE(Walking());
    ASSERT_TRUE(m_Program.KeyDown(kVkAlt) && m_Program.Key(kVkF4) && m_Program.KeyUp(kVkAlt) && m_Program.Run(500))
        << m_Program.Error();
    EXPECT_FALSE(Walking()) << "the system close took the walk's view";
    // The frame window, the one with the program's caption (the guide is a top-level window too).
    std::uintptr_t frame = 0;
    if (const auto windows = m_Program.Windows())
        for (const DriverWindow& window : *windows)
            if (window.parent == 0 && window.caption == "3D Vexaworld")
                frame = window.hwnd;
    ASSERT_NE(frame, 0u) << m_Program.Error();
    ASSERT_TRUE(m_Program.Post(frame, kWmSysCommand, kScClose, 0)) << m_Program.Error();
    EXPECT_EQ(m_Program.WaitForExit(5000), std::optional<int>(0)) << "the walk still runs without its view, and the quit page never opens";
}

}

}
