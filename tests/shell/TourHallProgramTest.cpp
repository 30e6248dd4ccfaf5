// The sample's tour hall in the real program: the tour deck below the pages stays open while it
// records a walk through the hall, the meadow and the stream.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kTourHall = 79;
// Points of the hall's panel: the arrow that leads on (on the hall, the meadow and the stream
// alike) and the deck's buttons below the pages.
const std::pair<int, int> kArrow { 424, 76 };
const std::pair<int, int> kPlay { 34, 440 };
const std::pair<int, int> kRecord { 94, 440 };
const std::pair<int, int> kStop { 274, 440 };

class TourHallProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kTourHall);
        ASSERT_NE(start, "/start=0") << "the tour hall is not among the sample's start pages";
        StartOn(start, true);
        m_Hall = IndexAt(kClear);
    }

    // The colour of the open page's panel.
    int PageShown() { return IndexAt(kClear); }

    // Records a walk from the hall to the meadow, the stream and back to the hall, and stops.
    void RecordWalk(std::vector<int>& pages)
    {
        ASSERT_NO_FATAL_FAILURE(ClickAt(kRecord));
        for (int i = 0; i < 3; ++i) {
            ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
            pages.push_back(PageShown());
        }
        ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    }

    int m_Hall { -1 };
};

TEST_F(TourHallProgram, TheDeckStaysOverAWalkThroughTheThreePagesWhileItRecords)
{
    std::vector<int> pages;
    ASSERT_NO_FATAL_FAILURE(RecordWalk(pages));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0], m_Hall);
    EXPECT_NE(pages[1], pages[0]);
    EXPECT_EQ(pages[2], m_Hall);
    EXPECT_NE(IndexAt(kPlay), m_Hall) << "the deck stays over the pages";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
