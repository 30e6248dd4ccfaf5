// The sample's orchard in the real program, driven from outside: a magnifier dragged over the scene
// shows the part beneath it enlarged and stops flush with the scene's edges, the signpost steps
// aside while the page changes and shows again over the new page, and a pit pop-up keeps its
// pop-up open on a click off it; a magnifier holding a see-through frame shows it opened from its
// first frame.
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/SampleVariant.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace page_kinds_program_tests {

namespace {

using zq::driver::IndexedImage;

constexpr int kOrchardPage = 41;

// Points of the orchard's page, from its top-left corner: the buttons that open the magnifier,
// the signpost and the basket pop-up, scroll the scene and change the page; the scene's rectangle;
// the magnifier's size and where it opens, a point inside it, the signpost's place, and a point
// inside the basket, its acorn and the pit.
const std::pair<int, int> kProbe { 20, 20 };
const std::pair<int, int> kMagnifierButton { 46, 406 };
const std::pair<int, int> kSignpostButton { 126, 406 };
const std::pair<int, int> kBasketButton { 206, 406 };
const std::pair<int, int> kScrollButton { 286, 406 };
const std::pair<int, int> kChangeButton { 586, 446 };
constexpr int kSceneLeft = 40;
constexpr int kSceneTop = 40;
constexpr int kSceneRight = 600;
constexpr int kSceneBottom = 340;
constexpr int kViewWidth = 100;
constexpr int kViewHeight = 80;
const std::pair<int, int> kMagnifierOpens { 80, 80 };
const std::pair<int, int> kInMagnifier { 90, 90 };
constexpr int kSignpost[] = { 500, 360, 620, 420 };
const std::pair<int, int> kInBasket { 460, 440 };
const std::pair<int, int> kBasketAcorn { 306, 386 };
const std::pair<int, int> kInPit { 390, 340 };
const std::pair<int, int> kOnOrchard { 20, 300 };

class OrchardProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kOrchardPage), true, kProbe); }

    // Presses at one point of the page, moves to another and releases there.
    void Drag(std::pair<int, int> from, std::pair<int, int> to)
    {
        const int x = m_Left + from.first, y = m_Top + from.second;
        const int toX = m_Left + to.first, toY = m_Top + to.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(toX, toY) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(toX, toY) && m_Program.Run(500)) << m_Program.Error();
    }

    IndexedImage TakeScreen()
    {
        auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        return screen ? std::move(*screen) : IndexedImage {};
    }

    // Whether the magnifier with its top-left corner at the page point shows the middle half of
    // the scene beneath it (as the screen before it opened shows it) twice as large: its pixel
    // (x, y) is the scene's at (x / 2, y / 2) from the quarter of its width and height inside it.
    // The part beneath must show more than one colour, so that a plain view cannot pass.
    testing::AssertionResult ShowsEnlarged(const IndexedImage& scene, std::pair<int, int> corner)
    {
        const IndexedImage screen = TakeScreen();
        if (screen.pixels.empty())
            return testing::AssertionFailure() << "the screen could not be read";
        const int left = m_Left + corner.first, top = m_Top + corner.second;
        std::set<int> shown;
        for (int y = 0; y < kViewHeight; ++y)
            for (int x = 0; x < kViewWidth; ++x) {
                const int expected = scene.At(left + kViewWidth / 4 + x / 2, top + kViewHeight / 4 + y / 2);
                const int actual = screen.At(left + x, top + y);
                shown.insert(expected);
                if (actual != expected)
                    return testing::AssertionFailure() << "view pixel (" << x << ", " << y << ") shows " << actual << ", the scene there "
                                                       << expected;
            }
        if (shown.size() < 2)
            return testing::AssertionFailure() << "the scene beneath shows one colour only";
        return testing::AssertionSuccess();
    }

    zq::test::TempDirectory m_Scratch;
};

TEST_F(OrchardProgram, AMagnifierShowsTheSceneBeneathItEnlargedAndStopsFlushWithItsEdges)
{
    const IndexedImage scene = TakeScreen();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMagnifierButton));
    EXPECT_TRUE(ShowsEnlarged(scene, kMagnifierOpens)) << "where it opened";

    // Still over the scene where the cursor leaves it, the magnifier is held inside.
    ASSERT_NO_FATAL_FAILURE(Drag(kInMagnifier, { kInMagnifier.first + 480, kInMagnifier.second + 220 }));
    const std::pair<int, int> corner { kSceneRight - kViewWidth, kSceneBottom - kViewHeight };
    EXPECT_TRUE(ShowsEnlarged(scene, corner)) << "its corner lies on the scene's corner and it shows what lies beneath";
    EXPECT_EQ(IndexAt(kInMagnifier), scene.At(m_Left + kInMagnifier.first, m_Top + kInMagnifier.second))
        << "the scene shows again where the magnifier was";
    EXPECT_EQ(IndexAt({ kSceneRight, kSceneBottom - 1 }), scene.At(m_Left + kSceneRight, m_Top + kSceneBottom - 1)) << "it goes no further right";
    EXPECT_EQ(IndexAt({ kSceneRight - 1, kSceneBottom }), scene.At(m_Left + kSceneRight - 1, m_Top + kSceneBottom)) << "or down";

    // Dragged back past the scene's top-left corner (to where it would still meet the scene), it
    // stops flush with that one too.
    ASSERT_NO_FATAL_FAILURE(Drag({ corner.first + 10, corner.second + 10 }, { 10, 10 }));
    EXPECT_TRUE(ShowsEnlarged(scene, { kSceneLeft, kSceneTop })) << "at the scene's top-left corner";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";

    ASSERT_NO_FATAL_FAILURE(Drag({ kSceneLeft + 10, kSceneTop + 10 }, { corner.first + 10, corner.second + 10 }));
    const std::string path = m_Scratch.Path() + "/orchard-magnifier.png";
    ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-orchard-magnifier.png"), "");
}

// The magnifier of a variant of the sample with a see-through panel over its view, holding the
// leaves' frame: its clear middle, from this far in from the window's top-left corner, shows the
// view once the magnifier has opened.
constexpr int kLeavesBorder = 36;

class FramedMagnifierProgram : public OrchardProgram {
protected:
    void SetUp() override
    {
        std::string title = zqtest::WithTemplatePanel(zqtest::SampleTitleText(), 42, "panel TransparentPanel 2 0 0 100 80 #000000");
        m_Variant = zqtest::WithLineReplaced(std::move(title), "bitmap 42 1 1 0 0 orchard-plan-near.bmp",
            "bitmap 42 1 1 0 0 orchard-plan-near.bmp\nbitmap 42 2 1 0 0 leafframe.bmp");
        OrchardProgram::SetUp();
    }

    // The pixels of the magnifier's window where it opens, by row: the leaves' band above the
    // clear middle, or the middle itself.
    std::vector<std::uint8_t> Part(const IndexedImage& screen, bool middle) const
    {
        std::vector<std::uint8_t> part;
        const int left = m_Left + kMagnifierOpens.first, top = m_Top + kMagnifierOpens.second;
        for (int y = middle ? kLeavesBorder : 0; y < (middle ? kViewHeight : kLeavesBorder); ++y)
            for (int x = middle ? kLeavesBorder : 0; x < kViewWidth; ++x)
                part.push_back(screen.At(left + x, top + y));
        return part;
    }
};

TEST_F(FramedMagnifierProgram, EveryFrameThatShowsItsSeeThroughFrameShowsTheViewThroughItsMiddle)
{
    ASSERT_TRUE(m_Program.KeepFrames(400)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMagnifierButton));
    const IndexedImage opened = TakeScreen();
    const std::vector<std::uint8_t> leaves = Part(opened, false), middle = Part(opened, true);
    ASSERT_GT(std::set<std::uint8_t>(leaves.begin(), leaves.end()).size(), 1u) << "the leaves show";
    ASSERT_GT(std::set<std::uint8_t>(middle.begin(), middle.end()).size(), 1u) << "the view shows through the middle";

    int shown = 0;
    const std::string wrong = KeptFramesShowingWrongly([&](const IndexedImage& frame) { return Part(frame, false) == leaves; },
        [&](const IndexedImage& frame) { return Part(frame, true) != middle; }, shown);
    EXPECT_EQ(wrong, "") << "frames that show the leaves round another middle";
    EXPECT_GT(shown, 0) << "a frame shows the magnifier";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(OrchardProgram, AMagnifierOverAScrolledSceneShowsThePartOfItBeneath)
{
    const IndexedImage unscrolled = TakeScreen();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kScrollButton));
    const IndexedImage scene = TakeScreen();
    bool moved = false;
    for (int y = kSceneTop; y < kSceneBottom && !moved; ++y)
        for (int x = kSceneLeft; x < kSceneRight && !moved; ++x)
            moved = scene.At(m_Left + x, m_Top + y) != unscrolled.At(m_Left + x, m_Top + y);
    ASSERT_TRUE(moved) << "the arrow scrolled the scene";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMagnifierButton));
    EXPECT_TRUE(ShowsEnlarged(scene, kMagnifierOpens));
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(OrchardProgram, TheSignpostStepsAsideWhileThePageChangesAndShowsAgainOverTheNewPage)
{
    const IndexedImage orchard = TakeScreen();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kSignpostButton));
    const std::vector<std::uint8_t> signpost = Area(kSignpost[0], kSignpost[1], kSignpost[2], kSignpost[3]);
    ASSERT_NE(signpost, std::vector<std::uint8_t>(signpost.size(), orchard.At(m_Left + kSignpost[0], m_Top + kSignpost[1])))
        << "the signpost opened";

    ASSERT_TRUE(m_Program.KeepFrames(400)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kChangeButton));
    EXPECT_NE(IndexAt(kProbe), orchard.At(m_Left + kProbe.first, m_Top + kProbe.second)) << "the page changed to the stream";
    EXPECT_EQ(Area(kSignpost[0], kSignpost[1], kSignpost[2], kSignpost[3]), signpost) << "the signpost shows again at its place";
    // Meanwhile a frame showed the new page without it.
    const int middleX = (kSignpost[0] + kSignpost[2]) / 2, middleY = (kSignpost[1] + kSignpost[3]) / 2;
    const std::uint8_t signpostMiddle = signpost[static_cast<std::size_t>((middleY - kSignpost[1]) * (kSignpost[2] - kSignpost[0]) + middleX - kSignpost[0])];
    const int stream = IndexAt(kProbe);
    bool stepsAside = false;
    const auto count = m_Program.KeptFrameCount();
    ASSERT_TRUE(count) << m_Program.Error();
    for (std::size_t i = 0; i < *count && !stepsAside; ++i)
        if (const auto frame = m_Program.KeptFrame(i))
            stepsAside = frame->At(m_Left + kProbe.first, m_Top + kProbe.second) == stream
                && frame->At(m_Left + middleX, m_Top + middleY) != signpostMiddle;
    EXPECT_TRUE(stepsAside) << "the signpost hid while the stream was drawn";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(OrchardProgram, APitPopupKeepsItsPopupOpenOnAClickOffUntilItCloses)
{
    const int orchard = IndexAt(kInBasket);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBasketButton));
    const int basket = IndexAt(kInBasket);
    ASSERT_NE(basket, orchard) << "the basket opened";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBasketAcorn));
    const int pit = IndexAt(kInPit);
    ASSERT_NE(pit, orchard) << "the pit opened";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnOrchard));
    EXPECT_EQ(IndexAt(kInBasket), basket) << "the pit kept the basket open";
    EXPECT_NE(IndexAt(kInPit), pit) << "the pit itself closed on the click off it";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnOrchard));
    EXPECT_EQ(IndexAt(kInBasket), orchard) << "without its pit the basket closes on a click off it";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

}

}
