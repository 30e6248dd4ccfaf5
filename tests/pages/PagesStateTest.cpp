// The pages' state belongs to one run: the dialog answer of the first run is not the answer the
// second run starts with.
#include "pages/ZQCDialogPanel.h"
#include "tests/support/FloorStates.h"

#include <gtest/gtest.h>

TEST(PagesState, DialogAnswerOfARunDoesNotReachTheNext)
{
    zq::SetDialogResult(2);
    ASSERT_EQ(zq::GetDialogResult(), 2);

    zq::test::RestartFloors();

    EXPECT_EQ(zq::GetDialogResult(), ZQCDialogPanel::kOpen);
}
