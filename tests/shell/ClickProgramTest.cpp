// The sample's clearing in the real program, driven from outside: the fern's hotspot names the fern
// while the mouse is over it and plays the birdsong when clicked, the acorn button counts on the counter through its Command, a press released
// away from the acorn leaves it as it was, the arrow repeats while it is held, and the sun and
// moon button toggles and names what is up.
#include "tests/support/SamplePageProgram.h"
#include "tools/writers/WaveWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace click_program_tests {

namespace {

// Points of the clearing's panel, relative to its top-left corner; on the buttons, a point of their
// face beside the symbol, whose colour tells a raised picture from a pressed one.
const std::pair<int, int> kFernHotspot { 100, 90 };
const std::pair<int, int> kAcorn { 206, 66 };
const std::pair<int, int> kSunAndMoon { 286, 66 };
const std::pair<int, int> kArrow { 366, 66 };
const std::pair<int, int> kAway { 540, 420 };
// The counter's thousands digit's top-left; each digit is 12 x 16.
constexpr int kCounterLeft = 200;
constexpr int kCounterTop = 120;

class ClickProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartOn("/start=6", true));
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_Program.MoveMouse(m_Left + kAway.first, m_Top + kAway.second) && m_Program.RunUntilIdle()) << m_Program.Error();
    }

    // The number the counter shows, read from the seven segments of its four digits.
    int Counter()
    {
        static constexpr const char* kSegments[] = { "1110111", "0010010", "1011101", "1011011", "0111010", "1101011", "1101111", "1010010",
            "1111111", "1111011" };
        static constexpr int kAt[7][2] = { { 6, 0 }, { 0, 4 }, { 11, 4 }, { 6, 7 }, { 0, 10 }, { 11, 10 }, { 6, 15 } };
        const auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        if (!screen)
            return -1;
        int value = 0;
        for (int place = 0; place < 4; ++place) {
            std::string lit;
            for (const auto& at : kAt) {
                const auto& colour = screen->palette[screen->At(m_Left + kCounterLeft + place * 12 + at[0], m_Top + kCounterTop + at[1])];
                lit += colour[0] < 120 ? '1' : '0';
            }
            int digit = -1;
            for (int d = 0; d < 10; ++d)
                if (lit == kSegments[d])
                    digit = d;
            if (digit < 0)
                return -1;
            value = value * 10 + digit;
        }
        return value;
    }

    std::vector<std::uint8_t> NameArea() { return Area(200, 160, 500, 190); }

    // Presses or releases the left button at a point of the panel, the mouse moved there first. A
    // press comes a second after what went before, so that no two presses make a double click.
    bool Press(std::pair<int, int> at)
    {
        const int x = m_Left + at.first, y = m_Top + at.second;
        return m_Program.Run(1000) && m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle();
    }
    bool Release(std::pair<int, int> at)
    {
        const int x = m_Left + at.first, y = m_Top + at.second;
        return m_Program.MoveMouse(x, y) && m_Program.MouseUp(x, y) && m_Program.RunUntilIdle();
    }
};

TEST_F(ClickProgram, AClickOnTheFernsHotspotPlaysTheBirdsong)
{
    ASSERT_TRUE(Press(kFernHotspot) && Release(kFernHotspot) && m_Program.Run(500)) << m_Program.Error();
    std::ifstream in(m_Program.Host("nature/clearing/birdsong.wav"), std::ios::binary);
    const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto data = zq::writers::FindWaveChunk(file, "data");
    ASSERT_TRUE(data.has_value());
    const auto sounds = m_Program.Sounds();
    ASSERT_TRUE(sounds) << m_Program.Error();
    bool played = false;
    for (const auto& sound : *sounds)
        played = played || (sound.bytesWritten > 0 && sound.rate == 22050);
    EXPECT_TRUE(played) << "a wave device played the birdsong";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(ClickProgram, TheFernsHotspotNamesTheFernWhileTheMouseIsOverIt)
{
    const std::vector<std::uint8_t> first = NameArea();
    ASSERT_TRUE(m_Program.MoveMouse(m_Left + kFernHotspot.first, m_Top + kFernHotspot.second) && m_Program.RunUntilIdle())
        << m_Program.Error();
    EXPECT_NE(NameArea(), first) << "the roll-on changed the name";
    ASSERT_TRUE(m_Program.MoveMouse(m_Left + kAcorn.first, m_Top + kAcorn.second) && m_Program.RunUntilIdle()) << m_Program.Error();
    EXPECT_EQ(NameArea(), first) << "the roll-off put it back";
}

TEST_F(ClickProgram, TheAcornCountsOnlyWhenReleasedOverIt)
{
    EXPECT_EQ(Counter(), 0);
    const int normal = IndexAt(kAcorn);
    ASSERT_TRUE(Press(kAcorn)) << m_Program.Error();
    EXPECT_NE(IndexAt(kAcorn), normal) << "pressed, the acorn shows its pressed picture";
    ASSERT_TRUE(m_Program.MouseUp(m_Left + kAway.first, m_Top + kAway.second) && m_Program.RunUntilIdle()) << m_Program.Error();
    EXPECT_EQ(IndexAt(kAcorn), normal) << "released away, with no move between, it is back to normal";
    EXPECT_EQ(Counter(), 0) << "and did not count";

    ASSERT_TRUE(Press(kAcorn) && Release(kAcorn)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kAcorn), normal);
    EXPECT_EQ(Counter(), 1) << "its on_click ran the Command that counts";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(ClickProgram, TheArrowRepeatsWhileItIsHeld)
{
    ASSERT_TRUE(Press(kArrow) && m_Program.Run(1000)) << m_Program.Error();
    const int held = Counter();
    EXPECT_GE(held, 30) << "the press and several ticks of 200 ms each counted ten";
    EXPECT_EQ(held % 10, 0);
    ASSERT_TRUE(Release(kArrow) && m_Program.Run(1000)) << m_Program.Error();
    EXPECT_EQ(Counter(), held) << "the release stops it";
}

TEST_F(ClickProgram, TheSunAndMoonToggleAndTheNameSaysWhichIsUp)
{
    const int moon = IndexAt(kSunAndMoon);
    const std::vector<std::uint8_t> first = NameArea();
    ASSERT_TRUE(Press(kSunAndMoon) && Release(kSunAndMoon)) << m_Program.Error();
    const int sun = IndexAt(kSunAndMoon);
    const std::vector<std::uint8_t> sunUp = NameArea();
    EXPECT_NE(sun, moon) << "selected, the button shows the sun";
    EXPECT_NE(sunUp, first) << "the name changed";
    ASSERT_TRUE(Press(kSunAndMoon) && Release(kSunAndMoon)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kSunAndMoon), moon) << "a second click brings the moon back";
    EXPECT_NE(NameArea(), sunUp);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}

}
