// SCROLLSPRITEPANEL: its stored numbers, and its scroll of the first open panel of the id, which
// must be a scrolling sprite panel, with the sprite panel's four directions only.
#include "actions/ScrollSpritePanelAction.h"
#include "foundation/ZQCBinaryStream.h"
#include "tests/support/ScrollingSpriteScene.h"

namespace zqtest {
namespace {

using ScrollSpritePanelActions = ScrollingSpriteScene;

// The action's numbers: panel, mode, step kind, distance, x and y.
struct Numbers {
    // x and y matter to mode 0 alone and default to 0, so the other cases can leave them out.
    int panel, mode, step, amount, x = 0, y = 0;
};

void Fill(ZQCScrollSpritePanelAction& action, const Numbers& n)
{
    action.m_PanelId = n.panel;
    action.m_Mode = n.mode;
    action.m_StepKind = n.step;
    action.m_Amount = n.amount;
    action.m_X = n.x;
    action.m_Y = n.y;
}

TEST(ScrollSpritePanelAction, ReadsSixSignExtendedNumbersAndRefusesAShortRecord)
{
    // Two bytes a number, high byte first: FF F6 is 65526, which sign-extends to 65526 - 65536 =
    // -10, and FF FB gives -5.
    const std::uint8_t record[] = { 0, 3, 0, 1, 0, 3, 0xFF, 0xF6, 0xFF, 0xFB, 0, 7 };
    ZQCBinaryReader reader(record, static_cast<std::int32_t>(sizeof record));
    ZQCScrollSpritePanelAction action;
    ASSERT_TRUE(action.ReadFromStore(reader, nullptr));
    EXPECT_EQ(action.m_PanelId, 3);
    EXPECT_EQ(action.m_Mode, 1);
    EXPECT_EQ(action.m_StepKind, 3);
    EXPECT_EQ(action.m_Amount, -10);
    EXPECT_EQ(action.m_X, -5);
    EXPECT_EQ(action.m_Y, 7);

    // One byte less cuts the last number, y, in half, and the whole read must fail.
    ZQCBinaryReader shortReader(record, static_cast<std::int32_t>(sizeof record - 1));
    ZQCScrollSpritePanelAction cut;
    EXPECT_FALSE(cut.ReadFromStore(shortReader, nullptr));
}

TEST_F(ScrollSpritePanelActions, ScrollsOnlyAScrollingSpritePanelInItsFourDirections)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingLoopingSpritePanel, {}));
    struct Case {
        const char* name;
        Numbers numbers;
        int x;
    };
    // The cases build on each other, as the position is not reset: 0 goes to 60, then 60 + 30 =
    // 90, then 89, where the distance of 99 is ignored for a pixel step. A view to the left of 89
    // falls below 0 and comes round to 239, so the looping content is 150 wider than the view. The
    // remaining cases must leave 239 as it is, so a new case in between changes the numbers after
    // it.
    const Case cases[] = {
        { "mode 0 scrolls to the place", Numbers { kScrollingPanel, 0, 0, 0, 60, 0 }, 60 },
        { "right by the distance", Numbers { kScrollingPanel, 3, 3, 30 }, 90 },
        { "left by a pixel", Numbers { kScrollingPanel, 1, 1, 99 }, 89 },
        { "left by a view past the start wraps", Numbers { kScrollingPanel, 1, 2, 0 }, 239 },
        { "a diagonal mode does nothing", Numbers { kScrollingPanel, 5, 1, 0 }, 239 },
        { "an unknown step kind does nothing", Numbers { kScrollingPanel, 3, 4, 10 }, 239 },
        { "a panel of another kind counts as none", Numbers { kPlainSpritePanel, 0, 0, 0, 10, 0 }, 239 },
        { "a panel no page has does nothing", Numbers { 99, 0, 0, 0, 10, 0 }, 239 },
    };
    for (const Case& c : cases) {
        ZQCScrollSpritePanelAction action;
        Fill(action, c.numbers);
        // A panel that is missing or of the wrong kind still counts as success.
        EXPECT_TRUE(action.Execute()) << c.name;
        EXPECT_EQ(ScrollX(), c.x) << c.name;
    }
}

TEST_F(ScrollSpritePanelActions, ACopyKeepsTheNumbers)
{
    ASSERT_TRUE(BringScrollingScene(zq::panel::ScrollingSpritePanel, {}));
    ZQCScrollSpritePanelAction original;
    Fill(original, { kScrollingPanel, 3, 3, 25 });
    // Running the copy shows that it carries its own panel, mode, step kind and distance: right by
    // 25 from 0 ends at 25.
    ZQCScrollSpritePanelAction copy(original);
    EXPECT_TRUE(copy.Execute());
    EXPECT_EQ(ScrollX(), 25);
}

}
}
