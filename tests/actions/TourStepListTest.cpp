// A tour's list of steps takes a step over as unique_ptr; one it cannot take for want of a node
// stays with the caller, a step of a derived kind included.
#include "actions/TourSteps.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(TourStepList, AStepRefusedForWantOfANodeStaysWithTheCaller)
{
    ZQCTourStepList steps;
    const zqtest::RefusedHandOver refused = zqtest::HandOverWithoutNode<ZQCTourStep>([&](auto&& step) { return steps.Append(std::move(step)); });
    EXPECT_FALSE(refused.taken);
    EXPECT_TRUE(refused.kept);
    EXPECT_EQ(refused.freed, 0);
    EXPECT_TRUE(steps.IsEmpty());
}

}
