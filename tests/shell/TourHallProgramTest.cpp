// The sample's tour hall in the real program: the tour deck under the hall records a walk through
// the hall, the meadow and the stream, saves it as Tours\zq0.trs in the program's folder, and the
// hall's list of saved tours loads it back for the deck to replay.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kTourHall = 79;
// Points of the hall's panel: the arrow that leads on (on the hall, the meadow and the stream
// alike), the first saved tour of the list, and the deck's buttons below the pages.
const std::pair<int, int> kArrow { 424, 76 };
const std::pair<int, int> kFirstTour { 80, 48 };
const std::pair<int, int> kPlay { 34, 440 };
const std::pair<int, int> kRecord { 94, 440 };
const std::pair<int, int> kPause { 154, 440 };
const std::pair<int, int> kResume { 214, 440 };
const std::pair<int, int> kStop { 274, 440 };
const std::pair<int, int> kSave { 334, 440 };

class TourHallProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kTourHall);
        ASSERT_NE(start, "/start=0") << "the tour hall is not among the sample's start pages";
        StartOn(start, true);
        m_Hall = IndexAt(kClear);
        // Without a click on the hall first, the first page change hides the deck and leaves the
        // hall where it is (a fault not traced yet).
        ASSERT_NO_FATAL_FAILURE(ClickAt(kClear));
    }

    // The colour of the open page's panel.
    int PageShown() { return IndexAt(kClear); }

    // Records hall, meadow, stream and back to the hall, and saves the walk.
    void RecordWalk(std::vector<int>& pages)
    {
        ASSERT_NO_FATAL_FAILURE(ClickAt(kRecord));
        for (int i = 0; i < 3; ++i) {
            ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
            pages.push_back(PageShown());
        }
        ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
        ASSERT_NO_FATAL_FAILURE(ClickAt(kSave));
    }

    int m_Hall { -1 };
};

TEST_F(TourHallProgram, AWalkRecordedAndSavedBecomesTheFirstTourFile)
{
    std::vector<int> pages;
    ASSERT_NO_FATAL_FAILURE(RecordWalk(pages));
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0], m_Hall);
    EXPECT_NE(pages[1], pages[0]);
    EXPECT_EQ(pages[2], m_Hall);
    EXPECT_GT(m_Program.Read("Tours/zq0.trs").size(), 4u);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
