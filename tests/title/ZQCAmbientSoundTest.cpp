// The ambient sound controller on the sound bench: the page table and the choice it gives, base
// page changes that keep, change, fade and stop the looping sound (fades timed on the virtual
// clock), the sound of a link's page starting as the link ends, also in the sample when a flush
// drops the link before its follow-up ran, pop-up pages that change nothing,
// PLAYWAVE and PLAYPICS making it give way, and a PLAYWAVE the queue does not take giving it back at
// once, switching it off and suspending it, sounds that do not open, players, animations and
// videos the scheduler's queue cannot take, and handlers that change the page or stop the sound
// while a fade passes device notices on.
#include "title/ZQCAmbientSound.h"

#include "actions/LinkActions.h"
#include "actions/PageActions.h"
#include "actions/PicsActions.h"
#include "actions/VideoActions.h"
#include "actions/WaveActions.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "media/MediaList.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/Files.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/SampleTitleEngine.h"
#include "title/ZQCTitleApp.h"
#include "tools/writers/StoreWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace {

using zq::writers::TitleAmbientSpec;

// Sound numbers 3 and 5 of the title's list, and the lengths of their test files: 1.5 and 1.8
// seconds, each written to its device whole as it starts, and long enough that a fade ends before
// the sound does (the fade works on one device, which a loop's next round does not use).
constexpr std::size_t kThreeBytes = 16538;
constexpr std::size_t kFiveBytes = 19845;

// A controller whose sounds lie in the scratch drive.
class DriveAmbientSound : public ZQCAmbientSound {
public:
    using ZQCAmbientSound::ZQCAmbientSound;
    void GetDirectory(ZQCString& directory) override { directory = "Q:\\"; }
};

class AmbientTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
    ZQCAmbientSoundControl* GetTitleAmbientController() override { return &m_Ambient; }

    ZQCBool m_FadeSound { true };
    DriveAmbientSound m_Ambient { m_FadeSound };
};

class KindContents : public zqtest::StubPageContents {
public:
    ZQCTypeId GetPageKind() const override { return m_Kind; }
    ZQCTypeId m_Kind { zq::page::BASE_PAGE };
};

// The engine object that hears the device notices during a fade: the first runs the hook.
class HostileModal : public ZQCEngineObject {
public:
    void OnTimer(const ZQCMessageInfo&) override
    {
        if (std::function<void()> hook = std::exchange(m_Hook, nullptr))
            hook();
    }
    std::function<void()> m_Hook;
};

class AmbientSound : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        m_Drive.MakeFolder("ambient");
        m_Drive.WriteFile("ambient/dercre1s.wav", zq::writers::PcmWave(1, 11025, 8, Samples(kThreeBytes)));
        m_Drive.WriteFile("ambient/dertri1s.wav", zq::writers::PcmWave(1, 11025, 8, Samples(kFiveBytes)));
        m_Drive.WriteFile("ambient/dms1s.wav", { 'R', 'I', 'F', 'F', 1, 0, 0, 0, 'W', 'A', 'V', 'E' });
        WriteSound("birds", 1000);
        m_Title = new AmbientTitle;
        m_Engine->SetTitleObject(m_Title);
        m_Base = m_Engine->GetFirstOpenPage();
        auto* contents = new KindContents;
        contents->m_PageId = 1;
        (void)m_Base->Attach(contents);
        m_Contents = contents;
        m_Engine->SetCurrentPage(m_Base);
        // Pages 1 and 2 have sound 3, page 3 sound 5, page 4 the broken sound 6, page 5 a sound
        // without a file, page 9 none.
        ASSERT_TRUE(ReadTable({ { 1, 3 }, { 2, 3 }, { 3, 5 }, { 4, 6 }, { 5, 7 } }));
        plat::SetClockSpinStep(1);
    }
    void TearDown() override
    {
        (void)m_Engine->ClearModalObject(&m_Hostile);
        SoundTest::TearDown();
    }

public:
    // Helpers the hostile handlers call too.
    bool ReadTable(const std::vector<TitleAmbientSpec>& pairs)
    {
        const std::vector<std::uint8_t> bytes = zq::writers::WriteAmbientTable(pairs);
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        return static_cast<bool>(Ambient().Read(reader));
    }
    DriveAmbientSound& Ambient() { return m_Title->m_Ambient; }

    // The base page changes to the page as CHANGEPAGE tells it; answers the clock time it took.
    std::uint32_t ChangeTo(std::int32_t pageId)
    {
        ZQCChangePageAction change;
        change.m_PageId = pageId;
        const std::uint32_t start = plat::ClockNow();
        NotifyActionPre(zq::act::CHANGEPAGE, 0, &change);
        m_Contents->m_PageId = pageId;
        NotifyActionPost(zq::act::CHANGEPAGE, 0, &change);
        return plat::ClockNow() - start;
    }
    // Runs the program a little: the player starts and plays on.
    void Settle(std::uint32_t ms = 300) { Pump([] { return false; }, ms); }

    // The open device that plays a sound of that many bytes, and how many devices played it.
    static bool Playing(std::size_t bytes)
    {
        const std::vector<plat::WaveDeviceRecord> records = plat::WaveDeviceRecords();
        return !records.empty() && records.back().open && records.back().hash == Hash(Samples(bytes));
    }
    static std::size_t PlaysOf(std::size_t bytes)
    {
        std::size_t plays = 0;
        for (const plat::WaveDeviceRecord& record : plat::WaveDeviceRecords())
            plays += record.hash == Hash(Samples(bytes)) && record.bytesWritten > 0 ? 1 : 0;
        return plays;
    }
    static bool AnyOpen()
    {
        for (const plat::WaveDeviceRecord& record : plat::WaveDeviceRecords())
            if (record.open)
                return true;
        return false;
    }

protected:

    AmbientTitle* m_Title { nullptr };
    zq::PageWindowBase* m_Base { nullptr };
    KindContents* m_Contents { nullptr };
    HostileModal m_Hostile;
};

TEST_F(AmbientSound, ThePageTableGivesTheFirstPairsSoundInRange)
{
    ASSERT_TRUE(ReadTable({ { 5, 3 }, { 6, 0 }, { 7, 26 }, { 8, -1 }, { 5, 9 }, { 9, 25 }, { 10, 1 } }));
    struct Case {
        const char* name;
        std::int32_t page;
        std::int32_t index;
    };
    const Case cases[] = {
        { "a page's first pair counts", 5, 2 }, { "sound 0 is no sound", 6, -1 }, { "26 is past the list", 7, -1 },
        { "a negative number is no sound", 8, -1 }, { "the last sound", 9, 24 }, { "the first sound", 10, 0 },
        { "a page missing from the table", 11, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ambient().SoundForPage(c.page), c.index) << c.name;
    EXPECT_EQ(ZQCAmbientSound::SoundName(0), ZQCStringRef("ambient\\dcr1s"));
    EXPECT_EQ(ZQCAmbientSound::SoundName(24), ZQCStringRef("ambient\\tricportw"));
}

TEST_F(AmbientSound, ATableCutShortIsRefusedAndHearsNoPageChange)
{
    std::vector<std::uint8_t> bytes = zq::writers::WriteAmbientTable({ { 1, 3 }, { 3, 5 } });
    for (const std::size_t length : { std::size_t { 0 }, std::size_t { 1 }, bytes.size() - 1 }) {
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(length));
        EXPECT_FALSE(Ambient().Read(reader)) << length << " bytes";
        EXPECT_EQ(Ambient().SoundForPage(1), -1) << "no table is kept";
        ChangeTo(1);
        EXPECT_FALSE(Ambient().HasSound()) << "no subscription is left";
    }
}

TEST_F(AmbientSound, BasePageChangesKeepChangeFadeAndStopTheSound)
{
    EXPECT_LT(ChangeTo(1), 50u);
    Settle();
    ASSERT_TRUE(Playing(kThreeBytes)) << "the page's sound started";
    EXPECT_TRUE(Ambient().IsPlaying());
    const std::size_t devices = plat::WaveDeviceRecords().size();

    ChangeTo(2);
    Settle(50);
    EXPECT_TRUE(Playing(kThreeBytes));
    EXPECT_EQ(plat::WaveDeviceRecords().size(), devices) << "the same sound goes on without a restart";

    const std::uint32_t change = ChangeTo(3);
    EXPECT_GE(change, 1000u) << "another sound: the old one fades over a second";
    EXPECT_LT(change, 1100u);
    Settle();
    EXPECT_TRUE(Playing(kFiveBytes));

    const std::uint32_t silent = ChangeTo(9);
    EXPECT_GE(silent, 750u) << "no sound: a shorter fade, before the page changes";
    EXPECT_LT(silent, 850u);
    Settle();
    EXPECT_FALSE(AnyOpen());
    EXPECT_FALSE(Ambient().HasSound());

    // Back to a page with a sound that has stopped meanwhile: it starts again.
    ChangeTo(3);
    Settle();
    ASSERT_TRUE(Playing(kFiveBytes));
    EXPECT_TRUE(StopAllMedia(false));
    EXPECT_FALSE(AnyOpen());
    ChangeTo(3);
    Settle();
    EXPECT_TRUE(Playing(kFiveBytes)) << "the same page's sound, stopped, starts again";

    // Without the fade setting every fade is an immediate stop.
    m_Title->m_FadeSound = false;
    EXPECT_LT(ChangeTo(9), 50u);
    EXPECT_FALSE(AnyOpen());
}

TEST_F(AmbientSound, AChangeInsideAPopupPageChangesNothing)
{
    ChangeTo(1);
    Settle();
    ASSERT_TRUE(Playing(kThreeBytes));
    for (const ZQCTypeId kind : { zq::page::POPUP_PAGE, zq::page::CHILD_PAGE }) {
        m_Contents->m_Kind = kind;
        EXPECT_LT(ChangeTo(9), 50u);
        EXPECT_TRUE(Playing(kThreeBytes)) << kind.Get();
        m_Contents->m_PageId = 1;
    }
    // A hiding page and the navigation palette count as the base page.
    m_Contents->m_Kind = zq::page::HIDING_PAGE;
    ChangeTo(9);
    EXPECT_FALSE(AnyOpen());
}

TEST_F(AmbientSound, OtherMediaMakeItGiveWay)
{
    ChangeTo(1);
    Settle();
    ASSERT_TRUE(Playing(kThreeBytes));
    const std::size_t before = PlaysOf(kThreeBytes);

    // PLAYWAVE fades it out before it plays; the end of its sound lets it start again.
    zqtest::StoreBytes record;
    record.Be16(1).Be16(0).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    ZQCBinaryReader reader = record.Reader();
    const std::vector<std::uint8_t> names { 0, 1, 0, 5, 'b', 'i', 'r', 'd', 's' };
    m_Drive.WriteFile("names", names);
    OFSTRUCT of {};
    const HFILE file = OpenFile("Q:\\names", &of, OF_READ);
    ASSERT_TRUE(m_Engine->ReadNameTable(file, static_cast<std::int32_t>(names.size())));
    _lclose(file);
    ZQCPlayWaveAction wave;
    ASSERT_TRUE(wave.ReadFromStore(reader, &m_Folder));
    ASSERT_TRUE(wave.Fire());
    EXPECT_FALSE(Ambient().HasPlayer()) << "faded out before the sound plays";
    ASSERT_TRUE(Pump([] { return Playing(1000); }));
    ASSERT_TRUE(Pump([&] { return PlaysOf(kThreeBytes) > before && Playing(kThreeBytes); }, 3000))
        << "the ambient sound came back after the sound's end";
    EXPECT_EQ(Ambient().GetCurrent(), 2);

    // PLAYPICS stops it at once, keeping the choice; the animation's end lets it start again.
    ZQCPlayPicsAction pics;
    EXPECT_TRUE(pics.Execute());
    EXPECT_FALSE(AnyOpen());
    EXPECT_TRUE(Ambient().HasSound());
    EXPECT_TRUE(Ambient().OnMediaFinished());
    Settle();
    EXPECT_TRUE(Playing(kThreeBytes));
}

// A PLAYWAVE fired while memory runs out at one allocation after another: a play the scheduler's
// queue does not take plays nothing, so no end of it will come, and the ambient sound it faded
// plays again at once.
TEST_F(AmbientSound, APlayThatIsNotQueuedLeavesTheSoundPlaying)
{
    ChangeTo(1);
    Settle();
    ASSERT_TRUE(Playing(kThreeBytes));
    zqtest::StoreBytes record;
    record.Be16(1).Be16(0).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
    ZQCBinaryReader reader = record.Reader();
    ReadNameTable({ "birds" });
    ZQCPlayWaveAction wave;
    ASSERT_TRUE(wave.ReadFromStore(reader, &m_Folder));
    int lost = 0;
    for (int passing = 0;; ++passing) {
        SCOPED_TRACE("allocation " + std::to_string(passing));
        zqtest::FailNothrowAllocationsAfter(passing, 1);
        const bool fired = static_cast<bool>(wave.Fire());
        const bool allMade = zqtest::NothrowFailuresLeft() > 0;
        zqtest::FailNextNothrowAllocations(0);
        if (!fired) {
            ++lost;
            Settle();
            EXPECT_TRUE(Ambient().HasPlayer()) << "a play that was not queued leaves the sound on";
            EXPECT_TRUE(Playing(kThreeBytes));
        } else {
            // Whatever the play did, the next round starts with the sound on.
            Settle(3000);
            (void)Ambient().RestartIfIdle();
            Settle();
            ASSERT_TRUE(Playing(kThreeBytes));
        }
        if (allMade)
            break;
    }
    EXPECT_GT(lost, 0) << "some failure kept the play out of the queue";
}

// A link's page change runs while the link is under way, when no sound starts: the sound of the
// base page the link leads to starts as the link ends. A link that changed no base page starts
// nothing.
TEST_F(AmbientSound, TheSoundOfThePageALinkLeadsToStartsAsTheLinkEnds)
{
    ChangeTo(1);
    Settle();
    ASSERT_TRUE(Playing(kThreeBytes));
    ZQCLinkAction followUp;
    m_Title->BeginLink();
    EXPECT_GE(ChangeTo(3), 1000u) << "the old sound fades out as the page changes";
    Settle();
    EXPECT_FALSE(AnyOpen()) << "nothing starts while the link is under way";
    m_Title->EndLink();
    NotifyActionPost(zq::act::Link, 0, &followUp);
    Settle();
    EXPECT_TRUE(Playing(kFiveBytes)) << "the new page's sound starts as the link ends";

    // An animation stops the sound; a link that opens a page over the base page leaves it so.
    Ambient().Stop();
    m_Title->BeginLink();
    m_Title->EndLink();
    NotifyActionPost(zq::act::Link, 0, &followUp);
    Settle();
    EXPECT_FALSE(AnyOpen());
}

TEST_F(AmbientSound, PausingResumingAndSuspending)
{
    ChangeTo(1);
    Settle();
    EXPECT_TRUE(Ambient().Pause());
    EXPECT_FALSE(Ambient().Pause()) << "the second pause finds it off";
    EXPECT_FALSE(AnyOpen());
    EXPECT_FALSE(Ambient().IsPlaying());
    ChangeTo(3);
    Settle();
    EXPECT_FALSE(AnyOpen()) << "switched off, a page change starts nothing";
    Ambient().Resume();
    Settle();
    EXPECT_TRUE(Playing(kFiveBytes)) << "the sound of the page changed to while it was off";

    // Suspended with three pages open: silent while a fourth is open, back once three remain. The
    // engine owns the pages it lists.
    ASSERT_TRUE(m_Engine->AddOpenPage(std::make_unique<zqtest::StubPage>()));
    ASSERT_TRUE(m_Engine->AddOpenPage(std::make_unique<zqtest::StubPage>()));
    ASSERT_EQ(m_Engine->CountOpenPages(), 3);
    Ambient().Suspend();
    EXPECT_FALSE(AnyOpen());
    EXPECT_TRUE(Ambient().Pause());
    Ambient().Resume();
    EXPECT_FALSE(Ambient().HasPlayer()) << "resuming while suspended only switches it on";
    auto* fourth = new zqtest::StubPage;
    ASSERT_TRUE(m_Engine->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(fourth)));
    NotifyEventPost(zq::evt::on_close, 0, nullptr);
    Settle();
    EXPECT_FALSE(AnyOpen()) << "four pages are open";
    EXPECT_TRUE(m_Engine->RemoveOpenPage(fourth));
    NotifyEventPost(zq::evt::on_close, 0, nullptr);
    Settle();
    EXPECT_TRUE(Playing(kFiveBytes)) << "the same sound starts again";
}

TEST_F(AmbientSound, ASoundThatDoesNotOpenLeavesNoPlayerAndNoChoice)
{
    for (const std::int32_t page : { 4, 5 }) {
        ChangeTo(page);
        Settle();
        EXPECT_FALSE(Ambient().HasPlayer()) << page;
        EXPECT_FALSE(Ambient().HasSound()) << page;
        EXPECT_FALSE(AnyOpen()) << page;
    }
    ChangeTo(1);
    Settle();
    EXPECT_TRUE(Playing(kThreeBytes)) << "the next change chooses again";
}

TEST_F(AmbientSound, APageChangeWhileTheSoundStartsPlaysOnlyTheNewSound)
{
    ChangeTo(1);
    ChangeTo(3);
    Settle();
    EXPECT_TRUE(Playing(kFiveBytes));
    EXPECT_EQ(PlaysOf(kThreeBytes), 0u) << "the waiting player never played";
}

// The page's sound started while memory runs out at one allocation after another, the
// scheduler's queue among them: a player the queue could not take is not kept, so the next start,
// as when other media let the sound come back, makes one that plays.
TEST_F(AmbientSound, APlayerTheQueueCannotTakeIsNotKept)
{
    int silent = 0;
    for (int passing = 0;; ++passing) {
        SCOPED_TRACE("allocation " + std::to_string(passing));
        ChangeTo(9);
        zqtest::FailNothrowAllocationsAfter(passing, 1);
        ChangeTo(1);
        const bool allMade = zqtest::NothrowFailuresLeft() > 0;
        zqtest::FailNextNothrowAllocations(0);
        Settle();
        if (!Playing(kThreeBytes)) {
            ++silent;
            EXPECT_FALSE(Ambient().HasPlayer()) << "a player that will never start is let go";
            zq::AmbientComeBack();
            Settle();
            if (Ambient().HasSound()) {
                EXPECT_TRUE(Playing(kThreeBytes)) << "the next start plays the sound";
            }
        }
        if (allMade)
            break;
    }
    EXPECT_GT(silent, 0) << "some failure kept the sound from starting";
}

// An animation or a video the scheduler's queue cannot take, each while memory runs out at one
// allocation after another: nothing plays in its place, so the sound stopped or faded for it plays
// again at once.
TEST_F(AmbientSound, AnAnimationOrVideoTheQueueCannotTakeLetsTheSoundBackAtOnce)
{
    ZQCPlayPicsAction pics;
    ZQCPlayVideoAction video;
    struct Case {
        const char* name;
        std::function<ZQCBool()> start;
    };
    const Case cases[] = {
        { "PLAYPICS fired", [&pics] { return pics.Fire(); } },
        { "PLAYPICS queued", [&pics] { return pics.Queue(false); } },
        { "PLAYVIDEO fired", [&video] { return video.Fire(); } },
    };
    for (const Case& c : cases) {
        int refused = 0;
        for (int passing = 0;; ++passing) {
            SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(passing));
            ChangeTo(9);
            ChangeTo(1);
            Settle();
            ASSERT_TRUE(Playing(kThreeBytes));
            zqtest::FailNothrowAllocationsAfter(passing, 1);
            const bool taken = static_cast<bool>(c.start());
            const bool allMade = zqtest::NothrowFailuresLeft() > 0;
            zqtest::FailNextNothrowAllocations(0);
            if (!taken) {
                ++refused;
                Settle();
                EXPECT_TRUE(Playing(kThreeBytes));
            }
            // What was queued goes.
            (void)StopAllMedia(false);
            if (allMade)
                break;
        }
        EXPECT_GT(refused, 0) << c.name << ": some failure kept it from the queue";
    }
}

// Handlers reached through the device notices a fade passes on: each leaves the controller with
// the sound of the page the user ends on, and nothing freed in use.
TEST_F(AmbientSound, HandlersDuringAFadeLeaveTheFinalPagesSound)
{
    struct Case {
        const char* name;
        std::function<void(AmbientSound&)> hook;
        std::size_t playing;
    };
    const Case cases[] = {
        { "a change to a silent page", [](AmbientSound& test) { test.ChangeTo(9); }, 0 },
        { "a change back to the first sound's page", [](AmbientSound& test) { test.ChangeTo(1); }, kThreeBytes },
        { "a stop", [](AmbientSound& test) { test.Ambient().Stop(); }, kFiveBytes },
        { "another fade", [](AmbientSound& test) { (void)test.Ambient().FadeIfOn(); }, kFiveBytes },
        { "a suspension", [](AmbientSound& test) { test.Ambient().Suspend(); }, 0 },
        { "media stopped", [](AmbientSound&) { (void)StopAllMedia(true); }, kFiveBytes },
    };
    for (const Case& c : cases) {
        ChangeTo(1);
        Settle();
        ASSERT_TRUE(Playing(kThreeBytes)) << c.name;
        m_Hostile.m_Hook = [this, &c] { c.hook(*this); };
        (void)m_Engine->SetModalObject(&m_Hostile);
        ChangeTo(3);
        (void)m_Engine->ClearModalObject(&m_Hostile);
        EXPECT_TRUE(m_Hostile.m_Hook == nullptr) << c.name << ": the fade passed a notice on";
        Settle();
        if (c.playing == 0)
            EXPECT_FALSE(AnyOpen()) << c.name;
        else
            EXPECT_TRUE(Playing(c.playing)) << c.name;
        // The next case starts from a silent page, on and not suspended.
        m_Title->m_FadeSound = false;
        ChangeTo(9);
        m_Title->m_FadeSound = true;
        (void)Ambient().Pause();
        Ambient().Resume();
        NotifyEventPost(zq::evt::on_close, 0, nullptr);
        (void)StopAllMedia(true);
    }
}

// The sample's crossing (page 61, the wind) and stream (page 10, the crickets), with a listener
// that stops every medium once, at the end of the next page change, as a handler of the page
// shown would: when asked, an action queued behind the link's follow-up first, whose end flushes
// again inside that flush.
class SampleLinkFlush : public zqtest::SampleTitleEngine {
protected:
    static constexpr std::int32_t kCrossing = 61;
    static constexpr std::int32_t kStream = 10;

    class MediaStopper : public ZQCEngineObject {
    public:
        explicit MediaStopper(bool nested)
            : m_Nested(nested)
            , m_AfterChange(BindActionPost(this, zq::act::CHANGEPAGE, 0, nullptr))
            , m_AfterNull(BindActionPost(this, zq::act::NullAction, 0, nullptr))
        {
        }
        ~MediaStopper() override
        {
            Unbind(m_AfterChange);
            Unbind(m_AfterNull);
        }
        MediaStopper(const MediaStopper&) = delete;
        MediaStopper& operator=(const MediaStopper&) = delete;
        void PostNotify(ZQCBinding* binding, ZQCObject*) override
        {
            if (binding == m_AfterNull) {
                if (std::exchange(m_NullArmed, false))
                    GetEngine()->NotifyScheduler(nullptr);
                return;
            }
            if (!std::exchange(m_ChangeArmed, false))
                return;
            if (m_Nested && GetEngine()->Schedule(std::make_unique<ZQCNullAction>()))
                m_NullArmed = true;
            (void)StopAllMedia(false);
        }

    private:
        bool m_Nested;
        ZQCBinding* m_AfterChange;
        ZQCBinding* m_AfterNull;
        bool m_ChangeArmed { true };
        bool m_NullArmed { false };
    };
};

// A link whose follow-up a flush drops before it ran ends as the flush drops it: the sound its
// page change chose starts once the flush is over, also when the flush that drops it runs inside
// another, and is not queued while a flush still empties the queues.
TEST_F(SampleLinkFlush, TheSoundOfALinksPageStartsAfterTheFlushThatDroppedTheLink)
{
    for (const bool nested : { false, true }) {
        SCOPED_TRACE(nested ? "a flush inside the media stop's" : "the media stop's flush");
        ASSERT_NO_FATAL_FAILURE(ChangeToPage(kCrossing));
        ZQCAmbientSound& ambient = Title()->GetAmbientSound();
        ASSERT_EQ(ambient.GetCurrent(), ambient.SoundForPage(kCrossing));
        MediaStopper stopper(nested);
        ZQCLinkAction link;
        std::vector<std::int32_t> pages { kStream };
        std::vector<std::int32_t> values { 0 };
        ZQCPageLocation stream;
        (void)stream.SetPath(pages.data(), values.data(), 1, 0, true);
        (void)link.SetTarget(stream, 0);
        ASSERT_TRUE(link.Fire());
        RunFor(500);
        ASSERT_NE(m_Real->FindOpenPage(kStream), nullptr) << m_Folder.Read("error.log");
        EXPECT_FALSE(Title()->IsLinkInProgress()) << "the flush ended the link";
        EXPECT_EQ(ambient.GetCurrent(), ambient.SoundForPage(kStream));
        EXPECT_TRUE(ambient.IsPlaying()) << "the stream's sound started after the flush";
    }
}

}
