// The actions' state belongs to one run: the area the first run's PaintBitmap drew over is not
// the area the second run's ClearBitmap repaints.
#include "actions/ActionsState.h"
#include "tests/support/FloorStates.h"

#include <gtest/gtest.h>

TEST(ActionsState, PaintedAreaOfARunDoesNotReachTheNext)
{
    zq::ActionsFloor().paintedBitmapRect = ZQCRect(10, 20, 30, 40);

    zq::test::RestartFloors();

    const ZQCRect& area = zq::ActionsFloor().paintedBitmapRect;
    EXPECT_EQ(area.m_Left, 0);
    EXPECT_EQ(area.m_Top, 0);
    EXPECT_EQ(area.m_Right, 0);
    EXPECT_EQ(area.m_Bottom, 0);
}
