// The live media list and the wave media resource: one resource per kind and name (letter case
// aside) shared by its owners and deleted with the last; what StopAllMedia stops and rewinds, and
// that it does nothing when nested; the sound's name forms; and owners that delete other owners
// or let the resource go while they are being told.
#include "engine/ZQCIdleScheduler.h"
#include "foundation/ProgramDirectory.h"
#include "media/MediaKinds.h"
#include "media/MediaList.h"
#include "media/MediaState.h"
#include "media/WaveStream.h"
#include "media/ZQCMediaTargetBinding.h"
#include "tests/support/MediaTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using zqtest::ProbeOwner;

class MediaList : public zqtest::SoundTest {
protected:
    // A resource of the name for a new owner whose owner object's folder is the scratch drive.
    ZQCWaveMedia* Wave(ProbeOwner& owner, const char* name)
    {
        owner.SetOwner(&m_Folder);
        owner.m_Media = FindOrCreateMedia(&owner, WAVE_RES, name, 0);
        return static_cast<ZQCWaveMedia*>(owner.m_Media);
    }
    static std::int32_t Listed()
    {
        return GetMediaList().GetCount();
    }
};

TEST_F(MediaList, OneResourcePerKindAndNameLivesWhileItHasOwners)
{
    WriteSound("birds", 100);
    ProbeOwner first;
    ProbeOwner second;
    ProbeOwner pics;
    ZQCMedia* media = Wave(first, "birds");
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(Wave(second, "BIRDS"), media) << "names match without regard to letter case";
    ZQCMedia* animation = FindOrCreateMedia(&pics, PICS_RES, "birds", 0);
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation, media) << "another kind is another resource";
    EXPECT_EQ(Listed(), 2);

    EXPECT_FALSE(ReleaseMedia(&first, media)) << "one owner is left";
    EXPECT_EQ(Listed(), 2);
    EXPECT_FALSE(ReleaseMedia(&first, media)) << "an action that is no owner changes nothing";
    EXPECT_TRUE(ReleaseMedia(&second, media)) << "the last owner deletes it";
    EXPECT_EQ(Listed(), 1);
    EXPECT_TRUE(ReleaseMedia(&pics, animation));
    EXPECT_EQ(Listed(), 0);
    EXPECT_FALSE(ReleaseMedia(&first, nullptr));
}

TEST_F(MediaList, AnUnknownKindMakesNothing)
{
    ProbeOwner owner;
    EXPECT_EQ(FindOrCreateMedia(&owner, 9, "birds", 0), nullptr);
    EXPECT_EQ(Listed(), 0);
}

// The sound's name forms: a plain name in the owner object's folder, or the template library's
// without one; "&" the program's folder while the file is there; "@" a resource of the program.
TEST_F(MediaList, SoundNamesFindTheirFiles)
{
    WriteSound("birds", 100);
    zq::test::ScratchDrive program('P');
    program.MakeProgramDirectory("");
    zq::ResetProgramDirectory();
    program.WriteFile("frogs.wav", zq::writers::PcmWave(1, 11025, 8, Samples(200)));
    struct Case {
        const char* name;
        const char* sound;
        bool ownerFolder;
        std::uint32_t length;
        const char* storedName;
    };
    const Case cases[] = {
        { "a plain name in the owner's folder", "birds", true, 100, "birds" },
        { "& in the program's folder", "&frogs", true, 200, "&frogs" },
        { "& falls back to the plain name for good", "&birds", true, 100, "birds" },
        { "without the owner's folder: the library's", "birds", false, 0, "birds" },
        { "@ a sound resource of the program", "@IDW_ZOOMIN", true, 0, "@IDW_ZOOMIN" },
        { "@ without such a resource", "@nothing", true, 0, "@nothing" },
    };
    for (const Case& c : cases) {
        ProbeOwner owner;
        owner.SetOwner(&m_Folder);
        owner.SetOwnerFolder(c.ownerFolder);
        auto* media = static_cast<ZQCWaveMedia*>(FindOrCreateMedia(&owner, WAVE_RES, c.sound, 0));
        ASSERT_NE(media, nullptr) << c.name << ": a sound that does not open still makes a resource";
        if (c.sound[0] == '@' && c.sound[1] == 'I') {
            EXPECT_GT(media->GetLength(), 0) << c.name;
        } else {
            EXPECT_EQ(static_cast<std::uint32_t>(media->GetLength()), c.length) << c.name;
        }
        EXPECT_TRUE(media->GetName() == c.storedName) << c.name;
        EXPECT_TRUE(ReleaseMedia(&owner, media)) << c.name;
    }
}

TEST_F(MediaList, StopAllMediaStopsThePlayingAndRewindsAsAsked)
{
    WriteSound("long", 4410 * 8);
    struct Case {
        const char* name;
        // 0 at the start, 1 playing, 2 paused in the middle, 3 played to the end.
        int state;
        bool rewindAll;
        bool stopped;
        bool rewound;
    };
    const Case cases[] = {
        { "playing: stopped and rewound", 1, false, true, true },
        { "paused in the middle: rewound", 2, false, false, true },
        { "at the start: left alone", 0, false, false, false },
        { "at the end: left alone", 3, false, false, false },
        { "at the end with rewind all: rewound", 3, true, false, true },
        { "at the start with rewind all: rewound", 0, true, false, true },
    };
    for (const Case& c : cases) {
        ProbeOwner owner;
        ZQCWaveMedia* media = Wave(owner, "long");
        ASSERT_NE(media, nullptr) << c.name;
        if (c.state != 0) {
            ASSERT_TRUE(owner.Play()) << c.name;
        }
        if (c.state == 2) {
            ASSERT_TRUE(Pump([&] { return media->GetPosition() > 0; })) << c.name;
            ASSERT_TRUE(media->Pause()) << c.name;
        }
        if (c.state == 3) {
            ASSERT_TRUE(Pump([&] { return !static_cast<bool>(media->IsPlaying()); })) << c.name;
            ASSERT_TRUE(media->IsAtEnd()) << c.name;
            EXPECT_EQ(owner.m_Dones, 1) << c.name << ": the owner heard the end";
        }
        m_Engine->m_Refreshes = 0;
        EXPECT_EQ(static_cast<bool>(StopAllMedia(c.rewindAll)), c.stopped) << c.name;
        EXPECT_EQ(owner.m_Ends, c.rewound ? 1 : 0) << c.name;
        EXPECT_EQ(m_Engine->m_Refreshes, c.stopped ? 1 : 0) << c.name;
        EXPECT_FALSE(media->IsPlaying()) << c.name;
        if (c.rewound) {
            EXPECT_TRUE(media->IsAtStart()) << c.name;
        }
        EXPECT_TRUE(ReleaseMedia(&owner, media));
    }
}

TEST_F(MediaList, StopAllMediaEmptiesTheSchedulerAndClearsTheModalObjectAlone)
{
    zqtest::TraceAction waiting(1);
    ASSERT_TRUE(m_Engine->Schedule(&waiting));
    ZQCMediaTargetBinding watcher;
    ASSERT_TRUE(m_Engine->SetModalObject(&watcher));
    EXPECT_FALSE(StopAllMedia(false));
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
    EXPECT_TRUE(waiting.IsDone()) << "the waiting action was ended";
    EXPECT_EQ(m_Engine->m_Refreshes, 0) << "nothing stopped, so no refresh";
}

TEST_F(MediaList, AStopAllMediaInsideAnotherDoesNothing)
{
    WriteSound("long", 4410 * 8);
    ProbeOwner owner;
    ZQCWaveMedia* media = Wave(owner, "long");
    ASSERT_TRUE(owner.Play());
    int nestedAnswers = 0;
    owner.m_OnEnd = [&](ProbeOwner&) { nestedAnswers += StopAllMedia(true) ? 10 : 1; };
    EXPECT_TRUE(StopAllMedia(false));
    EXPECT_EQ(nestedAnswers, 1) << "the nested call answered false";
    EXPECT_TRUE(ReleaseMedia(&owner, media));
}

// Owners told of a rewind or of the end close pages in the program, which deletes other owners
// and lets the resource go: an owner gone is never told, and the resource outlives the walk.
TEST_F(MediaList, OwnersThatDeleteOwnersOrLetTheResourceGoWhileTold)
{
    WriteSound("long", 4410 * 8);
    struct Case {
        const char* name;
        bool done;
    };
    for (const Case& c : { Case { "told of the rewind", false }, Case { "told of the end", true } }) {
        auto first = std::make_unique<ProbeOwner>();
        auto second = std::make_unique<ProbeOwner>();
        auto third = std::make_unique<ProbeOwner>();
        ZQCWaveMedia* media = Wave(*first, "long");
        ASSERT_EQ(Wave(*second, "long"), media) << c.name;
        ASSERT_EQ(Wave(*third, "long"), media) << c.name;
        // The first deletes the second, which lets the resource go as it dies; then the first and
        // the third let it go as well, so the last owner leaves in the middle of the walk.
        const auto hostile = [&](ProbeOwner& self) {
            ProbeOwner* doomed = second.release();
            (void)ReleaseMedia(doomed, media);
            delete doomed;
            (void)ReleaseMedia(&self, media);
            (void)ReleaseMedia(third.get(), media);
        };
        (c.done ? first->m_OnDone : first->m_OnEnd) = hostile;
        if (c.done)
            (void)media->NotifyOwnersDone();
        else
            (void)media->NotifyOwnersReset();
        EXPECT_EQ(c.done ? first->m_Dones : first->m_Ends, 1) << c.name;
        EXPECT_EQ(c.done ? third->m_Dones : third->m_Ends, 0) << c.name << ": the third had left when its turn came";
        EXPECT_EQ(Listed(), 0) << c.name << ": the resource went once the walk was over";
    }
}

// A resource let go by the owner told of its rewind during StopAllMedia goes after the walk.
TEST_F(MediaList, AResourceLetGoDuringStopAllMediaGoesAfterTheWalk)
{
    WriteSound("first", 4410 * 8);
    WriteSound("second", 4410 * 8);
    ProbeOwner first;
    ProbeOwner second;
    ZQCWaveMedia* one = Wave(first, "first");
    ZQCWaveMedia* two = Wave(second, "second");
    ASSERT_TRUE(one->Play(&first));
    ASSERT_TRUE(two->Play(&second));
    ASSERT_TRUE(first.m_Media == one && second.m_Media == two);
    first.m_OnEnd = [&](ProbeOwner& self) { (void)ReleaseMedia(&self, one); };
    EXPECT_TRUE(StopAllMedia(false));
    EXPECT_EQ(second.m_Ends, 1) << "the walk went on to the next resource";
    EXPECT_EQ(Listed(), 1);
    EXPECT_TRUE(ReleaseMedia(&second, two));
}


// What an owner may do when told its sound ended, from inside the notice that ended it: let the
// resource go, play it again with a new binding (deleting the binding that tells it), stop every
// sound. Nothing is used after it went, and a replay plays every byte again.
TEST_F(MediaList, OwnersActingInsideTheEndNotice)
{
    WriteSound("long", 4410 * 7);
    struct Case {
        const char* name;
        std::function<void(ProbeOwner&)> onDone;
        int plays;
        int listed;
    };
    const Case cases[] = {
        { "lets the resource go", [](ProbeOwner& self) {
             EXPECT_TRUE(ReleaseMedia(&self, self.m_Media));
             self.m_Media = nullptr;
         },
            1, 0 },
        { "plays again once", [](ProbeOwner& self) {
             if (self.m_Dones == 1) {
                 EXPECT_TRUE(self.Play());
             }
         },
            2, 1 },
        { "stops every sound", [](ProbeOwner&) { (void)StopAllMedia(true); }, 1, 1 },
    };
    for (const Case& c : cases) {
        auto owner = std::make_unique<ProbeOwner>();
        ZQCWaveMedia* media = Wave(*owner, "long");
        ASSERT_NE(media, nullptr) << c.name;
        owner->m_OnDone = c.onDone;
        const std::size_t before = plat::WaveDeviceRecords().size();
        ASSERT_TRUE(owner->Play()) << c.name;
        EXPECT_TRUE(Pump([&] { return owner->m_Dones == c.plays && !IsAnyMediaPlaying(); })) << c.name;
        EXPECT_EQ(owner->m_Dones, c.plays) << c.name;
        EXPECT_EQ(Listed(), c.listed) << c.name;
        const std::vector<plat::WaveDeviceRecord> devices = plat::WaveDeviceRecords();
        ASSERT_EQ(devices.size(), before + static_cast<std::size_t>(c.plays)) << c.name;
        for (std::size_t i = before; i < devices.size(); ++i) {
            EXPECT_EQ(devices[i].hash, Hash(Samples(4410 * 7))) << c.name << ": play " << i - before + 1;
            EXPECT_FALSE(devices[i].open) << c.name;
        }
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr) << c.name;
        if (owner->m_Media != nullptr) {
            EXPECT_TRUE(ReleaseMedia(owner.get(), owner->m_Media));
        }
        owner.reset();
        EXPECT_EQ(Listed(), 0) << c.name;
    }
}

// A sound stopped while its returned buffers' notices wait, and played again at once: the old
// notices are gone, and the replay hands every byte over once and ends.
TEST_F(MediaList, ASoundStoppedAndReplayedAtOncePlaysWhole)
{
    WriteSound("long", 4410 * 7);
    ProbeOwner owner;
    ZQCWaveMedia* media = Wave(owner, "long");
    ASSERT_TRUE(owner.Play());
    ASSERT_TRUE(Pump([&] { return media->GetPosition() > 0; }));
    plat::AdvanceClock(900);
    MSG peeked;
    PeekMessageA(&peeked, nullptr, 0xFFFF, 0xFFFF, PM_NOREMOVE);
    ASSERT_TRUE(media->Stop());
    ASSERT_TRUE(owner.Play());
    EXPECT_TRUE(Pump([&] { return owner.m_Dones == 1; }));
    EXPECT_FALSE(media->IsPlaying());
    EXPECT_EQ(media->GetPosition(), 4410 * 7);
    EXPECT_EQ(plat::WaveDeviceRecords().back().hash, Hash(Samples(4410 * 7)));
    EXPECT_TRUE(ReleaseMedia(&owner, media));
}

}
