// The sample's options page in the real program, driven from outside: its seasons keep one chosen
// and name it, and its toggle radios show the title's options, set them when clicked, and show
// them again when the page comes back, as the lookout's toggle button does.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kOptionsPage = 25;

// Points of the options page's panel, relative to its top-left corner: on each radio a point of
// its face beside the symbol, whose colour tells its two pictures apart; the arrow to the lookout
// and, on the lookout, its toggle button and the arrow back; a point on no object.
const std::pair<int, int> kSpring { 46, 106 };
const std::pair<int, int> kSummer { 106, 106 };
const std::pair<int, int> kAutumn { 166, 106 };
const std::pair<int, int> kOption11 { 46, 206 };
const std::pair<int, int> kOption12 { 106, 206 };
const std::pair<int, int> kArrow { 566, 406 };
const std::pair<int, int> kLookoutToggle { 46, 106 };
const std::pair<int, int> kAway = zqtest::SamplePageProgram::kClear;

class OptionsProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kOptionsPage), true); }

    std::vector<int> Shown(std::initializer_list<std::pair<int, int>> points)
    {
        std::vector<int> shown;
        for (const auto& point : points)
            shown.push_back(IndexAt(point));
        return shown;
    }
    std::vector<std::uint8_t> NameArea() { return Area(40, 40, 440, 70); }
};

TEST_F(OptionsProgram, TheSeasonsKeepOneChosenAndNameIt)
{
    const int normal = IndexAt(kSpring);
    EXPECT_EQ(Shown({ kSpring, kSummer, kAutumn }), std::vector<int>({ normal, normal, normal })) << "none is chosen at first";
    const std::vector<std::uint8_t> unnamed = NameArea();

    ASSERT_NO_FATAL_FAILURE(ClickAt(kSpring));
    const int chosen = IndexAt(kSpring);
    EXPECT_NE(chosen, normal) << "chosen, a radio shows its second picture";
    EXPECT_EQ(Shown({ kSummer, kAutumn }), std::vector<int>({ normal, normal }));
    const std::vector<std::uint8_t> spring = NameArea();
    EXPECT_NE(spring, unnamed) << "its on_click named the season";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kAutumn));
    EXPECT_EQ(Shown({ kSpring, kSummer, kAutumn }), std::vector<int>({ normal, normal, chosen })) << "the spring went off";
    const std::vector<std::uint8_t> autumn = NameArea();
    EXPECT_NE(autumn, spring);

    ASSERT_NO_FATAL_FAILURE(ClickAt(kAutumn));
    EXPECT_EQ(Shown({ kSpring, kSummer, kAutumn }), std::vector<int>({ normal, normal, chosen })) << "a click on the chosen one keeps it";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kAway));
    EXPECT_EQ(Shown({ kSpring, kSummer, kAutumn }), std::vector<int>({ normal, normal, chosen }));
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(OptionsProgram, ToggleRadiosShowAndSetTheTitlesOptions)
{
    // Option 11 starts on (the sun) and 12 off (the moon), as the settings file says.
    const int sun = IndexAt(kOption11);
    const int moon = IndexAt(kOption12);
    ASSERT_NE(sun, moon);

    ASSERT_NO_FATAL_FAILURE(ClickAt(kOption12));
    EXPECT_EQ(Shown({ kOption11, kOption12 }), std::vector<int>({ moon, sun })) << "one option on at a time";

    // The lookout's toggle button shows option 11 as the radio left it: off.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(IndexAt(kLookoutToggle), moon) << "option 11 is off";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(Shown({ kOption11, kOption12 }), std::vector<int>({ moon, sun })) << "the radios show the options again";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kOption11));
    EXPECT_EQ(Shown({ kOption11, kOption12 }), std::vector<int>({ sun, moon }));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(IndexAt(kLookoutToggle), sun) << "option 11 is on again";

    // The lookout's button switches option 11 off; back on the options page no radio is chosen.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLookoutToggle));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(Shown({ kOption11, kOption12 }), std::vector<int>({ moon, moon }));
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
