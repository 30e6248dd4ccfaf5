// The sample's scenes in the real program, driven from outside: the ridge, a console whose note
// closes on a click and which then says so; the map over it, a navigator that marks the ridge's
// place and lets clicks through its open parts fall to the ridge; and the grove, whose hidden word
// opens the hideaway with the dither transition.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kRidgePage = 30;

// Points of the ridge's panel, relative to its top-left corner: its three buttons (the note, the
// map, the grove), a point of the note when it is open, the name's area.
const std::pair<int, int> kNoteButton { 56, 416 };
const std::pair<int, int> kMapButton { 136, 416 };
const std::pair<int, int> kGroveButton { 216, 416 };
const std::pair<int, int> kOnNote { 240, 190 };
const std::pair<int, int> kAway = zqtest::SamplePageProgram::kClear;
// The map stands at (380, 20): points of it are the ridge's less that.
std::pair<int, int> OnMap(int x, int y) { return { 380 + x, 20 + y }; }
// The grove's and the hideaway's own colour, off the grove's backdrop.
const std::pair<int, int> kGroveCorner { 620, 450 };

class ScenesProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kRidgePage), true); }

    std::vector<std::uint8_t> NameArea() { return Area(40, 300, 440, 330); }
    // Sprites keep the program busy: the scenes run for set times instead of until idle.
    void Type(const std::string& letters)
    {
        for (const char letter : letters)
            ASSERT_TRUE(m_Program.Key(letter) && m_Program.Run(50)) << m_Program.Error();
    }
    void ClickOn(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.Run(100)) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.Run(1500)) << m_Program.Error();
    }
    // Whether some pixel of the rectangle shows neither of the two indices: a sprite is there.
    bool ShowsSomethingBut(int left, int top, int right, int bottom, int first, int second)
    {
        for (const std::uint8_t index : Area(left, top, right, bottom))
            if (index != first && index != second)
                return true;
        return false;
    }
};

TEST_F(ScenesProgram, TheConsolesNoteClosesOnAClickAndTheRidgeSaysSo)
{
    const int ridge = IndexAt(kOnNote);
    const std::vector<std::uint8_t> unnamed = NameArea();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kNoteButton));
    EXPECT_NE(IndexAt(kOnNote), ridge) << "the note opened";
    EXPECT_EQ(NameArea(), unnamed);

    ASSERT_NO_FATAL_FAILURE(ClickAt(kAway));
    EXPECT_EQ(IndexAt(kOnNote), ridge) << "the click closed the note";
    EXPECT_NE(NameArea(), unnamed) << "on_pop_close renamed the ridge";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(ScenesProgram, TheMapMarksTheRidgeAndLetsClicksThroughItsOpenParts)
{
    const int ridge = IndexAt(OnMap(200, 100));
    ASSERT_NO_FATAL_FAILURE(ClickOn(kMapButton));
    // The ridge's place is the third clearing, (90, 120) to (130, 150): the beetle marks it.
    const int clearing = IndexAt(OnMap(125, 145));
    EXPECT_NE(clearing, ridge) << "the map opened";
    EXPECT_EQ(IndexAt(OnMap(200, 100)), ridge) << "the ridge shows through the map";
    // The markers stand round their places' top-left corners.
    EXPECT_TRUE(ShowsSomethingBut(380 + 70, 20 + 100, 380 + 110, 20 + 140, clearing, ridge)) << "the beetle marks the ridge's place";
    EXPECT_FALSE(ShowsSomethingBut(380 + 130, 20 + 20, 380 + 170, 20 + 60, clearing, ridge)) << "no bird yet";

    // The mouse resting on the second clearing brings the bird there.
    const std::pair<int, int> second = OnMap(170, 60);
    ASSERT_TRUE(m_Program.MoveMouse(m_Left + second.first, m_Top + second.second) && m_Program.Run(800)) << m_Program.Error();
    EXPECT_TRUE(ShowsSomethingBut(380 + 130, 20 + 20, 380 + 170, 20 + 60, clearing, ridge)) << "the hover marker shows on the place";

    // A click on the map's frame stays on the map; one through its open part reaches the ridge,
    // which closes the map as it closes any pop-up clicked off.
    ASSERT_NO_FATAL_FAILURE(ClickOn(OnMap(5, 5)));
    EXPECT_EQ(IndexAt(OnMap(125, 145)), clearing) << "the map is still open";
    ASSERT_NO_FATAL_FAILURE(ClickOn(OnMap(200, 100)));
    EXPECT_EQ(IndexAt(OnMap(125, 145)), ridge) << "the click fell through and closed the map";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

TEST_F(ScenesProgram, TheGrovesHiddenWordOpensTheHideawayThroughTheDither)
{
    ASSERT_NO_FATAL_FAILURE(ClickOn(kGroveButton));
    const int grove = IndexAt(kGroveCorner);
    ASSERT_NE(grove, m_PanelIndex) << "the page changed to the grove";

    // A wrong letter starts the word over: the rest of it opens nothing.
    ASSERT_NO_FATAL_FAILURE(Type("KALDXIVOR"));
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kGroveCorner), grove);

    ASSERT_NO_FATAL_FAILURE(Type("KALDIVO"));
    ASSERT_TRUE(m_Program.KeepFrames(200)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(Type("R"));
    ASSERT_TRUE(m_Program.Run(2000)) << m_Program.Error();
    const int hideaway = IndexAt(kGroveCorner);
    EXPECT_NE(hideaway, grove) << "the hideaway opened";

    // Half-way through the dither some pixels of a plain area are the hideaway's and some still
    // the grove's.
    const std::optional<std::size_t> count = m_Program.KeptFrameCount();
    ASSERT_TRUE(count) << m_Program.Error();
    ASSERT_GE(*count, 3u) << "the transition took several frames";
    bool mixed = false;
    for (std::size_t i = 0; i < *count && !mixed; ++i) {
        const auto frame = m_Program.KeptFrame(i);
        ASSERT_TRUE(frame) << m_Program.Error();
        int old = 0, fresh = 0;
        for (int y = m_Top + 400; y < m_Top + 470; ++y)
            for (int x = m_Left + 600; x < m_Left + 635; ++x) {
                old += frame->At(x, y) == grove;
                fresh += frame->At(x, y) == hideaway;
            }
        mixed = old > 0 && fresh > 0;
    }
    EXPECT_TRUE(mixed) << "a frame showed both pages at once";
    EXPECT_EQ(m_Program.Read("error.log"), "");
}

}
