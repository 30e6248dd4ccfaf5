// The modal animation runner, on the program's own splash animation (its files never come from the
// owner's folder): it plays the animation to its end on the sound notices alone,
// holding the capture and the refresh meanwhile; input its loop takes is lost while the program's
// own scheduler-step, page-start and quit messages come afterwards in order; a missing animation
// or a play that does not start never enters the loop; a page closed during a step, which stops
// every animation, ends the loop; a window whose paint stays due does not hold it; the engine never
// keeps a runner that is gone as its modal object.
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
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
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
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
    EXPECT_FALSE(m_Engine->IsRefreshSuspended());
}

// A host whose page closes during a step: every playing resource is stopped and rewound, as a
// closing page does.
class ClosingHost : public zqtest::HostObject {
public:
    using HostObject::HostObject;
    ZQCBool ReleaseSlate(ZQCSlate* slate) override
    {
        if (++m_Releases == m_CloseAt)
            (void)StopAllMedia(false);
        return HostObject::ReleaseSlate(slate);
    }
    int m_Releases { 0 };
    int m_CloseAt { 0 };
};

TEST_F(DragTracker, APageClosedWhileItTracksEndsTheLoop)
{
    ClosingHost host(m_Frame);
    host.m_CloseAt = 3;
    ZQCDragTracker tracker;
    ASSERT_TRUE(tracker.Prepare("@SPLASHANI", &host));
    PostMessageA(m_Frame, WM_USER, 0, 9);
    ASSERT_TRUE(tracker.Track());
    EXPECT_EQ(host.m_Releases, 3) << "no step after the close";
    EXPECT_TRUE(tracker.GetAction()->GetMedia()->IsAtStart()) << "rewound by the close";
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    MSG message;
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_USER, WM_USER, PM_REMOVE)) << "the scheduler step comes afterwards";
}

TEST_F(DragTracker, AWindowWaitingForItsPaintDoesNotHoldTheLoop)
{
    ShowWindow(m_Frame, SW_SHOW);
    InvalidateRect(m_Frame, nullptr, FALSE);
    ZQCDragTracker tracker;
    ASSERT_TRUE(tracker.Prepare("@SPLASHANI", &m_Host));
    ASSERT_TRUE(tracker.Track());
    EXPECT_TRUE(tracker.GetAction()->GetMedia()->IsAtEnd());
    RECT update {};
    EXPECT_TRUE(GetUpdateRect(m_Frame, &update, FALSE)) << "the dropped paint is still due";
}

TEST_F(DragTracker, TheEngineForgetsARunnerThatIsGone)
{
    auto* tracker = new ZQCDragTracker;
    ASSERT_TRUE(tracker->Prepare("@SPLASHANI", &m_Host));
    (void)m_Engine->SetModalObject(tracker);
    delete tracker;
    EXPECT_EQ(m_Engine->Focus().GetModalObject(), nullptr);
}

}
