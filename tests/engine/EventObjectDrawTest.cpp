// An event object drawing a bitmap onto a slate it is given or borrows, with the title's
// transparent index left out only when asked.
#include "tests/support/GraphicsTestSupport.h"

#include "engine/ZQCEventObject.h"
#include "graphics/ZQCOffscreenSlate.h"

#include <gtest/gtest.h>

namespace {

using zqtest::GraphicsTest;
using zqtest::Pixel;

// An object that lends one slate and counts its returns.
class SlateLender : public ZQCEventObject {
public:
    // A null lent stands for an object with no slate to lend, the case in which drawing without a
    // target must fail.
    ZQCSlate* CreateSlate() override { return lent; }
    ZQCBool ReleaseSlate(ZQCSlate* slate) override
    {
        // A wrong slate adds 100, so a total of 1 proves both that there was one return and that
        // it was the slate lent.
        returned += slate == lent ? 1 : 100;
        return true;
    }
    ZQCSlate* lent { nullptr };
    int returned { 0 };
};

// A 4 x 2 bitmap whose pixel (x, y) is 20 + x + 4y, with the transparent index 150 at (1, 0).
ZQCDibBitmap MakeSprite()
{
    // The pixels take the values 20 to 27, all different, so a value found in a target tells which
    // source pixel it came from. Only 21, at (1, 0), gives way to 150.
    ZQCOffscreenSlate maker(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            Pixel(maker, x, y) = static_cast<BYTE>(20 + x + 4 * y);
    Pixel(maker, 1, 0) = 150;
    ZQCDibBitmap sprite = maker.GetBitmap();
    maker.AttachBitmap(sprite);
    // The caller has to delete the bitmap of the returned sprite, as both tests do at their end.
    return sprite;
}

using EventObjectDraw = GraphicsTest;

TEST_F(EventObjectDraw, DrawsFromTheSourcePointIntoTheDestinationLeavingOutTheTransparentIndexWhenAsked)
{
    host.transparentIndex = 150;
    const ZQCDibBitmap sprite = MakeSprite();
    for (const bool transparent : { false, true }) {
        ZQCOffscreenSlate target(8, 8);
        target.FillRect(ZQCRect(0, 0, 9, 9), ZQCColour(0, 0, 0));
        // The background index is read back from the slate, so the test need not know which index
        // black is mapped to.
        const BYTE background = Pixel(target, 0, 0);
        SlateLender object;
        // Source (1, 0) lands on (2, 3). One to the right comes source (2, 0), which is 22, and
        // one down comes source (1, 1), which is 20 + 1 + 4 = 25.
        EXPECT_TRUE(object.DrawTextOrBitmap(ZQCRect(2, 3, 5, 5), ZQCPoint(1, 0), sprite, &target, transparent));
        EXPECT_EQ(Pixel(target, 2, 3), transparent ? background : 150) << "the source point's pixel, transparent " << transparent;
        EXPECT_EQ(Pixel(target, 3, 3), 22);
        EXPECT_EQ(Pixel(target, 2, 4), 25);
        EXPECT_EQ(Pixel(target, 1, 3), background) << "nothing left of the destination";
        EXPECT_EQ(object.returned, 0) << "a slate given is not returned";
    }
    DeleteObject(sprite.m_Bitmap);
}

TEST_F(EventObjectDraw, BorrowsASlateWhenNoneIsGivenAndFailsWithoutOneOrABitmap)
{
    const ZQCDibBitmap sprite = MakeSprite();
    ZQCOffscreenSlate target(8, 8);
    SlateLender object;
    EXPECT_FALSE(object.DrawTextOrBitmap(ZQCRect(0, 0, 4, 2), ZQCPoint(0, 0), sprite, nullptr, false)) << "nothing to lend";
    object.lent = &target;
    EXPECT_TRUE(object.DrawTextOrBitmap(ZQCRect(0, 0, 4, 2), ZQCPoint(0, 0), sprite, nullptr, false));
    EXPECT_EQ(object.returned, 1) << "the borrowed slate goes back once";
    // Source (3, 1) holds 20 + 3 + 4 = 27.
    EXPECT_EQ(Pixel(target, 3, 1), 27);
    EXPECT_FALSE(object.DrawTextOrBitmap(ZQCRect(0, 0, 4, 2), ZQCPoint(0, 0), ZQCDibBitmap(), &target, false)) << "an empty bitmap";
    DeleteObject(sprite.m_Bitmap);
}

}
