// A picture file of the sample that the real program cannot have, driven from outside. A file that
// is missing is told once, by the missing-file message with the file's whole path; one that is
// there and is no picture the program reads (cut short, a header that is no picture's, data that
// does not decode) is told once as a file that cannot be read, in the same box with the same
// answers. Nothing is blamed on memory: Ignore goes on without the picture, so a page change, a
// pop-up or the start page shows without it, Retry reads the file again, and only a confirmed
// Abort ends the program.
#include "platform/core/layer/Screen.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/User.h"
#include "tests/support/ProgramBoxes.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace missing_picture_program_tests {

namespace {

using zq::driver::DriverBox;

constexpr int kCopse = 21;
constexpr int kIndex = 52;

// Points of the hollow's panel: the leaf (the way to the stream), a point on no object; on the
// stream, its Back button, which shows the arrow's picture.
const std::pair<int, int> kLeaf { 440, 228 };
const std::pair<int, int> kAway { 300, 400 };
const std::pair<int, int> kBack { 64, 416 };

// The file's first count bytes, as a copy cut short in the middle of its picture leaves them.
std::string CutShort(zq::driver::ProgramDriver& program, const std::string& file, std::size_t count)
{
    const std::string whole = program.Read(file);
    EXPECT_GT(whole.size(), count) << file;
    return whole.substr(0, count);
}

// A picture file gone or cut short, and the message that tells of it.
struct SpoiltPicture {
    const char* name;
    bool cutShort;
    int told;
};
constexpr SpoiltPicture kGoneOrCutShort[] = { { "gone", false, 1001 }, { "cut short", true, 1003 } };

// Leaves the data directory's picture file cut short to its first count bytes, or gone, with the
// picture it was made from gone from the pictures' folder too.
void Spoil(zq::driver::ProgramDriver& program, const SpoiltPicture& how, const std::string& file, const std::string& picture, std::size_t count)
{
    if (how.cutShort) {
        program.Write(file, CutShort(program, file, count));
    } else {
        std::filesystem::remove(program.Host(file));
        std::filesystem::remove(program.Host("nature/pictures/" + picture));
    }
}

// A GIF of one pixel whose image data starts with a code size no GIF has: the file is a GIF
// until its data, which does not decode.
std::string UndecodableGif()
{
    const char bytes[] = { 'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 15, 1, 0, 0, ';' };
    return std::string(bytes, sizeof bytes);
}

// The files the boxes of the read error name, in order; each such box must be the missing file's
// kind of box, with its Abort, Retry and Ignore.
std::vector<std::string> ReadErrorFiles(const std::vector<DriverBox>& boxes)
{
    const std::string head = "[1003]: An error has occurred reading from file '";
    std::vector<std::string> files;
    for (const DriverBox& box : boxes) {
        if (box.text.rfind(head, 0) != 0)
            continue;
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<unsigned>(MB_ABORTRETRYIGNORE)) << box.text;
        const std::size_t end = box.text.find("'.", head.size());
        files.push_back(box.text.substr(head.size(), end == std::string::npos ? std::string::npos : end - head.size()));
    }
    return files;
}

// The error log of a run that ended tells of the file by the box's line, and says no word of
// memory.
void ExpectTheLogToldOnlyOfTheFile(zq::driver::ProgramDriver& program, const std::string& line)
{
    const std::string log = program.Read("error.log");
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find("memory"), std::string::npos) << log;
}

// The hollow, with its errors logged, so that a run that ended can still be read.
class StreamPictureProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override { StartOn("/start=8", true); }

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

    // A click on the leaf whose box the user answers Abort and confirms: the program's exit code,
    // none when it did not end.
    std::optional<int> AbortAtTheLeaf()
    {
        EXPECT_TRUE(m_Program.AnswerBoxes({ IDABORT, IDYES })) << m_Program.Error();
        const int x = m_Left + kLeaf.first, y = m_Top + kLeaf.second;
        EXPECT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle() && m_Program.MouseUp(x, y))
            << m_Program.Error();
        return m_Program.WaitForExit(10000);
    }
};

// The stream's Back button without its picture, gone or there but damaged in each way a file can
// be: Ignore, after Retry or a withdrawn Abort, goes on to the stream without the arrow, whose Back
// still returns to the hollow, and the arrow is not asked for again.
TEST_F(StreamPictureProgram, TheStreamShowsWithoutAnArrowTheUserWentOnWithout)
{
    struct Case {
        const char* name;
        // The arrow's bytes; none for an arrow that is gone.
        std::string bytes;
        std::vector<int> answers;
        // The message ids of the boxes shown, in order.
        std::vector<int> shown;
    };
    const std::string arrow = "nature/stream/arrow.dib";
    const std::string cut = CutShort(m_Program, arrow, 200);
    const Case cases[] = {
        { "gone, Ignore", "", { IDIGNORE }, { 1001 } },
        { "gone, Retry, then Ignore", "", { IDRETRY, IDIGNORE }, { 1001, 1001 } },
        { "gone, Abort not confirmed, then Ignore", "", { IDABORT, IDNO, IDIGNORE }, { 1001, 1064, 1001 } },
        { "cut short, Ignore", cut, { IDIGNORE }, { 1003 } },
        { "cut short, Retry, then Ignore", cut, { IDRETRY, IDIGNORE }, { 1003, 1003 } },
        { "cut short, Abort not confirmed, then Ignore", cut, { IDABORT, IDNO, IDIGNORE }, { 1003, 1064, 1003 } },
        { "no picture's header", "not a picture at all", { IDIGNORE }, { 1003 } },
        { "a header alone", CutShort(m_Program, arrow, 20), { IDIGNORE }, { 1003 } },
        { "a GIF whose data does not decode", UndecodableGif(), { IDIGNORE }, { 1003 } },
    };
    const int hollow = IndexAt(kAway);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bytes.empty())
            RemoveTheArrow();
        else
            m_Program.Write(arrow, c.bytes);
        ASSERT_EQ(IndexAt(kAway), hollow);
        for (int answer : c.answers)
            ASSERT_TRUE(m_Program.AnswerBoxes({ answer })) << m_Program.Error();
        ASSERT_NO_FATAL_FAILURE(ClickAt(kLeaf));
        const std::vector<DriverBox> boxes = Boxes();
        EXPECT_EQ(zqtest::MessageIds(boxes), c.shown) << zqtest::BoxTexts(boxes);
        if (!boxes.empty()) {
            EXPECT_NE(boxes.front().text.find("'C:\\nature\\stream\\arrow.dib'."), std::string::npos) << boxes.front().text;
            EXPECT_EQ(boxes.front().answer, c.answers.front());
        }
        for (const std::string& file : ReadErrorFiles(boxes))
            EXPECT_EQ(file, "C:\\nature\\stream\\arrow.dib");
        const int stream = IndexAt(kAway);
        EXPECT_NE(stream, hollow) << "the page changed to the stream";
        EXPECT_EQ(IndexAt(kBack), stream) << "the Back button draws nothing of its own";
        EXPECT_EQ(DifferenceFromFreshPaint(), "");

        ASSERT_NO_FATAL_FAILURE(ClickAt(kBack));
        EXPECT_EQ(IndexAt(kAway), hollow) << "Back returned to the hollow";
        EXPECT_TRUE(Boxes().empty()) << "the arrow is not asked for again";
        ASSERT_TRUE(m_Program.Run(3000)) << "the program runs on: " << m_Program.Error();
    }
    EXPECT_EQ(m_Program.StandardError(), "");
}

// A confirmed Abort ends the program, with the exit code that the quit's documentation gives.
TEST_F(StreamPictureProgram, AConfirmedAbortEndsTheProgram)
{
    RemoveTheArrow();
    EXPECT_EQ(AbortAtTheLeaf(), 0) << m_Program.Error();
    ExpectTheLogToldOnlyOfTheFile(m_Program, "[1001]: Cannot find file 'C:\\nature\\stream\\arrow.dib'.");
}

// A confirmed Abort ends the run as any end does with the screenshot asked for: the screen is written
// where it was asked to be, and a file that cannot be written fails the run with its one line.
TEST(MissingPictureProgram, AConfirmedAbortWritesTheScreenshotAskedFor)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    struct Case {
        const char* name;
        // The screenshot's file, relative to the program folder.
        const char* file;
        int exitCode;
        bool written;
    };
    const Case cases[] = {
        { "a file it can write", "end.png", 0, true },
        { "a file in a folder that is not there", "missing/end.png", 1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        const std::string shot = program.Host(c.file);
        ASSERT_TRUE(program.Start({ "/start=8", "--screenshot=" + shot }) && program.Run(1000)) << program.Error();
        std::filesystem::remove(program.Host("nature/stream/arrow.dib"));
        std::filesystem::remove(program.Host("nature/pictures/arrow.bmp"));
        ASSERT_TRUE(program.AnswerBoxes({ IDABORT, IDYES })) << program.Error();
        ASSERT_TRUE(program.Click(kLeaf.first, kLeaf.second) || program.Exited()) << program.Error();
        EXPECT_EQ(program.WaitForExit(10000), std::optional<int>(c.exitCode)) << program.Error();
        const std::optional<zq::driver::IndexedImage> screen = zq::driver::ReadIndexedPng(shot);
        EXPECT_EQ(screen.has_value(), c.written);
        if (screen) {
            EXPECT_EQ(screen->width, plat::DefaultScreenWidth);
            EXPECT_EQ(screen->height, plat::DefaultScreenHeight);
        }
        if (c.written) {
            EXPECT_EQ(program.StandardError(), "");
        } else {
            EXPECT_NE(program.StandardError().find("torvo: could not write " + shot + "\n"), std::string::npos) << program.StandardError();
        }
    }
}

// So does a confirmed Abort at the read error.
TEST_F(StreamPictureProgram, AConfirmedAbortAtTheReadErrorEndsTheProgram)
{
    m_Program.Write("nature/stream/arrow.dib", CutShort(m_Program, "nature/stream/arrow.dib", 200));
    EXPECT_EQ(AbortAtTheLeaf(), 0) << m_Program.Error();
    ExpectTheLogToldOnlyOfTheFile(m_Program, "[1003]: An error has occurred reading from file 'C:\\nature\\stream\\arrow.dib'.");
}

// The copse's fern opens the roost, whose dragonfly's picture is gone or cut short: the user is
// told of the file alone, and the roost opens without it.
TEST(MissingPictureProgram, TheRoostOpensWithoutADragonflyTheUserWentOnWithout)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    for (const SpoiltPicture& c : kGoneOrCutShort) {
        SCOPED_TRACE(c.name);
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        ASSERT_TRUE(program.Start({ zqtest::SampleStartArgument(kCopse) })) << program.Error();
        ASSERT_TRUE(program.Run(1000)) << program.Error();
        const auto frame = program.FindTopLevel("ZQTorvo");
        ASSERT_TRUE(frame) << program.Error();
        Spoil(program, c, "nature/roost/dragonfly.dib", "dragonfly.bmp", 300);

        ASSERT_TRUE(program.AnswerBoxes({ IDIGNORE })) << program.Error();
        ASSERT_TRUE(program.Click(100, 90) && program.Run(1500)) << program.Error();
        const auto boxes = program.TakeBoxes();
        ASSERT_TRUE(boxes) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*boxes), (std::vector<int> { c.told })) << zqtest::BoxTexts(*boxes);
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
        EXPECT_EQ(program.StandardError(), "");
    }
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
    program.ScriptBeforeStart("answer " + std::to_string(IDIGNORE) + " " + std::to_string(IDIGNORE));
    ASSERT_TRUE(program.Start({ "/start=7" }) && program.Run(2000)) << program.Error();
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_EQ(zqtest::MessageIds(*boxes), (std::vector<int> { 1001, 1001 })) << zqtest::BoxTexts(*boxes);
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
        { "Ignore", { IDIGNORE, IDIGNORE, IDIGNORE, IDIGNORE } },
        { "Abort, withdrawn", { IDABORT, IDNO, IDIGNORE, IDABORT, IDNO, IDIGNORE } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        std::filesystem::remove(program.Host("nature/thicket/butterflies.dib"));
        std::filesystem::remove(program.Host("nature/pictures/butterflies.bmp"));
        program.ScriptBeforeStart("answer " + std::to_string(IDIGNORE) + " " + std::to_string(IDIGNORE));
        ASSERT_TRUE(program.Start({ "/start=10" }) && program.Run(2000)) << program.Error();
        const auto opening = program.TakeBoxes();
        ASSERT_TRUE(opening) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*opening), (std::vector<int> { 1001, 1001 })) << zqtest::BoxTexts(*opening);

        for (int answer : c.answers)
            ASSERT_TRUE(program.AnswerBoxes({ answer })) << program.Error();
        for (int click = 0; click < 2; ++click) {
            ASSERT_TRUE(program.MoveMouse(butterfly.first, butterfly.second) && program.MouseDown(butterfly.first, butterfly.second)
                && program.RunUntilIdle() && program.MouseUp(butterfly.first, butterfly.second) && program.Run(1500))
                << program.Error();
        }
        const auto clicked = program.TakeBoxes();
        ASSERT_TRUE(clicked) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*clicked), std::vector<int> {}) << zqtest::BoxTexts(*clicked);
        ASSERT_FALSE(program.Exited());
        EXPECT_TRUE(program.Run(1000)) << "the program runs on: " << program.Error();
        EXPECT_EQ(program.StandardError(), "");
    }
}

// The thicket's bud without the second of its three frames, gone or cut short: the frame is told
// of once as the page opens, and at each turn of the bud's cycle the screen shows what a fresh
// paint shows, nothing of the bud at the frame it went without rather than the frame before it.
TEST(MissingPictureProgram, ABudFrameTheUserWentOnWithoutShowsNothingAtItsTurn)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    constexpr int kThicket = 13;
    for (const SpoiltPicture& c : kGoneOrCutShort) {
        SCOPED_TRACE(c.name);
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(program.InstallSample()) << program.Error();
        // The bud's frames come from the library's folder; it turns every half second.
        Spoil(program, c, "nature/bud2.dib", "bud2.bmp", 100);
        program.ScriptBeforeStart("answer " + std::to_string(IDIGNORE));
        ASSERT_TRUE(program.Start({ zqtest::SampleStartArgument(kThicket) }) && program.MoveMouse(630, 10)) << program.Error();
        // Halfway between two turns, so that each look falls inside one frame.
        ASSERT_TRUE(program.Run(250)) << program.Error();
        const auto boxes = program.TakeBoxes();
        ASSERT_TRUE(boxes) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*boxes), (std::vector<int> { c.told })) << zqtest::BoxTexts(*boxes);
        for (int turn = 1; turn <= 6; ++turn) {
            ASSERT_TRUE(program.Run(500)) << program.Error();
            EXPECT_EQ(zqtest::DifferenceFromFreshPaint(program), "") << "turn " << turn;
        }
        const auto later = program.TakeBoxes();
        ASSERT_TRUE(later) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*later), std::vector<int> {}) << zqtest::BoxTexts(*later);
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

    ASSERT_TRUE(program.AnswerBoxes({ IDIGNORE })) << program.Error();
    ASSERT_TRUE(program.Key(VK_HOME) && program.Key(VK_RETURN) && program.Run(1500)) << program.Error();
    const auto boxes = program.TakeBoxes();
    ASSERT_TRUE(boxes) << program.Error();
    EXPECT_EQ(zqtest::MessageIds(*boxes), (std::vector<int> { 1001 })) << zqtest::BoxTexts(*boxes);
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

// The hollow as the start page with its leaf (a GIF) and its moon button's picture cut short: each
// is told once as it opens; Ignore starts the program on the hollow without them, and a confirmed
// Abort ends it as the user asked, with code 0.
TEST(MissingPictureProgram, TheStartPageOpensWithoutPicturesThatCannotBeRead)
{
    if (zq::driver::DefaultTorvoBinary().empty())
        GTEST_SKIP() << "the build did not say where the torvo binary is";
    const auto install = [](zq::driver::ProgramDriver& program, std::initializer_list<int> answers) {
        if (!program.InstallSample())
            return false;
        program.Write("3D Vexalith.ini", zqtest::LoggingErrors(program.Read("3D Vexalith.ini")));
        program.Write("nature/hollow/leaf.dib", CutShort(program, "nature/hollow/leaf.dib", 100));
        program.Write("nature/hollow/moon.dib", CutShort(program, "nature/hollow/moon.dib", 200));
        std::string line = "answer";
        for (int answer : answers)
            line += " " + std::to_string(answer);
        program.ScriptBeforeStart(line);
        return true;
    };
    const std::string leafFile = "C:\\nature\\hollow\\leaf.dib";
    const std::string moonFile = "C:\\nature\\hollow\\moon.dib";
    {
        SCOPED_TRACE("Ignore both");
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(install(program, { IDIGNORE, IDIGNORE })) << program.Error();
        ASSERT_TRUE(program.Start({ "/start=8" }) && program.Run(2000)) << program.Error();
        const auto boxes = program.TakeBoxes();
        ASSERT_TRUE(boxes) << program.Error();
        EXPECT_EQ(zqtest::MessageIds(*boxes), (std::vector<int> { 1003, 1003 })) << zqtest::BoxTexts(*boxes);
        EXPECT_EQ(ReadErrorFiles(*boxes), (std::vector<std::string> { leafFile, moonFile }));
        // The hollow's leaf and a point on no object of its panel.
        const auto shownLeaf = program.Pixel(440, 228);
        const auto shownClear = program.Pixel(300, 400);
        ASSERT_TRUE(shownLeaf && shownClear) << program.Error();
        EXPECT_EQ(shownLeaf->index, shownClear->index) << "the leaf draws nothing of its own";
        EXPECT_EQ(zqtest::DifferenceFromFreshPaint(program), "");
        EXPECT_TRUE(program.Run(3000)) << "the program runs on: " << program.Error();
        EXPECT_EQ(program.StandardError(), "");
    }
    {
        SCOPED_TRACE("Abort, confirmed");
        zq::driver::ProgramDriver program;
        ASSERT_TRUE(install(program, { IDABORT, IDYES })) << program.Error();
        EXPECT_FALSE(program.Start({ "/start=8" })) << "the start-up ends";
        EXPECT_TRUE(program.Exited());
        EXPECT_EQ(program.ExitCode(), 0) << program.Error();
        ExpectTheLogToldOnlyOfTheFile(program, "[1003]: An error has occurred reading from file '" + leafFile + "'.");
    }
}

}

}
