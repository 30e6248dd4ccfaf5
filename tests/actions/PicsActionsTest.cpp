// The PICS actions: the stored records and their text form; PLAYPICS plays through its binding to
// the end and rewinds (the owner object hears it once) or, without rewind at end, leaves the
// animation ready with its last frame; an animation already playing is not restarted; a play that
// does not start leaves no modal object for other sounds' notices to reach; PLAYLDPICS holds its
// resource only while it plays; stopPICS pauses and seekPICS rewinds only to the start;
// the hiding page PLAYPICS hides and the ambient sound it stops come back once on every ending; an owner object that deletes the
// action when it hears that the media ended leaves nothing touching it; a media control hands its
// PICS play action each step.
#include "actions/PicsActions.h"
#include "actions/TourPanels.h"
#include "actions/WaveActions.h"
#include "engine/AmbientSoundControl.h"
#include "engine/ZQCTitleAppBase.h"
#include "graphics/DrawBackend.h"
#include "media/MediaList.h"
#include "objects/ZQCControl.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/win32/Files.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/PicsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// An ambient sound that counts what the animations ask of it.
class CountingAmbient : public ZQCAmbientSoundControl {
public:
    ZQCBool Pause() override { return true; }
    void Resume() override { }
    void Suspend() override { }
    ZQCBool FadeIfOn() override { return true; }
    ZQCBool RestartIfIdle() override { return true; }
    ZQCBool OnMediaFinished() override
    {
        ++m_Finished;
        return true;
    }
    void Stop() override { ++m_Stops; }
    void OnLinkEnded() override { }
    ZQCBool IsPlaying() override { return false; }
    ZQCBool HasSound() override { return true; }
    int m_Stops { 0 };
    int m_Finished { 0 };
};

class TourTitle : public ZQCTitleAppBase {
public:
    ZQCBool Initialise() override { return true; }
    ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }
    ZQCAmbientSoundControl* GetTitleAmbientController() override { return &m_Ambient; }
    CountingAmbient m_Ambient;
};

// A tour panel whose name is hidden, counting the hiding page's hides and restores.
class HidingTourPanel : public ZQCTourPanel {
public:
    ZQCBool IsNameHidden() const override { return true; }
    void HideHidingPage() override { ++m_Hides; }
    void RestoreHidingPage() override { ++m_Restores; }
    int m_Hides { 0 };
    int m_Restores { 0 };
};

class PicsActions : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        zq::GetDCPool().Create(4);
        // "nowhere" has no file.
        ReadNameTable({ "birds", "fox", "silent", "nowhere" });
        m_Drive.WriteFile("birds.ani", zqtest::SmallAnimation(3, 100));
        m_Drive.WriteFile("fox.ani", zqtest::SmallAnimation(2, 100));
        m_Drive.WriteFile("silent.ani", zqtest::SmallAnimation(3, 0));
    }

    // A PICS action of the kind read from its stored record, owned by the test's host object.
    template <typename Kind>
    std::unique_ptr<Kind> Read(int name, bool rewindAtEnd = true, int x = 0, int y = 0)
    {
        zqtest::StoreBytes bytes;
        bytes.Be16(name).Be16(3).Be16(-4).Be16(1).Be16(0).Be16(0).Be16(0).Be16(rewindAtEnd ? 1 : 0).Be16(x).Be16(y);
        ZQCBinaryReader reader = bytes.Reader();
        auto action = std::make_unique<Kind>();
        EXPECT_TRUE(action->ReadFromStore(reader, &m_Host));
        return action;
    }
    bool PlayToEnd(ZQCAction& action)
    {
        return action.Execute() && Pump([&] { return static_cast<bool>(action.IsDone()); });
    }

    zqtest::HostObject m_Host { m_Frame };
};

TEST_F(PicsActions, TheStoredRecordsAndTheTextForm)
{
    std::unique_ptr<ZQCPlayPicsAction> action = Read<ZQCPlayPicsAction>(1, true, 10, -20);
    ZQCString text;
    EXPECT_EQ(action->GetParameterText(text), 0);
    EXPECT_TRUE(text == "birds, 3,-4,1,0,0,10,-20") << text.CStr();
    EXPECT_EQ(action->SetParameterText("fox, 0,0,0,1,0,0,0"), 5);
    ASSERT_NE(action->GetMedia(), nullptr);
    EXPECT_EQ(action->GetLength(), 3);
    EXPECT_EQ(action->GetOwner(), &m_Host);

    action->SetWithoutHost(true);
    action->SetTransparent(true);
    std::unique_ptr<ZQCAction> copy(CloneAction(*action));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetMedia(), action->GetMedia());
    EXPECT_TRUE(action->GetMedia()->IsOwner(copy.get())) << "the copy is one more owner";
    const auto* settings = dynamic_cast<const ZQCPicsAction*>(copy.get());
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetPlayY(), -20);
    EXPECT_TRUE(settings->IsTransparent());
    EXPECT_FALSE(settings->IsWithoutHost()) << "the without-host flag is not copied";

    zqtest::StoreBytes gallery;
    gallery.Be16(2).Be16(0).Be16(0).Be16(0).Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(5).Be16(6);
    ZQCBinaryReader galleryReader = gallery.Reader();
    ZQCGalleryPlayPicsAction galleryAction;
    ASSERT_TRUE(galleryAction.ReadFromStore(galleryReader, &m_Host));
    EXPECT_FALSE(galleryAction.IsBlocking()) << "the gallery record stores the blocking flag";
    EXPECT_EQ(galleryAction.GetPlayX(), 5);

    zqtest::StoreBytes cut;
    cut.Be16(1).Be16(0).Be16(0);
    ZQCBinaryReader cutReader = cut.Reader();
    ZQCPlayPicsAction refused;
    EXPECT_FALSE(refused.ReadFromStore(cutReader, &m_Host));
    EXPECT_EQ(refused.GetMedia(), nullptr);
}

TEST_F(PicsActions, PlayPicsPlaysToTheEndAndRewindsOrLeavesItsLastFrame)
{
    struct Case {
        const char* name;
        bool rewindAtEnd;
        int ownerTold;
        bool atStart;
    };
    for (const Case& c : { Case { "rewind at end", true, 1, true }, Case { "last frame kept", false, 0, true } }) {
        SCOPED_TRACE(c.name);
        m_Host.m_MediaEnds = 0;
        std::unique_ptr<ZQCPlayPicsAction> action = Read<ZQCPlayPicsAction>(1, c.rewindAtEnd);
        ASSERT_TRUE(action->Execute());
        EXPECT_TRUE(action->IsRunning());
        EXPECT_NE(m_Engine->Focus().GetModalObject(), nullptr) << "the binding hears the steps";
        EXPECT_TRUE(action->Execute()) << "a playing animation goes on";
        ASSERT_TRUE(Pump([&] { return static_cast<bool>(action->IsDone()); }));
        EXPECT_EQ(m_Host.m_MediaEnds, c.ownerTold);
        EXPECT_EQ(action->GetMedia()->IsAtStart(), c.atStart) << "ready to play again from its first frame";
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
    }
}

// A play that does not start, or is over as it starts, waits for no notice: the engine's modal
// object is not left to it, so the notices of a sound that plays meanwhile neither complete it nor
// tell its owner object that its animation ended.
TEST_F(PicsActions, APlayThatDoesNotStartLeavesNoModalObject)
{
    WriteSound("bell", 4410);
    zqtest::FolderObject hostless;
    struct Case {
        const char* name;
        int animation;
        bool hasHost;
    };
    for (const Case& c : { Case { "without a drawing host", 1, false }, Case { "a missing animation", 4, true },
             Case { "nothing to play", 3, true } }) {
        SCOPED_TRACE(c.name);
        m_Host.m_MediaEnds = hostless.m_MediaEnds = 0;
        ZQCWaveAction sound;
        ASSERT_TRUE(sound.SetParameters("bell", 0, 0, 0, 1, false, &m_Folder));
        ASSERT_TRUE(sound.Execute());
        std::unique_ptr<ZQCPlayPicsAction> action = Read<ZQCPlayPicsAction>(c.animation);
        if (!c.hasHost)
            action->SetOwner(&hostless);
        EXPECT_FALSE(action->Execute());
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
        Pump([] { return false; }, 1000);
        EXPECT_FALSE(action->IsDone());
        EXPECT_EQ(m_Host.m_MediaEnds + hostless.m_MediaEnds, 0);
        (void)StopAllMedia(false);
        (void)plat::TakeShownMessageBoxes();
    }
}

TEST_F(PicsActions, PlayLDPicsHoldsItsResourceOnlyWhileItPlays)
{
    std::unique_ptr<ZQCPlayLDPicsAction> action = Read<ZQCPlayLDPicsAction>(2);
    EXPECT_EQ(action->GetMedia(), nullptr) << "nothing is looked up when it is read";
    ASSERT_TRUE(action->Execute());
    ZQCMedia* media = action->GetMedia();
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(GetMediaList().Contains(media));
    ASSERT_TRUE(Pump([&] { return static_cast<bool>(action->IsDone()); }));
    EXPECT_EQ(action->GetMedia(), nullptr);
    EXPECT_FALSE(GetMediaList().Contains(media)) << "gone from the media list after its end";
    EXPECT_EQ(m_Host.m_MediaEnds, 0) << "PLAYLDPICS does not tell its owner object";
}

TEST_F(PicsActions, StopPausesAndSeekRewindsOnlyToTheStart)
{
    std::unique_ptr<ZQCPlayPicsAction> play = Read<ZQCPlayPicsAction>(1);
    ZQCStopPicsAction stop;
    ASSERT_TRUE(stop.SetTarget("birds", &m_Host));
    EXPECT_EQ(stop.GetMedia(), play->GetMedia());
    EXPECT_EQ(stop.GetResourceKind(), WAVE_RES);
    ZQCSeekPicsAction seekFive;
    ASSERT_TRUE(seekFive.SetParameters("birds", 5, &m_Host));
    ZQCSeekPicsAction seekStart;
    ASSERT_TRUE(seekStart.SetParameters("birds", 0, &m_Host));

    ASSERT_TRUE(play->Execute());
    ASSERT_TRUE(Pump([&] { return play->GetPosition() >= 1; }));
    ASSERT_TRUE(stop.Execute());
    EXPECT_TRUE(play->IsPaused());
    const std::int32_t held = play->GetPosition();
    EXPECT_TRUE(seekFive.Execute());
    EXPECT_EQ(play->GetPosition(), held) << "other positions change nothing";
    EXPECT_TRUE(seekStart.Execute());
    EXPECT_TRUE(play->GetMedia()->IsAtStart());
    EXPECT_EQ(m_Host.m_MediaEnds, 1) << "the rewind tells the owner object";

    zqtest::StoreBytes none;
    ZQCBinaryReader reader = none.Reader();
    ZQCSeekPicsAction stored;
    ASSERT_TRUE(stored.ReadFromStore(reader, &m_Host));
    EXPECT_EQ(stored.GetMedia(), nullptr);
    EXPECT_TRUE(stored.Execute()) << "a stored seekPICS does nothing";
}

// The stop and seek actions of a page or a player control share the animation with its play
// action; the play action is the one that steps it, so the animation it plays ends with it.
TEST_F(PicsActions, AnAnimationStopsWhenTheActionItPlaysForIsDeleted)
{
    struct Case {
        const char* name;
        bool galleryKind;
    };
    for (const Case& c : { Case { "PLAYPICS", false }, Case { "PLAYLDPICS", true } }) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ZQCPicsAction> play;
        if (c.galleryKind)
            play = Read<ZQCPlayLDPicsAction>(1);
        else
            play = Read<ZQCPlayPicsAction>(1);
        ZQCStopPicsAction stop;
        ASSERT_TRUE(stop.SetTarget("birds", &m_Host));
        ASSERT_TRUE(play->Execute());
        ZQCMedia* media = stop.GetMedia();
        ASSERT_NE(media, nullptr);
        ASSERT_TRUE(media->IsPlaying());
        play.reset();
        EXPECT_TRUE(GetMediaList().Contains(media)) << "the stop action still holds it";
        EXPECT_FALSE(media->IsPlaying()) << "nothing steps it any more";
        EXPECT_FALSE(IsAnyMediaPlaying());
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(Pump([&] { return false; }, 300)) << "the messages of its last sounds find nobody";
        EXPECT_FALSE(media->IsPlaying());
    }
}

// The owner object lets the action go when it hears that the media ended, as an object does that
// closes its page on the rewind.
class LettingGoHost : public zqtest::HostObject {
public:
    using HostObject::HostObject;
    ZQCBool OnMediaEnd() override
    {
        (void)HostObject::OnMediaEnd();
        delete m_Action;
        m_Action = nullptr;
        return true;
    }
    ZQCAction* m_Action { nullptr };
};

TEST_F(PicsActions, AnOwnerThatDeletesTheActionWhenTheMediaEndsIsSafe)
{
    struct Case {
        const char* name;
        bool galleryKind;
        bool stopAll;
    };
    for (const Case& c : { Case { "PLAYPICS rewound at its end", false, false }, Case { "GalleryPlayPics rewound at its end", true, false },
             Case { "PLAYPICS rewound by stopping all media", false, true } }) {
        SCOPED_TRACE(c.name);
        LettingGoHost owner(m_Frame);
        zqtest::StoreBytes bytes;
        bytes.Be16(1).Be16(0).Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(1);
        if (c.galleryKind)
            bytes.Be16(1);
        bytes.Be16(0).Be16(0);
        ZQCBinaryReader reader = bytes.Reader();
        ZQCPicsAction* action = c.galleryKind ? static_cast<ZQCPicsAction*>(new ZQCGalleryPlayPicsAction)
                                              : static_cast<ZQCPicsAction*>(new ZQCPlayPicsAction);
        owner.m_Action = action;
        ASSERT_TRUE(action->ReadFromStore(reader, &owner));
        ZQCMedia* media = action->GetMedia();
        ASSERT_TRUE(action->Execute());
        if (c.stopAll) {
            ASSERT_TRUE(Pump([&] { return media->GetPosition() >= 1; }));
            (void)StopAllMedia(false);
        } else {
            Pump([&] { return owner.m_Action == nullptr; });
        }
        EXPECT_EQ(owner.m_Action, nullptr) << "the owner heard the end";
        EXPECT_EQ(owner.m_MediaEnds, 1);
        EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(GetMediaList().Contains(media)) << "the last owner let the resource go";
        delete owner.m_Action;
    }
}

// A media control whose play action is a PICS action drawing on the test's host.
class PicsControl : public ZQCControl {
public:
    PicsControl(zqtest::HostObject& host) : m_Host(host)
    {
        auto* play = new ZQCPicsAction;
        m_PlayAction.reset(play);
        (void)play->SetParameters("birds", -1, -1, false, 1, false, this, 0, 0);
    }
    ZQCEventObject* GetDrawingHost() override { return &m_Host; }
    void GetDirectory(ZQCString& directory) override { directory = "Q:\\"; }
    ZQCAction& Play() { return *m_PlayAction; }

private:
    zqtest::HostObject& m_Host;
};

TEST_F(PicsActions, AControlHandsItsPicsPlayActionEachStep)
{
    PicsControl control(m_Host);
    ZQCAction& play = control.Play();
    ASSERT_NE(play.GetMedia(), nullptr);
    (void)m_Engine->SetModalObject(&control);
    ASSERT_TRUE(play.Execute());
    ASSERT_TRUE(Pump([&] { return !static_cast<bool>(play.IsRunning()); }));
    EXPECT_EQ(play.GetPosition(), play.GetLength()) << "every frame was shown";
    EXPECT_TRUE(play.IsDone());
    (void)m_Engine->ClearModalObject(&control);
}

TEST_F(PicsActions, TheHiddenHidingPageAndTheAmbientSoundComeBackOnceOnEveryEnding)
{
    auto* title = new TourTitle;
    m_Engine->SetTitleObject(title);
    HidingTourPanel panel;
    title->m_ActiveTourPanel = &panel;
    zqtest::FolderObject hostless;

    struct Case {
        const char* name;
        bool rewindAtEnd;
        bool hasHost;
        bool deleteWhilePlaying;
    };
    for (const Case& c : { Case { "rewound at the end", true, true, false }, Case { "kept at the end", false, true, false },
             Case { "failed to start", true, false, false }, Case { "deleted while playing", true, true, true } }) {
        SCOPED_TRACE(c.name);
        panel.m_Hides = panel.m_Restores = 0;
        title->m_Ambient = CountingAmbient {};
        std::unique_ptr<ZQCPlayPicsAction> action = Read<ZQCPlayPicsAction>(1, c.rewindAtEnd);
        if (!c.hasHost)
            action->SetOwner(&hostless);
        (void)action->Execute();
        EXPECT_EQ(panel.m_Hides, 1);
        EXPECT_EQ(title->m_Ambient.m_Stops, 1) << "the animation stops the ambient sound";
        if (c.deleteWhilePlaying)
            action.reset();
        else
            Pump([&] { return static_cast<bool>(action->IsDone()); }, 2000);
        EXPECT_EQ(panel.m_Restores, 1);
        // A deleted action leaves the ambient sound to what deleted it: its page closing.
        if (!c.deleteWhilePlaying) {
            EXPECT_EQ(title->m_Ambient.m_Finished, 1) << "the ambient sound may start again";
        }
        (void)StopAllMedia(true);
    }
    title->m_ActiveTourPanel = nullptr;
}

}
