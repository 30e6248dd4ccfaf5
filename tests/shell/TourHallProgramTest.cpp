// The sample's tour hall in the real program: the tour deck stays open over the pages beneath it
// while it records a walk through the hall, the meadow and the stream (page changes, a hotspot's
// message, a link and the pauses between them), saves it as Tours\zq0.trs (then zq1.trs), lists it
// in the hall and replays it on the virtual clock with the recorded pauses and no page opening
// events; a replay rests on its pause button, steps forward and back, goes on and stops, the deck's
// buttons following and only the pause button taking the mouse while it runs, the deck showing the
// pages beneath it as they change and leaving nothing behind when it closes, and goes on when a
// press on the pause button is let go off it, also outside the program's windows; the hall's wind falls silent while a tour records or
// rests; a tour is saved under the name typed into the deck, and the name list refuses a name a
// saved tour has, typed in any letter case; a save that cannot be written is told in a box that
// names the file and leaves nothing on the disk, and the tour stays to be saved again.
#include "platform/win32/MessageBox.h"
#include "platform/win32/User.h"
#include "tests/support/SamplePageProgram.h"
#include "tests/support/SampleStartPage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::driver::DriverSound;

constexpr int kTourHall = 79;
// The deck's top on the screen, below the pages' objects.
constexpr int kDeck = 380;
// Points of the hall's panel, which fills the page: the arrow that leads on (on the hall, the
// meadow and the stream alike), the meadow's leaf hotspot and greeting, the stream's sun (a link
// to the hall); the first items of the hall's two lists; the name-taken page's acorn.
const std::pair<int, int> kArrow { 424, 76 };
const std::pair<int, int> kMeadowLeaf { 240, 108 };
const std::pair<int, int> kStreamSun { 224, 76 };
const std::pair<int, int> kLoadList { 60, 46 };
const std::pair<int, int> kNameList { 60, 206 };
const std::pair<int, int> kTakenAcorn { 320, 240 };
// The hall's name box, beside the name list.
const std::pair<int, int> kNameBox { 360, 215 };
// A point of the hall with nothing left of it or above it.
const std::pair<int, int> kProbe { 630, 10 };
// The deck's buttons.
const std::pair<int, int> kPlay { 34, kDeck + 26 };
const std::pair<int, int> kRecord { 94, kDeck + 26 };
const std::pair<int, int> kPause { 154, kDeck + 26 };
const std::pair<int, int> kResume { 214, kDeck + 26 };
const std::pair<int, int> kStop { 274, kDeck + 26 };
const std::pair<int, int> kSave { 334, kDeck + 26 };
const std::pair<int, int> kForward { 394, kDeck + 26 };
const std::pair<int, int> kBack { 454, kDeck + 26 };
// The deck's name box, under its buttons.
const std::pair<int, int> kDeckNameBox { 30, kDeck + 71 };

// A tour file's head: its step count, place count and name.
struct TourHead {
    int steps = -1;
    int places = -1;
    std::string name;
};

TourHead ReadHead(const std::string& file)
{
    TourHead head;
    const auto be16 = [&](std::size_t at) { return static_cast<std::int16_t>((static_cast<std::uint8_t>(file[at]) << 8) | static_cast<std::uint8_t>(file[at + 1])); };
    if (file.size() < 6)
        return head;
    head.steps = be16(0);
    head.places = be16(2);
    const int length = be16(4);
    if (length >= 0 && file.size() >= 6 + static_cast<std::size_t>(length))
        head.name = file.substr(6, static_cast<std::size_t>(length));
    return head;
}

class TourHallProgram : public zqtest::SamplePageProgram {
protected:
    void SetUp() override
    {
        const std::string start = zqtest::SampleStartArgument(kTourHall);
        ASSERT_NE(start, "/start=0") << "the tour hall is not among the sample's start pages";
        StartOn(start, true, kProbe);
        m_Hall = PageShown();
        m_RecordLook = IndexAt(kRecord);
        ASSERT_NE(m_RecordLook, m_Hall) << "the hall opened the deck";
    }

    // The colour of the page beneath the deck.
    int PageShown() { return IndexAt(kClear); }
    // The deck lets the page beneath show through where it has no objects: it is open while its
    // record button shows.
    bool DeckOpen() { return IndexAt(kRecord) == m_RecordLook; }
    // A deck button shows unless the page beneath shows where it stands.
    bool Shows(std::pair<int, int> button) { return IndexAt(button) != PageShown(); }
    std::vector<std::uint8_t> Greeting() { return Area(40, 200, 320, 230); }

    // Clicks a name box, which takes the keyboard even when the click activates its window, and
    // types the name: its letters as they stand, a capital with the shift key held.
    void TypeInto(std::pair<int, int> box, const std::string& name)
    {
        ASSERT_NO_FATAL_FAILURE(ClickAt(box));
        const auto focus = m_Program.Focus();
        ASSERT_TRUE(focus) << m_Program.Error();
        ASSERT_NE(focus->first, 0u) << "a window has the keyboard";
        // The driver reads a key's character from the shift key as the program last saw it.
        const auto shift = [&](bool down) { return (down ? m_Program.KeyDown(VK_SHIFT) : m_Program.KeyUp(VK_SHIFT)) && m_Program.Run(50); };
        for (const char c : name) {
            const bool capital = c >= 'A' && c <= 'Z';
            const int key = capital ? c : c - 'a' + 'A';
            ASSERT_TRUE((!capital || shift(true)) && m_Program.Key(key) && m_Program.Run(50) && (!capital || shift(false))) << m_Program.Error();
        }
    }

    // Double-clicks a list's item, which chooses it, and lets the program run a second and a half.
    void ChooseItem(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.DoubleClick(x, y) && m_Program.Run(1500)) << m_Program.Error();
    }
    // Clicks a point and runs only what the click started, for a watch from the click on.
    void Tap(std::pair<int, int> point)
    {
        const int x = m_Left + point.first, y = m_Top + point.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
        ASSERT_TRUE(m_Program.MouseUp(x, y) && m_Program.RunUntilIdle()) << m_Program.Error();
    }
    // From the hall to the meadow, the stream and back, learning their colours and the meadow's
    // greeting as its on_open leaves it.
    void WalkRound()
    {
        ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
        m_Meadow = PageShown();
        m_Greeted = Greeting();
        ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
        m_Stream = PageShown();
        ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
        ASSERT_EQ(PageShown(), m_Hall);
        ASSERT_NE(m_Meadow, m_Hall);
        ASSERT_NE(m_Stream, m_Meadow);
        ASSERT_TRUE(DeckOpen()) << "the deck stays over the pages";
    }

    // Records, from the hall: a page change to the meadow and a rest there of four seconds and a
    // half, the leaf's message to the stream, and the sun's link back to the hall; then stops.
    void RecordTour()
    {
        ASSERT_NO_FATAL_FAILURE(ClickAt(kRecord));
        ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
        ASSERT_EQ(PageShown(), m_Meadow);
        ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error();
        ASSERT_NO_FATAL_FAILURE(ClickAt(kMeadowLeaf));
        ASSERT_EQ(PageShown(), m_Stream) << "the leaf's hotspot leads to the stream";
        ASSERT_NO_FATAL_FAILURE(ClickAt(kStreamSun));
        ASSERT_EQ(PageShown(), m_Hall) << "the sun links back to the hall";
        ASSERT_TRUE(DeckOpen()) << "the deck stays over the pages while it records";
        ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    }

    // The page colours the screen shows from now until the deck closes or the time runs out, each
    // with the clock's time it first showed, sampled every 100 ms; the greeting the meadow showed.
    struct Shown {
        int page;
        std::uint32_t at;
    };
    std::vector<Shown> WatchReplay(std::uint32_t budgetMs, std::vector<std::uint8_t>* meadowGreeting = nullptr)
    {
        std::vector<Shown> shown;
        for (std::uint32_t spent = 0; spent < budgetMs; spent += 100) {
            const int page = PageShown();
            if (shown.empty() || shown.back().page != page)
                shown.push_back({ page, m_Program.Clock() });
            if (page == m_Meadow && meadowGreeting != nullptr)
                *meadowGreeting = Greeting();
            if (!DeckOpen())
                break;
            if (!m_Program.Run(100)) {
                ADD_FAILURE() << m_Program.Error();
                break;
            }
        }
        return shown;
    }
    // The program's shown windows.
    int ShownWindows()
    {
        const auto windows = m_Program.Windows();
        EXPECT_TRUE(windows) << m_Program.Error();
        return windows ? static_cast<int>(std::count_if(windows->begin(), windows->end(), [](const zq::driver::DriverWindow& w) { return w.visible; })) : -1;
    }
    // The pages in the order they showed, each once in a row.
    static std::vector<int> Unique(std::vector<int> pages)
    {
        pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
        return pages;
    }
    std::vector<int> Pages(const std::vector<Shown>& shown)
    {
        std::vector<int> pages;
        for (const Shown& entry : shown)
            pages.push_back(entry.page);
        return pages;
    }

    std::vector<DriverSound> Sounds()
    {
        const auto sounds = m_Program.Sounds();
        EXPECT_TRUE(sounds) << m_Program.Error();
        return sounds.value_or(std::vector<DriverSound> {});
    }
    bool SoundPlays()
    {
        const std::vector<DriverSound> sounds = Sounds();
        return std::any_of(sounds.begin(), sounds.end(), [](const DriverSound& sound) { return sound.open; });
    }
    int m_Hall { -1 };
    int m_Meadow { -1 };
    int m_Stream { -1 };
    int m_RecordLook { -1 };
    std::vector<std::uint8_t> m_Greeted;
};

TEST_F(TourHallProgram, ARecordedTourIsSavedListedAndReplayedWithItsPausesAndNoOpeningEvents)
{
    ASSERT_NO_FATAL_FAILURE(WalkRound());
    ASSERT_TRUE(SoundPlays()) << "the hall's wind plays once a page change has shown the hall";

    ASSERT_NO_FATAL_FAILURE(ClickAt(kRecord));
    EXPECT_FALSE(SoundPlays()) << "recording fades the wind out";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
    EXPECT_TRUE(SoundPlays()) << "stopping brings the wind back";

    ASSERT_NO_FATAL_FAILURE(RecordTour());
    ASSERT_NO_FATAL_FAILURE(TypeInto(kDeckNameBox, "Brook"));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kSave));
    const TourHead head = ReadHead(m_Program.Read("Tours/zq0.trs"));
    EXPECT_EQ(head.name, "Brook") << "the tour is saved under the name typed into the deck";
    EXPECT_GE(head.places, 3) << "the page change, the message and the link";
    EXPECT_GT(head.steps, head.places) << "and the pauses between them";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kSave));
    EXPECT_EQ(ReadHead(m_Program.Read("Tours/zq1.trs")).places, head.places) << "a later save takes the next free number";

    // The acorn replays the tour.
    const std::uint32_t started = m_Program.Clock();
    ASSERT_NO_FATAL_FAILURE(Tap(kPlay));
    std::vector<std::uint8_t> replayGreeting;
    const std::vector<Shown> shown = WatchReplay(30000, &replayGreeting);
    ASSERT_EQ(Unique(Pages(shown)), (std::vector<int> { m_Meadow, m_Stream, m_Hall })) << "the pages come back in order";
    EXPECT_LT(shown[0].at - started, 500u) << "the first page change runs at once";
    EXPECT_GE(shown[1].at - shown[0].at, 4000u) << "the meadow stays for the recorded pause of four seconds";
    EXPECT_LT(shown[1].at - shown[0].at, 5000u);
    EXPECT_NE(replayGreeting, m_Greeted) << "the meadow did not fire on_open";
    EXPECT_FALSE(DeckOpen()) << "the deck closes at the end of the replay";

    // The hall opens a new deck, whose tour is empty and plays nothing, and lists the saved tours;
    // choosing one loads it into the deck, which then replays it.
    const std::vector<std::uint8_t> greeted = m_Greeted;
    ASSERT_NO_FATAL_FAILURE(WalkRound());
    EXPECT_EQ(m_Greeted, greeted) << "pages fire on_open again after the replay";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kPlay));
    ASSERT_TRUE(m_Program.Run(3000)) << m_Program.Error();
    ASSERT_EQ(PageShown(), m_Hall) << "an empty tour plays nothing";
    ASSERT_NO_FATAL_FAILURE(ChooseItem(kLoadList));
    ASSERT_TRUE(DeckOpen());
    ASSERT_NO_FATAL_FAILURE(Tap(kPlay));
    EXPECT_EQ(Unique(Pages(WatchReplay(30000))), (std::vector<int> { m_Meadow, m_Stream, m_Hall })) << "the listed tour replays";

    // A saved tour has the name typed into the hall's box, in another letter case: the name list
    // shows the name-taken page instead of saving.
    ASSERT_NO_FATAL_FAILURE(TypeInto(kNameBox, "bROOK"));
    const int windows = ShownWindows();
    ASSERT_NO_FATAL_FAILURE(ChooseItem(kNameList));
    EXPECT_EQ(ShownWindows(), windows + 1) << "the name-taken page opens";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kTakenAcorn));
    EXPECT_EQ(ShownWindows(), windows);
    EXPECT_EQ(m_Program.Read("Tours/zq2.trs"), "<missing>") << "nothing was saved under the taken name";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(TourHallProgram, AReplayRestsStepsForwardAndBackAndGoesOnFromWhereItWasLeft)
{
    ASSERT_NO_FATAL_FAILURE(WalkRound());
    ASSERT_NO_FATAL_FAILURE(RecordTour());
    EXPECT_TRUE(Shows(kPause));
    EXPECT_FALSE(Shows(kResume)) << "the resume button starts hidden";

    ASSERT_NO_FATAL_FAILURE(Tap(kPlay));
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    ASSERT_EQ(PageShown(), m_Meadow);
    // While the replay runs the title lets only its pause button take the mouse.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    ASSERT_TRUE(DeckOpen()) << "the stop button takes no click while the replay runs";

    // The pause button rests the replay in the meadow's pause: play and pause hide, resume shows.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kPause));
    EXPECT_FALSE(Shows(kPlay));
    EXPECT_FALSE(Shows(kPause));
    EXPECT_TRUE(Shows(kResume));
    ASSERT_TRUE(m_Program.Run(5000)) << m_Program.Error();
    EXPECT_EQ(PageShown(), m_Meadow) << "a resting replay moves no page";

    // Stepping forward passes the stream's pause to the link's start, the hall; back again passes
    // the stream to the message's start, the meadow.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kForward));
    EXPECT_EQ(PageShown(), m_Hall);
    ASSERT_NO_FATAL_FAILURE(ClickAt(kBack));
    EXPECT_EQ(PageShown(), m_Meadow);

    // Resuming runs the message from there: the stream, then the link to the hall, and the deck
    // closes at the end.
    ASSERT_NO_FATAL_FAILURE(Tap(kResume));
    std::vector<int> pages = Unique(Pages(WatchReplay(30000)));
    if (!pages.empty() && pages.front() == m_Meadow)
        pages.erase(pages.begin());
    EXPECT_EQ(pages, (std::vector<int> { m_Stream, m_Hall }));
    EXPECT_FALSE(DeckOpen());
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The pause button pressed and the mouse let go off it: the replay rests while the button is
// held, then goes on to its end, wherever the release falls: on the hall, on the frame's caption
// or outside the screen, where no window of the program is.
TEST_F(TourHallProgram, APauseButtonPressReleasedOffItLetsTheReplayGoOn)
{
    const struct {
        const char* name;
        std::pair<int, int> release;
        // The release is a point of the hall's panel; otherwise one of the page the driver
        // shows, above which lies the frame's caption.
        bool ofPanel;
    } cases[] = {
        { "released on the hall", kProbe, true },
        { "released on the frame's caption", { 200, -10 }, false },
        { "released outside the screen", { -40, -40 }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(WalkRound());
        ASSERT_NO_FATAL_FAILURE(RecordTour());
        ASSERT_NO_FATAL_FAILURE(Tap(kPlay));
        ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
        ASSERT_EQ(PageShown(), m_Meadow);

        const int x = m_Left + kPause.first, y = m_Top + kPause.second;
        ASSERT_TRUE(m_Program.MoveMouse(x, y) && m_Program.MouseDown(x, y) && m_Program.Run(1000)) << m_Program.Error();
        EXPECT_EQ(PageShown(), m_Meadow) << "the replay rests while the button is held";
        const int awayX = (c.ofPanel ? m_Left : 0) + c.release.first, awayY = (c.ofPanel ? m_Top : 0) + c.release.second;
        ASSERT_TRUE(m_Program.MoveMouse(awayX, awayY) && m_Program.MouseUp(awayX, awayY) && m_Program.RunUntilIdle()) << m_Program.Error();
        EXPECT_TRUE(Shows(kPause)) << "the replay was not paused";
        EXPECT_FALSE(Shows(kResume));

        std::vector<int> pages = Unique(Pages(WatchReplay(30000)));
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.back(), m_Hall) << "the replay went on to the link back to the hall";
        EXPECT_NE(std::find(pages.begin(), pages.end(), m_Stream), pages.end()) << "through the stream";
        EXPECT_FALSE(DeckOpen()) << "the deck closes at the end of the replay";
        EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
    }
}

TEST_F(TourHallProgram, TheDeckStaysWholeThroughAReplayAndLeavesNothingWhereItWasWhenItCloses)
{
    // A walk on the arrows alone, hall, meadow and stream, saved; back in the hall the deck's
    // acorn replays it from there.
    ASSERT_NO_FATAL_FAILURE(WalkRound());
    ASSERT_NO_FATAL_FAILURE(ClickAt(kRecord));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kSave));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_EQ(PageShown(), m_Hall);

    // The page changes under the deck, which the click on its acorn made the current page.
    ASSERT_NO_FATAL_FAILURE(Tap(kPlay));
    ASSERT_TRUE(m_Program.Run(300)) << m_Program.Error();
    ASSERT_EQ(PageShown(), m_Meadow);
    ASSERT_TRUE(DeckOpen());
    EXPECT_EQ(DifferenceFromFreshPaint(), "") << "the deck shows the meadow through its clear parts";
    EXPECT_EQ(Unique(Pages(WatchReplay(30000))), (std::vector<int> { m_Meadow, m_Stream }));
    // The tour's page closes as the replay ends, past the main window too.
    EXPECT_FALSE(DeckOpen());
    EXPECT_EQ(DifferenceFromFreshPaint(), "") << "nothing of the deck is left where it was";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

TEST_F(TourHallProgram, StoppingARestingReplayClosesTheDeckAndARestingRecordingKeepsTheWindSilent)
{
    ASSERT_NO_FATAL_FAILURE(WalkRound());
    ASSERT_NO_FATAL_FAILURE(RecordTour());
    ASSERT_NO_FATAL_FAILURE(Tap(kPlay));
    ASSERT_TRUE(m_Program.Run(1500)) << m_Program.Error();
    ASSERT_NO_FATAL_FAILURE(ClickAt(kPause));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    EXPECT_FALSE(DeckOpen());
    ASSERT_TRUE(m_Program.Run(5000)) << m_Program.Error();
    EXPECT_EQ(PageShown(), m_Meadow);
    // Pages open their way again.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    EXPECT_EQ(Greeting(), m_Greeted);

    // Back in the hall, under a new deck: a recording that rests keeps the wind silent and shows
    // the resume button in place of the record and pause buttons; going on swaps pause and resume
    // back, and stopping brings the wind back.
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_NO_FATAL_FAILURE(ClickAt(kArrow));
    ASSERT_EQ(PageShown(), m_Hall);
    ASSERT_TRUE(DeckOpen());
    ASSERT_TRUE(SoundPlays());
    ASSERT_NO_FATAL_FAILURE(ClickAt(kRecord));
    EXPECT_FALSE(SoundPlays());
    ASSERT_NO_FATAL_FAILURE(ClickAt(kPause));
    EXPECT_FALSE(Shows(kRecord));
    EXPECT_FALSE(Shows(kPause));
    EXPECT_TRUE(Shows(kResume));
    EXPECT_FALSE(SoundPlays()) << "the wind stays silent while the recording rests";
    ASSERT_NO_FATAL_FAILURE(ClickAt(kResume));
    EXPECT_TRUE(Shows(kPause));
    EXPECT_FALSE(Shows(kResume));
    EXPECT_FALSE(SoundPlays());
    ASSERT_NO_FATAL_FAILURE(ClickAt(kStop));
    ASSERT_TRUE(m_Program.Run(1000)) << m_Program.Error();
    EXPECT_TRUE(SoundPlays()) << "stopping brings the wind back";
    EXPECT_EQ(m_Program.Read("error.log"), "") << "nothing was reported";
}

// The leaf saves into a Tours that is a file, then onto a disk that fills as the file is written:
// each time an OK box names the file that could not be written, and nothing is left of it; the
// tour stays in the deck, and the next save writes it whole.
TEST_F(TourHallProgram, ASaveThatCannotBeWrittenIsToldWithItsFileAndLeavesNothing)
{
    ASSERT_NO_FATAL_FAILURE(WalkRound());
    ASSERT_NO_FATAL_FAILURE(RecordTour());
    const auto toursHeld = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_Program.Host("Tours"), error))
            names.push_back(entry.path().filename().string());
        return names;
    };
    struct Case {
        const char* name;
        bool toursIsAFile;
    };
    const Case cases[] = { { "Tours is a file", true }, { "the disk fills", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.toursIsAFile) {
            m_Program.Write("Tours", "not a folder");
        } else {
            std::filesystem::remove(m_Program.Host("Tours"));
            ASSERT_TRUE(m_Program.InjectFileFault(zq::driver::ProgramDriver::FileFault::Write, ENOSPC)) << m_Program.Error();
        }
        ASSERT_TRUE(m_Program.TakeBoxes()) << m_Program.Error();
        ASSERT_NO_FATAL_FAILURE(ClickAt(kSave));
        const auto boxes = m_Program.TakeBoxes();
        ASSERT_TRUE(boxes) << m_Program.Error();
        ASSERT_EQ(boxes->size(), 1u) << "the failed save is told";
        EXPECT_EQ(boxes->front().text, "[1136]: Unable to open file C:\\Tours\\zq0.trs.");
        EXPECT_EQ(boxes->front().type & MB_TYPEMASK, static_cast<unsigned>(MB_OK));
        if (c.toursIsAFile) {
            EXPECT_EQ(m_Program.Read("Tours"), "not a folder");
        } else {
            EXPECT_EQ(toursHeld(), std::vector<std::string> {}) << "no part of the file is left";
        }
    }
    ASSERT_NO_FATAL_FAILURE(ClickAt(kSave));
    EXPECT_EQ(toursHeld(), std::vector<std::string> { "zq0.trs" });
    EXPECT_GE(ReadHead(m_Program.Read("Tours/zq0.trs")).places, 3) << "the tour was kept to be saved again";
    const auto boxes = m_Program.TakeBoxes();
    ASSERT_TRUE(boxes) << m_Program.Error();
    EXPECT_TRUE(boxes->empty());
}

}
