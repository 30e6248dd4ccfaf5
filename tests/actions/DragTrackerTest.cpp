// The modal animation runner, on the program's own splash animation (its files never come from the
// owner's folder): it plays the animation to its end on the sound notices alone,
// holding the capture and the refresh meanwhile; input its loop takes is lost while the program's
// own scheduler-step, page-start and quit messages come afterwards in order; a missing animation
// or a play that does not start never enters the loop; the engine never keeps a runner that is
// gone as its modal object.
#include "actions/PicsActions.h"
#include "actions/ZQCDragTracker.h"
#include "graphics/DrawBackend.h"
#include "media/MediaList.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/PicsTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class DragTracker : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        zq::GetDCPool().Create(4);
    }
    zqtest::HostObject m_Host { m_Frame };
};

TEST_F(DragTracker, PlaysToTheEndDroppingInputAndKeepingTheProgramsOwnMessages)
{
    ZQCDragTracker tracker;
    ASSERT_TRUE(tracker.Prepare("@SPLASHANI", &m_Host));
    ASSERT_NE(tracker.GetAction(), nullptr);
    EXPECT_FALSE(tracker.GetAction()->UsesOwnerFolder());
    PostMessageA(m_Frame, WM_LBUTTONDOWN, 0, 0);
    PostQuitMessage(3);
    PostMessageA(m_Frame, WM_USER, 0, 7);
    PostMessageA(m_Frame, WM_KEYDOWN, 0, 0);
    PostMessageA(m_Frame, WM_USER + 1, 0, 8);

    ASSERT_TRUE(tracker.Track());
    ZQCMedia* media = tracker.GetAction()->GetMedia();
    EXPECT_TRUE(media->IsAtEnd());
    EXPECT_EQ(media->GetPosition(), media->GetLength()) << "every frame was shown";
    EXPECT_EQ(m_Engine->GetModalObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);

    std::vector<UINT> after;
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) && after.size() < 8) {
        // The sound device's own notices are not the program's.
        if (message.message != WM_PAINT && message.message != MM_WOM_DONE && message.message != MM_WOM_CLOSE)
            after.push_back(message.message);
        if (message.message == WM_QUIT)
            break;
    }
    EXPECT_EQ(after, (std::vector<UINT> { WM_USER, WM_USER + 1, WM_QUIT }));
}

TEST_F(DragTracker, NeverEntersTheLoopWithoutAnAnimationOrAStartedPlay)
{
    ZQCDragTracker missing;
    EXPECT_FALSE(missing.Track()) << "nothing prepared";
    zqtest::FolderObject hostless;
    ZQCDragTracker noHost;
    ASSERT_TRUE(noHost.Prepare("@SPLASHANI", &hostless));
    EXPECT_FALSE(noHost.Track()) << "the play does not start";
    EXPECT_EQ(m_Engine->GetModalObject(), nullptr);
    EXPECT_FALSE(m_Engine->IsRefreshSuspended());
}

TEST_F(DragTracker, TheEngineForgetsARunnerThatIsGone)
{
    auto* tracker = new ZQCDragTracker;
    ASSERT_TRUE(tracker->Prepare("@SPLASHANI", &m_Host));
    m_Engine->SetModalObject(tracker);
    delete tracker;
    EXPECT_EQ(m_Engine->GetModalObject(), nullptr);
}

}
