// The sample's labels in the real program, driven from outside: started on its start pages, the
// program draws each page's words in the label's ink where the title places them, over panels of
// every kind that carries one (plain, sprite, console, options, globe, key-facts, habitat, login),
// and the study's settings show the words under their buttons.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <utility>

namespace {

// The label inks of the title's styles 5 (light words), 6 and 7 (dark words).
struct Ink {
    int red, green, blue;
};
constexpr Ink kLight { 0xFF, 0xF6, 0xD8 };
constexpr Ink kDark { 0x1C, 0x24, 0x10 };

// A label's rectangle in page coordinates: its panel's place plus its own.
struct PageArea {
    int left, top, width, height;
};

class SampleLabelsProgram : public zqtest::SamplePageProgram {
protected:
    // How many pixels of the page's area show the ink; the page's first panel fills it.
    int InkedPixels(const PageArea& area, const Ink& ink)
    {
        const auto screen = m_Program.Screen();
        EXPECT_TRUE(screen) << m_Program.Error();
        if (!screen)
            return -1;
        int inked = 0;
        for (int y = area.top; y < area.top + area.height; ++y)
            for (int x = area.left; x < area.left + area.width; ++x) {
                const auto& rgb = screen->palette[screen->At(m_Left + x, m_Top + y)];
                inked += std::abs(rgb[0] - ink.red) + std::abs(rgb[1] - ink.green) + std::abs(rgb[2] - ink.blue) <= 48 ? 1 : 0;
            }
        return inked;
    }
};

struct Case {
    const char* name;
    int page;
    // A point of the page's first panel with no object left of it or above it.
    std::pair<int, int> probe;
    PageArea label;
    Ink ink;
    // The page always has idle work, so the program never waits: its first run is timed.
    bool alwaysBusy = false;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class LabelPages : public SampleLabelsProgram, public testing::WithParamInterface<Case> {};

// A label's words take a few hundred pixels of its ink; its panel shows none of it without them.
TEST_P(LabelPages, TheStartPageDrawsItsWords)
{
    const Case& c = GetParam();
    if (c.alwaysBusy)
        m_Program.FirstRunFor(1000);
    ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(c.page), false, c.probe));
    EXPECT_GE(InkedPixels(c.label, c.ink), 100) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Sample, LabelPages,
    testing::Values(Case { "meadow", 1, { 30, 200 }, { 50, 370, 540, 30 }, kDark }, Case { "glade", 8, { 20, 200 }, { 40, 20, 560, 30 }, kLight, true },
        Case { "dawn", 15, { 20, 300 }, { 376, 100, 128, 30 }, kLight }, Case { "ridge", 30, { 20, 200 }, { 260, 400, 360, 40 }, kLight },
        Case { "glen", 27, { 620, 300 }, { 40, 330, 440, 40 }, kLight }, Case { "globe", 62, { 5, 100 }, { 10, 8, 190, 60 }, kLight },
        Case { "fact file", 71, { 600, 10 }, { 190, 412, 440, 30 }, kDark }, Case { "swamp", 75, { 20, 200 }, { 40, 40, 560, 40 }, kLight },
        Case { "tour hall", 79, { 630, 10 }, { 340, 96, 280, 60 }, kDark }, Case { "register", 83, zqtest::SamplePageProgram::kClear, { 200, 84, 280, 40 }, kDark }),
    [](const testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& letter : name)
            letter = letter == ' ' ? '_' : letter;
        return name;
    });

TEST_F(SampleLabelsProgram, TheStudysSettingsNameTheirButtons)
{
    ASSERT_NO_FATAL_FAILURE(StartOn(zqtest::SampleStartArgument(87), false));
    // The settings lie at (300, 40); each row's words lie under its buttons.
    const PageArea rows[] = { { 314, 94, 300, 14 }, { 314, 154, 240, 14 }, { 314, 214, 240, 14 } };
    // The study's own words reach under the last row only.
    for (const PageArea& row : { rows[0], rows[1] })
        EXPECT_EQ(InkedPixels(row, kDark), 0) << "closed, at row " << row.top;
    ASSERT_NO_FATAL_FAILURE(ClickAt({ 584, 416 }));
    for (const PageArea& row : rows)
        EXPECT_GE(InkedPixels(row, kDark), 100) << "open, at row " << row.top;
}

}
