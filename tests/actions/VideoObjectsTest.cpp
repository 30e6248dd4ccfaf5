// The objects that play videos on a page, over a corpus AVI: the video window placeholder, the
// video control (its record, layouts, play, pause, resume, the end and the rewind, its bar on the
// 100 ms timer) and the video hotspot (its rectangle, one on_finish per play, AutoPlay), plays
// started while memory runs out, and handlers that close their page at every point where the
// objects call out.
#include "actions/VideoActions.h"
#include "actions/ZQCVideoControl.h"
#include "actions/ZQCVideoHotspot.h"
#include "media/MediaList.h"
#include "media/VideoDevice.h"
#include "media/ZQCVideoMedia.h"
#include "objects/ZQCVideoWindow.h"
#include "pages/ZQCPage.h"
#include "tests/support/Corpus.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// Store names, as index + 1.
constexpr int kClipName = 4;
constexpr int kHandName = 5;
constexpr int kNoneName = 6;
constexpr int kWindowId = 5;
constexpr int kPlayMessage = 9;
constexpr std::int32_t kClipFrames = 41;
const ZQCRect kWindowRect(20, 40, 180, 160);
const ZQCRect kHotspotRect(200, 40, 360, 160);

struct ControlSpec {
    ZQCRect rect { 10, 200, 60, 230 };
    int media { kClipName };
    bool autoStart { false };
    bool rewindAtEnd { false };
    ZQCPoint play {};
    int target { kWindowId };
    std::array<int, 3> buttons { 3, 3, 3 };
    int videoMode { 1 };
    int layout { 0 };
};

std::vector<std::uint8_t> ControlRecord(const ControlSpec& spec)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = 6, .messageId = 8, .rect = spec.rect });
    record.Be16(0).Be16(spec.rect.m_Left).Be16(spec.rect.m_Top).Be16(spec.rect.m_Right).Be16(spec.rect.m_Bottom);
    record.Be16(spec.media).Be16(kHandName).Bool(spec.autoStart).Bool(spec.rewindAtEnd);
    record.Be16(spec.play.m_X).Be16(spec.play.m_Y).Be16(0).Be16(0).Be16(0).Be16(0);
    record.Be16(spec.target).Be16(kPlayMessage);
    record.Be16(spec.videoMode);
    for (const int kind : spec.buttons) {
        record.Be16(kind);
        if (kind == 2)
            record.Be32(70000);
        record.Be16(0).Be16(0);
    }
    record.Be16(spec.layout);
    return record.Get();
}

std::vector<std::uint8_t> HotspotRecord(int style, int video = kClipName)
{
    zq::writers::BigEndianBytes record;
    AppendBaseRecord(record, { .id = 7, .messageId = 10, .style = style, .rect = kHotspotRect });
    record.Be16(0).Be16(0).Be16(video);
    return record.Get();
}

std::vector<std::uint8_t> WindowRecord()
{
    zq::writers::BigEndianBytes record;
    record.Be16(kWindowId).Be16(kWindowRect.m_Left).Be16(kWindowRect.m_Top).Be16(kWindowRect.m_Right).Be16(kWindowRect.m_Bottom);
    return record.Get();
}

// The hostile hook: run once, where the row says, in place of nothing.
using Hook = std::function<void()>;

// A kind whose calls the test follows: the position it last read, and a hook run after the
// kind's own PreNotify, OnMediaEnd, tick or roll-on, as a handler there would.
enum class Moment { None, PlayStarts, MediaEnds, Tick, RollOn };

template <class Kind>
class Watched : public Kind {
public:
    void PreNotify(ZQCBinding* binding, ZQCObject* source) override
    {
        Kind::PreNotify(binding, source);
        Strike(Moment::PlayStarts);
    }
    ZQCBool OnMediaEnd() override
    {
        (void)Kind::OnMediaEnd();
        Strike(Moment::MediaEnds);
        return true;
    }
    void OnTimer(const ZQCMessageInfo& message) override
    {
        ++m_Ticks;
        Kind::OnTimer(message);
        if (!this->IsDead())
            Strike(Moment::Tick);
    }
    ZQCBool OnRollOn() override
    {
        (void)Kind::OnRollOn();
        Strike(Moment::RollOn);
        return true;
    }
    std::int32_t Position() const { return this->m_Position; }

    Moment m_Moment { Moment::None };
    Hook m_Hook;
    int m_Ticks { 0 };

private:
    void Strike(Moment moment)
    {
        if (moment != m_Moment || !m_Hook)
            return;
        Hook hook = std::move(m_Hook);
        m_Hook = nullptr;
        hook();
    }
};

using Control = Watched<ZQCVideoControl>;
using Hotspot = Watched<ZQCVideoHotspot>;

class VideoObjects : public ObjectBench {
protected:
    void SetUp() override
    {
        ObjectBench::SetUp();
        WNDCLASSA video {};
        video.lpfnWndProc = VideoWindowProc;
        video.lpszClassName = "Video";
        ASSERT_NE(RegisterClassA(&video), 0);
        const std::vector<std::uint8_t> clip = zq::test::ReadCorpusFile("avi/100_0306.AVI");
        ASSERT_FALSE(clip.empty());
        m_Folder.Write("clip.avi", std::string(clip.begin(), clip.end()));
        ASSERT_NO_FATAL_FAILURE(PlaceWindow());
        WNDCLASSA closer {};
        closer.lpfnWndProc = CloserProc;
        closer.lpszClassName = "Closer";
        ASSERT_NE(RegisterClassA(&closer), 0);
        m_Closer = CreateWindowExA(0, "Closer", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Closer, nullptr);
    }
    void TearDown() override
    {
        s_OnPosted = nullptr;
        DestroyWindow(m_Closer);
        ObjectBench::TearDown();
    }

    // A window whose WM_APP runs the test's hook once, as a handler of a queued message would.
    static LRESULT CALLBACK CloserProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_APP && s_OnPosted) {
            Hook hook = std::move(s_OnPosted);
            s_OnPosted = nullptr;
            hook();
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

    std::vector<std::string> StoreNames() const override { return { "page", "missing", "absent", "clip", "Hand", "none" }; }

    // Reads the object from its record onto the panel, opens it and tells it its page opened.
    template <class Kind>
    Kind* Read(const std::vector<std::uint8_t>& bytes, ZQCTypeId kind, bool open = true)
    {
        auto* object = new Kind;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_TRUE(object->ReadFromStore(reader, PanelOf(1), kind));
        EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size()));
        EXPECT_TRUE(PanelOf(1)->GetObjects().InsertByLayer(std::unique_ptr<ZQCDisplayObject>(object)));
        if (open) {
            EXPECT_TRUE(object->Open());
            (void)object->OnPageOpened();
        }
        return object;
    }
    void PlaceWindow() { m_Window = Read<ZQCVideoWindow>(WindowRecord(), zq::obj::VideoWindow); }

    void ClickPart(ZQCControl* control, const ZQCPoint& partTopLeft)
    {
        const ZQCRect& rect = control->GetRect();
        Click(ZQCPoint(rect.m_Left + partTopLeft.m_X + 1, rect.m_Top + partTopLeft.m_Y + 1));
    }
    void ClickPlay(ZQCControl* control) { ClickPart(control, ZQCPoint(17, 0)); }
    void ClickRewind(ZQCControl* control) { ClickPart(control, ZQCPoint(0, 0)); }

    // The test's message loop, with the engine's idle pass after every round, as the main loop
    // gives it once the queue is empty.
    template <typename Done>
    bool Pump(Done done, std::uint32_t budgetMs = 10000)
    {
        return PumpUntil(
            m_Frame,
            [&] {
                if (ZQCEngine* engine = GetEngine())
                    (void)engine->RunIdleHandlers(0);
                return static_cast<bool>(done());
            },
            budgetMs);
    }

    // The top-left of the playback window in the page's content coordinates.
    ZQCPoint ContentOrigin(HWND window)
    {
        RECT rc {};
        GetWindowRect(window, &rc);
        POINT origin { 0, 0 };
        ClientToScreen(Page(0)->GetHwnd(), &origin);
        return ZQCPoint(rc.left - origin.x, rc.top - origin.y - Page(0)->GetCaptionHeight());
    }

    void ClosePage() { (void)m_Real->RemoveOpenPage(m_Real->FindOpenPage(0)); }

    // Puts the pointer over a content point of the page, shown and large enough to hold it, where
    // the engine's next look finds it.
    void PointAt(const ZQCPoint& content)
    {
        HWND page = Page(0)->GetHwnd();
        SetWindowPos(page, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_SHOWWINDOW);
        POINT at { content.m_X, content.m_Y + Page(0)->GetCaptionHeight() };
        ClientToScreen(page, &at);
        SetCursorPos(at.x, at.y);
    }

    ZQCVideoWindow* m_Window { nullptr };
    HWND m_Closer { nullptr };
    static inline Hook s_OnPosted;
};

TEST_F(VideoObjects, TheControlsRecordAndLayoutsWithDefaultsOnlyForZeroPositions)
{
    struct Case {
        const char* name;
        int layout;
        ZQCPoint play;
        int width, height;
        ZQCPoint playAt;
    };
    const Case cases[] = {
        { "upright", 0, ZQCPoint(), 34, 25, ZQCPoint(17, 0) },
        { "wide", 1, ZQCPoint(), 74, 21, ZQCPoint(53, 0) },
        { "a stored position is kept", 0, ZQCPoint(5, 2), 34, 25, ZQCPoint(5, 2) },
    };
    for (const Case& c : cases) {
        // Extra buttons of every kind: the program has no pictures for them, so none shows.
        ControlSpec spec { .play = c.play, .buttons = { 0, 1, 2 }, .layout = c.layout };
        auto* control = Read<Control>(ControlRecord(spec), zq::obj::VideoControl);
        EXPECT_EQ(control->GetRect().Width(), c.width) << c.name;
        EXPECT_EQ(control->GetRect().Height(), c.height) << c.name;
        EXPECT_EQ(control->GetRect().TopLeft(), spec.rect.TopLeft()) << c.name;
        EXPECT_TRUE(control->TestStyle(ZQCDisplayObject::AlwaysActive)) << c.name;
        ASSERT_NE(control->GetVideoAction(), nullptr) << c.name;
        EXPECT_EQ(control->GetVideoAction()->GetId(), zq::act::PLAYVIDEO) << c.name;
        EXPECT_NE(dynamic_cast<ZQCPlayVideoAction*>(control->GetVideoAction()), nullptr) << c.name << ": the control's own PLAYVIDEO";
        EXPECT_EQ(control->GetVideoLength(), kClipFrames) << c.name;
        // The first part is where the row says: a release there starts the video.
        Click(ZQCPoint(spec.rect.m_Left + c.playAt.m_X + 2, spec.rect.m_Top + c.playAt.m_Y + 2));
        EXPECT_TRUE(Pump([&] { return control->GetVideoResource()->IsPlaying(); })) << c.name;
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(control));
        (void)StopAllMedia(true);
    }

    // A video mode other than 1 plays through a target-video action that passes the mode on; the
    // VideoControl then puts its PLAYVIDEO in that action's place, each deleted once.
    auto* base = Read<Watched<ZQCVideoControlBase>>(ControlRecord({ .videoMode = 2 }), zq::obj::VideoControl);
    auto* target = dynamic_cast<ZQCTargetVideoAction*>(base->GetVideoAction());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_ZoomFactor, 2);
    EXPECT_EQ(base->GetVideoResource(), target->GetVideo());
    auto* control = Read<Control>(ControlRecord({ .videoMode = 2 }), zq::obj::VideoControl);
    EXPECT_NE(dynamic_cast<ZQCPlayVideoAction*>(control->GetVideoAction()), nullptr);
    EXPECT_TRUE(control->Open()) << "a second Open lets the first's actions go";
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(base));
    EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(control));

    struct Refused {
        const char* name;
        ControlSpec spec;
    };
    const Refused refused[] = { { "no target object", { .target = 0 } } };
    for (const Refused& r : refused) {
        auto* control = Read<Control>(ControlRecord(r.spec), zq::obj::VideoControl, false);
        EXPECT_FALSE(control->Open()) << r.name;
        EXPECT_EQ(control->GetVideoAction(), nullptr) << r.name;
        ClickPlay(control);
        EXPECT_TRUE(PanelOf(1)->GetObjects().Remove(control));
    }

    const std::vector<std::uint8_t> bytes = ControlRecord({ .buttons = { 2, 3, 3 } });
    for (std::size_t cut = bytes.size() - 1; cut > bytes.size() - 16; --cut) {
        ZQCVideoControl shorter;
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(reader, PanelOf(1), zq::obj::VideoControl)) << "cut at " << cut;
    }
}

TEST_F(VideoObjects, TheControlPlaysPausesResumesAndRewindsOverTheVideoWindow)
{
    auto* control = Read<Control>(ControlRecord({}), zq::obj::VideoControl);
    ZQCVideoMedia* video = control->GetVideoResource();
    ASSERT_NE(video, nullptr);
    ClickRewind(control);
    EXPECT_FALSE(video->IsPlaying()) << "the rewind part at the start does nothing";

    ClickPlay(control);
    ASSERT_TRUE(Pump([&] { return video->GetPosition() >= 8; }));
    EXPECT_TRUE(control->IsPlaying());
    EXPECT_TRUE(IsWindowVisible(video->GetWindow()));
    EXPECT_EQ(ContentOrigin(video->GetWindow()), kWindowRect.TopLeft()) << "the video covers the video window";
    EXPECT_EQ(TimersOf(control), 1);
    EXPECT_GT(control->Position(), 0) << "the ticks repaint the bar";

    ClickPlay(control);
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_TRUE(video->IsPaused());
    const std::int32_t held = video->GetPosition();
    Pump([] { return false; }, 500);
    EXPECT_EQ(video->GetPosition(), held) << "a pause holds the position";
    EXPECT_EQ(TimersOf(control), 0);

    ClickPlay(control);
    EXPECT_TRUE(control->IsPlaying());
    ASSERT_TRUE(Pump([&] { return video->GetPosition() > held; })) << "it resumes where it stood";

    ASSERT_TRUE(Pump([&] { return !control->IsPlaying(); }));
    EXPECT_EQ(video->GetPosition(), kClipFrames) << "without rewind-at-end it stays at the end";
    EXPECT_EQ(TimersOf(control), 0);
    EXPECT_FALSE(m_Real->IsVideoRunning());
    ClickPlay(control);
    Pump([] { return false; }, 300);
    EXPECT_FALSE(video->IsPlaying()) << "at the end the play part does nothing";

    ClickRewind(control);
    EXPECT_EQ(video->GetPosition(), 0);
    EXPECT_FALSE(IsWindowVisible(video->GetWindow()));
    EXPECT_EQ(control->Position(), 0);
}

TEST_F(VideoObjects, RewindAtEndAndThePlayMessageStartTheControl)
{
    auto* control = Read<Control>(ControlRecord({ .rewindAtEnd = true }), zq::obj::VideoControl);
    ZQCVideoMedia* video = control->GetVideoResource();
    (void)control->OnMessage(kPlayMessage + 1);
    Pump([] { return false; }, 200);
    EXPECT_FALSE(video->IsPlaying()) << "another message value does nothing";
    (void)control->OnMessage(kPlayMessage);
    ASSERT_TRUE(Pump([&] { return video->IsPlaying(); }));
    ASSERT_TRUE(Pump([&] { return !control->IsPlaying(); }));
    EXPECT_EQ(video->GetPosition(), 0) << "rewind-at-end takes the video back to its start";
    EXPECT_FALSE(IsWindowVisible(video->GetWindow()));

    std::unique_ptr<ZQCAction> replay(control->CreateReplayAction());
    ASSERT_NE(replay, nullptr);
    EXPECT_TRUE(replay->Execute()) << "the replay sends the control its play message";
    EXPECT_TRUE(Pump([&] { return video->IsPlaying(); }));
}

TEST_F(VideoObjects, AMissingVideoShowsAnEmptyBarAndPlaysNothing)
{
    auto* missing = Read<Control>(ControlRecord({ .rect = ZQCRect(10, 200, 60, 230), .media = kHandName }), zq::obj::VideoControl);
    auto* present = Read<Control>(ControlRecord({ .rect = ZQCRect(100, 200, 150, 230) }), zq::obj::VideoControl);
    EXPECT_TRUE(PanelOf(1)->Paint(nullptr, nullptr, true));
    for (int x = 4; x < 33; x += 7)
        EXPECT_EQ(ShownAt(ZQCPoint(10 + x, 222)), ShownAt(ZQCPoint(100 + x, 222))) << "bar pixel " << x;
    ClickPlay(missing);
    Pump([] { return false; }, 300);
    EXPECT_FALSE(missing->GetVideoResource() != nullptr && missing->GetVideoResource()->IsPlaying());
    EXPECT_FALSE(present->GetVideoResource()->IsPlaying());
}

TEST_F(VideoObjects, TheVideoWindowReadsOnlyItsPlaceAndAClickOnItStopsTheMedia)
{
    EXPECT_EQ(m_Window->GetId(), kWindowId);
    EXPECT_TRUE(m_Window->GetRect().TopLeft() == kWindowRect.TopLeft() && m_Window->GetRect().BottomRight() == kWindowRect.BottomRight());
    EXPECT_EQ(m_Window->GetStyle(), 0u);
    for (std::size_t cut = 0; cut < WindowRecord().size(); ++cut) {
        ZQCVideoWindow shorter;
        const std::vector<std::uint8_t> bytes = WindowRecord();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(shorter.ReadFromStore(reader, PanelOf(1), zq::obj::VideoWindow)) << "cut at " << cut;
    }

    auto* control = Read<Control>(ControlRecord({}), zq::obj::VideoControl);
    ClickPlay(control);
    ASSERT_TRUE(Pump([&] { return control->GetVideoResource()->IsPlaying(); }));
    Click(ZQCPoint(kWindowRect.m_Left + 5, kWindowRect.m_Top + 5));
    EXPECT_FALSE(control->GetVideoResource()->IsPlaying());
    EXPECT_FALSE(m_Real->IsVideoRunning());
}

TEST_F(VideoObjects, TheHotspotPlaysInItsRectangleAndFinishesOncePerPlay)
{
    auto* hotspot = Read<Hotspot>(HotspotRecord(0), zq::obj::VideoHotspot);
    EventRecorder events;
    events.Watch(hotspot, { zq::evt::on_finish, zq::evt::on_click }, static_cast<std::int16_t>(VIDEO_RES.Get()));
    ZQCVideoMedia* video = hotspot->GetVideo();
    ASSERT_NE(video, nullptr);

    Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4));
    ASSERT_TRUE(Pump([&] { return video->IsPlaying(); }));
    EXPECT_EQ(ContentOrigin(video->GetWindow()), kHotspotRect.TopLeft());
    RECT rc {};
    GetWindowRect(video->GetWindow(), &rc);
    EXPECT_EQ(rc.right - rc.left, kHotspotRect.Width()) << "the video is scaled into the hotspot";
    ASSERT_TRUE(Pump([&] { return !video->IsPlaying() && TimersOf(hotspot) == 0; }));
    Pump([] { return false; }, 300);
    EXPECT_EQ(events.Take(), std::vector<std::string>({ "on_finish" }));
    EXPECT_FALSE(IsWindowVisible(video->GetWindow()));
    EXPECT_EQ(video->GetPosition(), 0) << "the video is rewound";

    // A click while it plays stops it and does not start it again; it still finishes once.
    Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4));
    ASSERT_TRUE(Pump([&] { return video->GetPosition() >= 5; }));
    Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4));
    Pump([] { return false; }, 500);
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(events.Take(), std::vector<std::string>({ "on_finish" }));
    EXPECT_EQ(TimersOf(hotspot), 0);
}

// A page whose second panel, after the objects' panel, lies over a part of the video window and
// of the video hotspot.
class CoveredVideoObjects : public VideoObjects {
protected:
    std::vector<zq::writers::PanelDefinitionSpec> LaterPanels() const override
    {
        return { { .kind = zq::panel::Display.Get(), .id = 2, .colour = { 0xFF, 0xFF, 0xFF }, .width = 180, .height = 40, .x = 150, .y = 60 } };
    }
};

// The device draws the video's frames into its window laid over the video window object or the
// hotspot; the window shows only where the later panel does not lie, so the panel stays over every
// frame.
TEST_F(CoveredVideoObjects, TheVideoShowsBeneathALaterPanel)
{
    struct Case {
        const char* name;
        std::function<ZQCVideoMedia*()> play;
        // The left end of a row of the video's place below the panel.
        ZQCPoint beside;
    };
    const Case cases[] = {
        { "a control's video over the video window",
            [this] {
                auto* control = Read<Control>(ControlRecord({}), zq::obj::VideoControl);
                ClickPlay(control);
                return control->GetVideoResource();
            },
            ZQCPoint(kWindowRect.m_Left + 2, kWindowRect.m_Top + 70) },
        { "a hotspot's video",
            [this] {
                auto* hotspot = Read<Hotspot>(HotspotRecord(0), zq::obj::VideoHotspot);
                Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4));
                return hotspot->GetVideo();
            },
            ZQCPoint(kHotspotRect.m_Left + 2, kHotspotRect.m_Top + 70) },
    };
    const ZQCRect panel(150, 60, 330, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(ReopenPage());
        ASSERT_NO_FATAL_FAILURE(PlaceWindow());
        // A page reopened in a new main window shows as much as the first one.
        SetWindowPos(Page(0)->GetHwnd(), nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_SHOWWINDOW);
        InvalidateRect(m_Frame, nullptr, FALSE);
        ASSERT_TRUE(Page(0)->Paint(nullptr));
        const BYTE cover = ShownAt(panel.TopLeft());
        // A row of the video's place below the panel, as the page shows it before the play.
        std::vector<BYTE> background;
        for (int x = 0; x < 60; ++x)
            background.push_back(ShownAt(ZQCPoint(c.beside.m_X + x, c.beside.m_Y)));
        const auto rowChanged = [&] {
            for (int x = 0; x < 60; ++x)
                if (ShownAt(ZQCPoint(c.beside.m_X + x, c.beside.m_Y)) != background[static_cast<std::size_t>(x)])
                    return true;
            return false;
        };
        const auto coverStays = [&] {
            for (int y = panel.m_Top; y < panel.m_Bottom; ++y)
                for (int x = panel.m_Left; x < panel.m_Right; ++x)
                    if (ShownAt(ZQCPoint(x, y)) != cover)
                        return false;
            return true;
        };
        ZQCVideoMedia* video = c.play();
        ASSERT_NE(video, nullptr);
        bool framed = false;
        int hidden = 0;
        ASSERT_TRUE(Pump([&] {
            framed = framed || rowChanged();
            hidden += coverStays() ? 0 : 1;
            return video->GetPosition() >= 10;
        }));
        EXPECT_TRUE(framed) << "the video's frames show beside the panel";
        EXPECT_EQ(hidden, 0) << "rounds in which the video showed over the panel";
        (void)video->Stop();
    }
}

TEST_F(VideoObjects, AnAutoPlayHotspotStartsWithItsPageAfterStoppingOtherMedia)
{
    auto* control = Read<Control>(ControlRecord({}), zq::obj::VideoControl);
    ClickPlay(control);
    ASSERT_TRUE(Pump([&] { return control->GetVideoResource()->IsPlaying(); }));
    // The control's clip and the hotspot's are one resource; another name makes another.
    m_Folder.Write("none.avi", m_Folder.Read("clip.avi"));
    auto* hotspot = Read<Hotspot>(HotspotRecord(ZQCDisplayObject::AutoPlay, kNoneName), zq::obj::VideoHotspot);
    EXPECT_FALSE(control->GetVideoResource()->IsPlaying()) << "the page's opening stopped the other video";
    ASSERT_TRUE(Pump([&] { return hotspot->GetVideo()->IsPlaying(); }));

    auto* missing = Read<Hotspot>(HotspotRecord(0, kHandName), zq::obj::VideoHotspot);
    Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4));
    EXPECT_TRUE(missing->GetVideo() == nullptr || !missing->GetVideo()->IsPlaying()) << "a hotspot without its file plays nothing";
}

// A click on the control's play part or on the hotspot while memory runs out at one allocation
// after another, the scheduler's queue and the object's hold on the play among them: the control
// shows itself playing, with its timer, only while its video plays, and the hotspot finishes once
// every play it started, so a play neither could follow is not started.
TEST_F(VideoObjects, APlayTheObjectsCannotFollowOrTheQueueCannotTakeIsNotStarted)
{
    auto* control = Read<Control>(ControlRecord({}), zq::obj::VideoControl);
    auto* hotspot = Read<Hotspot>(HotspotRecord(0), zq::obj::VideoHotspot);
    EventRecorder events;
    events.Watch(hotspot, { zq::evt::on_finish }, static_cast<std::int16_t>(VIDEO_RES.Get()));
    struct Case {
        const char* name;
        std::function<void()> click;
        std::function<void(bool plays)> stop;
    };
    const Case cases[] = {
        { "the control's play part", [&] { ClickPlay(control); },
            [&](bool plays) {
                EXPECT_EQ(static_cast<bool>(control->IsPlaying()), plays);
                EXPECT_EQ(TimersOf(control), plays ? 1 : 0);
                ClickRewind(control);
            } },
        { "the hotspot", [&] { Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4)); },
            [&](bool plays) {
                if (plays)
                    Click(ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4));
                Pump([] { return false; }, 500);
                EXPECT_EQ(events.Take(), plays ? std::vector<std::string> { "on_finish" } : std::vector<std::string> {});
            } },
    };
    for (const Case& c : cases) {
        int refused = 0;
        for (int passing = 0;; ++passing) {
            SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(passing));
            FailNothrowAllocationsAfter(passing, 1);
            c.click();
            const bool allMade = NothrowFailuresLeft() > 0;
            FailNextNothrowAllocations(0);
            Pump([] { return false; }, 200);
            ZQCVideoMedia* video = c.name == cases[0].name ? control->GetVideoResource() : hotspot->GetVideo();
            ASSERT_NE(video, nullptr);
            const bool plays = static_cast<bool>(video->IsPlaying());
            refused += plays ? 0 : 1;
            c.stop(plays);
            Pump([] { return false; }, 100);
            ASSERT_FALSE(video->IsPlaying());
            if (allMade) {
                EXPECT_TRUE(plays) << "nothing failed";
                break;
            }
        }
        EXPECT_GT(refused, 0) << c.name << ": some failure kept the play from starting";
    }
}

// Each row closes the page where the object calls out, mid-play; nothing freed may be reached
// afterwards (AddressSanitizer watches), and later ticks and end notices find nothing.
TEST_F(VideoObjects, HandlersThatCloseThePageMidPlayLeaveNothingDangling)
{
    enum class Object { Control, Hotspot };
    enum class Trigger { Moment, WindowDestroyed, PageClosedOutside, ClickDuringResume, ClickOnPlayback };
    struct Case {
        const char* name;
        Object object;
        Trigger trigger;
        Moment moment;
    };
    const Case cases[] = {
        { "control, on a tick", Object::Control, Trigger::Moment, Moment::Tick },
        { "control, at the end notice", Object::Control, Trigger::Moment, Moment::MediaEnds },
        { "control, its playback window destroyed", Object::Control, Trigger::WindowDestroyed, Moment::None },
        { "control, the page closed under it", Object::Control, Trigger::PageClosedOutside, Moment::None },
        { "control, a message dispatched inside its resume", Object::Control, Trigger::ClickDuringResume, Moment::None },
        { "hotspot, on a tick", Object::Hotspot, Trigger::Moment, Moment::Tick },
        { "hotspot, on on_finish", Object::Hotspot, Trigger::Moment, Moment::MediaEnds },
        { "hotspot, its playback window destroyed", Object::Hotspot, Trigger::WindowDestroyed, Moment::None },
        { "hotspot, a click on its playback window, then on_finish", Object::Hotspot, Trigger::ClickOnPlayback, Moment::MediaEnds },
        { "hotspot, the page closed under it", Object::Hotspot, Trigger::PageClosedOutside, Moment::None },
    };
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage()) << c.name;
        ASSERT_NO_FATAL_FAILURE(PlaceWindow());
        ZQCDisplayObject* object = nullptr;
        ZQCVideoMedia* video = nullptr;
        Hook* hook = nullptr;
        Moment* moment = nullptr;
        if (c.object == Object::Control) {
            auto* control = Read<Control>(ControlRecord({ .rewindAtEnd = true }), zq::obj::VideoControl);
            video = control->GetVideoResource();
            hook = &control->m_Hook;
            moment = &control->m_Moment;
            object = control;
        } else {
            auto* hotspot = Read<Hotspot>(HotspotRecord(0), zq::obj::VideoHotspot);
            video = hotspot->GetVideo();
            hook = &hotspot->m_Hook;
            moment = &hotspot->m_Moment;
            object = hotspot;
        }
        ASSERT_NE(video, nullptr) << c.name;
        bool closed = false;
        const auto close = [&] {
            closed = true;
            ClosePage();
        };
        if (c.moment != Moment::None) {
            *moment = c.moment;
            *hook = close;
        }
        const ZQCPoint start = c.object == Object::Control ? ZQCPoint(object->GetRect().m_Left + 18, object->GetRect().m_Top + 1)
                                                           : ZQCPoint(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4);
        Click(start);
        if (c.trigger != Trigger::Moment) {
            ASSERT_TRUE(Pump([&] { return video->GetPosition() >= 5; })) << c.name;
            if (c.trigger == Trigger::WindowDestroyed) {
                DestroyWindow(video->GetWindow());
            } else if (c.trigger == Trigger::PageClosedOutside) {
                close();
            } else if (c.trigger == Trigger::ClickOnPlayback) {
                PostMessageA(video->GetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
                PostMessageA(video->GetWindow(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
                EXPECT_TRUE(Pump([&] { return closed; }, 400)) << c.name << ": the click stopped the video, long before its end";
            } else if (c.trigger == Trigger::ClickDuringResume) {
                // Paused, then a message that closes the page waits for the resume's own loop.
                Click(start);
                ASSERT_TRUE(video->IsPaused()) << c.name;
                s_OnPosted = close;
                PostMessageA(m_Closer, WM_APP, 0, 0);
                Click(start);
            }
        }
        Pump([&] { return closed; }, 6000);
        // Ticks and end notices that come after the page went reach nothing freed.
        Pump([] { return false; }, 500);
        if (c.trigger == Trigger::WindowDestroyed) {
            EXPECT_FALSE(m_Real->IsVideoRunning()) << c.name << ": the play ended without its window";
            EXPECT_FALSE(closed) << c.name;
        } else {
            EXPECT_TRUE(closed) << c.name << ": the handler ran";
            EXPECT_EQ(Page(0), nullptr) << c.name;
        }
        s_OnPosted = nullptr;
        (void)StopAllMedia(false);
    }
}

// Stopping a video asks the engine to look at the pointer again: at the next idle pass the object
// the pointer now rolls onto may close the page, and with it the object that stopped the video,
// its actions and their video.
TEST_F(VideoObjects, ARollOnThatClosesThePageWhileAVideoStopsLeavesNothingDangling)
{
    enum class Step { RewindPart, SeekOutsideAClick, HotspotTick };
    struct Case {
        const char* name;
        Step step;
    };
    const Case cases[] = {
        { "the control's rewind part, paused: the page goes as the release ends", Step::RewindPart },
        { "a seek run outside a click, its holder going with the page", Step::SeekOutsideAClick },
        { "the hotspot's tick after a click stopped it", Step::HotspotTick },
    };
    // Clear of the playback windows, which take the video's own size.
    const ZQCRect rollerRect(360, 200, 410, 230);
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(ReopenPage()) << c.name;
        ASSERT_NO_FATAL_FAILURE(PlaceWindow());
        PointAt(ZQCPoint(390, 290));
        // Another control of the same video, whose roll-on closes the page.
        auto* roller = Read<Control>(ControlRecord({ .rect = rollerRect }), zq::obj::VideoControl);
        bool closed = false;
        std::unique_ptr<ZQCSeekVideoAction> seek;
        roller->m_Moment = Moment::RollOn;
        roller->m_Hook = [&] {
            closed = true;
            ClosePage();
            seek.reset();
        };
        const ZQCPoint overRoller(rollerRect.m_Left + 5, rollerRect.m_Top + 5);
        if (c.step == Step::RewindPart || c.step == Step::SeekOutsideAClick) {
            auto* control = Read<Control>(ControlRecord({}), zq::obj::VideoControl);
            ZQCVideoMedia* video = control->GetVideoResource();
            ClickPlay(control);
            ASSERT_TRUE(Pump([&] { return video->GetPosition() >= 5; })) << c.name;
            ClickPlay(control);
            ASSERT_TRUE(video->IsPaused()) << c.name;
            PointAt(overRoller);
            if (c.step == Step::RewindPart) {
                // The release alone: the press repaints, which would look at the pointer first.
                const ZQCRect& rect = control->GetRect();
                (void)Page(0)->OnMouseUp(ZQCPoint(rect.m_Left + 1, rect.m_Top + 1));
            } else {
                // As a scheduler runs a page's seek action, with the refresh not held.
                seek.reset(new ZQCSeekVideoAction);
                ASSERT_TRUE(seek->SetParameters(control->GetMediaName(), 0, control)) << c.name;
                EXPECT_TRUE(seek->Execute()) << c.name;
            }
        } else {
            auto* hotspot = Read<Hotspot>(HotspotRecord(0), zq::obj::VideoHotspot);
            ZQCVideoMedia* video = hotspot->GetVideo();
            const ZQCPoint inside(kHotspotRect.m_Left + 4, kHotspotRect.m_Top + 4);
            Click(inside);
            ASSERT_TRUE(Pump([&] { return video->GetPosition() >= 5; })) << c.name;
            Click(inside);
            ASSERT_FALSE(video->IsPlaying()) << c.name;
            ASSERT_FALSE(closed) << c.name;
            PointAt(overRoller);
        }
        Pump([&] { return closed; }, 2000);
        Pump([] { return false; }, 300);
        EXPECT_TRUE(closed) << c.name << ": the roll-on closed the page";
        EXPECT_EQ(Page(0), nullptr) << c.name;
        (void)StopAllMedia(false);
    }
}

}
}
