// The video media resource and its MCI helpers over a corpus AVI: opening by name with the one
// message each failure deserves, playing over an object of an open page (or of another open page),
// one current video at a time and the video-running flag that only it clears, stop, rewind and
// the paused state, a first frame past the end and a last before the first, full-screen play and
// its end notice through the "Video" procedure, stale notices, and a window that died with its
// page.
#include "foundation/ErrorReporting.h"
#include "media/MediaList.h"
#include "media/MediaState.h"
#include "media/VideoDevice.h"
#include "media/ZQCVideoMedia.h"
#include "tests/support/Corpus.h"
#include "tests/support/MediaTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using zqtest::ProbeOwner;
using zqtest::PumpUntil;

constexpr std::int32_t kPanel = 1;
constexpr std::int32_t kObject = 7;
constexpr std::int32_t kClipFrames = 41;

// The object covered by videos lies at (10, 20) of every page window whose panel 1 holds object 7;
// the test's pages say which do.
struct Placement {
    static ZQCBool Locate(zq::PageWindowBase& page, std::int32_t panelId, std::int32_t objectId, std::int32_t& x, std::int32_t& y)
    {
        auto* holder = dynamic_cast<zqtest::FramePage*>(&page);
        if (holder == nullptr || panelId != kPanel || objectId != kObject || holder->m_CaptureReleases != 0)
            return false;
        x = 10;
        y = 20;
        return true;
    }
};

class VideoMedia : public zqtest::SoundTest {
protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        ShowWindow(m_Frame, SW_SHOW);
        WNDCLASSA video {};
        video.lpfnWndProc = VideoWindowProc;
        video.lpszClassName = "Video";
        ASSERT_NE(RegisterClassA(&video), 0);
        zq::Kinds().SetVideoLocators(Placement::Locate, nullptr);
        const std::vector<std::uint8_t> clip = zq::test::ReadCorpusFile("avi/100_0306.AVI");
        ASSERT_FALSE(clip.empty());
        m_Drive.WriteFile("clip.avi", clip);
        m_Drive.WriteFile("other.avi", clip);
        m_Drive.WriteFile("broken.avi", std::vector<std::uint8_t>(clip.begin(), clip.begin() + 300));
    }

    ZQCVideoMedia* Video(ProbeOwner& owner, const char* name, std::int32_t creationValue = 0)
    {
        owner.SetOwner(&m_Folder);
        owner.m_Media = FindOrCreateMedia(&owner, VIDEO_RES, name, creationValue);
        auto* video = static_cast<ZQCVideoMedia*>(owner.m_Media);
        if (video != nullptr) {
            video->m_ObjectId = kObject;
            video->m_PanelId = kPanel;
            video->m_From = 0;
            video->m_To = -1;
        }
        return video;
    }
};

TEST_F(VideoMedia, OpensByNameWithOneMessageForAMissingOrDamagedFile)
{
    zq::test::ProgramFolder program;
    SetMainStarted();
    program.ReadSettings("LogErrors=1\n");
    ProbeOwner clip;
    ProbeOwner missing;
    ProbeOwner broken;
    ProbeOwner unopened;
    ASSERT_NE(Video(clip, "CLIP"), nullptr);
    EXPECT_NE(static_cast<ZQCVideoMedia*>(clip.m_Media)->GetDevice(), 0u);
    EXPECT_EQ(clip.m_Media->GetLength(), kClipFrames);
    EXPECT_TRUE(clip.m_Media->IsAtStart());
    ASSERT_NE(Video(missing, "none"), nullptr) << "a missing file leaves a resource that plays nothing";
    EXPECT_EQ(static_cast<ZQCVideoMedia*>(missing.m_Media)->GetDevice(), 0u);
    EXPECT_EQ(missing.m_Media->GetLength(), -1);
    ASSERT_NE(Video(broken, "broken"), nullptr);
    EXPECT_EQ(static_cast<ZQCVideoMedia*>(broken.m_Media)->GetDevice(), 0u);
    ASSERT_NE(Video(unopened, "other", -1), nullptr);
    EXPECT_EQ(static_cast<ZQCVideoMedia*>(unopened.m_Media)->GetDevice(), 0u);
    const std::string log = program.Read("error.log");
    EXPECT_NE(log.find("Cannot find file 'none.avi'"), std::string::npos) << log;
    EXPECT_NE(log.find("MCI error opening file Q:\\broken.avi"), std::string::npos) << log;
    EXPECT_EQ(log.find("broken.avi'"), std::string::npos) << "a damaged file is not also called missing";
    EXPECT_EQ(log.find("other"), std::string::npos) << "creation value -1 opens nothing";
}

TEST_F(VideoMedia, PlaysOverTheObjectAsTheOnlyCurrentVideoToItsEnd)
{
    ProbeOwner firstOwner;
    ProbeOwner secondOwner;
    ZQCVideoMedia* first = Video(firstOwner, "clip");
    ZQCVideoMedia* second = Video(secondOwner, "other");
    ASSERT_TRUE(first && second);
    ASSERT_TRUE(first->PlayInWindow(false));
    EXPECT_TRUE(m_Engine->IsVideoRunning());
    EXPECT_TRUE(first->IsPlaying());
    const HWND window = first->GetWindow();
    ASSERT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(GetParent(window), m_Frame);
    RECT rc {};
    GetWindowRect(window, &rc);
    POINT origin { 0, 0 };
    ClientToScreen(m_Frame, &origin);
    EXPECT_EQ(rc.left - origin.x, 10);
    EXPECT_EQ(rc.top - origin.y, 20);
    EXPECT_EQ(rc.right - rc.left, 320) << "zoom factor 1 keeps the video's own size";

    // A second video stops the first where it is.
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return first->GetPosition() >= 10; }));
    ASSERT_TRUE(second->PlayInWindow(false));
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_TRUE(first->IsPaused());
    EXPECT_GE(first->m_From, 10) << "the next play resumes where it stopped";
    EXPECT_TRUE(second->IsPlaying());
    // Stopping a video that is not the current one leaves the flag of the one that plays.
    EXPECT_TRUE(first->Stop());
    EXPECT_TRUE(m_Engine->IsVideoRunning());
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return !second->IsPlaying(); }));
    EXPECT_TRUE(second->IsAtEnd());
    EXPECT_FALSE(second->IsPaused());
    EXPECT_TRUE(m_Engine->IsVideoRunning()) << "a play without its end notice is followed by its action";
    EXPECT_TRUE(second->Stop());
    EXPECT_FALSE(m_Engine->IsVideoRunning());
}

TEST_F(VideoMedia, RewindToTheStartHidesTheWindowAndTellsTheOwners)
{
    ProbeOwner owner;
    ZQCVideoMedia* video = Video(owner, "clip");
    ASSERT_NE(video, nullptr);
    video->m_From = 5;
    video->m_To = 12;
    ASSERT_TRUE(video->PlayInWindow(false));
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return !video->IsPlaying(); }));
    EXPECT_EQ(video->GetPosition(), 12);
    const HWND window = video->GetWindow();
    EXPECT_TRUE(video->Rewind(0));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(video->GetWindow(), nullptr);
    EXPECT_EQ(owner.m_Ends, 1);
    EXPECT_TRUE(video->IsAtStart());
    EXPECT_TRUE(video->Rewind(20));
    EXPECT_EQ(owner.m_Ends, 1) << "only a rewind to the start is told";
    EXPECT_EQ(video->GetPosition(), 20);
}

// The device's rule for the first and last frames: a first frame past the video's end, or -1,
// plays from frame 0; a last frame before the first frame asked plays to the end, even when the
// first frame asked became frame 0.
TEST_F(VideoMedia, AFirstFramePastTheEndPlaysFromTheStartAndALastBeforeItToTheEnd)
{
    struct Case {
        const char* name;
        std::int32_t first, last, end;
    };
    const Case cases[] = {
        { "first one past the end, last 4", kClipFrames + 1, 4, kClipFrames },
        { "first far past the end, last 4", 500, 4, kClipFrames },
        { "first -1, last 4", -1, 4, 4 },
        { "first -1, last -1", -1, -1, kClipFrames },
        { "first 10, last 4", 10, 4, kClipFrames },
    };
    for (const Case& c : cases) {
        ProbeOwner owner;
        ZQCVideoMedia* video = Video(owner, "clip");
        ASSERT_NE(video, nullptr) << c.name;
        video->m_From = c.first;
        video->m_To = c.last;
        ASSERT_TRUE(video->PlayInWindow(true)) << c.name;
        EXPECT_TRUE(video->IsPlaying()) << c.name;
        ASSERT_TRUE(PumpUntil(m_Frame, [&] { return !video->IsPlaying(); })) << c.name;
        EXPECT_EQ(video->GetPosition(), c.end) << c.name;
        EXPECT_TRUE(video->Stop()) << c.name;
    }
}

TEST_F(VideoMedia, FullScreenPlayEndsWithItsNoticeAndStaleNoticesChangeNothing)
{
    ProbeOwner owner;
    ZQCVideoMedia* video = Video(owner, "clip");
    ASSERT_NE(video, nullptr);
    video->m_From = 30;
    video->m_FullScreen = true;
    ASSERT_TRUE(video->PlayInWindow(false));
    EXPECT_TRUE(m_Engine->IsVideoRunning());
    // A notice of another device while this one plays, and one of this device while it still
    // plays, are stale.
    SendMessageA(video->GetWindow(), MM_MCINOTIFY, MCI_NOTIFY_SUCCESSFUL, static_cast<LPARAM>(video->GetDevice() + 100));
    SendMessageA(video->GetWindow(), MM_MCINOTIFY, MCI_NOTIFY_ABORTED, static_cast<LPARAM>(video->GetDevice()));
    EXPECT_TRUE(m_Engine->IsVideoRunning());
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return !m_Engine->IsVideoRunning(); }));
    EXPECT_TRUE(video->IsAtEnd());
}

// The click stops all media without rewinding the others; the playing video, which has owners,
// goes back to its start as every stopped medium does.
TEST_F(VideoMedia, AClickOnThePlaybackWindowStopsEveryMedium)
{
    ProbeOwner owner;
    ProbeOwner pausedOwner;
    ZQCVideoMedia* video = Video(owner, "clip");
    ZQCVideoMedia* paused = Video(pausedOwner, "other");
    ASSERT_TRUE(video && paused);
    ASSERT_TRUE(paused->Rewind(41));
    ASSERT_TRUE(video->PlayInWindow(false));
    const HWND window = video->GetWindow();
    ASSERT_TRUE(PumpUntil(m_Frame, [&] { return video->GetPosition() >= 8; }));
    SendMessageA(window, WM_LBUTTONUP, 0, 0);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_FALSE(m_Engine->IsVideoRunning());
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(owner.m_Ends, 1);
    EXPECT_EQ(paused->GetPosition(), 41) << "a medium at its end is left there";
}

TEST_F(VideoMedia, PlaysOnAnotherOpenPageAndAgainAfterItsWindowDiedWithItsPage)
{
    ProbeOwner owner;
    ZQCVideoMedia* video = Video(owner, "clip");
    ASSERT_NE(video, nullptr);
    // The current page lacks the object; the page opened over it holds it.
    auto* current = static_cast<zqtest::FramePage*>(m_Engine->GetFirstOpenPage());
    current->m_CaptureReleases = 1;
    m_Engine->SetCurrentPage(current);
    const HWND otherWindow = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    auto* other = new zqtest::FramePage(otherWindow);
    ASSERT_TRUE(m_Engine->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(other)));
    ASSERT_TRUE(video->PlayInWindow(false));
    EXPECT_EQ(GetParent(video->GetWindow()), otherWindow);
    EXPECT_TRUE(video->Stop());

    // That page closes, and its window takes the playback window with it; the object turns up on
    // the first page.
    ASSERT_TRUE(m_Engine->RemoveOpenPage(other));
    const HWND old = video->GetWindow();
    DestroyWindow(otherWindow);
    EXPECT_FALSE(IsWindow(old));
    current->m_CaptureReleases = 0;
    ASSERT_TRUE(video->PlayInWindow(false));
    EXPECT_EQ(GetParent(video->GetWindow()), m_Frame);
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_TRUE(video->Stop());

    // No open page holds it: nothing plays.
    current->m_CaptureReleases = 1;
    EXPECT_FALSE(video->PlayInWindow(true));
}

TEST_F(VideoMedia, ACurrentVideoWithoutADeviceStopsAndDestroyingAnotherKeepsTheFlag)
{
    ProbeOwner missingOwner;
    ProbeOwner playingOwner;
    ProbeOwner idleOwner;
    ZQCVideoMedia* missing = Video(missingOwner, "none");
    ZQCVideoMedia* playing = Video(playingOwner, "clip");
    ZQCVideoMedia* idle = Video(idleOwner, "other");
    ASSERT_TRUE(missing && playing && idle);
    EXPECT_TRUE(missing->PlayInWindow(false)) << "nothing to play is no failure";
    ASSERT_TRUE(playing->PlayInWindow(false)) << "the current video without a device stops at once";
    EXPECT_TRUE(ReleaseMedia(&idleOwner, idle));
    EXPECT_TRUE(m_Engine->IsVideoRunning());
    EXPECT_TRUE(ReleaseMedia(&playingOwner, playing));
    EXPECT_FALSE(m_Engine->IsVideoRunning());
    EXPECT_EQ(zq::MediaFloor().currentVideo, nullptr);
    EXPECT_TRUE(ReleaseMedia(&missingOwner, missing));
}

}
