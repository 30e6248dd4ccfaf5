// SCROLLPANEL: its stored form, the copy the factory makes of it, each mode and step kind on a
// scrolling panel of an open page, and the panels it leaves alone.
#include "actions/ZQCScrollPanelAction.h"
#include "foundation/ZQCBinaryStream.h"
#include "tests/support/ScrollingScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace zqtest {
namespace {

using ScrollPanelActions = ScrollingScene;

// Builds a record of big-endian 16-bit numbers in the order given. A negative number keeps its
// two's complement form, so -40 becomes FF D8 and has to be sign-extended when read.
std::vector<std::uint8_t> Stored(std::initializer_list<int> numbers)
{
    zq::writers::BigEndianBytes record;
    for (const int number : numbers)
        record.Be16(number);
    return record.Get();
}

TEST(ScrollPanelAction, ReadsSixSignedNumbersAndTheCopyKeepsThem)
{
    // In stored order: panel, mode, step kind, amount, x and y. The values all differ, so two
    // fields read in the wrong order would show.
    const std::vector<std::uint8_t> bytes = Stored({ 1, 7, 3, -40, -2, 300 });
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ZQCScrollPanelAction action;
    ASSERT_TRUE(action.ReadFromStore(reader, nullptr));
    const zq::ActionKind* kind = zq::Kinds().FindAction(zq::act::SCROLLPANEL);
    ASSERT_NE(kind, nullptr);
    // The factory returns a new object that the caller owns. The cast below proves that the copy
    // has the full type and was not cut down to the base action.
    const std::unique_ptr<ZQCAction> copy(kind->copy(action));
    const auto* scroll = dynamic_cast<const ZQCScrollPanelAction*>(copy.get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ((std::vector<int> { scroll->m_PanelId, scroll->m_Mode, scroll->m_StepKind, scroll->m_Amount, scroll->m_X, scroll->m_Y }),
        (std::vector<int> { 1, 7, 3, -40, -2, 300 }));

    // Five numbers make 10 bytes where 12 are needed, so the read fails at y.
    const std::vector<std::uint8_t> shortBytes = Stored({ 1, 7, 3, -40, -2 });
    ZQCBinaryReader shortReader(shortBytes.data(), static_cast<std::int32_t>(shortBytes.size()));
    EXPECT_FALSE(ZQCScrollPanelAction().ReadFromStore(shortReader, nullptr)) << "a record cut short";
}

TEST_F(ScrollPanelActions, EachModeMovesTheScrollingPanelAndOthersDoNothing)
{
    // The view is 100 x 80 of a 400 x 320 content, starting from (100, 100) each time.
    ASSERT_NO_FATAL_FAILURE(BringPage({}));
    struct Case {
        const char* name;
        int mode, stepKind, amount, x, y;
        std::pair<int, int> end;
    };
    // A step is one pixel for kind 1, the view's size for kind 2 and the amount for kind 3; mode 0
    // ignores the kind. Diagonals move both ways at once: up-left by a view gives 100 - 100 = 0
    // and 100 - 80 = 20. The content leaves room to scroll to (300, 240), so no case here is
    // clamped at an edge.
    const Case cases[] = {
        { "to a position", 0, 9, 0, 30, 40, { 30, 40 } },
        { "left by a pixel", 1, 1, 0, 0, 0, { 99, 100 } },
        { "up by a view", 2, 2, 0, 0, 0, { 100, 20 } },
        { "right by the amount", 3, 3, 25, 0, 0, { 125, 100 } },
        { "down by the amount", 4, 3, 25, 0, 0, { 100, 125 } },
        { "up-left by a view", 5, 2, 0, 0, 0, { 0, 20 } },
        { "up-right by a pixel", 6, 1, 0, 0, 0, { 101, 99 } },
        { "down-right by a view", 7, 2, 0, 0, 0, { 200, 180 } },
        { "down-left by the amount", 8, 3, 10, 0, 0, { 90, 110 } },
        { "mode 9 does nothing", 9, 1, 0, 0, 0, { 100, 100 } },
        { "step kind 4 does nothing", 3, 4, 50, 0, 0, { 100, 100 } },
        { "a negative amount does nothing", 3, 3, -50, 0, 0, { 100, 100 } },
    };
    for (const Case& c : cases) {
        // Each case starts from the same place, so the cases do not depend on their order.
        Scrolling()->ScrollTo(100, 100, false);
        ZQCScrollPanelAction action;
        action.m_PanelId = kScrolling;
        action.m_Mode = c.mode;
        action.m_StepKind = c.stepKind;
        action.m_Amount = c.amount;
        action.m_X = c.x;
        action.m_Y = c.y;
        // Execute reports success even where nothing moves; the position alone tells the cases
        // apart.
        EXPECT_TRUE(action.Execute()) << c.name;
        EXPECT_EQ(Position(), c.end) << c.name;
    }
}

TEST_F(ScrollPanelActions, APanelThatDoesNotScrollOrIsNotOpenCountsAsNotFound)
{
    ASSERT_NO_FATAL_FAILURE(BringPage({}));
    // The first panel is open but does not scroll, and no open page has the second.
    for (const int panelId : { kHolder, 99 }) {
        ZQCScrollPanelAction action;
        action.m_PanelId = panelId;
        action.m_Mode = 3;
        action.m_StepKind = 2;
        EXPECT_TRUE(action.Execute()) << panelId;
        // Mode 3 with step kind 2 would move a panel right by a view, so a horizontal position of
        // 0 shows that the holder was left alone. The next check shows that the action did not
        // turn to the scrolling panel instead.
        EXPECT_EQ(PanelOf(kHolder)->GetScrollPosition().m_Width, 0) << panelId;
        EXPECT_EQ(Position(), std::make_pair(0, 0)) << panelId;
    }
}

}
}
