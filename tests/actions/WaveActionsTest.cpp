// The wave actions with the media target binding: the stored record and its text form; a fired
// PLAYWAVE plays its sound to the device and completes, holding a blocking queue until then, and
// one with nothing to play is done at once and holds no modal object, nor does one that does not
// start, first or again; a transient sound is found
// when it plays and let go when it ends or is rewound, shared meanwhile; a repeating one plays
// again until StopAllMedia; the modal state of a tour recording is ended by the action that began
// it, once; STOPWAVE pauses; SEEKWAVE does nothing.
#include "actions/WaveActions.h"
#include "engine/ZQCTitleAppBase.h"
#include "media/MediaList.h"
#include "media/ZQCMedia.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/testing/DeviceScripts.h"
#include "platform/win32/Files.h"
#include "tests/support/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class RecordingTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
};

class WaveActions : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        // "nowhere" has no file.
        ReadNameTable({ "birds", "long", "silent", "tick", "nowhere" });
        WriteSound("birds", 1000);
        WriteSound("long", 4410 * 7);
        // No data, and one block of 8-bit mono: nothing a buffer carries.
        WriteSound("silent", 0);
        WriteSound("tick", 1);
    }

    // A PLAYWAVE read from its stored record, owned by the test's folder object.
    std::unique_ptr<ZQCPlayWaveAction> Read(int name, int creationValue, int playCount, bool blocking = true, int from = 0, int to = 0)
    {
        zqtest::StoreBytes bytes;
        bytes.Be16(name).Be16(from).Be16(to).Be16(creationValue).Be16(playCount).Be16(0).Be16(blocking ? 1 : 0);
        ZQCBinaryReader reader = bytes.Reader();
        auto action = std::make_unique<ZQCPlayWaveAction>();
        EXPECT_TRUE(action->ReadFromStore(reader, &m_Folder));
        return action;
    }
    static bool Playing() { return static_cast<bool>(IsAnyMediaPlaying()); }
};

TEST_F(WaveActions, TheStoredRecordAndItsTextForm)
{
    std::unique_ptr<ZQCPlayWaveAction> action = Read(1, -1, 1, true, 3, -4);
    ZQCString text;
    EXPECT_EQ(action->GetParameterText(text), 0);
    EXPECT_TRUE(text == "birds, 3,-4,-1,1,0") << text.CStr();
    EXPECT_EQ(action->SetParameterText("long, 0,0,0,1,0"), 5);
    EXPECT_EQ(action->GetMedia(), nullptr) << "a transient sound is found only when it plays";
    EXPECT_EQ(action->GetOwner(), &m_Folder);

    std::unique_ptr<ZQCPlayWaveAction> held = Read(2, 0, 1);
    ASSERT_NE(held->GetMedia(), nullptr) << "any other creation value finds the resource at once";
    std::unique_ptr<ZQCAction> copy(CloneAction(*held));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMedia(), held->GetMedia());
    ZQCString copied;
    copy->GetParameterText(copied);
    EXPECT_TRUE(copied == "long, 0,0,0,1,0") << copied.CStr();
    EXPECT_TRUE(held->GetMedia()->IsOwner(copy.get())) << "the copy is one more owner";

    zqtest::StoreBytes cut;
    cut.Be16(1).Be16(0).Be16(0);
    ZQCBinaryReader reader = cut.Reader();
    ZQCPlayWaveAction broken;
    EXPECT_FALSE(broken.ReadFromStore(reader, nullptr)) << "a record cut short is refused";

    ZQCSeekWaveAction seek;
    ZQCBinaryReader nothing = cut.Reader();
    EXPECT_TRUE(seek.ReadFromStore(nothing, nullptr));
    EXPECT_TRUE(seek.Execute());
}

TEST_F(WaveActions, AFiredSoundPlaysToTheDeviceAndCompletesHoldingABlockingQueue)
{
    std::unique_ptr<ZQCPlayWaveAction> stored = Read(2, -1, 1);
    ASSERT_TRUE(stored->Fire());
    zqtest::TraceAction after(7);
    ASSERT_TRUE(m_Engine->Schedule(&after));
    ASSERT_TRUE(Pump(Playing));
    EXPECT_TRUE(zqtest::g_Trace.empty()) << "the action behind waits for the sound";
    EXPECT_EQ(GetMediaList().GetCount(), 1);
    ASSERT_TRUE(Pump([&] { return static_cast<bool>(after.IsDone()); }));
    EXPECT_EQ(LastDevice().bytesWritten, 4410u * 7);
    EXPECT_EQ(LastDevice().hash, Hash(Samples(4410 * 7)));
    EXPECT_EQ(GetMediaList().GetCount(), 0) << "the transient sound was let go at its end";
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
}

// A sound with nothing to play is over as it starts: the action is done and its binding lets the
// engine's modal object go at once, so no notice of another sound reaches it.
TEST_F(WaveActions, ASoundWithNothingToPlayIsDoneAndHoldsNoModalObject)
{
    for (const int name : { 3, 4 }) {
        std::unique_ptr<ZQCPlayWaveAction> stored = Read(name, 0, 1);
        ASSERT_NE(stored->GetMedia(), nullptr) << name;
        ASSERT_TRUE(stored->Run()) << name;
        EXPECT_TRUE(stored->IsDone()) << name;
        EXPECT_FALSE(Playing()) << name;
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr) << name;
    }
}

// A sound that does not start (its file is missing, the device is busy) waits for no notice: the
// engine's modal object is not left to it, so the notices of a sound that plays meanwhile neither
// complete it nor tell its owner object that it ended. A repeating sound that cannot start again
// lets the modal object go as well.
TEST_F(WaveActions, ASoundThatDoesNotStartHoldsNoModalObject)
{
    struct Case {
        const char* name;
        int sound;
        MMRESULT open;
    };
    for (const Case& c : { Case { "a missing file", 5, MMSYSERR_NOERROR }, Case { "a busy device", 2, MMSYSERR_ALLOCATED } }) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZQCPlayWaveAction> playing = Read(1, 0, 1, false);
        ASSERT_TRUE(playing->Execute());
        zqtest::FolderObject host;
        std::unique_ptr<ZQCPlayWaveAction> failing = Read(c.sound, 0, 1, false);
        failing->SetOwner(&host);
        plat::ScriptWaveOutOpenResults({ c.open });
        EXPECT_FALSE(failing->Execute());
        EXPECT_FALSE(failing->IsRunning());
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
        Pump([] { return false; }, 1000);
        EXPECT_FALSE(failing->IsDone());
        EXPECT_EQ(host.m_MediaEnds, 0);
        (void)StopAllMedia(false);
        plat::ScriptWaveOutOpenResults({});
        (void)plat::TakeShownMessageBoxes();
    }

    std::unique_ptr<ZQCPlayWaveAction> repeating = Read(1, 0, -1, false);
    plat::ScriptWaveOutOpenResults({ MMSYSERR_NOERROR, MMSYSERR_ALLOCATED });
    const std::size_t before = plat::WaveDeviceRecords().size();
    ASSERT_TRUE(repeating->Execute());
    Pump([] { return false; }, 1000);
    EXPECT_EQ(plat::WaveDeviceRecords().size(), before + 1) << "the second start was refused";
    EXPECT_FALSE(repeating->IsRunning());
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
}

TEST_F(WaveActions, TransientSoundsShareTheirResourceAndLetItGoWhenRewound)
{
    std::unique_ptr<ZQCPlayWaveAction> first = Read(2, -1, 1);
    std::unique_ptr<ZQCPlayWaveAction> second = Read(2, -1, 1);
    EXPECT_TRUE(first->Execute());
    EXPECT_FALSE(second->Execute()) << "the sound plays already";
    ASSERT_NE(first->GetMedia(), nullptr);
    EXPECT_EQ(second->GetMedia(), first->GetMedia());
    EXPECT_TRUE(StopAllMedia(false));
    EXPECT_EQ(first->GetMedia(), nullptr);
    EXPECT_EQ(second->GetMedia(), nullptr);
    EXPECT_EQ(GetMediaList().GetCount(), 0);
}

TEST_F(WaveActions, PlayCountMinusOneRepeatsUntilStopAllMedia)
{
    for (int playCount : { -1, 3 }) {
        const std::size_t before = plat::WaveDeviceRecords().size();
        std::unique_ptr<ZQCPlayWaveAction> stored = Read(1, 0, playCount, false);
        ASSERT_TRUE(stored->Fire());
        Pump([] { return false; }, 500);
        const std::size_t plays = plat::WaveDeviceRecords().size() - before;
        if (playCount == -1) {
            EXPECT_GE(plays, 4u) << "a 91 ms sound played again and again";
            EXPECT_TRUE(StopAllMedia(false));
            const std::size_t stoppedAt = plat::WaveDeviceRecords().size();
            Pump([] { return false; }, 500);
            EXPECT_EQ(plat::WaveDeviceRecords().size(), stoppedAt) << "StopAllMedia ended the repeat";
            EXPECT_FALSE(IsAnyMediaPlaying());
        } else {
            EXPECT_EQ(plays, 1u) << "any other count plays once";
        }
        EXPECT_EQ(LastDevice().hash, Hash(Samples(1000))) << playCount;
    }
}

TEST_F(WaveActions, ATourRecordingsModalStateIsEndedByTheActionThatBeganIt)
{
    auto* title = new RecordingTitle;
    m_Engine->SetTitleObject(title);
    title->m_TourRecording = true;
    {
        std::unique_ptr<ZQCPlayWaveAction> playing = Read(1, 0, 1);
        ASSERT_TRUE(playing->Execute());
        EXPECT_TRUE(m_Engine->IsModalStateActive());
        // The recording pauses while the sound plays; the action still ends what it began.
        title->m_TourRecording = false;
    }
    EXPECT_FALSE(m_Engine->IsModalStateActive());

    title->m_TourRecording = true;
    m_Engine->BeginModalState();
    {
        std::unique_ptr<ZQCPlayWaveAction> idle = Read(1, 0, 1);
    }
    EXPECT_TRUE(m_Engine->IsModalStateActive()) << "an action that began nothing ends nothing";
    m_Engine->EndModalState();
}

TEST_F(WaveActions, StopWavePausesAPlayingSoundOnly)
{
    const auto readStop = [](ZQCStopWaveAction& stop, int name) {
        zqtest::StoreBytes bytes;
        bytes.Be16(name);
        ZQCBinaryReader reader = bytes.Reader();
        return static_cast<bool>(stop.ReadFromStore(reader, nullptr));
    };
    // Opened first by the stop action, which has no owner object: from the library's folder,
    // where this sound is not, for every action that shares it.
    ZQCStopWaveAction first;
    ASSERT_TRUE(readStop(first, 2));
    std::unique_ptr<ZQCPlayWaveAction> shared = Read(2, 0, 1);
    EXPECT_EQ(shared->GetMedia(), first.GetMedia());
    EXPECT_EQ(shared->GetMedia()->GetLength(), 0);

    std::unique_ptr<ZQCPlayWaveAction> play = Read(1, 0, 1);
    ZQCStopWaveAction stop;
    ASSERT_TRUE(readStop(stop, 1));
    EXPECT_EQ(stop.GetOwner(), nullptr);
    EXPECT_FALSE(stop.Execute()) << "nothing plays";
    ASSERT_TRUE(play->Execute());
    EXPECT_TRUE(stop.Execute());
    EXPECT_TRUE(play->IsPaused());
    EXPECT_FALSE(play->IsRunning());
}

}
