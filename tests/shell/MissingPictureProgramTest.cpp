// A picture file missing from the sample in the real program, driven from outside: the user is told
// once, by the missing-file message with the file's whole path, and a page change or a pop-up whose
// picture the user went on without shows without it. A picture that is there and does not load
// stops the page change, and the base page's window stays, empty, with the program running on.
#include "platform/win32/User.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace missing_picture_program_tests {

namespace {

using zq::driver::DriverBox;

// The answers of the boxes.
constexpr int kAbort = 3;
constexpr int kRetry = 4;
constexpr int kIgnore = 5;
constexpr int kYes = 6;
constexpr int kNo = 7;

constexpr int kCopse = 21;
constexpr int kIndex = 52;

// Points of the hollow's panel: the leaf (the way to the stream), a point on no object; on the
// stream, its Back button, which shows the arrow's picture.
const std::pair<int, int> kLeaf { 440, 228 };
const std::pair<int, int> kAway { 300, 400 };
const std::pair<int, int> kBack { 64, 416 };
// The middle of the frame window's close box, at the caption's right end above the page.
constexpr int kCloseBoxX = 630;
constexpr int kCloseBoxY = -10;

// The message id a box's text starts with ("[1001]: ..."); 0 for none.
int MessageIdOf(const DriverBox& box)
{
    return box.text.rfind("[", 0) == 0 ? std::atoi(box.text.c_str() + 1) : 0;
}

std::vector<int> MessageIds(const std::vector<DriverBox>& boxes)
{
    std::vector<int> ids;
    for (const DriverBox& box : boxes)
        ids.push_back(MessageIdOf(box));
    return ids;
}

std::string Texts(const std::vector<DriverBox>& boxes)
{
    std::string text;
    for (const DriverBox& box : boxes)
        text += "\n" + box.text;
    return text;
}

class StreamPictureProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn("/start=8", false); }

    // The stream's arrow gone from its page's folder and from the pictures.
    void RemoveTheArrow()
    {
        std::filesystem::remove(m_Program.Host("nature/stream/arrow.dib"));
        std::filesystem::remove(m_Program.Host("nature/pictures/arrow.bmp"));
    }

    std::vector<DriverBox> Boxes()
    {
        const auto boxes = m_Program.TakeBoxes();
        EXPECT_TRUE(boxes) << m_Program.Error();
        return boxes ? *boxes : std::vector<DriverBox> {};
    }
};

// The stream's Back button without its picture: Ignore, after Retry or a withdrawn Abort, goes on to
// the stream without the arrow, whose Back still returns to the hollow.
TEST_F(StreamPictureProgram, TheStreamShowsWithoutAnArrowTheUserWentOnWithout)
{
    struct Case {
        const char* name;
        std::vector<int> answers;
        // The message ids of the boxes shown, in order.
        std::vector<int> shown;
    };
    const Case cases[] = {
        { "Ignore", { kIgnore }, { 1001 } },
        { "Retry, then Ignore", { kRetry, kIgnore }, { 1001, 1001 } },
        { "Abort, not confirmed, then Ignore", { kAbort, kNo, kIgnore }, { 1001, 1064, 1001 } },
    };
    const int hollow = IndexAt(kAway);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RemoveTheArrow();
        ASSERT_EQ(IndexAt(kAway), hollow);
        for (int answer : c.answers)
            ASSERT_TRUE(m_Program.AnswerBoxes({ answer })) << m_Program.Error();
        ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
        const std::vector<DriverBox> boxes = Boxes();
        EXPECT_EQ(MessageIds(boxes), c.shown) << Texts(boxes);
        if (!boxes.empty()) {
            EXPECT_NE(boxes.front().text.find("'C:\\nature\\stream\\arrow.dib'."), std::string::npos) << boxes.front().text;
            EXPECT_EQ(boxes.front().answer, c.answers.front());
        }
        const int stream = IndexAt(kAway);
        EXPECT_NE(stream, hollow) << "the page changed to the stream";
        EXPECT_EQ(IndexAt(kBack), stream) << "the Back button draws nothing of its own";
        EXPECT_EQ(DifferenceFromFreshPaint(), "");

        ASSERT_NO_FATAL_FAILURE(ClickAt(kBack));
        EXPECT_EQ(IndexAt(kAway), hollow) << "Back returned to the hollow";
        EXPECT_TRUE(Boxes().empty()) << "the arrow is not asked for again";
        ASSERT_TRUE(m_Program.Run(3000)) << "the program runs on: " << m_Program.Error();
    }
}

// A confirmed Abort ends the program, with the exit code that the quit's documentation gives.
TEST_F(StreamPictureProgram, AConfirmedAbortEndsTheProgram)
{
    RemoveTheArrow();
    ASSERT_TRUE(m_Program.AnswerBoxes({ kAbort, kYes })) << m_Program.Error();
    const int x = m_Left + kLeaf.first, y = m_Top + kLeaf.second;
    ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle() && m_Program.MouseUp(x, y)) << m_Program.Error();
    EXPECT_EQ(m_Program.WaitForExit(10000), 0) << m_Program.Error();
}

// A picture that is there and does not load stops the change before anything of the stream shows:
// the page's window stays, empty, and the program runs until the user closes it.
TEST_F(StreamPictureProgram, APictureThatDoesNotLoadLeavesTheWindowEmptyAndTheProgramRunning)
{
    const int hollow = IndexAt(kAway);
    m_Program.Write("nature/stream/arrow.dib", "not a picture at all");
    ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
    const std::vector<DriverBox> boxes = Boxes();
    EXPECT_EQ(MessageIds(boxes), (std::vector<int> { 1094 })) << Texts(boxes);
    ASSERT_TRUE(m_Program.Run(3000)) << "the program runs on: " << m_Program.Error();
    ASSERT_FALSE(m_Program.Exited());
    const auto frame = m_Program.FindTopLevel("ZQTorvo");
    ASSERT_TRUE(frame) << m_Program.Error();
    EXPECT_TRUE(frame->visible);
    const int empty = IndexAt(kAway);
    EXPECT_NE(empty, hollow) << "the hollow's panel is gone";
    EXPECT_EQ(IndexAt(kLeaf), empty) << "and its objects with it";
    EXPECT_EQ(DifferenceFromFreshPaint(), "");

    // The close box still ends the program through the farewell.
    ASSERT_TRUE(m_Program.Click(kCloseBoxX, kCloseBoxY)) << m_Program.Error();
    EXPECT_EQ(m_Program.WaitForExit(10000), 0) << m_Program.Error();
}

// The copse's fern opens the roost, whose dragonfly's picture is gone: the user is told of the file
// alone, and the roost opens without it.
TEST(MissingPictureProgram, TheRoostOpensWithoutADragonflyTheUserWentOnWithout)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    zq::driver::ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start({ zqtest::SampleStartArgument(kCopse) })) << program.Error();
    ASSERT_TRUE(program.Run(1000)) << program.Error();
    const auto frame = program.FindTopLevel("ZQTorvo");
    ASSERT_TRUE(frame) << program.Error();
    std::filesystem::remove(program.Host("nature/roost/dragonfly.dib"));
    std::filesystem::remove(program.Host("nature/pictures/dragonfly.bmp"));

    ASSERT_TRUE(program.AnswerBoxes({ kIgnore })) << program.Error();
    ASSERT_TRUE(program.Click(100, 90) && program.Run(1500)) << program.Error();
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_EQ(MessageIds(*boxes), (std::vector<int> { 1001 })) << Texts(*boxes);
    if (!boxes->empty()) {
        EXPECT_NE(boxes->front().text.find("'C:\\nature\\roost\\dragonfly.dib'."), std::string::npos) << boxes->front().text;
    }

    const auto windows = program.Windows();
    ASSERT_TRUE(windows) << program.Error();
    const auto roost = std::find_if(windows->begin(), windows->end(), [&](const zq::driver::DriverWindow& window) {
        return window.visible && window.hwnd != frame->hwnd && window.className == "ZQTorvo";
    });
    ASSERT_NE(roost, windows->end()) << "the roost opened";
    // The dragonfly's place shows the roost's panel, as a point clear of it does.
    const auto dragonfly = program.Pixel(roost->left + 80, roost->bottom - 160 + 60);
    const auto clear = program.Pixel(roost->right - 20, roost->bottom - 20);
    ASSERT_TRUE(dragonfly && clear) << program.Error();
    EXPECT_EQ(dragonfly->index, clear->index);
    EXPECT_EQ(zqtest::DifferenceFromFreshPaint(program), "");
    EXPECT_TRUE(program.Run(3000)) << "the program runs on: " << program.Error();
}

// The glade, the first page, without a frame of its birds: each bird tells of the file once as it
// opens, and the program starts with the glade instead of ending on a low-memory message.
TEST(MissingPictureProgram, TheGladeStartsWithoutABirdsFrameTheUserWentOnWithout)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    zq::driver::ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    std::filesystem::remove(program.Host("nature/glade/bird0002.dib"));
    program.ScriptBeforeStart("answer " + std::to_string(kIgnore) + " " + std::to_string(kIgnore));
    ASSERT_TRUE(program.Start({ "/start=7" }) && program.Run(2000)) << program.Error();
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_EQ(MessageIds(*boxes), (std::vector<int> { 1001, 1001 })) << Texts(*boxes);
    for (const DriverBox& box : *boxes)
        EXPECT_NE(box.text.find("'C:\\nature\\glade\\bird0002.dib'."), std::string::npos) << box.text;
    EXPECT_EQ(zqtest::DifferenceFromFreshPaint(program), "");
    EXPECT_TRUE(program.Run(3000)) << "the program runs on: " << program.Error();
    EXPECT_EQ(program.StandardError(), "");
}

// The thicket, whose butterflies' strip is gone: each butterfly tells of the file once as the page
// opens, and once the user went on without it a click on a butterfly, pressed and released,
// answered Ignore or Abort at any box that came, asks for it no more.
TEST(MissingPictureProgram, AButterflyTheUserWentOnWithoutIsNotAskedForAgainByAClick)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    // A butterfly's place on the screen.
    const std::pair<int, int> butterfly { 340, 136 };
    struct Case {
        const char* name;
        // The answers ready for any box the clicks bring.
        std::vector<int> answers;
    };
    const Case cases[] = {
        { "Ignore", { kIgnore, kIgnore, kIgnore, kIgnore } },
        { "Abort, withdrawn", { kAbort, kNo, kIgnore, kAbort, kNo, kIgnore } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        std::filesystem::remove(program.Host("nature/thicket/butterflies.dib"));
        std::filesystem::remove(program.Host("nature/pictures/butterflies.bmp"));
        program.ScriptBeforeStart("answer " + std::to_string(kIgnore) + " " + std::to_string(kIgnore));
        ASSERT_TRUE(program.Start({ "/start=10" }) && program.Run(2000)) << program.Error();
        const auto opening = program.TakeBoxes();
        ASSERT_TRUE(opening) << program.Error();
        EXPECT_EQ(MessageIds(*opening), (std::vector<int> { 1001, 1001 })) << Texts(*opening);

        for (int answer : c.answers)
            ASSERT_TRUE(program.AnswerBoxes({ answer })) << program.Error();
        for (int click = 0; click < 2; ++click) {
            ASSERT_TRUE(program.MoveMouse(butterfly.first, butterfly.second) && program.MouseDown(butterfly.first, butterfly.second)
                && program.RunUntilIdle() && program.MouseUp(butterfly.first, butterfly.second) && program.Run(1500))
                << program.Error();
        }
        const auto clicked = program.TakeBoxes();
        ASSERT_TRUE(clicked) << program.Error();
        EXPECT_EQ(MessageIds(*clicked), std::vector<int> {}) << Texts(*clicked);
        ASSERT_FALSE(program.Exited());
        EXPECT_TRUE(program.Run(1000)) << "the program runs on: " << program.Error();
        EXPECT_EQ(program.StandardError(), "");
    }
}

// Enter on the index's first line changes to the journal, whose scrolling text's picture is gone:
// the user is told of the file, and the journal shows without its text.
TEST(MissingPictureProgram, TheJournalShowsWithoutATextTheUserWentOnWithout)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    // Points of the journal's page: its text's window, its strip's and one on no object.
    const std::pair<int, int> text { 400, 45 };
    const std::pair<int, int> strip { 540, 120 };
    const std::pair<int, int> clear { 620, 460 };
    zq::driver::ProgramDriver program;
    ASSERT_TRUE(program.InstallSample()) << program.Error();
    ASSERT_TRUE(program.Start({ zqtest::SampleStartArgument(kIndex) }) && program.Run(1000)) << program.Error();
    const auto index = program.Pixel(clear.first, clear.second);
    ASSERT_TRUE(index) << program.Error();
    std::filesystem::remove(program.Host("nature/journal/journal-text.dib"));
    std::filesystem::remove(program.Host("nature/pictures/journal-text.bmp"));

    ASSERT_TRUE(program.AnswerBoxes({ kIgnore })) << program.Error();
    ASSERT_TRUE(program.Key(VK_HOME) && program.Key(VK_RETURN) && program.Run(1500)) << program.Error();
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_EQ(MessageIds(*boxes), (std::vector<int> { 1001 })) << Texts(*boxes);
    if (!boxes->empty()) {
        EXPECT_NE(boxes->front().text.find("'C:\\nature\\journal\\journal-text.dib'."), std::string::npos) << boxes->front().text;
    }

    const auto journal = program.Pixel(clear.first, clear.second);
    const auto shownText = program.Pixel(text.first, text.second);
    const auto shownStrip = program.Pixel(strip.first, strip.second);
    ASSERT_TRUE(journal && shownText && shownStrip) << program.Error();
    EXPECT_NE(journal->index, index->index) << "the page changed to the journal";
    EXPECT_EQ(shownText->index, journal->index) << "the text draws nothing of its own";
    EXPECT_NE(shownStrip->index, journal->index) << "the journal's other objects show";
    EXPECT_EQ(zqtest::DifferenceFromFreshPaint(program), "");
    EXPECT_TRUE(program.Run(3000)) << "the program runs on: " << program.Error();
    EXPECT_EQ(program.StandardError(), "");
}

}

}
