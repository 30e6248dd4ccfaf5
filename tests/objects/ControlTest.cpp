// The media player controls' base with a control of the tests' own and media actions whose
// state the test sets: its record, what a release on each part does in each state of the media,
// the play queued as its page opens and on its play message, taken by the queue or not,
// the end of the media on a timer tick, the play action's notices, the picture it draws (the bar
// kept within its picture) and the pictures it frees.
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "objects/ZQCControl.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/SectionPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zqtest {
// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace control_tests {
namespace {

// A media action whose position, length and playing state the test sets; it notes what the
// control asks of it.
class MediaProbe : public ZQCAction {
public:
    MediaProbe(std::string name, std::vector<std::string>& log) : m_Name(std::move(name)), m_Log(log) { }

    ZQCBool Execute() override { return Note("execute"); }
    ZQCBool Queue(ZQCBool copy) override { return Note(copy ? "queue copy" : "queue") && queued; }
    ZQCBool Resume() override { return Note("resume"); }
    ZQCBool PassDeviceMessage(std::intptr_t message) override
    {
        return Note("tick " + std::to_string(reinterpret_cast<const ZQCMessageInfo*>(message)->m_WParam));
    }
    void SetDone(ZQCBool done) override
    {
        if (done)
            (void)Note("done");
        ZQCAction::SetDone(done);
    }
    std::int32_t GetPosition() override { return position; }
    std::int32_t GetLength() override { return length; }
    ZQCBool IsRunning() override { return running; }
    ZQCBool IsPaused() override { return paused; }

    std::int32_t position { 0 };
    std::int32_t length { 0 };
    bool running { false };
    bool paused { false };
    // Whether the scheduler's queue takes the action.
    bool queued { true };

private:
    ZQCBool Note(const std::string& what)
    {
        m_Log.push_back(m_Name + " " + what);
        return true;
    }

    std::string m_Name;
    std::vector<std::string>& m_Log;
};

// Picture colours: each part's picture is one colour, so the drawn image tells which was drawn.
enum Colour : BYTE {
    Background = 20, Play, PlayPressed, Pause, PausePressed, Stop, StopPressed, StopIdle, Bar,
};

// A control laid out the way the player kinds lay theirs out: a 40 x 20 background, the first
// part at (2, 2) and the second at (20, 2), each 8 x 8, the bar at (2, 14), 30 x 3.
class ProbeControl : public ZQCControl {
public:
    explicit ProbeControl(std::vector<std::string>& log)
    {
        m_BackgroundImage = Picture(40, 20, Background);
        m_PlayImage = Picture(8, 8, Play);
        m_PlayPressedImage = Picture(8, 8, PlayPressed);
        m_PauseImage = Picture(8, 8, Pause);
        m_PausePressedImage = Picture(8, 8, PausePressed);
        m_StopImage = Picture(8, 8, Stop);
        m_StopPressedImage = Picture(8, 8, StopPressed);
        m_StopIdleImage = Picture(8, 8, StopIdle);
        // The kinds may give two members one picture.
        m_StopIdlePressedImage = m_StopIdleImage;
        m_BarImage = Picture(30, 3, Bar);
        m_PlayRect = ZQCRect(2, 2, 10, 10);
        m_StopRect = ZQCRect(20, 2, 28, 10);
        m_BarPosition = ZQCPoint(2, 14);
        m_Rect = ZQCRect(100, 100, 140, 120);
        play = new MediaProbe("play", log);
        stop = new MediaProbe("stop", log);
        rewind = new MediaProbe("rewind", log);
        m_PlayAction.reset(play);
        m_StopAction.reset(stop);
        m_RewindAction.reset(rewind);
    }

    static ZQCDibBitmap Picture(int width, int height, BYTE colour) { return SectionPicture(width, height, colour).Release(); }
    std::vector<HBITMAP> Pictures() const
    {
        return { m_BackgroundImage.m_Bitmap, m_PlayImage.m_Bitmap, m_PlayPressedImage.m_Bitmap, m_PauseImage.m_Bitmap,
            m_PausePressedImage.m_Bitmap, m_StopImage.m_Bitmap, m_StopPressedImage.m_Bitmap, m_StopIdleImage.m_Bitmap, m_BarImage.m_Bitmap };
    }
    void SetRewindAtEnd(bool rewindAtEnd) { m_RewindAtEnd = rewindAtEnd; }
    void SetAutoStart(bool autoStart) { m_AutoStart = autoStart; }
    // What the player kinds run on their play message.
    using ZQCControl::QueuePlayAction;
    void SetPlaying(bool playing) { m_Playing = playing; }
    void DropPausePressed()
    {
        DeleteObject(m_PausePressedImage.m_Bitmap);
        m_PausePressedImage = ZQCDibBitmap();
    }

    MediaProbe* play;
    MediaProbe* stop;
    MediaProbe* rewind;
};

// Content points of the control's parts.
const ZQCPoint kOnPlay(104, 105);
const ZQCPoint kOnStop(124, 105);
const ZQCPoint kElsewhere(135, 115);

// An image of the control's size whose logical origin is the control's top-left, so its pixels
// are the control's.
class Canvas : public ZQCOffscreenSlate {
public:
    Canvas() : ZQCOffscreenSlate(40, 20) { (void)OffsetOrigin(100, 100); }
};

class Controls : public EngineTest {
protected:
    // Images are made on the title's palette, which the drawing code finds through its host.
    void SetUp() override
    {
        EngineTest::SetUp();
        const zq::harness::LogPalette log(TitleEntries());
        m_Host.palette = CreatePalette(log.get());
    }
    void TearDown() override
    {
        DeleteObject(m_Host.palette);
        EngineTest::TearDown();
    }

    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> taken;
        taken.swap(m_Log);
        return taken;
    }

    TestGraphicsHost m_Host;
    std::vector<std::string> m_Log;
};

TEST_F(Controls, TheRecordReplacesStyleAndRectangleAndAddsTheControlsFields)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .style = 1, .rect = ZQCRect(1, 1, 2, 2) });
    record.Be16(4).Be16(10).Be16(20).Be16(44).Be16(40).Be16(0).Be16(0).Be16(1).Be16(0);
    record.Be16(15).Be16(0).Be16(0).Be16(1).Be16(4).Be16(3);
    const std::vector<std::uint8_t> bytes = record.Get();
    ZQCControl control;
    ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    ASSERT_TRUE(control.ReadFromStore(reader, nullptr, zq::obj::VideoControl));
    EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size()));
    EXPECT_EQ(control.GetStyle(), 4u) << "the control's style replaces the base's";
    EXPECT_EQ(control.GetRect().m_Right, 44);
    EXPECT_TRUE(control.GetMediaName().GetLength() == 0);

    for (std::size_t cut = bytes.size() - 1; cut > bytes.size() - 24; --cut) {
        ZQCControl shorter;
        ZQCBinaryReader cutReader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(cutReader, nullptr, zq::obj::VideoControl)) << "cut at " << cut;
    }
}

TEST_F(Controls, AReleaseActsByThePartUnderItAndTheStateOfTheMedia)
{
    struct Case {
        const char* name;
        ZQCPoint at;
        std::int32_t position, length;
        bool running, paused;
        std::vector<std::string> asked;
        bool playingAfter;
        bool queued = true;
    };
    const Case cases[] = {
        { "playing: the first part pauses", kOnPlay, 5, 10, true, false, { "stop execute" }, false },
        { "paused: the first part resumes", kOnPlay, 5, 10, false, true, { "play resume" }, true },
        { "at the end: the first part does nothing", kOnPlay, 10, 10, false, false, {}, false },
        { "stopped: the first part queues the play action itself", kOnPlay, 0, 10, false, false, { "play queue" }, true },
        { "stopped, the queue full: the control stays stopped", kOnPlay, 0, 10, false, false, { "play queue" }, false, false },
        { "playing: the second part rewinds", kOnStop, 5, 10, true, false, { "play done", "rewind execute" }, false },
        { "past the start: the second part rewinds", kOnStop, 3, 10, false, false, { "play done", "rewind execute" }, false },
        { "at the start: the second part does nothing", kOnStop, 0, 10, false, false, {}, false },
        { "elsewhere nothing happens", kElsewhere, 5, 10, true, false, {}, true },
    };
    for (const Case& c : cases) {
        ProbeControl control(m_Log);
        TakeLog();
        control.play->position = c.position;
        control.play->length = c.length;
        control.play->running = c.running;
        control.play->paused = c.paused;
        control.play->queued = c.queued;
        control.SetPlaying(c.running);
        (void)control.OnMouseUp(c.at, false);
        EXPECT_EQ(TakeLog(), c.asked) << c.name;
        EXPECT_EQ(static_cast<bool>(control.IsPlaying()), c.playingAfter) << c.name;
        Canvas drawn;
        EXPECT_TRUE(control.Paint(&drawn, control.GetRect())) << c.name;
        EXPECT_EQ(Pixel(drawn, 3, 3), c.playingAfter ? Pause : Play) << c.name << ": the first part shows what a click on it does";
    }
}

TEST_F(Controls, APressMarksItsPartOnlyOnceTheControlIsReady)
{
    ProbeControl control(m_Log);
    control.DropPausePressed();
    (void)control.OnPageOpened();
    EXPECT_FALSE(control.IsReady()) << "a pressed picture is missing";
    Canvas unready;
    (void)control.OnMouseDown(kOnPlay);
    EXPECT_TRUE(control.Paint(&unready, control.GetRect()));
    EXPECT_EQ(Pixel(unready, 3, 3), Play) << "presses are a plain object's";

    ProbeControl ready(m_Log);
    (void)ready.OnPageOpened();
    EXPECT_TRUE(ready.IsReady());
    (void)ready.OnMouseDown(kOnPlay);
    Canvas pressed;
    EXPECT_TRUE(ready.Paint(&pressed, ready.GetRect()));
    EXPECT_EQ(Pixel(pressed, 3, 3), PlayPressed);
    (void)ready.OnMouseUp(kElsewhere, false);
    Canvas released;
    EXPECT_TRUE(ready.Paint(&released, ready.GetRect()));
    EXPECT_EQ(Pixel(released, 3, 3), Play) << "a press released elsewhere only repaints";
    EXPECT_TRUE(TakeLog().empty());
}

// The play queued as the page opens (autostart) and on the control's play message: the control
// shows itself playing only once the scheduler's queue took the play, and a play the queue could
// not take leaves the page opening all the same.
TEST_F(Controls, AutostartAndThePlayMessageQueueThePlayAction)
{
    struct Case {
        const char* name;
        bool queued;
        bool playingAfter;
    };
    const Case cases[] = { { "the queue takes it", true, true }, { "the queue is full", false, false } };
    for (const Case& c : cases) {
        // The last case's controls told their actions they were done as they went.
        (void)TakeLog();
        ProbeControl opening(m_Log);
        opening.SetAutoStart(true);
        opening.play->queued = c.queued;
        EXPECT_TRUE(opening.OnPageOpened()) << c.name << ": the page opens";
        EXPECT_EQ(TakeLog(), (std::vector<std::string> { "play queue" })) << c.name;
        EXPECT_FALSE(opening.IsPlaying()) << c.name << ": the play's start shows it playing";

        ProbeControl told(m_Log);
        told.play->queued = c.queued;
        told.QueuePlayAction();
        EXPECT_EQ(TakeLog(), (std::vector<std::string> { "play queue" })) << c.name;
        EXPECT_EQ(static_cast<bool>(told.IsPlaying()), c.playingAfter) << c.name << ": the play message";
    }
}

TEST_F(Controls, TheTickThatFindsTheMediaEndedStopsAndRewindsWhenAsked)
{
    for (bool rewindAtEnd : { false, true }) {
        ProbeControl control(m_Log);
        control.SetRewindAtEnd(rewindAtEnd);
        control.SetPlaying(true);
        control.play->running = true;
        control.OnTimer(ZQCMessageInfo(3, 0));
        EXPECT_EQ(TakeLog(), (std::vector<std::string> { "play tick 3" })) << "still playing";
        EXPECT_TRUE(control.IsPlaying());
        control.play->running = false;
        control.OnTimer(ZQCMessageInfo(3, 0));
        std::vector<std::string> expected { "play tick 3", "play done", "stop execute" };
        if (rewindAtEnd)
            expected.push_back("rewind execute");
        EXPECT_EQ(TakeLog(), expected) << rewindAtEnd;
        EXPECT_FALSE(control.IsPlaying());
    }
}

TEST_F(Controls, ThePlayActionsStartRunsTheTimerAndItsEndStopsIt)
{
    ProbeControl control(m_Log);
    ZQCBinding actionBinding(false, ZQCTypeId(0), 0, &control, nullptr);
    control.PreNotify(&actionBinding, control.play);
    EXPECT_TRUE(control.IsPlaying());
    control.PostNotify(&actionBinding, control.play);
    EXPECT_FALSE(m_Engine->KillTimerOf(&control, -1)) << "the end stopped the timer the start ran";
    control.PreNotify(&actionBinding, control.play);
    EXPECT_TRUE(m_Engine->KillTimerOf(&control, -1)) << "a started timer runs until stopped";
    ZQCBinding eventBinding(true, ZQCTypeId(0), 0, &control, nullptr);
    control.SetPlaying(false);
    control.PreNotify(&eventBinding, control.play);
    EXPECT_FALSE(control.IsPlaying()) << "only action bindings count";
}

TEST_F(Controls, TheBarShowsThePlayedShareWithinItsPicture)
{
    struct Case { const char* name; std::int32_t position, length; int barPixels; };
    const Case cases[] = {
        { "no length, no bar", 5, 0, 0 },
        { "half way", 5, 10, 15 },
        { "at the end, the whole bar", 10, 10, 30 },
        { "before the start", -1, 10, 0 },
        { "past the end", 11, 10, 30 },
        { "a length near the 32-bit end", 0x40000000, 0x7FFFFFFF, 15 },
    };
    for (const Case& c : cases) {
        ProbeControl control(m_Log);
        control.play->position = c.position;
        control.play->length = c.length;
        Canvas image;
        EXPECT_TRUE(control.Paint(&image, control.GetRect())) << c.name;
        int bar = 0;
        for (int x = 0; x < 40; ++x)
            bar += Pixel(image, x, 15) == Bar ? 1 : 0;
        EXPECT_EQ(bar, c.barPixels) << c.name;
        EXPECT_EQ(Pixel(image, 3, 3), Play) << c.name;
        EXPECT_EQ(Pixel(image, 21, 3), c.position > 0 ? Stop : StopIdle) << c.name;
    }
    ProbeControl playing(m_Log);
    playing.SetPlaying(true);
    Canvas image;
    EXPECT_TRUE(playing.Paint(&image, playing.GetRect()));
    EXPECT_EQ(Pixel(image, 3, 3), Pause);
}

TEST_F(Controls, DestructionFreesEachPictureOnce)
{
    std::vector<HBITMAP> pictures;
    {
        ProbeControl control(m_Log);
        pictures = control.Pictures();
    }
    for (HBITMAP picture : pictures) {
        BITMAP info {};
        EXPECT_EQ(GetObject(picture, sizeof info, &info), 0) << "the picture was deleted";
    }
    EXPECT_EQ(TakeLog(), (std::vector<std::string> { "play done" })) << "a play action not done is marked done";
}

}
}
}
