// The sample's copse in the real program, driven from outside: its pages open in windows of their
// own. The roost's outline grows from the click over 550 ms with its navigation sound and shrinks
// back to the click as it closes; its caption, close box and darkened shadow, and the den's grey
// shadow past the main window, are golden screens; the den's lift animation plays on the copse
// first; neither pop-up leaves anything of its effect or its window on the screen, open or closed;
// the roost's caption drags it, and a quick click on it ends its drag; the perch drags by its
// picture; the question closes on Enter, on a button and on its close box.
#include "platform/win32/User.h"
#include "tests/support/Golden.h"
#include "tests/support/SampleAnimationFrames.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"
#include "tools/writers/WaveWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::DriverWindow;
using zq::driver::IndexedImage;

constexpr int kGrove = 21;
// Points of the copse's panel: the fern (the roost), the zoom box (the den), the leaf (the perch)
// and the sun (the question).
const std::pair<int, int> kFern { 100, 90 };
const std::pair<int, int> kZoomBox { 320, 76 };
const std::pair<int, int> kLeaf { 100, 250 };
const std::pair<int, int> kSun { 320, 216 };
// Where the lift animation stands on the copse's panel: its frames' top-left corner, their width and
// their count.
const std::pair<int, int> kLiftCorner { 400, 300 };
constexpr int kLiftWidth = 128;
constexpr int kLiftFrames = 8;
// A point of the panel with no object left of it or above it.
const std::pair<int, int> kProbe { 500, 400 };

// The bounding box of the pixels where two screens differ; empty when they are the same.
struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
};

// From row top down: the frame's own caption above it changes with the focus.
Box Differing(const IndexedImage& a, const IndexedImage& b, int top)
{
    Box box;
    for (int y = top; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (a.At(x, y) == b.At(x, y))
                continue;
            if (box.empty)
                box = { x, y, x + 1, y + 1, false };
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

std::string Text(const std::vector<Box>& boxes)
{
    std::string text;
    for (const Box& box : boxes)
        text += " (" + std::to_string(box.left) + "," + std::to_string(box.top) + "," + std::to_string(box.right) + "," + std::to_string(box.bottom) + ")";
    return text;
}

class PopupProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        // The probe's row passes below the leaf.
        ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(kGrove), true, kProbe));
        const auto screen = m_Program.Screen();
        ASSERT_TRUE(screen) << m_Program.Error();
        m_GroveScreen = *screen;
        const auto frame = m_Program.FindTopLevel("ZQTorvo");
        ASSERT_TRUE(frame) << m_Program.Error();
        m_Frame = frame->hwnd;
    }

    // The visible windows of the frame's class other than the frame: the open pop-ups.
    std::vector<DriverWindow> Popups()
    {
        std::vector<DriverWindow> popups;
        const auto windows = m_Program.Windows();
        EXPECT_TRUE(windows) << m_Program.Error();
        if (windows)
            std::copy_if(windows->begin(), windows->end(), std::back_inserter(popups), [this](const DriverWindow& window) {
                return window.visible && window.hwnd != m_Frame && window.className == "ZQTorvo";
            });
        return popups;
    }

    // The windows and the error log, for a failure's message.
    std::string Described()
    {
        std::string text = m_Program.Read("error.log") + m_Program.StandardError();
        if (const auto windows = m_Program.Windows())
            for (const DriverWindow& window : *windows)
                text += "\n" + window.className + (window.visible ? " shown " : " hidden ") + std::to_string(window.left) + ","
                    + std::to_string(window.top) + "-" + std::to_string(window.right) + "," + std::to_string(window.bottom);
        return text;
    }

    // Presses and releases at a screen point with the frames presented meanwhile kept; the clock
    // time from the release until the program waits again.
    std::uint32_t ClickKeepingFrames(int x, int y)
    {
        EXPECT_TRUE(m_Program.KeepFrames(400)) << m_Program.Error();
        EXPECT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        const std::uint32_t released = m_Program.Clock();
        EXPECT_TRUE(m_Program.MouseUp(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        const std::uint32_t spent = m_Program.Clock() - released;
        EXPECT_TRUE(m_Program.Run(1000)) << m_Program.Error();
        return spent;
    }

    std::vector<IndexedImage> KeptFrames()
    {
        std::vector<IndexedImage> frames;
        const auto count = m_Program.KeptFrameCount();
        EXPECT_TRUE(count) << m_Program.Error();
        for (std::size_t i = 0; count && i < *count; ++i)
            if (auto frame = m_Program.KeptFrame(i))
                frames.push_back(std::move(*frame));
        return frames;
    }

    // The kept frames' differences from the screen given, in order, leaving out frames equal to it
    // and those that show the window's inside (the pop-up's own pixels rather than an outline).
    std::vector<Box> Outlines(const IndexedImage& base, const DriverWindow& window, const IndexedImage& shown)
    {
        std::vector<Box> outlines;
        const int cx = (window.left + window.right) / 2, cy = (window.top + window.bottom) / 2;
        for (const IndexedImage& frame : KeptFrames()) {
            if (frame.At(cx, cy) == shown.At(cx, cy) && shown.At(cx, cy) != base.At(cx, cy))
                continue;
            const Box box = Differing(frame, base, m_Top);
            if (!box.empty)
                outlines.push_back(box);
        }
        return outlines;
    }

    // The hash and length of a sound's "data" chunk in the data directory.
    std::pair<std::uint64_t, std::size_t> SoundData(const std::string& name)
    {
        std::ifstream in(m_Program.Host("nature/" + name + ".wav"), std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::vector<std::uint8_t> bytes = zq::writers::FindWaveChunk(file, "data").value_or(std::vector<std::uint8_t> {});
        EXPECT_FALSE(bytes.empty()) << name << ".wav is not in the sample's data directory";
        return { zq::driver::WaveBytesHash(bytes.data(), bytes.size()), bytes.size() };
    }
    bool Played(const std::string& name)
    {
        const auto data = SoundData(name);
        const auto sounds = m_Program.Sounds();
        EXPECT_TRUE(sounds) << m_Program.Error();
        return sounds && std::any_of(sounds->begin(), sounds->end(), [&](const auto& sound) {
            return sound.hash == data.first && sound.bytesWritten == data.second;
        });
    }

    std::string Golden(const std::string& name)
    {
        const std::string path = m_Scratch.Path() + "/" + name;
        if (!m_Program.WritePng(path))
            return m_Program.Error();
        return zq::test::CompareWithGolden(path, name);
    }

    std::pair<int, int> OnScreen(std::pair<int, int> point) const { return { m_Left + point.first, m_Top + point.second }; }

    IndexedImage m_GroveScreen;
    std::uintptr_t m_Frame { 0 };
    zq::test::TempDirectory m_Scratch;
};

TEST_F(PopupProgram, TheNestsOutlineGrowsFromTheClickAndShrinksBackToItWithItsSounds)
{
    const auto [x, y] = OnScreen(kFern);
    const std::uint32_t opening = ClickKeepingFrames(x, y);
    const std::vector<DriverWindow> popups = Popups();
    ASSERT_EQ(popups.size(), 1u) << "the roost is open" << Described();
    const DriverWindow roost = popups[0];
    const auto shown = m_Program.Screen();
    ASSERT_TRUE(shown) << m_Program.Error();
    EXPECT_GE(opening, 550u) << "the outline takes its 550 ms";

    std::vector<Box> outlines = Outlines(m_GroveScreen, roost, *shown);
    // Twelve ticks 50 ms apart, each presented once: ten draw an outline, the last ones remove them.
    EXPECT_GE(outlines.size(), 9u);
    EXPECT_LE(outlines.size(), 12u) << Text(outlines);
    ASSERT_FALSE(outlines.empty());
    const Box& first = outlines.front();
    EXPECT_LE(first.right - first.left, 4) << "the first outline is the click's point";
    EXPECT_LE(std::abs(first.left - x), 2);
    EXPECT_LE(std::abs(first.top - y), 2);
    // Up to three outlines show at once; the last one drawn is the window's.
    const Box& widest = outlines.back();
    EXPECT_LE(std::abs(widest.right - roost.right), 1) << "the last outline is the window's:" << Text(outlines);
    EXPECT_LE(std::abs(widest.bottom - roost.bottom), 1);
    for (std::size_t i = 1; i < outlines.size(); ++i)
        EXPECT_GE(outlines[i].right, outlines[i - 1].right) << "the outline grows:" << Text(outlines);
    EXPECT_TRUE(Played("nav/trn_MZ")) << "the opening sound";

    // The close box sits at the caption's left end.
    const std::uint32_t closing = ClickKeepingFrames(roost.left + 6, roost.top + 6);
    EXPECT_TRUE(Popups().empty()) << "the close box closed the roost";
    EXPECT_GE(closing, 550u);
    const auto after = m_Program.Screen();
    ASSERT_TRUE(after) << m_Program.Error();
    EXPECT_TRUE(Differing(*after, m_GroveScreen, m_Top).empty) << "the copse is whole again";
    outlines = Outlines(m_GroveScreen, roost, *shown);
    ASSERT_GE(outlines.size(), 9u);
    EXPECT_LE(std::abs(outlines.front().right - roost.right), 1) << "the first outline is the window's:" << Text(outlines);
    const Box& last = outlines.back();
    EXPECT_LE(last.right - last.left, 4) << "the last outline is back at the click that opened the roost:" << Text(outlines);
    EXPECT_LE(std::abs(last.left - x), 2);
    EXPECT_LE(std::abs(last.top - y), 2);
    EXPECT_TRUE(Played("nav/rtrn_MZ")) << "the closing sound";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

using PopupProgramGolden = PopupProgram;

TEST_F(PopupProgramGolden, ACaptionWithItsCloseBoxAndDarkenedAndGreyShadows)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    ASSERT_EQ(Popups().size(), 1u);
    EXPECT_EQ(Golden("popup-caption-shadow.png"), "") << "the roost: its caption, close box and darkened shadow";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kProbe));
    EXPECT_TRUE(Popups().empty()) << "a click on the copse closed the roost";

    const auto [x, y] = OnScreen(kZoomBox);
    ClickKeepingFrames(x, y);
    ASSERT_EQ(Popups().size(), 1u) << "the den is open";
    EXPECT_EQ(Golden("popup-grey-shadow.png"), "") << "the den's shadow is grey past the main window";
    // Before the window, the lift animation's eight frames showed on the copse, in order.
    const auto [mx, my] = OnScreen(kLiftCorner);
    std::vector<int> marks;
    for (const IndexedImage& frame : KeptFrames()) {
        const int mark = zqtest::SampleAnimationFrameAt(frame, mx, my, kLiftWidth, kLiftFrames);
        if (mark >= 1 && (marks.empty() || marks.back() != mark))
            marks.push_back(mark);
    }
    EXPECT_EQ(marks, std::vector<int>({ 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_TRUE(Played("nav/liftup")) << "the lift's sound";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(PopupProgram, OpeningAndClosingThePopUpsLeavesNothingOfTheirEffectsOrWindowsBehind)
{
    struct Case {
        const char* name;
        std::pair<int, int> opener;
    };
    const Case cases[] = {
        { "the roost, whose outline grows and shrinks", kFern },
        { "the den, whose lift animation plays on the copse and whose shadow passes the main window", kZoomBox },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ClickAt(c.opener));
        ASSERT_EQ(Popups().size(), 1u) << c.name << Described();
        EXPECT_EQ(DifferenceFromFreshPaint(), "") << c.name << ": open";
        ASSERT_NO_FATAL_FAILURE(ClickAt(kProbe));
        ASSERT_TRUE(Popups().empty()) << c.name << ": a click on the copse closes it";
        EXPECT_EQ(DifferenceFromFreshPaint(), "") << c.name << ": closed";
    }
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(PopupProgram, ThePerchDragsByItsPicture)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    std::vector<DriverWindow> popups = Popups();
    ASSERT_EQ(popups.size(), 1u) << "the perch is open" << Described();
    const DriverWindow before = popups[0];
    // The middle of its leaf, then a drag in steps.
    int x = before.left + 80, y = before.top + 68;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    for (int step = 0; step < 5; ++step) {
        x += 20;
        y += 10;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    }
    ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(500)) << m_Program.Error();
    popups = Popups();
    ASSERT_EQ(popups.size(), 1u) << "the perch stays open";
    EXPECT_EQ(popups[0].left, before.left + 100);
    EXPECT_EQ(popups[0].top, before.top + 50);
    EXPECT_EQ(popups[0].right - popups[0].left, before.right - before.left) << "and keeps its size";
    // A press beside the picture moves nothing.
    x = before.left + 100 + 150;
    y = before.top + 50 + 110;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.MoveMouse(x + 30, y + 30)) << m_Program.Error();
    ASSERT_TRUE(m_Program.MouseUp(x + 30, y + 30) && m_Program.Run(500)) << m_Program.Error();
    popups = Popups();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].left, before.left + 100);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// A quick click on a busy machine brings the press and the release together: the release waits as
// a non-client message while the caption's drag runs, and ends it where the press was, the button
// up. A drag in separate steps moves the roost by the pointer's way.
TEST_F(PopupProgram, AQuickClickOnTheRoostsCaptionEndsItsDragAndASlowDragMovesIt)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kFern));
    std::vector<DriverWindow> popups = Popups();
    ASSERT_EQ(popups.size(), 1u) << "the roost is open" << Described();
    const DriverWindow before = popups[0];
    int x = (before.left + before.right) / 2, y = before.top + 6;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.Click(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    const std::optional<int> button = m_Program.KeyState(VK_LBUTTON);
    ASSERT_TRUE(button) << m_Program.Error();
    EXPECT_GE(*button, 0) << "the release was taken: the button reads up";
    popups = Popups();
    ASSERT_EQ(popups.size(), 1u) << Described();
    EXPECT_EQ(popups[0].left, before.left);
    EXPECT_EQ(popups[0].top, before.top);

    ASSERT_TRUE(m_Program.Run(1000) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    x += 30;
    y += 20;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.RunUntilIdle() && m_Program.MouseUp(x, y) && m_Program.RunUntilIdle())
        << m_Program.Error();
    popups = Popups();
    ASSERT_EQ(popups.size(), 1u) << Described();
    EXPECT_EQ(popups[0].left, before.left + 30);
    EXPECT_EQ(popups[0].top, before.top + 20);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(PopupProgram, TheQuestionClosesOnEnterOnAButtonAndOnItsCloseBox)
{
    struct Case {
        const char* name;
        std::function<bool(zq::driver::ProgramDriver&, const DriverWindow&)> answer;
    };
    const Case cases[] = {
        { "Enter chooses the moon", [](auto& program, const DriverWindow&) { return program.Key(VK_RETURN) && program.Run(1500); } },
        { "the acorn",
            [](auto& program, const DriverWindow& window) {
                // Below the caption's 13 rows: the acorn at 40, 60 of the page.
                const int x = window.left + 60, y = window.top + 13 + 76;
                return program.MoveMouse(x, y) && program.MouseDown(x, y) && program.RunUntilIdle() && program.MouseUp(x, y) && program.Run(1500);
            } },
        { "the close box",
            [](auto& program, const DriverWindow& window) {
                const int x = window.left + 6, y = window.top + 6;
                return program.MoveMouse(x, y) && program.MouseDown(x, y) && program.RunUntilIdle() && program.MouseUp(x, y) && program.Run(1500);
            } },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ClickAt(kSun)) << c.name;
        const std::vector<DriverWindow> popups = Popups();
        ASSERT_EQ(popups.size(), 1u) << c.name << ": the question is open" << Described();
        ASSERT_TRUE(c.answer(m_Program, popups[0])) << c.name << ": " << m_Program.Error();
        EXPECT_TRUE(Popups().empty()) << c.name << ": the question closed";
    }
    EXPECT_TRUE(Played("question/birdsong")) << "the acorn sang as it answered";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The copse of a variant of the sample, whose template has a red panel after the copse's panel,
// lying over the lift animation's frames: its left, top, right and bottom on the page.
constexpr int kRedLeft = 440, kRedTop = 320, kRedRight = 500, kRedBottom = 360;

class CoveredPopupProgram : public PopupProgram {
protected:
    void SetUp() override
    {
        m_Variant = zqtest::WithTemplatePanel(zqtest::SampleTitleText(), 21, "panel Display 2 440 320 60 40 #C03030");
        PopupProgram::SetUp();
    }
};

// The lift animation plays on the copse's first panel, its frames drawn straight onto the window
// over the pixels already there; the later panel stays over every frame the program presents.
TEST_F(CoveredPopupProgram, TheLiftAnimationsFramesStayBeneathALaterPanel)
{
    const int red = IndexAt({ kRedLeft + 5, kRedTop + 5 });
    ASSERT_NE(red, m_PanelIndex) << "the red panel shows";
    const auto [x, y] = OnScreen(kZoomBox);
    ClickKeepingFrames(x, y);
    ASSERT_EQ(Popups().size(), 1u) << "the den is open" << Described();
    const auto [mx, my] = OnScreen(kLiftCorner);
    int lifted = 0;
    const std::vector<IndexedImage> frames = KeptFrames();
    ASSERT_LT(frames.size(), 400u) << "every frame was kept";
    for (std::size_t i = 0; i < frames.size(); ++i) {
        lifted += zqtest::SampleAnimationFrameAt(frames[i], mx, my, kLiftWidth, kLiftFrames) != 0 ? 1 : 0;
        ASSERT_EQ(zqtest::CountPixelsOtherThan(frames[i], m_Left + kRedLeft, m_Top + kRedTop, m_Left + kRedRight, m_Top + kRedBottom, red), 0)
            << "kept frame " << i;
    }
    EXPECT_GE(lifted, kLiftFrames) << "the lift's frames were presented";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
