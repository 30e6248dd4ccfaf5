// The sample's ledger in the real program: its edit box takes the focus as the page opens, takes
// typing, edits and selects with keys and the mouse, ignores control characters, stops taking
// characters once its text is wider than its field, and its text as the acorn writes it to
// nature.ini shows every step; the field with a selection and its caret is a golden screenshot.
#include "platform/win32/User.h"
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kLedger = 58;
// Points of the panel: the acorn, and the edit box's left edge and a point near its right end.
const std::pair<int, int> kAcorn { 544, 215 };
const std::pair<int, int> kFieldStart { 201, 215 };
const std::pair<int, int> kFieldEnd { 430, 215 };

class LedgerProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kLedger);
        ASSERT_NE(start, "/start=0") << "the ledger is not among the sample's start pages";
        StartOn(start, true);
    }

    // Presses and lets go of the key, with Shift or Ctrl held around it when asked.
    void Press(int virtualKey, int modifier = 0)
    {
        if (modifier != 0) {
            ASSERT_TRUE(m_Program.KeyDown(modifier) && m_Program.Run(50)) << m_Program.Error();
        }
        ASSERT_TRUE(m_Program.Key(virtualKey) && m_Program.Run(50)) << m_Program.Error();
        if (modifier != 0) {
            ASSERT_TRUE(m_Program.KeyUp(modifier) && m_Program.Run(50)) << m_Program.Error();
        }
    }
    // Types lower-case letters, digits and spaces.
    void Type(const std::string& text)
    {
        for (const char c : text)
            Press(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // The text as the acorn writes it out.
    std::string Written()
    {
        ClickAt(kAcorn);
        const std::string ini = m_Program.Read("nature.ini");
        const std::size_t key = ini.find("Text=");
        if (ini.find("[Ledger]") == std::string::npos || key == std::string::npos)
            return "<none in " + ini + ">";
        const std::size_t end = ini.find_first_of("\r\n", key);
        return ini.substr(key + 5, end == std::string::npos ? std::string::npos : end - key - 5);
    }
    void Drag(std::pair<int, int> from, std::pair<int, int> to)
    {
        const int x0 = m_Left + from.first, y0 = m_Top + from.second;
        const int x1 = m_Left + to.first, y1 = m_Top + to.second;
        ASSERT_TRUE(m_Program.MoveMouse(x0, y0) && m_Program.MouseDown(x0, y0) && m_Program.Run(60)) << m_Program.Error();
        ASSERT_TRUE(m_Program.MoveMouse(x1, y1) && m_Program.Run(60)) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x1, y1) && m_Program.Run(700)) << m_Program.Error();
    }
};

TEST_F(LedgerProgram, TypingEditingAndSelectingWithKeysAndTheMouse)
{
    Press('O', VK_SHIFT);
    Type("ak");
    EXPECT_EQ(Written(), "Oak") << "the box had the focus from the page's opening and keeps it";

    Press(VK_LEFT);
    Press(VK_BACK);
    EXPECT_EQ(Written(), "Ok") << "Backspace before the caret";
    Press(VK_HOME);
    Press(VK_RIGHT, VK_SHIFT);
    Type("x");
    EXPECT_EQ(Written(), "xk") << "Shift+right selected the first character, typing replaced it";
    Press(VK_HOME);
    Press(VK_DELETE);
    EXPECT_EQ(Written(), "k");
    Type("elp");
    Press(VK_LEFT, VK_CONTROL);
    Press(VK_END, VK_SHIFT);
    Type("b");
    EXPECT_EQ(Written(), "b") << "Ctrl+left went to the start, Shift+End selected it all";

    Type("ark");
    ClickAt(kFieldStart);
    Type("x");
    EXPECT_EQ(Written(), "bxark") << "a click at the field's left edge put the caret after the first character";
    Drag(kFieldStart, kFieldEnd);
    Type("y");
    EXPECT_EQ(Written(), "by") << "dragging selected from the press to the end";

    Press('B', VK_CONTROL);
    Press(VK_TAB);
    Press(VK_RETURN);
    EXPECT_EQ(Written(), "by") << "control characters change nothing";
}

TEST_F(LedgerProgram, TypingStopsOnceTheTextIsWiderThanItsField)
{
    Type(std::string(60, 'w'));
    const std::string full = Written();
    ASSERT_LT(full.size(), 60u) << full;
    ASSERT_GT(full.size(), 5u) << full;
    EXPECT_EQ(full, std::string(full.size(), 'w'));
    Type("www");
    EXPECT_EQ(Written(), full) << "once full, a character more is refused";
    Press(VK_BACK);
    Press(VK_BACK);
    Type("w");
    EXPECT_EQ(Written(), full.substr(1)) << "a deletion that makes the text fit lets typing on";
}

// The box draws its text from its first column; the field shows the first letter there on its
// paper, whole, not over a frame of its own. The caret inverts the paper it blinks over, so each
// picture is taken while it is off, and the two pictures differ by the letter alone.
TEST_F(LedgerProgram, TheFirstLetterLiesOnTheFieldsPaper)
{
    constexpr int kLeft = 200, kTop = 200, kRight = 440, kBottom = 230;
    constexpr int kWidth = kRight - kLeft;
    constexpr std::size_t kPaperPoint = 12 * kWidth + kWidth / 2;
    const auto withoutCaret = [this] {
        std::vector<std::uint8_t> area;
        for (int step = 0; step < 20; ++step) {
            area = Area(kLeft, kTop, kRight, kBottom);
            if (area.size() > kPaperPoint && std::count(area.begin(), area.end(), static_cast<std::uint8_t>(255 - area[kPaperPoint])) == 0)
                return area;
            EXPECT_TRUE(m_Program.Run(100)) << m_Program.Error();
        }
        ADD_FAILURE() << "the caret never went off";
        return area;
    };
    Type("l");
    const std::vector<std::uint8_t> withLetter = withoutCaret();
    Press(VK_BACK);
    const std::vector<std::uint8_t> without = withoutCaret();
    ASSERT_EQ(withLetter.size(), without.size());
    ASSERT_GT(without.size(), kPaperPoint);
    const std::uint8_t paper = without[kPaperPoint];
    int letterPixels = 0;
    int firstColumn = kWidth;
    for (std::size_t i = 0; i < without.size(); ++i) {
        if (withLetter[i] == without[i])
            continue;
        ++letterPixels;
        firstColumn = std::min(firstColumn, static_cast<int>(i % kWidth));
        EXPECT_EQ(without[i], paper) << "the letter's pixel at column " << i % kWidth << ", row " << i / kWidth << " lies on the frame";
    }
    EXPECT_GT(letterPixels, 0);
    EXPECT_EQ(firstColumn, 0) << "the letter starts in the field's first column";
}

using LedgerProgramGolden = LedgerProgram;

TEST_F(LedgerProgramGolden, TheFieldWithASelectionAndItsCaret)
{
    Press('O', VK_SHIFT);
    Type("ak leaves");
    Press(VK_LEFT, VK_SHIFT);
    Press(VK_LEFT, VK_SHIFT);
    zq::test::TempDirectory scratch;
    const std::string path = scratch.Path() + "/ledger.png";
    ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-ledger.png"), "");
}

}
