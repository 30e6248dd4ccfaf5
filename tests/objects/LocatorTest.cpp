// The locator on a page beside the scrolling panel it follows: its frame follows the panel's
// scrolling, a drag keeps the frame inside the map and scrolls the panel (at once, or on the
// release with NoRefresh), measures it cannot divide by leave the mouse alone, it attaches to
// scrolling panels only and one at a time, its link goes with the panel, and its frame is drawn in
// the palette's nearest colours.
#include "objects/ZQCLocator.h"
#include "tests/support/ScrollingScene.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace zqtest {
namespace {

using Locators = ScrollingScene;

TEST_F(Locators, TheFrameFollowsThePanelsScrollingOneCoordinateAtATime)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ {} }));
    ASSERT_EQ(Locator()->GetPanel(), Scrolling());
    ASSERT_EQ(Scrolling()->GetLocator(), Locator());
    EXPECT_EQ(Box(), (std::array<int, 4> { 10, 10, 19, 17 })) << "100 of 400 across 39 pixels; 80 of 320 down 32, less one";
    Scrolling()->ScrollRight(ZQCScrollingPanel::kByDistance, 200);
    EXPECT_EQ(Box(), (std::array<int, 4> { 29, 10, 38, 17 }));
    Scrolling()->ScrollDown(ZQCScrollingPanel::kByView, 0);
    EXPECT_EQ(Box(), (std::array<int, 4> { 29, 18, 38, 25 }));
    Scrolling()->ScrollTo(0, 0, true);
    EXPECT_EQ(Box(), (std::array<int, 4> { 10, 10, 19, 17 }));
}

TEST_F(Locators, DraggingKeepsTheFrameInsideTheMapAndTheViewFollows)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ {} }));
    Press(ZQCPoint(12, 12));
    ASSERT_TRUE(Locator()->IsDragging());
    MoveTo(ZQCPoint(22, 14));
    EXPECT_EQ(Box(), (std::array<int, 4> { 20, 12, 29, 19 }));
    EXPECT_EQ(Position(), std::make_pair(102, 20)) << "the content under the frame's corner";
    struct Case {
        const char* name;
        int x, y;
    };
    const Case cases[] = { { "far right and below", 500, 500 }, { "far left and above", -500, -500 }, { "right and above", 500, -500 },
        { "left and below", -500, 500 } };
    for (const Case& c : cases) {
        MoveTo(ZQCPoint(c.x, c.y));
        const std::array<int, 4> box = Box();
        EXPECT_TRUE(box[0] >= 10 && box[1] >= 10 && box[2] <= 50 && box[3] <= 42) << c.name;
    }
    MoveTo(ZQCPoint(-500, -500));
    EXPECT_EQ(Position(), std::make_pair(0, 0));
    MoveTo(ZQCPoint(500, 500));
    EXPECT_EQ(Position(), std::make_pair(300, 240)) << "the view stops at the content's end";
    Release(ZQCPoint(500, 500));
    EXPECT_FALSE(Locator()->IsDragging());
    EXPECT_EQ(PanelOf(kHolder)->GetCaptureObject(), nullptr);
    EXPECT_EQ(Position(), std::make_pair(300, 240));
}

TEST_F(Locators, WithNoRefreshThePanelScrollsOnlyWhenTheFrameIsLetGo)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ { .style = kOwnCapture | kNoRefresh } }));
    Press(ZQCPoint(12, 12));
    MoveTo(ZQCPoint(22, 14));
    EXPECT_EQ(Position(), std::make_pair(0, 0)) << "not while dragging";
    Release(ZQCPoint(22, 14));
    EXPECT_EQ(Position(), std::make_pair(102, 20));
    // The panel scrolls elsewhere; a click on the map off the frame goes back to the position shown
    // last.
    Scrolling()->ScrollTo(0, 0, true);
    ASSERT_EQ(Locator()->GetScrollPos().m_X, 0);
    Locator()->SetScrollPosition(150, 60, false);
    Press(ZQCPoint(45, 40));
    Release(ZQCPoint(45, 40));
    EXPECT_EQ(Position(), std::make_pair(150, 60));
}

TEST_F(Locators, MeasuresWithNothingToDivideByLeaveTheMouseAlone)
{
    struct Case {
        const char* name;
        LocatorSpec spec;
        int contentWidth, contentHeight;
        std::array<int, 4> box;
    };
    const Case cases[] = {
        { "a content that fits the view", {}, 100, 80, { 10, 10, 49, 42 } },
        { "a map one pixel wide", { .picture = kThinName }, 400, 320, { 10, 10, 10, 42 } },
        { "a map that does not load", { .picture = kMissingName }, 400, 320, { 10, 10, 9, 10 } },
        { "no map at all", { .picture = 0 }, 400, 320, { 10, 10, 9, 10 } },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(BringPage({ c.spec }, ZQCRect(0, 0, c.contentWidth, c.contentHeight))) << c.name;
        EXPECT_TRUE(Locator()->Fits()) << c.name;
        EXPECT_EQ(Box(), c.box) << c.name << ": the frame covers the map, less its last column";
        Press(ZQCPoint(10, 10));
        MoveTo(ZQCPoint(30, 30));
        Release(ZQCPoint(30, 30));
        EXPECT_FALSE(Locator()->IsDragging()) << c.name;
        EXPECT_EQ(Position(), std::make_pair(0, 0)) << c.name;
        Scrolling()->ScrollTo(50, 50, true);
        Locator()->Relayout(false);
        EXPECT_TRUE(Locator()->Fits()) << c.name;
        delete m_Real;
        m_Real = nullptr;
    }
}

TEST_F(Locators, OnlyAScrollingPanelIsFollowedAndAPressWithoutOneDoesNothing)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ { .panelId = kHolder } }));
    EXPECT_EQ(Locator()->GetPanel(), nullptr) << "the holder has the id, but does not scroll";
    EXPECT_FALSE(Locator()->Fits());
    Press(ZQCPoint(12, 12));
    MoveTo(ZQCPoint(30, 30));
    EXPECT_FALSE(Locator()->IsDragging());
    EXPECT_EQ(PanelOf(kHolder)->GetCaptureObject(), nullptr);
    Release(ZQCPoint(30, 30));
    EXPECT_EQ(Position(), std::make_pair(0, 0));
}

TEST_F(Locators, OneLocatorPerPanelAndTheLinkGoesWithEitherSide)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ { .id = 10 }, { .id = 11 } }));
    // The second opened last and holds the panel; the first still names it.
    ASSERT_EQ(Scrolling()->GetLocator(), Locator(11));
    ASSERT_EQ(Locator(10)->GetPanel(), nullptr) << "the panel made the first forget it";
    EXPECT_TRUE(PanelOf(kHolder)->GetObjects().Remove(Locator(10)));
    EXPECT_EQ(Scrolling()->GetLocator(), Locator(11)) << "only the attached locator detaches";
    ZQCPage* page = Page(0);
    ASSERT_TRUE(page->GetPageContents()->GetPanels().Remove(Scrolling()));
    ASSERT_NE(Locator(11), nullptr);
    EXPECT_EQ(Locator(11)->GetPanel(), nullptr);
    Press(ZQCPoint(12, 12));
    MoveTo(ZQCPoint(30, 30));
    Release(ZQCPoint(30, 30));
    Locator(11)->Relayout(true);
    EXPECT_FALSE(Locator(11)->IsDragging());
}

TEST_F(Locators, RelayoutKeepsTheFramesCentreAndScrollsThePanelToIt)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ {} }));
    Scrolling()->ScrollTo(200, 160, true);
    const std::array<int, 4> before = Box();
    Locator()->Relayout(false);
    const std::array<int, 4> after = Box();
    EXPECT_NEAR((after[0] + after[2]) / 2, (before[0] + before[2]) / 2, 1);
    EXPECT_NEAR((after[1] + after[3]) / 2, (before[1] + before[3]) / 2, 1);
    EXPECT_EQ(Position().first, Locator()->GetScrollPos().m_X);
    Locator()->Relayout(true);
    EXPECT_EQ(Position(), std::make_pair(0, 0));
    EXPECT_EQ(Box()[0], 10);
}

// A view and a map each as wide as 16-bit edges allow: the frame's measure does not overflow, and
// the panel is scrolled only inside its content.
TEST_F(Locators, AViewAndAMapAtTheWidestEdgesMeasureWithoutOverflow)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ {} }));
    Scrolling()->SetRect(ZQCRect(-32768, 0, 32767, 80));
    Locator()->SetRect(ZQCRect(-32768, 10, 32767, 42));
    Locator()->Relayout(false);
    EXPECT_FALSE(Locator()->Fits()) << "the content is still higher than the view";
    EXPECT_EQ(Position().first, 0) << "a view wider than the content shows it from its start";
    EXPECT_GE(Position().second, 0);
    EXPECT_LE(Position().second, 240);
}

TEST_F(Locators, TheFrameIsDrawnInThePalettesNearestColoursBlueWhileHeld)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({ {} }));
    const BYTE red = Nearest(165, 13, 13), scarlet = Nearest(213, 12, 11), map = ShownAt(ZQCPoint(30, 30));
    ASSERT_NE(red, scarlet);
    // The outer line on the frame's edge and two pixels in, the inner one between, the map inside.
    EXPECT_EQ(ShownAt(ZQCPoint(10, 14)), red);
    EXPECT_EQ(ShownAt(ZQCPoint(11, 14)), scarlet);
    EXPECT_EQ(ShownAt(ZQCPoint(12, 14)), red);
    EXPECT_EQ(ShownAt(ZQCPoint(13, 14)), map);
    EXPECT_EQ(ShownAt(ZQCPoint(19, 14)), red) << "the right edge is drawn too";
    Press(ZQCPoint(14, 14));
    MoveTo(ZQCPoint(15, 14));
    EXPECT_EQ(ShownAt(ZQCPoint(11, 14)), Nearest(0, 0, 132));
    EXPECT_EQ(ShownAt(ZQCPoint(12, 14)), Nearest(161, 212, 241));
    Release(ZQCPoint(15, 14));
    EXPECT_EQ(ShownAt(ZQCPoint(11, 14)), red);
}

}
}
