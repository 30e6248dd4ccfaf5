// The PICS media resource: an animation found by name plays on its owner object's drawing host
// through the owner's media target binding and tells its owners once at the end; what Play does in
// each state; the failures that answer false (no host, no animation, nothing to play); the
// program's own "@" animations; and rewinding, which opens the animation again only for an owner
// whose page stays.
#include "graphics/DrawBackend.h"
#include "media/MediaList.h"
#include "media/ZQCPicsMedia.h"
#include "platform/core/layer/DialogScript.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/PicsTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using zqtest::HostObject;
using zqtest::ProbeOwner;
using zqtest::SmallAnimation;

class PicsMedia : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        zqtest::SoundTest::SetUp();
        zq::GetDCPool().Create(4);
    }
    void TearDown() override
    {
        for (ProbeOwner* owner : { &m_First, &m_Second })
            if (owner->m_Media != nullptr)
                (void)ReleaseMedia(owner, owner->m_Media);
        zqtest::SoundTest::TearDown();
    }
    ZQCPicsMedia* Find(ProbeOwner& owner, const char* name, ZQCEventObject* object)
    {
        owner.SetOwner(object);
        owner.m_Media = FindOrCreateMedia(&owner, PICS_RES, name, 1);
        return static_cast<ZQCPicsMedia*>(owner.m_Media);
    }
    bool RunToEnd(ProbeOwner& owner)
    {
        return Pump([&] { return owner.m_Dones > 0; });
    }

    HostObject m_Host { m_Frame };
    ProbeOwner m_First;
    ProbeOwner m_Second;
};

TEST_F(PicsMedia, PlaysOnTheHostToItsEndAndTellsItsOwnersOnce)
{
    m_Drive.WriteFile("birds.ani", SmallAnimation(3, 100));
    ZQCPicsMedia* media = Find(m_First, "birds", &m_Host);
    ASSERT_NE(media, nullptr);
    EXPECT_TRUE(media->IsOpen());
    EXPECT_TRUE(media->IsAtStart());
    EXPECT_EQ(media->GetLength(), 3);
    ASSERT_TRUE(m_First.Play());
    EXPECT_TRUE(media->IsPlaying());
    EXPECT_NE(m_Engine->Focus().GetModalObject(), nullptr) << "the owner's binding hears the steps";
    ASSERT_TRUE(RunToEnd(m_First));
    EXPECT_EQ(m_First.m_Dones, 1);
    EXPECT_TRUE(media->IsAtEnd());
    EXPECT_EQ(media->GetPosition(), 3);
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
}

TEST_F(PicsMedia, PlayResumesAPausedAnimationRestartsAFinishedOneAndRefusesAPlayingOne)
{
    m_Drive.WriteFile("birds.ani", SmallAnimation(4, 100));
    ZQCPicsMedia* media = Find(m_First, "birds", &m_Host);
    ASSERT_EQ(Find(m_Second, "birds", &m_Host), media);
    ASSERT_TRUE(m_First.Play());
    EXPECT_FALSE(media->Play(&m_Second)) << "one play at a time";
    EXPECT_EQ(media->GetCurrentOwner(), &m_First) << "and the playing owner stays";
    ASSERT_TRUE(media->Pause());
    EXPECT_TRUE(media->IsPaused());
    EXPECT_TRUE(media->Play(&m_First)) << "a paused animation plays on";
    EXPECT_TRUE(media->IsPlaying());
    ASSERT_TRUE(RunToEnd(m_First));
    EXPECT_EQ(media->GetPosition(), 4);
    m_First.m_Dones = 0;
    ASSERT_TRUE(m_First.Play()) << "a finished animation plays again from its start";
    EXPECT_EQ(media->GetPosition(), 1);
    ASSERT_TRUE(RunToEnd(m_First));
    EXPECT_EQ(media->GetPosition(), 4);
}

TEST_F(PicsMedia, PlaysThatCannotStartAnswerFalse)
{
    m_Drive.WriteFile("birds.ani", SmallAnimation(2, 100));
    m_Drive.WriteFile("silent.ani", SmallAnimation(3, 0));
    ZQCPicsMedia* hostless = Find(m_First, "birds", &m_Folder);
    ASSERT_NE(hostless, nullptr);
    EXPECT_FALSE(hostless->Play(&m_First)) << "without a drawing host nothing plays";
    EXPECT_FALSE(hostless->IsPlaying());
    EXPECT_TRUE(ReleaseMedia(&m_First, hostless));

    ZQCPicsMedia* silent = Find(m_First, "silent", &m_Host);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->Play(&m_First)) << "nothing queued: over as it starts";
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "and no message";
    EXPECT_TRUE(ReleaseMedia(&m_First, silent));

    plat::ScriptMessageBoxAnswers({ IDIGNORE, IDOK });
    ZQCPicsMedia* missing = Find(m_First, "nowhere", &m_Host);
    ASSERT_NE(missing, nullptr) << "a missing animation still makes a resource";
    EXPECT_FALSE(missing->IsOpen());
    EXPECT_FALSE(missing->Play(&m_First));
    bool told = false;
    for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
        told = told || box.text.find("Animation not initialised") != std::string::npos;
    EXPECT_TRUE(told) << "the play says the animation is missing";
    m_First.m_Media = missing;
}

TEST_F(PicsMedia, TheProgramsOwnAnimationsPlayByAtNames)
{
    ZQCPicsMedia* media = Find(m_First, "@SPLASHANI", &m_Host);
    ASSERT_NE(media, nullptr);
    ASSERT_TRUE(media->IsOpen());
    ASSERT_TRUE(m_First.Play());
    ASSERT_TRUE(RunToEnd(m_First));
    EXPECT_EQ(media->GetPosition(), media->GetLength());
}

// A rewind after the object of the owner it played for has gone (its page closing) opens the
// animation again for the first owner that stays, which becomes the one it plays for; once every
// owner's object has gone it opens nothing: its file is not looked for, and no box asks for it.
TEST_F(PicsMedia, ARewindOpensTheAnimationOnlyForAnOwnerWhosePageStays)
{
    m_Drive.WriteFile("birds.ani", SmallAnimation(3, 100));
    HostObject staying { m_Frame };
    ZQCPicsMedia* media = Find(m_First, "birds", &m_Host);
    ASSERT_EQ(Find(m_Second, "birds", &staying), media);
    ASSERT_TRUE(m_First.Play());
    m_Host.Retire();
    EXPECT_TRUE(media->Rewind(0));
    EXPECT_TRUE(media->IsOpen());
    EXPECT_EQ(media->GetCurrentOwner(), &m_Second) << "the owner that stays plays it now";
    EXPECT_EQ(m_Second.m_Ends, 1) << "and hears of the rewind";
    EXPECT_EQ(m_First.m_Ends, 0);

    staying.Retire();
    std::filesystem::remove(m_Drive.HostPath("birds.ani"));
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_TRUE(media->Rewind(0));
    EXPECT_FALSE(media->IsOpen()) << "nothing opens for owners that go";
    EXPECT_TRUE(plat::TakeShownMessageBoxes().empty()) << "and no box asks for the file";
    EXPECT_EQ(m_Second.m_Ends, 1);
}

// Once no page is open (the program closing) a rewind opens nothing either, whoever owns the
// animation.
TEST_F(PicsMedia, ARewindWithNoPageOpenOpensNothing)
{
    m_Drive.WriteFile("birds.ani", SmallAnimation(3, 100));
    ZQCPicsMedia* media = Find(m_First, "birds", &m_Host);
    ASSERT_TRUE(m_First.Play());
    ASSERT_TRUE(m_Engine->RemoveOpenPage(m_Engine->GetFirstOpenPage()));
    EXPECT_TRUE(media->Rewind(0));
    EXPECT_FALSE(media->IsOpen());
    EXPECT_EQ(m_First.m_Ends, 0);
}

TEST_F(PicsMedia, RewindToTheStartOpensItAgainAndTellsTheOwners)
{
    m_Drive.WriteFile("birds.ani", SmallAnimation(3, 100));
    ZQCPicsMedia* media = Find(m_First, "birds", &m_Host);
    EXPECT_FALSE(media->Rewind(0)) << "before any owner played it";
    ASSERT_TRUE(m_First.Play());
    ASSERT_TRUE(RunToEnd(m_First));
    EXPECT_TRUE(media->Rewind(5));
    EXPECT_TRUE(media->IsAtEnd()) << "other positions change nothing";
    EXPECT_EQ(m_First.m_Ends, 0);
    EXPECT_TRUE(media->Rewind(0));
    EXPECT_TRUE(media->IsAtStart());
    EXPECT_EQ(m_First.m_Ends, 1);
}

}
