// A link's Prescroll step: the current page's first scrolling text, and the scroll bar that drives
// it, go to the link's position; a page with none is left alone.
#include "actions/LinkActions.h"
#include "objects/ObjectKinds.h"
#include "tests/support/ObjectBench.h"

#include <gtest/gtest.h>

namespace zqtest {
namespace {

using Prescroll = ObjectBench;

TEST_F(Prescroll, TheCurrentPagesFirstScrollingTextAndItsBarGoToThePosition)
{
    ZQCPrescrollAction action;
    (void)action.SetParameters(7);
    EXPECT_TRUE(action.Execute()) << "a page without a scrolling text";

    auto* other = new ZQCScrollBitmap;
    Place(other, zq::obj::ScrollBitmap);
    other->SetRange(0, 20);
    auto* text = new ZQCScrollingBitmap;
    Place(text, zq::obj::ScrollingBitmap);
    text->SetRange(0, 20);
    auto* bar = new ZQCScrollable;
    Place(bar, zq::obj::ScrollBar);
    bar->LinkTo(text);
    EXPECT_TRUE(action.Execute());
    EXPECT_EQ(text->GetPosition(), 7);
    EXPECT_EQ(bar->GetPosition(), 7);
    EXPECT_EQ(other->GetPosition(), 0) << "a scroll bitmap is not a scrolling text";
}

}
}
