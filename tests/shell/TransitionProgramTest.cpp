// Page transitions and palette fades in the real program, driven from outside on the sample's
// heath: its pictures change the page with a wipe, a slide and the dissolve (golden frames from the
// middle of each, and of the page each ends on), each way back ends with exactly the heath on the
// screen, and the sun's fade to black and back restores the title's entries of the presented
// palette exactly, never touching the static ones. On a variant of the sample whose moor has a
// second panel, the wipe brings that panel in after the first, in frames of its own. A moor whose
// fern the user went on without, after the missing-file box, still wipes in.
#include "platform/win32/User.h"
#include "tests/support/Golden.h"
#include "tests/support/TempDirectory.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/SampleVariant.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace transition_program_tests {

namespace {

using zq::driver::IndexedImage;
using zq::driver::ProgramDriver;

constexpr int kHeath = 17;
// Points of the heath and of the pages it leads to, relative to the panel's top-left corner.
const std::pair<int, int> kLeaf { 120, 160 };
const std::pair<int, int> kFern { 320, 170 };
const std::pair<int, int> kDragonfly { 500, 190 };
const std::pair<int, int> kMoon { 584, 416 };
const std::pair<int, int> kSun { 584, 416 };

class TransitionProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (zq::driver::DefaultTorvoBinary().empty())
            GTEST_SKIP() << "the build did not say where the torvo binary is";
        const std::string start = zqtest::SampleStartArgument(kHeath);
        ASSERT_NE(start, "/start=0") << "the heath is not among the sample's start pages";
        ASSERT_EQ(Install(), "");
        ASSERT_TRUE(m_Program.Start({ start })) << m_Program.Error();
        ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
        const std::optional<IndexedImage> screen = m_Program.Screen();
        ASSERT_TRUE(screen) << m_Program.Error();
        const std::uint8_t panel = screen->At(300, 40);
        while (m_Left > 0 && screen->At(m_Left - 1, 40) == panel)
            --m_Left;
        while (m_Top > 0 && screen->At(300, m_Top - 1) == panel)
            --m_Top;
        m_Heath = *screen;
    }

    // Puts the title into the program's folder: the sample as the build made it; "" when it is
    // there, else what failed.
    virtual std::string Install() { return m_Program.InstallSample() ? "" : m_Program.Error(); }

    // Clicks with the frames the program presents kept, then lets it run a second and a half.
    void ClickAt(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.KeepFrames(200)) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    }
    // The frames kept since the last click.
    std::vector<IndexedImage> KeptFrames()
    {
        std::vector<IndexedImage> frames;
        const std::optional<std::size_t> count = m_Program.KeptFrameCount();
        EXPECT_TRUE(count) << m_Program.Error();
        for (std::size_t i = 0; count && i < *count; ++i) {
            std::optional<IndexedImage> frame = m_Program.KeptFrame(i);
            EXPECT_TRUE(frame) << m_Program.Error();
            if (frame)
                frames.push_back(std::move(*frame));
        }
        return frames;
    }
    // Empty when the two screens show the same indices through the same palette.
    static std::string Difference(const IndexedImage& got, const IndexedImage& expected)
    {
        if (got.width != expected.width || got.height != expected.height)
            return "another size";
        if (got.palette != expected.palette)
            return "another palette";
        for (int y = 0; y < got.height; ++y)
            for (int x = 0; x < got.width; ++x)
                if (got.At(x, y) != expected.At(x, y))
                    return "(" + std::to_string(x) + ", " + std::to_string(y) + ") differs";
        return "";
    }
    // Compares the kept frame (the screen for none) with the golden of the name.
    std::string Golden(const std::string& name, std::optional<std::size_t> frame = std::nullopt)
    {
        const std::string path = m_Scratch.Path() + "/" + name;
        if (!(frame ? m_Program.WriteKeptFrame(*frame, path) : m_Program.WritePng(path)))
            return m_Program.Error();
        return zq::test::CompareWithGolden(path, name);
    }

    ProgramDriver m_Program;
    zq::test::TempDirectory m_Scratch;
    IndexedImage m_Heath;
    int m_Left { 300 };
    int m_Top { 40 };
};

using TransitionProgramGolden = TransitionProgram;

// Each way there is caught half-way and at its end; each way back ends on exactly the heath.
TEST_F(TransitionProgramGolden, TheHeathsPicturesChangeThePageThroughTheirTransitions)
{
    struct Case {
        const char* name;
        std::pair<int, int> picture;
        const char* middle;
        const char* end;
    };
    const Case cases[] = {
        { "the leaf wipes to the moor", kLeaf, "transition-wipe.png", "transition-moor.png" },
        { "the fern slides to the fen", kFern, "transition-slide.png", "transition-fen.png" },
        { "the dragonfly dissolves to the dune", kDragonfly, "transition-dissolve.png", "transition-dune.png" },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ClickAt(c.picture)) << c.name;
        const std::optional<std::size_t> count = m_Program.KeptFrameCount();
        ASSERT_TRUE(count) << m_Program.Error();
        ASSERT_GE(*count, 3u) << c.name << ": the effect took several frames";
        const std::optional<IndexedImage> middle = m_Program.KeptFrame(*count / 2);
        const std::optional<IndexedImage> end = m_Program.Screen();
        ASSERT_TRUE(middle && end) << m_Program.Error();
        EXPECT_NE(Difference(*middle, m_Heath), "") << c.name << ": half-way is not the heath";
        EXPECT_NE(Difference(*middle, *end), "") << c.name << ": nor the new page";
        EXPECT_EQ(Golden(c.middle, *count / 2), "") << c.name;
        EXPECT_EQ(Golden(c.end), "") << c.name;

        ASSERT_NO_FATAL_FAILURE(ClickAt(kMoon)) << c.name;
        const std::optional<IndexedImage> back = m_Program.Screen();
        ASSERT_TRUE(back) << m_Program.Error();
        EXPECT_EQ(Difference(*back, m_Heath), "") << c.name << ": back on exactly the heath";
    }
    ASSERT_TRUE(m_Program.PostToFrame(WM_CLOSE)) << m_Program.Error();
}

// The moor's fern gone: its missing-file box shows while the moor's panel loads, and the user goes
// on without it (Ignore). What the box covered repaints as it goes, before the panel's turn: the
// moor still comes in through its wipe, the corner the wipe reaches last showing the heath while
// the corner it reaches first shows the moor.
TEST_F(TransitionProgram, APictureTheUserWentOnWithoutLeavesTheWipeToTheMoor)
{
    std::filesystem::remove(m_Program.Host("nature/moor/fern.dib"));
    std::filesystem::remove(m_Program.Host("nature/pictures/fern.bmp"));
    constexpr int kIgnore = 5;
    ASSERT_TRUE(m_Program.AnswerBoxes({ kIgnore })) << m_Program.Error();
    const std::pair<int, int> corners[] = { { m_Left + 10, m_Top + 470 }, { m_Left + 630, m_Top + 470 } };
    const std::uint8_t heath = m_Heath.At(corners[0].first, corners[0].second);
    ASSERT_EQ(m_Heath.At(corners[1].first, corners[1].second), heath);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    const std::optional<std::vector<zq::driver::DriverBox>> boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    ASSERT_EQ(boxes->size(), 1u) << "the missing fern is told once";
    const std::optional<IndexedImage> moor = m_Program.Screen();
    ASSERT_TRUE(moor) << m_Program.Error();
    const std::uint8_t moorColour = moor->At(corners[0].first, corners[0].second);
    ASSERT_NE(moorColour, heath) << "the page changed to the moor";
    int wiping = 0;
    for (const IndexedImage& frame : KeptFrames()) {
        const std::uint8_t first = frame.At(corners[0].first, corners[0].second);
        const std::uint8_t second = frame.At(corners[1].first, corners[1].second);
        wiping += first != second && (first == heath || second == heath) ? 1 : 0;
    }
    EXPECT_GE(wiping, 5) << "frames of the wipe, the moor at one corner and the heath at the other";
    ASSERT_TRUE(m_Program.PostToFrame(WM_CLOSE)) << m_Program.Error();
}

// The moor's template with a second panel, after the first and over part of it: a red panel of
// 200 x 100 at (40, 20).
class TransitionProgramToTwoPanels : public TransitionProgram {
protected:
    static constexpr int kRedLeft = 40;
    static constexpr int kRedTop = 20;
    static constexpr int kRedWidth = 200;
    static constexpr int kRedHeight = 100;

    std::string Install() override
    {
        std::string error;
        const std::string title = zqtest::WithTemplatePanel(zqtest::SampleTitleText(), 18, "panel Display 2 40 20 200 100 #C03030");
        return zqtest::InstallSampleVariant(m_Program, title, error) ? "" : error;
    }
    // How many pixels of the red panel's place show the index.
    int CountInRedPanel(const IndexedImage& frame, std::uint8_t index) const
    {
        int count = 0;
        for (int y = m_Top + kRedTop; y < m_Top + kRedTop + kRedHeight; ++y)
            for (int x = m_Left + kRedLeft; x < m_Left + kRedLeft + kRedWidth; ++x)
                count += frame.At(x, y) == index ? 1 : 0;
        return count;
    }
};

// The change paints its new panels in page order, each with the transition: the moor's first panel
// wipes in, then its red panel wipes in over several frames of its own, and nothing paints the red
// panel whole before its turn.
TEST_F(TransitionProgramToTwoPanels, TheLaterPanelWipesInAfterTheFirstInFramesOfItsOwn)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    const std::optional<IndexedImage> moor = m_Program.Screen();
    ASSERT_TRUE(moor) << m_Program.Error();
    const std::uint8_t red = moor->At(m_Left + kRedLeft + kRedWidth / 2, m_Top + kRedTop + kRedHeight / 2);
    // The first panel's bottom corners, far from the red panel: whichever way the wipe runs, it
    // has reached both once the first panel is in.
    const std::pair<int, int> corners[] = { { m_Left + 10, m_Top + 470 }, { m_Left + 630, m_Top + 470 } };
    const std::uint8_t moorColour = moor->At(corners[0].first, corners[0].second);
    ASSERT_EQ(moor->At(corners[1].first, corners[1].second), moorColour);
    ASSERT_NE(red, moorColour);
    constexpr int whole = kRedWidth * kRedHeight;
    ASSERT_EQ(CountInRedPanel(*moor, red), whole) << "the moor ends with its red panel whole";

    const std::vector<IndexedImage> frames = KeptFrames();
    int partial = 0;
    int previous = 0;
    bool seen = false;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int count = CountInRedPanel(frames[i], red);
        if (count == 0)
            continue;
        if (!seen) {
            seen = true;
            EXPECT_LT(count, whole) << "frame " << i << ": the red panel came in whole at once";
            for (const auto& [x, y] : corners)
                EXPECT_EQ(frames[i].At(x, y), moorColour) << "frame " << i << ": the red panel began before the first was in";
        }
        EXPECT_GE(count, previous) << "frame " << i << ": the red panel's wipe went back";
        previous = count;
        partial += count < whole ? 1 : 0;
    }
    EXPECT_TRUE(seen);
    EXPECT_GE(partial, 5) << "the red panel wipes in over several frames";
    ASSERT_TRUE(m_Program.PostToFrame(WM_CLOSE)) << m_Program.Error();
}

TEST_F(TransitionProgram, TheSunFadesToBlackAndBackRestoringTheTitlesEntriesOnly)
{
    ASSERT_NO_FATAL_FAILURE(ClickAt(kSun));
    const std::vector<IndexedImage> frames = KeptFrames();
    ASSERT_FALSE(frames.empty());
    bool black = false;
    for (const IndexedImage& frame : frames) {
        // Within a step or two of black.
        bool all = true;
        for (std::size_t i = 10; i < 246; ++i)
            for (const std::uint8_t channel : frame.palette.at(i))
                all = all && channel <= 10;
        black = black || all;
        for (std::size_t i : { 0, 9, 246, 255 })
            EXPECT_EQ(frame.palette.at(i), m_Heath.palette.at(i)) << "static entry " << i;
    }
    EXPECT_TRUE(black) << "the screen went black";
    EXPECT_GE(frames.size(), 10u) << "and came back over many frames";
    const std::optional<IndexedImage> after = m_Program.Screen();
    ASSERT_TRUE(after) << m_Program.Error();
    EXPECT_EQ(after->palette, m_Heath.palette) << "entries 10-245 are back, the static ones never moved";
    EXPECT_EQ(Difference(*after, m_Heath), "");
}

}

}
