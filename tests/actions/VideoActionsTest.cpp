// The video actions over a corpus AVI: set-up values and the shared resource, each action's own
// target handed over when it plays, a fired PLAYVIDEO that schedules itself, runs while the video
// plays and ends on its timer, SEEKVIDEO back to the start, STOPVIDEO, and the target video
// action's size factor that lasts one play.
#include "actions/VideoActions.h"
#include "media/MediaList.h"
#include "media/VideoDevice.h"
#include "media/ZQCVideoMedia.h"
#include "tests/support/Corpus.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using zqtest::PumpUntil;

constexpr std::int32_t kPanel = 1;
constexpr std::int32_t kObject = 7;
constexpr std::int32_t kOtherObject = 8;

// Object 7 of panel 1 lies at (10, 20) of every test page, object 8 at (40, 50).
ZQCBool Locate(zq::PageWindowBase&, std::int32_t panelId, std::int32_t objectId, std::int32_t& x, std::int32_t& y)
{
    if (panelId != kPanel || (objectId != kObject && objectId != kOtherObject))
        return false;
    x = objectId == kObject ? 10 : 40;
    y = objectId == kObject ? 20 : 50;
    return true;
}

// A window that deletes the action kept in its first window long when it hears WM_APP, as a
// handler that closes the page holding the action would.
LRESULT CALLBACK DeleteActionOnMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP) {
        delete reinterpret_cast<ZQCAction*>(GetWindowLongPtrA(hwnd, 0));
        SetWindowLongPtrA(hwnd, 0, 0);
        return 0;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class VideoActions : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ShowWindow(m_Frame, SW_SHOW);
        WNDCLASSA video {};
        video.lpfnWndProc = VideoWindowProc;
        video.lpszClassName = "Video";
        ASSERT_NE(RegisterClassA(&video), 0);
        zq::Kinds().SetVideoLocators(Locate, nullptr);
        const std::vector<std::uint8_t> clip = zq::test::ReadCorpusFile("avi/100_0306.AVI");
        ASSERT_FALSE(clip.empty());
        m_Drive.WriteFile("clip.avi", clip);
    }

    std::unique_ptr<ZQCPlayVideoAction> Make(std::int32_t objectId, std::int32_t playCount = 1)
    {
        auto action = std::make_unique<ZQCPlayVideoAction>();
        EXPECT_TRUE(action->SetParameters("clip", 0, -1, true, playCount, false, &m_Folder, objectId, kPanel));
        return action;
    }

    POINT WindowOrigin(HWND window)
    {
        RECT rc {};
        GetWindowRect(window, &rc);
        POINT origin { 0, 0 };
        ClientToScreen(m_Frame, &origin);
        return POINT { rc.left - origin.x, rc.top - origin.y };
    }
};

TEST_F(VideoActions, SetUpSharesTheResourceAndEachActionPlaysOverItsOwnObject)
{
    ZQCPlayVideoAction refused;
    EXPECT_FALSE(refused.SetParameters("clip", 0, -1, true, 1, false, &m_Folder, 0, kPanel));
    EXPECT_EQ(refused.GetMedia(), nullptr) << "an id of 0 finds no resource";

    std::unique_ptr<ZQCPlayVideoAction> first = Make(kObject, 0);
    std::unique_ptr<ZQCPlayVideoAction> second = Make(kOtherObject, -1);
    ASSERT_NE(first->GetMedia(), nullptr);
    EXPECT_EQ(first->GetMedia(), second->GetMedia()) << "same-named videos share one resource";
    EXPECT_EQ(first->GetPlayCount(), 1);
    EXPECT_EQ(second->GetPlayCount(), 1);

    ASSERT_TRUE(first->Execute());
    ZQCVideoMedia* video = first->GetVideo();
    EXPECT_EQ(WindowOrigin(video->GetWindow()).x, 10) << "the last action set up does not decide where the first plays";
    EXPECT_TRUE(first->IsRunning());
    ASSERT_TRUE(second->Execute());
    EXPECT_EQ(WindowOrigin(video->GetWindow()).x, 40);

    second.reset();
    EXPECT_EQ(first->GetMedia(), video) << "destroying one owner leaves the resource to the other";
    ZQCStopVideoAction stop;
    ASSERT_TRUE(stop.SetParameters("clip", &m_Folder));
    EXPECT_TRUE(stop.Execute());
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(m_Engine->IsVideoRunning());
}

// A play that ends without an end notice is ended by the action's own 100 ms timer.
TEST_F(VideoActions, AFiredPlayVideoRunsUntilItsTimerSeesTheEnd)
{
    std::unique_ptr<ZQCPlayVideoAction> action = Make(kObject);
    ASSERT_TRUE(action->Fire());
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return action->GetVideo()->IsPlaying(); }));
    EXPECT_TRUE(action->IsRunning());
    EXPECT_FALSE(action->IsDone());
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return action->IsDone(); }));
    EXPECT_FALSE(m_Engine->IsVideoRunning()) << "a play without an end notice still ends";
    EXPECT_TRUE(action->GetVideo()->IsAtEnd());
}

TEST_F(VideoActions, SeekToTheStartStopsHidesAndTellsTheOwner)
{
    std::unique_ptr<ZQCPlayVideoAction> play = Make(kObject);
    ASSERT_TRUE(play->Execute());
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return play->GetPosition() >= 5; }));
    const HWND window = play->GetVideo()->GetWindow();
    ZQCSeekVideoAction seek;
    ASSERT_TRUE(seek.SetParameters("clip", 0, &m_Folder));
    EXPECT_TRUE(seek.Execute());
    EXPECT_FALSE(play->GetVideo()->IsPlaying());
    EXPECT_EQ(play->GetPosition(), 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_FALSE(m_Engine->IsVideoRunning());

    ZQCSeekVideoAction stored;
    zqtest::StoreBytes none;
    ZQCBinaryReader reader = none.Reader();
    EXPECT_TRUE(stored.ReadFromStore(reader, &m_Folder));
    EXPECT_FALSE(stored.Execute()) << "a stored SEEKVIDEO has no resource";
}

// The video's own size is 320 x 240; a factor below 1 (a video control's mode 0 or a negative
// one) cannot size a window and plays the video at its own size.
TEST_F(VideoActions, TheTargetActionsZoomLastsOnePlay)
{
    struct Case {
        const char* name;
        int factor;
        int width;
        int height;
    };
    const Case cases[] = {
        { "factor 0", 0, 320, 240 },
        { "a negative factor", -2, 320, 240 },
        { "twice the video's own size", 2, 640, 480 },
    };
    for (const Case& c : cases) {
        ZQCTargetVideoAction action;
        ASSERT_TRUE(action.SetParameters("clip", 0, -1, true, 1, false, &m_Folder, kObject, kPanel, c.factor, false)) << c.name;
        // Queued, it hands its factor over before the scheduler runs it.
        ASSERT_TRUE(action.Queue(false)) << c.name;
        ASSERT_TRUE(PumpUntil(m_Frame, [&] { return action.GetVideo()->IsPlaying(); })) << c.name;
        RECT rc {};
        GetWindowRect(action.GetVideo()->GetWindow(), &rc);
        EXPECT_EQ(rc.right - rc.left, c.width) << c.name;
        EXPECT_EQ(rc.bottom - rc.top, c.height) << c.name;
        EXPECT_EQ(action.GetVideo()->m_ZoomFactor, 1) << c.name;
        EXPECT_TRUE(action.GetVideo()->Stop()) << c.name;
    }
}

// The start of a play dispatches a waiting message, whose handler may delete the action that
// plays: the target action then leaves the factors it handed over alone.
TEST_F(VideoActions, ATargetActionDeletedWhileItsVideoStartsIsNotTouchedAgain)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DeleteActionOnMessage;
    wc.cbWndExtra = sizeof(LONG_PTR);
    wc.lpszClassName = "ZqActionDeleter";
    ASSERT_NE(RegisterClassA(&wc), 0);
    const HWND deleter = CreateWindowExA(0, "ZqActionDeleter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(deleter, nullptr);
    // A second owner keeps the resource, so that it can be looked at afterwards.
    std::unique_ptr<ZQCPlayVideoAction> keeper = Make(kObject);
    auto* action = new ZQCTargetVideoAction;
    ASSERT_TRUE(action->SetParameters("clip", 0, -1, true, 1, false, &m_Folder, kObject, kPanel, 2, false));
    ZQCVideoMedia* video = action->GetVideo();
    ASSERT_EQ(video, keeper->GetVideo());
    ASSERT_TRUE(PumpUntil(m_Frame, [] { return true; }));
    SetWindowLongPtrA(deleter, 0, reinterpret_cast<LONG_PTR>(action));
    ASSERT_TRUE(PostMessageA(deleter, WM_APP, 0, 0));
    video->m_ZoomFactor = 2;
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(GetWindowLongPtrA(deleter, 0), 0) << "the start of the play ran the handler";
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(video->m_ZoomFactor, 1) << "the factor still lasts one play";
    EXPECT_TRUE(video->Stop());
    DestroyWindow(deleter);
}

}
