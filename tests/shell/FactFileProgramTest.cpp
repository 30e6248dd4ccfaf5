// The sample's fact file in the real program: its index list shows headings and entries and its
// wrap list an italic item, a click highlights an entry (a golden screenshot), a double click
// changes to the entry's page, whose arrow comes back, as does one on a wrap list's item, which
// follows its link; the sun opens the map, which a click on the fact file closes again without
// running anything of the object under it. A heading ends above the entry below it.
#include "tests/support/Golden.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kFactFile = 71;
// Points of the fact file's panel: a probe with no object left of it or above it, the entries of
// the index list (rows of the entries' style, 11 pixels high, from 42: the list's 224 pixels at 40
// shrink to whole rows, centred), the sun, the arrow on the fossil's page, and a point inside the
// map's window.
constexpr int kListLeft = 40;
constexpr int kListRight = 40 + 280;
constexpr int kListTop = 42;
constexpr int kRow = 11;
const std::pair<int, int> kProbe { 600, 10 };
const std::pair<int, int> kCoelophysis { 100, kListTop + 3 * kRow + kRow / 2 };
const std::pair<int, int> kPlateosaurus { 100, kListTop + 4 * kRow + kRow / 2 };
const std::pair<int, int> kStegosaurus { 100, kListTop + 8 * kRow + kRow / 2 };
// A point of the index list's background, in a row below its last entry.
const std::pair<int, int> kListBackground { kListRight - 20, kListTop + 15 * kRow };
// The wrap list's first item, "Coelophysis bauri", in the first row of its list: the list's 112
// pixels at 280 shrink to ten rows, centred.
const std::pair<int, int> kWrapCoelophysis { 100, 281 + kRow / 2 };
const std::pair<int, int> kSun { 140, 435 };
const std::pair<int, int> kFossilArrow { 60, 435 };
const std::pair<int, int> kInsideMap { 590, 250 };

class FactFileProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kFactFile);
        ASSERT_NE(start, "/start=0") << "the fact file is not among the sample's start pages";
        StartOn(start, true, kProbe);
    }
    void DoubleClickAt(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.DoubleClick(x, y) && m_Program.Run(1500)) << m_Program.Error();
    }
};

TEST_F(FactFileProgram, AnEntryChangesToItsPageAndTheMapClosesOnAClick)
{
    const std::uint8_t factFile = m_PanelIndex;
    DoubleClickAt(kCoelophysis);
    EXPECT_NE(IndexAt(kProbe), factFile) << "the fossil's page shows";
    ClickAt(kFossilArrow);
    EXPECT_EQ(IndexAt(kProbe), factFile) << "the arrow came back";

    const int beforeMap = IndexAt(kInsideMap);
    ClickAt(kSun);
    EXPECT_NE(IndexAt(kInsideMap), beforeMap) << "the map is open";
    ClickAt(kProbe);
    EXPECT_EQ(IndexAt(kInsideMap), beforeMap) << "a click on the fact file closed the map";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(FactFileProgram, AWrapListItemFollowsItsLink)
{
    const std::uint8_t factFile = m_PanelIndex;
    DoubleClickAt(kWrapCoelophysis);
    EXPECT_NE(IndexAt(kProbe), factFile) << "the item's link led to the fossil's page";
    ClickAt(kFossilArrow);
    EXPECT_EQ(IndexAt(kProbe), factFile) << "the arrow came back";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// Each heading ends above the entry below it: with that entry picked, the row over its bar shows
// only the list's background, and the heading's letters lie in the rows above.
TEST_F(FactFileProgram, AHeadingEndsAboveTheEntryBelowIt)
{
    const int background = IndexAt(kListBackground);
    for (const auto& [heading, entry] : { std::pair { "Triassic", kCoelophysis }, std::pair { "Jurassic", kStegosaurus } }) {
        SCOPED_TRACE(heading);
        ASSERT_NO_FATAL_FAILURE(ClickAt(entry));
        // The bar fills the entry's row across the list; its top is where its colour ends upwards.
        const std::pair<int, int> barPoint { kListLeft + 2, entry.second };
        const int bar = IndexAt(barPoint);
        ASSERT_NE(bar, background) << "the entry is picked";
        int barTop = barPoint.second;
        while (barTop > kListTop && IndexAt({ barPoint.first, barTop - 1 }) == bar)
            --barTop;
        const std::vector<std::uint8_t> above = Area(kListLeft, barTop - 1, kListRight, barTop);
        EXPECT_EQ(std::count(above.begin(), above.end(), background), static_cast<std::ptrdiff_t>(above.size()))
            << "the row over the bar, " << barTop - 1 << ", holds nothing of the heading";
        const std::vector<std::uint8_t> heading = Area(kListLeft, barTop - 2 * kRow, kListRight, barTop - 1);
        EXPECT_NE(std::count(heading.begin(), heading.end(), background), static_cast<std::ptrdiff_t>(heading.size())) << "the heading shows";
    }
}

using FactFileProgramGolden = FactFileProgram;

TEST_F(FactFileProgramGolden, HeadingsItalicItemsAndAHighlightedEntry)
{
    ClickAt(kPlateosaurus);
    zq::test::TempDirectory scratch;
    const std::string path = scratch.Path() + "/factfile.png";
    ASSERT_TRUE(m_Program.WritePng(path)) << m_Program.Error();
    EXPECT_EQ(zq::test::CompareWithGolden(path, "sample-factfile.png"), "");
}

}
