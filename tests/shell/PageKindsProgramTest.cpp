// The sample's orchard in the real program, driven from outside: a magnifier dragged over the scene
// stops flush with its edges, and a pit pop-up keeps its pop-up open on a click off it.
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

constexpr int kGrovePage = 41;

// Points of the orchard's page, from its top-left corner: the buttons that open the magnifier and
// the basket pop-up; the scene's right and bottom edges; a point inside the magnifier where it
// opens, one inside the basket and its acorn, and the pit.
const std::pair<int, int> kProbe { 20, 20 };
const std::pair<int, int> kMagnifierButton { 46, 406 };
const std::pair<int, int> kBasketButton { 206, 406 };
constexpr int kSceneRight = 600;
constexpr int kSceneBottom = 340;
const std::pair<int, int> kInMagnifier { 90, 90 };
const std::pair<int, int> kInBasket { 460, 440 };
const std::pair<int, int> kBasketAcorn { 306, 386 };
const std::pair<int, int> kInPit { 390, 340 };
const std::pair<int, int> kOnGrove { 20, 300 };

class GroveProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kGrovePage), true, kProbe); }

    // Presses at one point of the page, moves to another and releases there.
    void Drag(std::pair<int, int> from, std::pair<int, int> to)
    {
        const int x = m_Left + from.first, y = m_Top + from.second;
        const int toX = m_Left + to.first, toY = m_Top + to.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(toX, toY) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(toX, toY) && m_Program.Run(500)) << m_Program.Error();
    }

    zq::test::TempDirectory m_Scratch;
};

TEST_F(GroveProgram, AMagnifierDraggedPastTheScenesCornerStopsFlushWithItsEdges)
{
    const int orchard = IndexAt(kInMagnifier);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kMagnifierButton));
    const int view = IndexAt(kInMagnifier);
    ASSERT_NE(view, orchard) << "the magnifier opened over the scene";

    // Still over the scene where the cursor leaves it, the magnifier is held inside.
    ASSERT_NO_FATAL_FAILURE(Drag(kInMagnifier, { kInMagnifier.first + 480, kInMagnifier.second + 220 }));
    EXPECT_EQ(IndexAt(kInMagnifier), orchard) << "the scene shows again where the magnifier was";
    EXPECT_EQ(IndexAt({ kSceneRight - 1, kSceneBottom - 1 }), view) << "its corner lies on the scene's corner";
    EXPECT_EQ(IndexAt({ kSceneRight - 100, kSceneBottom - 80 }), view) << "it is 100 by 80";
    EXPECT_NE(IndexAt({ kSceneRight, kSceneBottom - 1 }), view) << "and goes no further right";
    EXPECT_NE(IndexAt({ kSceneRight - 1, kSceneBottom }), view) << "or down";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";

    const std::string path = m_Scratch.Path() + "/orchard-magnifier.png";
    ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-orchard-magnifier.png"), "");
}

TEST_F(GroveProgram, APitPopupKeepsItsPopupOpenOnAClickOffUntilItCloses)
{
    const int orchard = IndexAt(kInBasket);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBasketButton));
    const int basket = IndexAt(kInBasket);
    ASSERT_NE(basket, orchard) << "the basket opened";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBasketAcorn));
    const int pit = IndexAt(kInPit);
    ASSERT_NE(pit, orchard) << "the pit opened";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnGrove));
    EXPECT_EQ(IndexAt(kInBasket), basket) << "the pit kept the basket open";
    EXPECT_NE(IndexAt(kInPit), pit) << "the pit itself closed on the click off it";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOnGrove));
    EXPECT_EQ(IndexAt(kInBasket), orchard) << "without its pit the basket closes on a click off it";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

}
