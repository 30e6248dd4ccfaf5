// The sample's journal in the real program, driven from outside: the keys scroll its text a line,
// a window less its part line and to either end, the scroll bitmap beside it moves on its timer,
// and the text box leaves the words beneath it to show; the index's red frame follows its pick and
// Enter runs the picked line's action, also one that leaves the index. Ctrl+P prints the journal's
// text on the run's printer, cut at a break row under its header.
#include "platform/win32/User.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tools/driver/IndexedPng.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace journal_program_tests {

namespace {

constexpr int kJournalPage = 50;
// The text's window, 400 x 300 at (40, 40), over lines of 14 rows; the strip's, 120 x 160 at
// (480, 40); the words and their text box, 160 x 60 at (40, 380); the jotting, which the index
// opens, at (420, 340).
constexpr int kTextLeft = 40, kTextTop = 40, kTextRight = 440, kTextBottom = 340;
constexpr int kLine = 14;
constexpr int kStripLeft = 480, kStripTop = 40, kStripRight = 600, kStripBottom = 200;
const std::pair<int, int> kWords { 120, 410 };
const std::pair<int, int> kJotting { 520, 400 };
// A point of the page with no object left of it or above it.
const std::pair<int, int> kProbe { 620, 460 };

// Whether the later view shows the earlier one moved up by rows: each row of the later view is
// the earlier view's row that many further down, where the earlier view has one.
bool MovedUp(const std::vector<std::uint8_t>& later, const std::vector<std::uint8_t>& earlier, int width, int rows)
{
    if (later.size() != earlier.size() || later.empty())
        return false;
    const int height = static_cast<int>(later.size()) / width;
    for (int row = 0; row + rows < height; ++row)
        for (int column = 0; column < width; ++column)
            if (later[static_cast<std::size_t>(row * width + column)] != earlier[static_cast<std::size_t>((row + rows) * width + column)])
                return false;
    return true;
}

class JournalProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kJournalPage), true, kProbe); }

    std::vector<std::uint8_t> Text() { return Area(kTextLeft, kTextTop, kTextRight, kTextBottom); }
    std::vector<std::uint8_t> Strip() { return Area(kStripLeft, kStripTop, kStripRight, kStripBottom); }
    void Press(int key) { ASSERT_TRUE(m_Program.Key(key) && m_Program.Run(200)) << m_Program.Error(); }
};

constexpr int kTextWidth = kTextRight - kTextLeft;

TEST_F(JournalProgram, KeysScrollTheTextByALineAWindowAndToEitherEnd)
{
    const std::vector<std::uint8_t> top = Text();
    ASSERT_NO_FATAL_FAILURE(Press(VK_DOWN));
    EXPECT_TRUE(MovedUp(Text(), top, kTextWidth, kLine)) << "a line";
    EXPECT_NE(Text(), top);
    ASSERT_NO_FATAL_FAILURE(Press(VK_HOME));
    EXPECT_EQ(Text(), top);
    ASSERT_NO_FATAL_FAILURE(Press(VK_NEXT));
    EXPECT_TRUE(MovedUp(Text(), top, kTextWidth, 21 * kLine)) << "21 lines, the window less its part line";
    EXPECT_NE(Text(), top);

    ASSERT_NO_FATAL_FAILURE(Press(VK_END));
    const std::vector<std::uint8_t> bottom = Text();
    ASSERT_NO_FATAL_FAILURE(Press(VK_DOWN));
    EXPECT_EQ(Text(), bottom) << "nothing below the last line";
    ASSERT_NO_FATAL_FAILURE(Press(VK_UP));
    EXPECT_TRUE(MovedUp(bottom, Text(), kTextWidth, kLine));
    ASSERT_NO_FATAL_FAILURE(Press(VK_NEXT));
    EXPECT_EQ(Text(), bottom) << "Page Down stops at the last line";
    ASSERT_NO_FATAL_FAILURE(Press(VK_PRIOR));
    EXPECT_TRUE(MovedUp(bottom, Text(), kTextWidth, 21 * kLine));
    for (int press = 0; press < 3; ++press)
        ASSERT_NO_FATAL_FAILURE(Press(VK_PRIOR));
    EXPECT_EQ(Text(), top) << "Page Up stops at the first line";
}

// The scroll bar right of the text, 16 x 300 at (448, 40), is linked to it: a click on its down
// arrow moves the text a line, and the keys move the bar's thumb with the text.
TEST_F(JournalProgram, ItsLinkedScrollBarMovesTheTextALineAndFollowsTheKeys)
{
    constexpr int barLeft = 448, barTop = 40, barRight = 464, barBottom = 340;
    const auto click = [this](int x, int y) {
        return m_Program.MoveMouse(m_Left + x, m_Top + y) && m_Program.MouseDown(m_Left + x, m_Top + y) && m_Program.Run(50)
            && m_Program.MouseUp(m_Left + x, m_Top + y) && m_Program.Run(200);
    };
    const std::vector<std::uint8_t> top = Text();
    const std::vector<std::uint8_t> barAtTop = Area(barLeft, barTop, barRight, barBottom);
    ASSERT_TRUE(click(456, 332)) << m_Program.Error();
    EXPECT_TRUE(MovedUp(Text(), top, kTextWidth, kLine)) << "the down arrow moves the text a line";
    EXPECT_NE(Text(), top);
    const std::vector<std::uint8_t> barAfterArrow = Area(barLeft, barTop, barRight, barBottom);
    EXPECT_NE(barAfterArrow, barAtTop) << "the thumb moved";

    ASSERT_NO_FATAL_FAILURE(Press(VK_END));
    EXPECT_NE(Area(barLeft, barTop, barRight, barBottom), barAfterArrow) << "the thumb follows the text to its end";
    ASSERT_NO_FATAL_FAILURE(Press(VK_HOME));
    EXPECT_EQ(Text(), top);
    EXPECT_EQ(Area(barLeft, barTop, barRight, barBottom), barAtTop) << "and back to its start";
}

TEST_F(JournalProgram, TheScrollBitmapMovesOnItsTimer)
{
    constexpr int width = kStripRight - kStripLeft;
    const std::vector<std::uint8_t> before = Strip();
    ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
    const std::vector<std::uint8_t> after = Strip();
    ASSERT_NE(after, before);
    bool moved = false;
    for (int rows = 1; rows < 80 && !moved; ++rows)
        moved = MovedUp(after, before, width, rows);
    EXPECT_TRUE(moved) << "the strip moved up by a row a tick";
}

// The journal printed on the run's printer, a sheet of 4800 x 6400 dots: the text, 400 wide,
// prints 3000 wide, 7.5 dots a row. Its header, rows 16 to 40 of the words, 180 dots high, and
// the 40 white rows below each page leave room for the text up to its break at row 588, which is
// not printed; the rest, rows 589 to 999, fits the second sheet, which has no header.
class JournalPrintProgram : public JournalProgram {
protected:
    void SetUp() override
    {
        m_Printer = m_Program.UsePrinter();
        JournalProgram::SetUp();
    }

    // The colour of the margin of a line of the text, read from the screen: the text scrolled so
    // that the line shows.
    int Margin(int line)
    {
        constexpr int window = (kTextBottom - kTextTop) / kLine;
        int position = 0;
        EXPECT_TRUE(m_Program.Key(VK_HOME)) << m_Program.Error();
        while (position + window <= line && position < 50) {
            EXPECT_TRUE(m_Program.Key(VK_DOWN)) << m_Program.Error();
            ++position;
        }
        EXPECT_TRUE(m_Program.Run(200)) << m_Program.Error();
        return IndexAt({ kTextLeft + 5, kTextTop + (line - position) * kLine + 2 });
    }

    std::string m_Printer;
};

// The last row of a sheet's column that is not white paper; -1 when there is none.
int LastInkedRow(const zq::driver::IndexedImage& sheet, int x)
{
    for (int y = sheet.height - 1; y >= 0; --y)
        if (sheet.At(x, y) != 255)
            return y;
    return -1;
}

TEST_F(JournalPrintProgram, CtrlPPrintsTheTextCutAtItsBreakRowUnderItsHeader)
{
    ASSERT_NO_FATAL_FAILURE(Press('P'));
    EXPECT_TRUE(zqtest::PrintedSheets(m_Printer).empty()) << "P alone prints nothing";

    const int ink = IndexAt(kWords);
    const int firstLine = Margin(0), lastOfFirstSheet = Margin(41), firstOfSecondSheet = Margin(42), lastLine = Margin(71);
    ASSERT_NE(lastOfFirstSheet, firstOfSecondSheet);
    ASSERT_TRUE(m_Program.KeyDown(VK_CONTROL) && m_Program.Key('P') && m_Program.KeyUp(VK_CONTROL) && m_Program.Run(1000)) << m_Program.Error();

    const std::vector<std::string> printed = zqtest::PrintedSheets(m_Printer);
    ASSERT_EQ(printed.size(), 2u);
    const auto first = zq::driver::ReadIndexedPng(printed[0]);
    const auto second = zq::driver::ReadIndexedPng(printed[1]);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->width, 4800);
    EXPECT_EQ(first->height, 6400);

    // The header is centred over the text: its 160 columns at 900 to 2100, its words' ink 4 to
    // 20 rows down.
    constexpr int margin = 45;
    EXPECT_EQ(first->At(1100, 90), ink) << "the header's words";
    EXPECT_EQ(first->At(1100, 10), first->At(910, 90)) << "the header's paper";
    EXPECT_EQ(first->At(margin, 90), 255) << "white beside the header";
    EXPECT_EQ(first->At(margin, 180), firstLine) << "the text starts under the header";
    EXPECT_EQ(LastInkedRow(*first, margin), 4589) << "588 rows of text under 180 dots of header";
    EXPECT_EQ(first->At(margin, 4589), lastOfFirstSheet);

    EXPECT_EQ(second->At(margin, 0), firstOfSecondSheet) << "no header; the text goes on after its break row";
    EXPECT_EQ(LastInkedRow(*second, margin), 3081) << "411 rows of text, 3082.5 dots, sampled at the dots' centres";
    EXPECT_EQ(second->At(margin, 3081), lastLine);
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(JournalProgram, TheTextBoxShowsTheWordsBeneathIt)
{
    const std::vector<std::uint8_t> words = Area(kWords.first - 80, kWords.second - 30, kWords.first + 80, kWords.second + 30);
    const std::set<std::uint8_t> colours(words.begin(), words.end());
    EXPECT_EQ(colours.size(), 2u) << "the paper and the ink of the words";
    EXPECT_EQ(colours.count(m_PanelIndex), 0u);
}

}

namespace {

constexpr int kIndexPage = 52;
// The index: lines of 20 rows from (40, 40), six shown; the red frame runs 2 rows inside its line
// from x = 45.
const std::pair<int, int> kFirstFrame { 100, 42 };
const std::pair<int, int> kSecondFrame { 100, 62 };

class IndexProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn(zqtest::SampleStartArgument(kIndexPage), true, kProbe); }
};

TEST_F(IndexProgram, TheRedFrameFollowsThePickAndEnterRunsItsLine)
{
    const int red = IndexAt(kFirstFrame);
    const int paper = IndexAt(kSecondFrame);
    ASSERT_NE(red, paper);
    ASSERT_TRUE(m_Program.Key(VK_DOWN) && m_Program.Run(300)) << m_Program.Error();
    EXPECT_EQ(IndexAt(kFirstFrame), paper);
    EXPECT_EQ(IndexAt(kSecondFrame), red) << "the second line is picked";
    ASSERT_EQ(IndexAt(kJotting), m_PanelIndex);
    ASSERT_TRUE(m_Program.Key(VK_RETURN) && m_Program.Run(1500)) << m_Program.Error();
    EXPECT_NE(IndexAt(kJotting), m_PanelIndex) << "the second line opens the jotting";
}

TEST_F(IndexProgram, EnterOnALineThatLeavesThePageGoesToTheJournal)
{
    // The list's own page goes while the line's action runs.
    ASSERT_TRUE(m_Program.Key(VK_HOME) && m_Program.Key(VK_RETURN) && m_Program.Run(1500)) << m_Program.Error();
    EXPECT_FALSE(m_Program.Exited());
    const auto journalPaper = m_Program.Pixel(m_Left + kTextRight - 10, m_Top + kTextTop + 5);
    ASSERT_TRUE(journalPaper) << m_Program.Error();
    EXPECT_NE(journalPaper->index, m_PanelIndex) << "the journal's text is shown";
    EXPECT_NE(IndexAt(kProbe), m_PanelIndex) << "the index's panel is gone";
}

}

}
