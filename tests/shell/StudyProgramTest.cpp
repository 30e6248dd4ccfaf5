// The sample's study and its settings pop-up in the real program, driven from outside: the
// settings print the study on the run's printer, scaled to the sheet, put it on the clipboard
// with its palette and its text, switch palettes and transitions, and keep or revert the changes
// as they close.
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"
#include "tools/driver/IndexedPng.h"
#include "tools/driver/ProgramDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kStudyPage = 87;
constexpr unsigned kText = 1;
constexpr unsigned kDib = 8;
constexpr unsigned kPalette = 9;

// Points of the study's panel: its acorn, which opens the settings, and a point of its fern.
const std::pair<int, int> kAcorn { 584, 416 };
const std::pair<int, int> kFern { 150, 130 };
// The settings pop-up lies at (300, 40) of the study; its buttons by the option they run.
std::pair<int, int> Settings(int x, int y) { return { 300 + x, 40 + y }; }
const std::pair<int, int> kCopyPage = Settings(44, 36);
const std::pair<int, int> kPrintPage = Settings(164, 36);
const std::pair<int, int> kCopyText = Settings(284, 36);
const std::pair<int, int> kTransitions = Settings(44, 96);
const std::pair<int, int> kPalette3 = Settings(104, 96);
const std::pair<int, int> kOwnPalette = Settings(164, 96);
const std::pair<int, int> kKeep = Settings(44, 156);
const std::pair<int, int> kRevert = Settings(104, 156);
const std::pair<int, int> kSettingsClear = Settings(300, 190);

class StudyProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        m_Printer = m_Program.UsePrinter();
        StartOn(zqtest::SampleStartArgument(kStudyPage), true);
    }

    void OpenSettings()
    {
        ASSERT_NO_FATAL_FAILURE(ClickAt(kAcorn));
        ASSERT_NE(IndexAt(kSettingsClear), IndexAt(kClear)) << "the settings are open";
    }
    std::vector<std::string> Printed() const { return zqtest::PrintedSheets(m_Printer); }

    std::string m_Printer;
};

TEST_F(StudyProgram, SettingsPrintAndCopyTheStudy)
{
    const int fern = IndexAt(kFern);
    ASSERT_NO_FATAL_FAILURE(OpenSettings());

    // The composed study, without the settings over it, goes to the clipboard with the palette.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kCopyPage));
    auto held = m_Program.Clipboard();
    ASSERT_TRUE(held) << m_Program.Error();
    ASSERT_EQ(held->count(kDib), 1u);
    const std::vector<std::uint8_t>& dib = (*held)[kDib];
    ASSERT_GE(dib.size(), 40u + 1024u + 640u * 480u);
    std::int32_t header[3] {};
    std::memcpy(header, dib.data(), sizeof header);
    std::uint16_t bits = 0;
    std::memcpy(&bits, dib.data() + 14, sizeof bits);
    EXPECT_EQ(header[1], 640);
    EXPECT_EQ(header[2], 480) << "bottom-up";
    EXPECT_EQ(bits, 8);
    // Rows are stored bottom-up; the study's point lies at row 479 - y.
    const auto dibAt = [&dib](int x, int y) { return dib[40 + 1024 + static_cast<std::size_t>(479 - y) * 640 + x]; };
    EXPECT_EQ(dibAt(kFern.first, kFern.second), fern);
    EXPECT_EQ(dibAt(kCopyPage.first, kCopyPage.second), m_PanelIndex) << "the settings are not part of the study";
    EXPECT_EQ((*held)[kPalette].size(), 256u * 4u);

    ASSERT_NO_FATAL_FAILURE(ClickAt(kCopyText));
    held = m_Program.Clipboard();
    ASSERT_TRUE(held) << m_Program.Error();
    const std::vector<std::uint8_t>& text = (*held)[kText];
    EXPECT_EQ(std::string(text.begin(), text.end()), std::string("Ferns unfurl their fronds in spring.", 37));

    // A 640 x 480 page on a 4800 x 6400 sheet prints 4800 x 3600 at its top-left corner.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kPrintPage));
    const std::vector<std::string> printed = Printed();
    ASSERT_EQ(printed.size(), 1u);
    const auto sheet = zq::driver::ReadIndexedPng(printed[0]);
    ASSERT_TRUE(sheet) << printed[0];
    EXPECT_EQ(sheet->width, 4800);
    EXPECT_EQ(sheet->height, 6400);
    EXPECT_EQ(sheet->At(kFern.first * 15 / 2, kFern.second * 15 / 2), fern);
    EXPECT_EQ(sheet->At(4799, 3599), m_PanelIndex) << "the page's last dot";
    EXPECT_EQ(sheet->At(0, 3600), 255) << "paper below the page";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// While the study prints, the frame's close box shows greyed, and a press and release on it
// made meanwhile do nothing: the page prints, the farewell does not show and the program runs on.
// The box is enabled again once printing is over.
TEST_F(StudyProgram, TheCloseBoxIsGreyedAndInertWhilePrinting)
{
    // The frame's close box, in page coordinates: its middle, and the first dot of its cross, on
    // the screen and in a kept frame (whose origin is the frame window's).
    constexpr int kCloseX = 630, kCloseY = -10;
    constexpr int kCrossX = 626, kCrossY = -14;
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const int study = IndexAt(kClear);
    const auto enabled = m_Program.Pixel(kCrossX, kCrossY);
    ASSERT_TRUE(enabled) << m_Program.Error();

    ASSERT_TRUE(m_Program.KeepFrames(1000)) << m_Program.Error();
    const int x = m_Left + kPrintPage.first, y = m_Top + kPrintPage.second;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.MouseUp(x, y)) << m_Program.Error();
    ASSERT_TRUE(m_Program.MoveMouse(kCloseX, kCloseY) && m_Program.MouseDown(kCloseX, kCloseY) && m_Program.MouseUp(kCloseX, kCloseY))
        << m_Program.Error();
    ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error() << ": the program ended";
    EXPECT_EQ(Printed().size(), 1u);
    EXPECT_EQ(IndexAt(kClear), study) << "the farewell did not show";

    const auto kept = m_Program.KeptFrameCount();
    ASSERT_TRUE(kept) << m_Program.Error();
    bool sawGreyed = false;
    for (std::size_t i = 0; i < *kept; ++i) {
        const std::string path = m_Program.Host("kept.png");
        ASSERT_TRUE(m_Program.WriteKeptFrame(i, path)) << m_Program.Error();
        const auto frame = zq::driver::ReadIndexedPng(path);
        ASSERT_TRUE(frame) << path;
        if (frame->At(kCrossX + zq::driver::PageLeft, kCrossY + zq::driver::PageTop) != enabled->index)
            sawGreyed = true;
    }
    EXPECT_TRUE(sawGreyed) << "a frame presented while printing shows the box greyed, of " << *kept << " kept";
    const auto after = m_Program.Pixel(kCrossX, kCrossY);
    ASSERT_TRUE(after) << m_Program.Error();
    EXPECT_EQ(after->index, enabled->index) << "enabled again";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(StudyProgram, SettingsSwitchOptionsAndKeepOrRevertThem)
{
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const int sun = IndexAt(kTransitions);

    // Palette 3 comes in at once: the study's colour changes on the screen.
    const auto before = m_Program.Pixel(m_Left + kClear.first, m_Top + kClear.second);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kPalette3));
    const auto after = m_Program.Pixel(m_Left + kClear.first, m_Top + kClear.second);
    ASSERT_TRUE(before && after) << m_Program.Error();
    EXPECT_NE(std::vector<int>({ before->red, before->green, before->blue }), std::vector<int>({ after->red, after->green, after->blue }));

    // Transitions off, then reverted: the settings close, and open again showing the option on.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kTransitions));
    const int moon = IndexAt(kTransitions);
    ASSERT_NE(moon, sun);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kRevert));
    EXPECT_EQ(IndexAt(kSettingsClear), IndexAt(kClear)) << "the settings closed";
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(IndexAt(kTransitions), sun) << "reverted";

    // Kept: they open again showing the option off.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kTransitions));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kKeep));
    EXPECT_EQ(IndexAt(kSettingsClear), IndexAt(kClear)) << "the settings closed";
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(IndexAt(kTransitions), moon) << "kept";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The palettes are a pair of toggle radios, the title's own palette chosen as the settings open:
// palette 3 and back by a click each, and Revert brings back the palette the settings opened in.
TEST_F(StudyProgram, ThePalettesGoAndComeBackByTheirRadiosAndByRevert)
{
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    const auto Colour = [this] {
        const auto pixel = m_Program.Pixel(m_Left + kClear.first, m_Top + kClear.second);
        EXPECT_TRUE(pixel) << m_Program.Error();
        return pixel ? std::vector<int>({ pixel->red, pixel->green, pixel->blue }) : std::vector<int>();
    };
    const std::vector<int> own = Colour();
    const int chosen = IndexAt(kOwnPalette);
    const int unchosen = IndexAt(kPalette3);
    ASSERT_NE(chosen, unchosen) << "the title's own palette is the one chosen";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kPalette3));
    const std::vector<int> third = Colour();
    EXPECT_NE(third, own) << "palette 3 came in";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kOwnPalette));
    EXPECT_EQ(Colour(), own) << "the radio beside it brings the title's palette back";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kPalette3));
    EXPECT_EQ(Colour(), third);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kRevert));
    EXPECT_EQ(IndexAt(kSettingsClear), IndexAt(kClear)) << "the settings closed";
    EXPECT_EQ(Colour(), own) << "reverted to the palette the settings opened in";
    ASSERT_NO_FATAL_FAILURE(OpenSettings());
    EXPECT_EQ(IndexAt(kOwnPalette), chosen) << "its radio shows it chosen again";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

}
