// The sample's marsh in the real program, driven from outside: a click on the dragonfly sets the
// butterfly's wings beating, each frame showing as a buffer of its sound track comes back on the
// virtual clock, and its on_finish plays the birdsong once after the last buffer; the mayfly's
// player plays, pauses with its frame held, resumes, plays to the end and rewinds, and the acorn's
// message rewinds it while it pauses; a click on the fern plays the moth's wings once through the
// console's animation hotspot, which folds the moth away at its end and plays it no more. The
// program closed while an animation plays or pauses asks for no file, and a missing animation's box
// answered Abort ends it at once.
#include "platform/win32/User.h"
#include "tests/support/SampleAnimationFrames.h"
#include "tests/support/SamplePageProgram.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace animation_program_tests {

namespace {

using zq::driver::DriverSound;
using zq::driver::ProgramDriver;

// An animation's place on the panel: its frames' top-left corner, their width and their count.
struct AnimationPlace {
    std::pair<int, int> corner;
    int width;
    int frames;
};

// The panel's points: the animation hotspot over the dragonfly and where the butterfly's frames
// show, the mayfly player's play and rewind buttons, the mayfly's frames, and the acorn that sends
// the player its rewind message.
const std::pair<int, int> kDragonfly { 140, 150 };
constexpr int kButterflyFrames = 12;
const AnimationPlace kButterfly { { 100, 120 }, 128, kButterflyFrames };
const std::pair<int, int> kPlayButton { 435, 231 };
const std::pair<int, int> kRewindButton { 411, 231 };
constexpr int kMayflyFrames = 30;
const AnimationPlace kMayfly { { 360, 120 }, 128, kMayflyFrames };
const std::pair<int, int> kAcorn { 486, 226 };
// The fern under the console's animation hotspot, and the moth's frames beside it.
const std::pair<int, int> kFern { 140, 370 };
constexpr int kMothFrames = 8;
const AnimationPlace kMoth { { 240, 340 }, 96, kMothFrames };
constexpr int kAnimationRate = 11025;
constexpr int kBirdsongRate = 22050;

class AnimationProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartOn("/start=9", true, { 600, 300 }));
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_Program.MoveMouse(m_Left + 600, m_Top + 300) && m_Program.RunUntilIdle()) << m_Program.Error();
    }

    // The frame of the animation the screen shows; 0 when none does.
    int FrameAt(const AnimationPlace& place)
    {
        const auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        return screen ? zqtest::SampleAnimationFrameAt(*screen, m_Left + place.corner.first, m_Top + place.corner.second, place.width, place.frames) : 0;
    }

    // A click a second after what went before, so that no two clicks make a double click.
    bool Click(std::pair<int, int> at)
    {
        const int x = m_Left + at.first, y = m_Top + at.second;
        return m_Program.Run(1000) && m_Program.MoveMouse(x, y) && m_Program.Click(x, y) && m_Program.RunUntilIdle();
    }

    // The last device that played sound at the rate, opened after the first `after` devices.
    std::optional<DriverSound> LastSoundAt(int rate, std::size_t after = 0)
    {
        const auto sounds = m_Program.Sounds();
        EXPECT_TRUE(sounds) << m_Program.Error();
        std::optional<DriverSound> found;
        for (std::size_t i = after; sounds && i < sounds->size(); ++i)
            if ((*sounds)[i].rate == rate && (*sounds)[i].bytesWritten > 0)
                found = (*sounds)[i];
        return found;
    }
    std::size_t CountSoundsAt(int rate, std::size_t after = 0)
    {
        const auto sounds = m_Program.Sounds();
        std::size_t count = 0;
        for (std::size_t i = after; sounds && i < sounds->size(); ++i)
            count += (*sounds)[i].rate == rate && (*sounds)[i].bytesWritten > 0 ? 1 : 0;
        return count;
    }
    std::size_t DeviceCount()
    {
        const auto sounds = m_Program.Sounds();
        return sounds ? sounds->size() : 0;
    }

};

TEST_F(AnimationProgram, AClickOnTheDragonflyPlaysTheButterflyFrameByFrameAndFinishesOnce)
{
    EXPECT_EQ(FrameAt(kButterfly), 0) << "nothing plays before the click";
    const std::size_t before = DeviceCount();
    ASSERT_TRUE(Click(kDragonfly)) << m_Program.Error();
    int last = 0;
    for (int step = 0; step < 200; ++step) {
        const int frame = FrameAt(kButterfly);
        const std::optional<DriverSound> track = LastSoundAt(kAnimationRate, before);
        ASSERT_TRUE(track) << "the butterfly's sound track plays";
        ASSERT_GE(frame, last) << "frames come in order";
        EXPECT_GE(frame, 1) << "a frame shows from the click on";
        // The first frame shows as the play starts, each later one as a buffer comes back.
        EXPECT_LE(frame, static_cast<int>(track->buffersPlayed) + 1) << "no frame before its buffer";
        EXPECT_GE(frame, std::min(static_cast<int>(track->buffersPlayed), kButterflyFrames)) << "no buffer without its frame";
        last = frame;
        if (CountSoundsAt(kBirdsongRate, before) > 0) {
            EXPECT_EQ(frame, kButterflyFrames) << "on_finish came with the last frame shown";
            break;
        }
        ASSERT_TRUE(m_Program.Run(30)) << m_Program.Error();
    }
    EXPECT_EQ(FrameAt(kButterfly), kButterflyFrames) << "the last frame stays";
    const std::optional<DriverSound> track = LastSoundAt(kAnimationRate, before);
    ASSERT_TRUE(track);
    EXPECT_EQ(track->buffersPlayed, track->buffersWritten) << "on_finish came after the last buffer";
    ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error();
    EXPECT_EQ(CountSoundsAt(kBirdsongRate, before), 1u) << "on_finish played the birdsong once";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(AnimationProgram, TheMayflysPlayerPlaysPausesResumesAndRewinds)
{
    const int idleLook = IndexAt(kPlayButton);
    EXPECT_EQ(FrameAt(kMayfly), 0);
    ASSERT_TRUE(Click(kPlayButton) && m_Program.Run(400)) << m_Program.Error();
    const int playing = FrameAt(kMayfly);
    EXPECT_GE(playing, 2) << "it plays";
    EXPECT_NE(IndexAt(kPlayButton), idleLook) << "the play button shows pause";

    ASSERT_TRUE(Click(kPlayButton)) << m_Program.Error();
    const int held = FrameAt(kMayfly);
    EXPECT_GE(held, playing);
    EXPECT_EQ(IndexAt(kPlayButton), idleLook) << "paused, it shows play";
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    EXPECT_EQ(FrameAt(kMayfly), held) << "the frame is held while it pauses";

    ASSERT_TRUE(Click(kPlayButton) && m_Program.Run(300)) << m_Program.Error();
    EXPECT_GT(FrameAt(kMayfly), held) << "it resumes";
    ASSERT_TRUE(m_Program.Run(4000)) << m_Program.Error();
    EXPECT_EQ(FrameAt(kMayfly), kMayflyFrames) << "it played to its end";
    EXPECT_EQ(IndexAt(kPlayButton), idleLook);

    ASSERT_TRUE(Click(kRewindButton)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kMayfly.corner), m_PanelIndex) << "rewound, the panel shows again";

    // The acorn's message rewinds it while it pauses.
    ASSERT_TRUE(Click(kPlayButton) && m_Program.Run(500)) << m_Program.Error();
    ASSERT_TRUE(Click(kPlayButton)) << m_Program.Error();
    EXPECT_GE(FrameAt(kMayfly), 2);
    ASSERT_TRUE(Click(kAcorn) && m_Program.Run(500)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kMayfly.corner), m_PanelIndex) << "the rewind message rewound it";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(AnimationProgram, AClickOnTheFernPlaysTheMothOnceAndFoldsItAway)
{
    EXPECT_EQ(FrameAt(kMoth), 0) << "nothing plays before the click";
    const std::size_t before = DeviceCount();
    ASSERT_TRUE(Click(kFern)) << m_Program.Error();
    int last = 0;
    for (int step = 0; step < 200 && (last == 0 || FrameAt(kMoth) != 0); ++step) {
        const int frame = FrameAt(kMoth);
        if (frame != 0) {
            ASSERT_GE(frame, last) << "frames come in order";
            last = frame;
        }
        ASSERT_TRUE(m_Program.Run(30)) << m_Program.Error();
    }
    // The last frame's step ends the animation, and the rewind at its end replaces that frame at
    // once.
    EXPECT_EQ(last, kMothFrames - 1) << "the wings beat to their end";
    const std::optional<DriverSound> track = LastSoundAt(kAnimationRate, before);
    ASSERT_TRUE(track) << "the moth's sound track played";
    EXPECT_EQ(track->buffersPlayed, track->buffersWritten);
    EXPECT_EQ(IndexAt(kMoth.corner), m_PanelIndex) << "rewound at its end, the moth folds away";
    ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kMoth.corner), m_PanelIndex) << "it plays once per click";
    EXPECT_EQ(CountSoundsAt(kAnimationRate, before), 1u);

    // A second click plays it again from its start.
    ASSERT_TRUE(Click(kFern) && m_Program.Run(150)) << m_Program.Error();
    EXPECT_GE(FrameAt(kMoth), 1);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The marsh in a program of its own, with every box logged to error.log: for the tests that end
// the program.
class MarshRun {
public:
    // Installs the sample without the files named, starts the program on the marsh and finds the
    // panel's corner; false when it ended or failed meanwhile (the driver tells).
    bool Start(std::initializer_list<const char*> removed = {})
    {
        if (!m_Program.InstallSample())
            return false;
        m_Program.Write("3D Vexalith.ini", zqtest::LoggingErrors(m_Program.Read("3D Vexalith.ini")));
        for (const char* file : removed)
            Remove(file);
        if (!m_Program.Start({ "/start=9" }) || !m_Program.Run(1000))
            return false;
        const auto screen = m_Program.Screen();
        if (!screen)
            return false;
        std::tie(m_Left, m_Top) = zqtest::PanelCorner(*screen, { 600, 300 });
        return m_Program.MoveMouse(m_Left + 600, m_Top + 300) && m_Program.RunUntilIdle();
    }
    void Remove(const char* file) const
    {
        std::error_code ignored;
        std::filesystem::remove(m_Program.Host(file), ignored);
    }
    // A click a second after what went before.
    bool Click(std::pair<int, int> at)
    {
        const int x = m_Left + at.first, y = m_Top + at.second;
        return m_Program.Run(1000) && m_Program.MoveMouse(x, y) && m_Program.Click(x, y) && m_Program.RunUntilIdle();
    }
    int FrameAt(const AnimationPlace& place)
    {
        const auto screen = m_Program.Screen();
        return screen ? zqtest::SampleAnimationFrameAt(*screen, m_Left + place.corner.first, m_Top + place.corner.second, place.width, place.frames) : -1;
    }
    ProgramDriver& Program() { return m_Program; }

private:
    ProgramDriver m_Program;
    int m_Left { 0 };
    int m_Top { 0 };
};

// The program closed while the butterfly or the moth rises, or while the mayfly's player pauses it
// half-way: by WM_CLOSE (what the farewell's Quit sends, and a window manager's close), by the close
// box, which changes to the farewell page first (a page change while the animation plays), or by the
// end of the message loop. The page's objects go with the animation still open; no box asks for its
// file, and the program ends with code 0.
TEST(MarshClosingProgram, ClosingWhileAnAnimationPlaysOrPausesAsksForNoFile)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    struct Start {
        const char* name;
        std::pair<int, int> click;
        const AnimationPlace* place;
        bool paused;
    };
    const Start starts[] = {
        { "the butterfly rising", kDragonfly, &kButterfly, false },
        { "the moth rising", kFern, &kMoth, false },
        { "the mayfly paused", kPlayButton, &kMayfly, true },
    };
    struct Close {
        const char* name;
        unsigned message;
        std::uintptr_t wParam;
    };
    const Close closes[] = {
        { "WM_CLOSE", WM_CLOSE, 0 },
        { "the close box", WM_SYSCOMMAND, SC_CLOSE },
        { "the loop's end", WM_QUIT, 0 },
    };
    for (const Start& start : starts) {
        for (const Close& close : closes) {
            const std::string name = std::string(start.name) + ", " + close.name;
            MarshRun marsh;
            ASSERT_TRUE(marsh.Start()) << name << marsh.Program().Error();
            ASSERT_TRUE(marsh.Click(start.click) && marsh.Program().Run(300)) << name << marsh.Program().Error();
            if (start.paused) {
                ASSERT_TRUE(marsh.Click(start.click)) << name << marsh.Program().Error();
            }
            const int frame = marsh.FrameAt(*start.place);
            ASSERT_GE(frame, 1) << name << ": the animation has begun";
            ASSERT_LT(frame, start.place->frames) << name << ": and is not over";
            ASSERT_TRUE(marsh.Program().PostToFrame(close.message, close.wParam)) << name << marsh.Program().Error();
            EXPECT_EQ(marsh.Program().WaitForExit(10000), std::optional<int>(0)) << name << marsh.Program().Error();
            EXPECT_EQ(marsh.Program().Read("error.log"), "") << name << ": no box showed";
            EXPECT_EQ(marsh.Program().StandardError(), "") << name;
        }
    }
}

// A missing animation's box answered Abort, and the question that follows it Yes, ends the program
// at once with code 0, whether the box shows while the first page is read or when a click plays the
// animation again after its file went; the program's state stays as it was, so nothing tears down
// behind a running engine (a build with the leak checker reports nothing).
TEST(MarshClosingProgram, AbortOnAMissingAnimationEndsTheProgramWithCodeZero)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    constexpr const char* kFile = "nature/marsh/butterfly.ani";
    {
        MarshRun marsh;
        marsh.Program().ScriptBeforeStart("answer " + std::to_string(IDABORT) + " " + std::to_string(IDYES));
        EXPECT_FALSE(marsh.Start({ kFile })) << "the start-up ends in the box";
        EXPECT_TRUE(marsh.Program().Exited()) << marsh.Program().Error();
        EXPECT_EQ(marsh.Program().ExitCode(), 0) << marsh.Program().StandardError();
        EXPECT_NE(marsh.Program().Read("error.log").find("butterfly.ani"), std::string::npos) << "the box named the file";
        EXPECT_EQ(marsh.Program().StandardError(), "");
    }
    {
        MarshRun marsh;
        ASSERT_TRUE(marsh.Start()) << marsh.Program().Error();
        ASSERT_TRUE(marsh.Click(kDragonfly) && marsh.Program().Run(3000)) << marsh.Program().Error();
        ASSERT_EQ(marsh.FrameAt(kButterfly), kButterflyFrames) << "the butterfly played to its end";
        marsh.Remove(kFile);
        ASSERT_TRUE(marsh.Program().AnswerBoxes({ IDABORT, IDYES })) << marsh.Program().Error();
        ASSERT_TRUE(marsh.Click(kDragonfly) || marsh.Program().Exited()) << marsh.Program().Error();
        EXPECT_EQ(marsh.Program().WaitForExit(10000), std::optional<int>(0)) << marsh.Program().Error();
        EXPECT_NE(marsh.Program().Read("error.log").find("butterfly.ani"), std::string::npos) << "the box named the file";
        EXPECT_EQ(marsh.Program().StandardError(), "");
    }
}

// The marsh of a variant of the sample, whose template has a red panel after the marsh's panel,
// lying over the butterfly's frames: its left, top, right and bottom on the panel.
constexpr int kRedLeft = 150, kRedTop = 140, kRedRight = 190, kRedBottom = 180;

class CoveredAnimationProgram : public AnimationProgram {
protected:
    void SetUp() override
    {
        m_Variant = zqtest::WithTemplatePanel(zqtest::SampleTitleText(), 11, "panel Display 2 150 140 40 40 #C03030");
        AnimationProgram::SetUp();
    }
};

// Each frame is drawn straight onto the window as its sound buffer comes back; the later panel
// stays over every frame, in every frame the program presents, and after the last.
TEST_F(CoveredAnimationProgram, TheButterflysFramesStayBeneathALaterPanel)
{
    const int red = IndexAt({ kRedLeft + 5, kRedTop + 5 });
    const auto redHidden = [&](const zq::driver::IndexedImage& image) {
        return zqtest::CountPixelsOtherThan(image, m_Left + kRedLeft, m_Top + kRedTop, m_Left + kRedRight, m_Top + kRedBottom, red);
    };
    ASSERT_NE(red, m_PanelIndex) << "the red panel shows";
    const std::size_t before = DeviceCount();
    const int x = m_Left + kDragonfly.first, y = m_Top + kDragonfly.second;
    ASSERT_TRUE(m_Program.Run(1000) && m_Program.KeepFrames(300) && m_Program.MoveMouse(x, y) && m_Program.Click(x, y)) << m_Program.Error();
    for (int step = 0; step < 200 && CountSoundsAt(kBirdsongRate, before) == 0; ++step)
        ASSERT_TRUE(m_Program.Run(30)) << m_Program.Error();
    ASSERT_EQ(CountSoundsAt(kBirdsongRate, before), 1u) << "the butterfly played to its end";
    const std::optional<std::size_t> kept = m_Program.KeptFrameCount();
    ASSERT_TRUE(kept) << m_Program.Error();
    ASSERT_LT(*kept, 300u) << "every frame was kept";
    int framesOfTheButterfly = 0;
    for (std::size_t i = 0; i < *kept; ++i) {
        const auto frame = m_Program.KeptFrame(i);
        ASSERT_TRUE(frame) << m_Program.Error();
        framesOfTheButterfly += zqtest::SampleAnimationFrameAt(*frame, m_Left + kButterfly.corner.first, m_Top + kButterfly.corner.second,
                                    kButterfly.width, kButterfly.frames) != 0 ? 1 : 0;
        ASSERT_EQ(redHidden(*frame), 0) << "kept frame " << i;
    }
    EXPECT_GE(framesOfTheButterfly, kButterflyFrames) << "the frames were presented";
    const auto screen = m_Program.Screen();
    ASSERT_TRUE(screen) << m_Program.Error();
    EXPECT_EQ(redHidden(*screen), 0) << "after the animation";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}

}
