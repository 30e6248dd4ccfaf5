// The animation control and the animation hotspot, read from a page store and played on the sound
// notices of their animations: the control's three layouts, its play, pause, resume, end and
// rewind (the engine's modal object only while it plays), its play and rewind messages; the
// hotspot's single play with one on_finish, its loop, the refresh it holds and gives back, and
// handlers that close its page or the control's mid-run without leaving the engine anything gone.
#include "actions/PicsActions.h"
#include "actions/ZQCAnimHotspot.h"
#include "actions/ZQCDragTracker.h"
#include "actions/ZQCPicsPlayerControl.h"
#include "actions/MessageActions.h"
#include "graphics/DrawBackend.h"
#include "media/MediaList.h"
#include "platform/core/kernel/Clock.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/ObjectRecords.h"
#include "tests/support/PicsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zqtest {
namespace {

using zq::writers::BigEndianBytes;

// The store's names: 1 the page, 2 "birds" (3 frames), 3 "Hand", 4 "long" (10 frames), 5 "none"
// (no file).
constexpr int kBirds = 2, kHand = 3, kLong = 4, kNone = 5;
constexpr int kControlMessage = 7, kPlayValue = 1, kRewindValue = 2;
// The page-folder panel's top-left in the page.
constexpr int kPanelLeft = 100, kPanelTop = 50;

struct ControlSpec {
    int id = 3;
    int layout = 2;
    int animation = kLong;
    bool rewindAtEnd = false;
};

std::vector<std::uint8_t> ControlRecord(const ControlSpec& spec)
{
    BigEndianBytes record;
    AppendBaseRecord(record, { .id = spec.id, .messageId = kControlMessage, .rect = ZQCRect(10, 10, 11, 11), .cursorName = kHand });
    record.Be16(0).Be16(10).Be16(10).Be16(11).Be16(11).Be16(spec.animation).Be16(kHand).Be16(0).Be16(spec.rewindAtEnd ? 1 : 0);
    record.Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0);
    record.Be16(kPlayValue).Be16(spec.layout).Be16(kRewindValue);
    return record.Get();
}

struct HotspotSpec {
    int id = 4;
    int style = 4;
    ZQCRect rect { 0, 60, 40, 100 };
    int animation = kBirds;
    int mode = 0;
    bool hold = false;
    int value = 9;
    // A console hotspot's second rectangle; none for an animation hotspot.
    std::optional<ZQCRect> console {};

    int Kind() const { return console ? zq::obj::ConsoleAnimHotspot.Get() : zq::obj::AnimHotspot.Get(); }
};

std::vector<std::uint8_t> HotspotRecord(const HotspotSpec& spec)
{
    BigEndianBytes record;
    AppendBaseRecord(record, { .id = spec.id, .messageId = 20 + spec.id, .style = spec.style, .rect = spec.rect, .cursorName = kHand });
    record.Be16(spec.animation).Be16(0).Be16(spec.rect.m_Left).Be16(spec.rect.m_Top).Be16(spec.mode).Be16(0).Be16(spec.hold ? 1 : 0).Be16(spec.value);
    if (spec.console)
        record.Be16(spec.console->m_Left).Be16(spec.console->m_Top).Be16(spec.console->m_Right).Be16(spec.console->m_Bottom);
    return record.Get();
}

// The rows' hotspots: plain, rewinding at its end, holding the refresh, and one that loads on
// demand an animation that has no file.
const HotspotSpec kPlain { .id = 4 };
const HotspotSpec kRewinding { .id = 5, .style = 4 | 64, .rect = ZQCRect(50, 60, 90, 100) };
const HotspotSpec kHolding { .id = 6, .style = 4, .rect = ZQCRect(100, 60, 140, 100), .hold = true };
const HotspotSpec kMissing { .id = 7, .style = 4 | 16, .rect = ZQCRect(150, 60, 190, 100), .animation = kNone, .hold = true };
// Page 1: a hotspot that loops from the page's opening, holding the refresh.
const HotspotSpec kLooping { .id = 8, .style = 32, .mode = ZQCAnimHotspot::kLoopMode, .hold = true };
// Console hotspots a test adds to page 0: one rewound at its end that holds the refresh while it
// plays, one whose animation loads on demand and is closed at its end, and one in the loop mode
// that starts as the page opens.
const HotspotSpec kConsoleRewinding { .id = 10, .style = 4 | 64, .rect = ZQCRect(0, 105, 40, 145), .hold = true, .console = ZQCRect(1, 2, 3, 4) };
const HotspotSpec kConsoleClosing { .id = 11, .style = 4 | 16, .rect = ZQCRect(50, 105, 90, 145), .console = ZQCRect(5, 6, 7, 8) };
const HotspotSpec kConsoleLooping { .id = 12, .style = 32, .rect = ZQCRect(100, 105, 140, 145), .mode = ZQCAnimHotspot::kLoopMode,
    .console = ZQCRect(-1, -2, 0x7FFF, -0x8000) };

// A modal runner that runs the hook after its second step.
class ClosingRunner : public ZQCDragTracker {
public:
    void OnTimer(const ZQCMessageInfo& message) override
    {
        ZQCDragTracker::OnTimer(message);
        if (++m_Steps == 2 && hook) {
            const std::function<void()> run = std::move(hook);
            run();
        }
    }
    std::function<void()> hook;

private:
    int m_Steps { 0 };
};

class AnimationObjects : public PageBench {
protected:
    void SetUp() override
    {
        PageBench::SetUp();
        plat::SetClockSpinStep(0);
        zq::GetDCPool().Create(4);
        m_Folder.Write("data/page/birds.ani", Bytes(SmallAnimation(3, 100)));
        m_Folder.Write("data/page/long.ani", Bytes(SmallAnimation(10, 100)));
    }

    static std::string Bytes(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

    // Brings the engine up on page 0 (the control of the layout and the four hotspots) and page 1
    // (the looping hotspot), and opens the page.
    void Bring(const ControlSpec& control, int pageId = 0)
    {
        using Objects = std::vector<std::pair<int, std::vector<std::uint8_t>>>;
        const Objects first { { zq::obj::AnimationControl.Get(), ControlRecord(control) }, { zq::obj::AnimHotspot.Get(), HotspotRecord(kPlain) },
            { zq::obj::AnimHotspot.Get(), HotspotRecord(kRewinding) }, { zq::obj::AnimHotspot.Get(), HotspotRecord(kHolding) },
            { zq::obj::AnimHotspot.Get(), HotspotRecord(kMissing) } };
        Objects onFirst = first;
        for (const HotspotSpec& extra : m_ExtraHotspots)
            onFirst.emplace_back(extra.Kind(), HotspotRecord(extra));
        const Objects second { { zq::obj::AnimHotspot.Get(), HotspotRecord(kLooping) } };
        if (!IsWindow(m_Frame))
            m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(PageBench::Bring(TwoFolderLibrary(), { TwoFolderPage(onFirst), TwoFolderPage(second) }, "LogErrors=1\nData=C:\\data\n", {},
            { "page", "birds", "Hand", "long", "none" }))
            << Log();
        ASSERT_NO_FATAL_FAILURE(OpenPage(pageId));
    }

    // Opens the page afresh, in a new main window when the last one closed with its page; the
    // refresh its reading held is given back before it opens, as the program's frame window does.
    void OpenPage(int pageId)
    {
        while (zq::PageWindowBase* page = m_Real->GetFirstOpenPage())
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        if (!IsWindow(m_Frame)) {
            m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
            ASSERT_NE(m_Frame, nullptr);
            m_Real->SetMainWindow(m_Frame);
        }
        ASSERT_TRUE(m_Real->OpenPageById(pageId, 0, true)) << Log();
        m_Real->RequestRefresh();
        OpenFirstPage();
        ASSERT_NE(Page(pageId), nullptr) << Log();
        m_PageId = pageId;
    }

    template <class Kind>
    Kind* Object(int id)
    {
        ZQCPanel* panel = PanelOf(kPageFolderPanel);
        return panel != nullptr ? dynamic_cast<Kind*>(panel->FindObjectById(id)) : nullptr;
    }
    ZQCAnimationControl* Control() { return Object<ZQCAnimationControl>(3); }
    ZQCAnimHotspot* Hotspot(const HotspotSpec& spec) { return Object<ZQCAnimHotspot>(spec.id); }

    // A press and release at a point of the panel, through the page.
    void Click(int x, int y)
    {
        const ZQCPoint at(kPanelLeft + x, kPanelTop + y);
        if (ZQCPage* page = Page(m_PageId))
            (void)page->OnMouseDown(at);
        if (ZQCPage* page = Page(m_PageId))
            (void)page->OnMouseUp(at);
    }
    void ClickPlayPart() { Click(10 + 30, 10 + 5); }
    void ClickStopPart() { Click(10 + 5, 10 + 5); }
    void ClickInside(const HotspotSpec& spec) { Click(spec.rect.m_Left + 5, spec.rect.m_Top + 5); }

    // Runs the message loop a step of the clock at a time until done() holds or the budget of
    // clock time is spent; sound notices reach the engine's modal object through the frame.
    bool Pump(const std::function<bool()>& done, std::uint32_t budgetMs = 20000)
    {
        for (std::uint32_t spent = 0; spent <= budgetMs;) {
            if (done())
                return true;
            MSG message;
            if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                DispatchMessageA(&message);
                continue;
            }
            plat::AdvanceClock(10);
            spent += 10;
        }
        return done();
    }
    void PumpFor(std::uint32_t ms)
    {
        Pump([] { return false; }, ms);
    }

    ZQCMedia* MediaOf(ZQCAnimHotspot* hotspot) { return hotspot->GetPlayAction()->GetMedia(); }
    static ZQCMedia* MediaNamed(const char* name)
    {
        for (ZQCMedia* media = GetMediaList().First(); media != nullptr; media = GetMediaList().Next(media))
            if (media->GetName() == name)
                return media;
        return nullptr;
    }

    int m_PageId { 0 };
    // Hotspots a test adds to page 0 after the usual ones.
    std::vector<HotspotSpec> m_ExtraHotspots;
};

TEST_F(AnimationObjects, TheControlsLayoutsComeFromItsRecord)
{
    struct Case {
        const char* name;
        int layout;
        int width, height;
        ZQCPoint play;
        int partSize;
    };
    const Case cases[] = {
        { "upright", 0, 34, 25, ZQCPoint(17, 0), 16 },
        { "wide", 1, 74, 21, ZQCPoint(53, 0), 16 },
        { "compact", 2, 47, 23, ZQCPoint(25, 1), 21 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Bring({ .layout = c.layout }));
        ZQCAnimationControl* control = Control();
        ASSERT_NE(control, nullptr) << Log();
        EXPECT_EQ(control->GetRect().Width(), c.width);
        EXPECT_EQ(control->GetRect().Height(), c.height);
        EXPECT_EQ(control->GetRect().m_Left, 10) << "the record's corner stays";
        EXPECT_TRUE(control->TestStyle(ZQCDisplayObject::AlwaysActive));
        EXPECT_EQ(control->GetPlayMessage(), kPlayValue);
        EXPECT_EQ(control->GetRewindMessage(), kRewindValue);
        EXPECT_EQ(control->GetPart1Position().m_X, c.play.m_X);
        EXPECT_EQ(control->GetPart1Position().m_Y, c.play.m_Y);
        delete m_Real;
        m_Real = nullptr;
    }
}

TEST_F(AnimationObjects, TheControlPlaysPausesResumesAndRewindsBeingModalOnlyWhileItPlays)
{
    ASSERT_NO_FATAL_FAILURE(Bring({}));
    ZQCAnimationControl* control = Control();
    ASSERT_NE(control, nullptr) << Log();
    ZQCMedia* media = MediaNamed("long");
    ASSERT_NE(media, nullptr);
    const auto playing = [&] { return static_cast<bool>(control->IsPlaying()) && m_Real->Focus().GetModalObject() == control; };
    EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);

    ClickPlayPart();
    ASSERT_TRUE(Pump([&] { return playing() && media->IsPlaying(); })) << "the scheduler ran the play action";
    ASSERT_TRUE(Pump([&] { return media->GetPosition() >= 3; })) << "frames follow the sound";

    ClickPlayPart();
    EXPECT_TRUE(media->IsPaused());
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr) << "not modal while paused";
    const std::int32_t held = media->GetPosition();
    PumpFor(1000);
    EXPECT_EQ(media->GetPosition(), held) << "the frame is held";

    ClickPlayPart();
    EXPECT_TRUE(playing()) << "it resumes";
    ASSERT_TRUE(Pump([&] { return !static_cast<bool>(media->IsPlaying()); }));
    PumpFor(100);
    EXPECT_EQ(media->GetPosition(), media->GetLength()) << "every frame was shown";
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr) << "its end ends its hold";

    ClickPlayPart();
    PumpFor(300);
    EXPECT_FALSE(media->IsPlaying()) << "at its end only the rewind part starts it again";
    ClickStopPart();
    EXPECT_TRUE(media->IsAtStart());

    // Its messages: another value does nothing, the play value plays, the rewind value rewinds.
    (void)control->OnMessage(99);
    PumpFor(200);
    EXPECT_FALSE(media->IsPlaying());
    (void)control->OnMessage(kPlayValue);
    ASSERT_TRUE(Pump(playing));
    ASSERT_TRUE(Pump([&] { return media->GetPosition() >= 2; }));
    (void)control->OnMessage(kRewindValue);
    EXPECT_TRUE(media->IsAtStart());
    EXPECT_FALSE(control->IsPlaying());
    EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);

    std::unique_ptr<ZQCAction> replay(control->CreateReplayAction());
    auto* message = dynamic_cast<ZQCObjectMessageAction*>(replay.get());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->m_MessageId, kControlMessage);
    EXPECT_EQ(message->m_Value, kPlayValue);
}

// The play part clicked while memory runs out at one allocation after another, the scheduler's
// queue among them: the control shows itself playing, and holds the engine, only while its
// animation plays; a play the queue could not take leaves it stopped.
TEST_F(AnimationObjects, APlayTheQueueCannotTakeLeavesTheControlStopped)
{
    ASSERT_NO_FATAL_FAILURE(Bring({}));
    ZQCAnimationControl* control = Control();
    ASSERT_NE(control, nullptr) << Log();
    ZQCMedia* media = MediaNamed("long");
    ASSERT_NE(media, nullptr);
    int lost = 0;
    for (int passing = 0;; ++passing) {
        SCOPED_TRACE("allocation " + std::to_string(passing));
        FailNothrowAllocationsAfter(passing, 1);
        ClickPlayPart();
        const bool allMade = NothrowFailuresLeft() > 0;
        FailNextNothrowAllocations(0);
        PumpFor(300);
        const bool plays = static_cast<bool>(media->IsPlaying());
        lost += plays ? 0 : 1;
        EXPECT_EQ(static_cast<bool>(control->IsPlaying()), plays);
        EXPECT_EQ(m_Real->Focus().GetModalObject() == control, plays);
        // Back at the start, stopped.
        ClickStopPart();
        PumpFor(100);
        ASSERT_FALSE(media->IsPlaying());
        ASSERT_FALSE(control->IsPlaying());
        if (allMade) {
            EXPECT_TRUE(plays) << "nothing failed";
            break;
        }
    }
    EXPECT_GT(lost, 0) << "some failure kept the play from starting";
}

TEST_F(AnimationObjects, TheHotspotPlaysOnceOnAClickAndFinishesOnce)
{
    struct Case {
        const char* name;
        HotspotSpec spec;
        int rewindsAtTheEnd;
        bool atStartAfter;
    };
    const Case cases[] = {
        { "its last frame kept", kPlain, 0, false },
        { "rewound at its end", kRewinding, 1, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Bring({}));
        ZQCAnimHotspot* hotspot = Hotspot(c.spec);
        ASSERT_NE(hotspot, nullptr) << Log();
        EventRecorder events;
        events.Watch(hotspot, { zq::evt::on_finish, zq::evt::on_pics_rewind, zq::evt::on_click });
        ZQCMedia* media = MediaOf(hotspot);

        Click(c.spec.rect.m_Right + 5, c.spec.rect.m_Top + 5);
        EXPECT_FALSE(media->IsPlaying()) << "a click outside plays nothing";
        ClickInside(c.spec);
        EXPECT_TRUE(media->IsPlaying());
        EXPECT_EQ(m_Real->Focus().GetModalObject(), hotspot);
        std::int32_t shown = media->GetPosition();
        EXPECT_EQ(shown, 1) << "the first frame shows at once";
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        PumpFor(500);
        std::vector<std::string> expected(static_cast<std::size_t>(c.rewindsAtTheEnd), "on_pics_rewind");
        expected.push_back("on_finish");
        EXPECT_EQ(events.Take(), expected) << "on_finish once, after the last frame";
        EXPECT_EQ(static_cast<bool>(media->IsAtStart()), c.atStartAfter);

        // A second click plays it again from its start.
        ClickInside(c.spec);
        EXPECT_TRUE(media->IsPlaying());
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        const std::vector<std::string> again = events.Take();
        EXPECT_EQ(std::count(again.begin(), again.end(), "on_finish"), 1);
        delete m_Real;
        m_Real = nullptr;
    }
}

TEST_F(AnimationObjects, ALoopingHotspotHoldsTheRefreshForItsFirstPassOnly)
{
    ASSERT_NO_FATAL_FAILURE(Bring({}, 1));
    ZQCAnimHotspot* hotspot = Hotspot(kLooping);
    ASSERT_NE(hotspot, nullptr) << Log();
    EventRecorder events;
    events.Watch(hotspot, { zq::evt::on_finish, zq::evt::on_pics_rewind, zq::evt::on_click });
    ZQCMedia* media = MediaOf(hotspot);
    ASSERT_TRUE(media->IsPlaying()) << "the page's opening started it";
    EXPECT_EQ(m_Real->Focus().GetModalObject(), hotspot);
    ASSERT_TRUE(Pump([&] { return static_cast<bool>(m_Real->IsRefreshSuspended()); })) << "held while the first pass plays";
    ASSERT_TRUE(Pump([&] { return !static_cast<bool>(m_Real->IsRefreshSuspended()); }));
    EXPECT_TRUE(media->IsPlaying()) << "given back as it loops on";
    PumpFor(1500);
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
    EXPECT_TRUE(media->IsPlaying());
    EXPECT_EQ(m_Real->Focus().GetModalObject(), hotspot);
    ClickInside(kLooping);
    const std::vector<std::string> seen = events.Take();
    EXPECT_GE(std::count(seen.begin(), seen.end(), "on_pics_rewind"), 2) << "a rewind at each restart";
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "on_finish"), 0);
    EXPECT_EQ(seen.back(), "on_click");
    EXPECT_TRUE(media->IsPlaying()) << "a click does not restart it";
}

TEST_F(AnimationObjects, TheHeldRefreshComesBackOnEveryWayAClickEnds)
{
    struct Case {
        const char* name;
        HotspotSpec spec;
        bool inside;
    };
    const Case cases[] = {
        { "played to its end", kHolding, true },
        { "a click outside", kHolding, false },
        { "an animation that does not load", kMissing, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Bring({}));
        ASSERT_FALSE(m_Real->IsRefreshSuspended());
        ASSERT_NE(Hotspot(c.spec), nullptr);
        if (c.inside)
            ClickInside(c.spec);
        else
            (void)Hotspot(c.spec)->OnMouseUp(ZQCPoint(c.spec.rect.m_Right + 3, c.spec.rect.m_Top), false);
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        PumpFor(100);
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << "the mouse works again";
        delete m_Real;
        m_Real = nullptr;
    }
}

// Handlers of the hotspot's events and other closers of the page, mid-run: the page goes, nothing
// freed is touched (AddressSanitizer watches) and the engine keeps no modal object.
TEST_F(AnimationObjects, APageClosedMidRunLeavesNothingDangling)
{
    enum class Closer { OnFinish, OnPicsRewind, OnClick, ControlPlaying, ControlRemoved, HotspotRemoved, RunnerTracking };
    struct Case {
        const char* name;
        Closer closer;
    };
    const Case cases[] = {
        { "on_finish closes the hotspot's page", Closer::OnFinish },
        { "on_pics_rewind at the end closes it", Closer::OnPicsRewind },
        { "on_click of a looping hotspot closes it", Closer::OnClick },
        { "the page closes while the control plays", Closer::ControlPlaying },
        { "the control is removed while it plays", Closer::ControlRemoved },
        { "the hotspot is removed while it plays", Closer::HotspotRemoved },
        { "the page closes while the modal runner tracks", Closer::RunnerTracking },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Bring({}, c.closer == Closer::OnClick ? 1 : 0));
        const int pageId = m_PageId;
        // The rows that remove an object leave the page open: they close it at the end.
        const auto removeObject = [this](ZQCDisplayObject* object) {
            EXPECT_TRUE(PanelOf(kPageFolderPanel)->GetObjects().Remove(object));
            PumpFor(300);
            EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr) << "the engine forgot the object";
        };
        const auto closePage = [this, pageId] {
            if (zq::PageWindowBase* page = m_Real->FindOpenPage(pageId)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(page));
            }
        };
        EventRecorder events;
        switch (c.closer) {
        case Closer::OnFinish:
        case Closer::OnPicsRewind: {
            const HotspotSpec& spec = c.closer == Closer::OnFinish ? kPlain : kRewinding;
            events.Watch(Hotspot(spec), { c.closer == Closer::OnFinish ? zq::evt::on_finish : zq::evt::on_pics_rewind });
            events.hook = closePage;
            ClickInside(spec);
            break;
        }
        case Closer::OnClick:
            ASSERT_NE(Hotspot(kLooping), nullptr);
            events.Watch(Hotspot(kLooping), { zq::evt::on_click });
            events.hook = closePage;
            PumpFor(150);
            ClickInside(kLooping);
            break;
        case Closer::ControlPlaying:
            (void)Control()->OnMessage(kPlayValue);
            ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == Control(); }));
            PumpFor(150);
            closePage();
            break;
        case Closer::ControlRemoved:
            (void)Control()->OnMessage(kPlayValue);
            ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == Control(); }));
            PumpFor(150);
            removeObject(Control());
            closePage();
            break;
        case Closer::HotspotRemoved:
            ClickInside(kPlain);
            ASSERT_EQ(m_Real->Focus().GetModalObject(), Hotspot(kPlain));
            PumpFor(50);
            removeObject(Hotspot(kPlain));
            closePage();
            break;
        case Closer::RunnerTracking: {
            // A runner playing on a panel of the page, as a zoom box's does; a handler run between
            // two of its steps closes the page, and the panel with it.
            ClosingRunner runner;
            ASSERT_TRUE(runner.Prepare("@SPLASHANI", PanelOf(kPageFolderPanel)));
            runner.hook = closePage;
            EXPECT_FALSE(runner.Track()) << "the panel was gone before the animation's end";
            EXPECT_EQ(Page(pageId), nullptr) << "the page closed at once";
            EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr) << "the runner is no longer the modal object";
            break;
        }
        }
        ASSERT_TRUE(Pump([&] { return Page(pageId) == nullptr; }, 10000)) << "the page closed";
        PumpFor(500);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        delete m_Real;
        m_Real = nullptr;
    }
}

// The owner object of a PICS action that plays through its binding deletes the action when it
// hears the rewind at the animation's end: the action's end touches nothing of it afterwards.
TEST_F(AnimationObjects, APicsActionDeletedByTheRewindAtItsEndIsNotTouchedAgain)
{
    // Drawing on the test's frame, with its files in the page's folder.
    class DeletingHost : public HostObject {
    public:
        using HostObject::HostObject;
        void GetDirectory(ZQCString& directory) override { directory = "C:\\data\\page\\"; }
        ZQCBool OnMediaEnd() override
        {
            victim.reset();
            return true;
        }
        std::unique_ptr<ZQCPicsAction> victim;
    };
    ASSERT_NO_FATAL_FAILURE(Bring({}));
    struct Case {
        const char* name;
        std::unique_ptr<ZQCPicsAction> (*make)();
    };
    const Case cases[] = {
        { "PLAYPICS", [] { return std::unique_ptr<ZQCPicsAction>(new ZQCPlayPicsAction); } },
        { "GalleryPlayPics", [] { return std::unique_ptr<ZQCPicsAction>(new ZQCGalleryPlayPicsAction); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeletingHost host(m_Frame);
        host.victim = c.make();
        ASSERT_TRUE(host.victim->SetParameters("birds", -1, -1, true, 0, false, &host, 0, 0));
        ASSERT_TRUE(host.victim->Execute());
        EXPECT_TRUE(Pump([&] { return host.victim == nullptr; })) << "the rewind at the end deleted it";
        PumpFor(300);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
    }
}


// A hotspot that holds the refresh and whose page a handler closes, or that goes itself, while it
// plays: the mouse works again afterwards and the engine keeps no modal object.
TEST_F(AnimationObjects, TheHeldRefreshComesBackWhenTheHotspotGoesMidPlay)
{
    // Holds the refresh and rewinds at its end; and holds the refresh, keeping its last frame.
    const HotspotSpec rewinding { .id = 9, .style = 4 | 64, .rect = ZQCRect(0, 105, 40, 145), .hold = true };
    enum class Closer { RewindAtItsEnd, RewindBeforeAReplay, RewindBeforeAMessagesReplay, ObjectRemoved, PageClosed };
    struct Case {
        const char* name;
        HotspotSpec spec;
        Closer closer;
    };
    const Case cases[] = {
        { "on_pics_rewind at the end closes its page", rewinding, Closer::RewindAtItsEnd },
        { "on_pics_rewind of a replay's rewind closes its page", kHolding, Closer::RewindBeforeAReplay },
        { "on_pics_rewind of a message's replay closes its page", kHolding, Closer::RewindBeforeAMessagesReplay },
        { "the hotspot is removed while it plays", kHolding, Closer::ObjectRemoved },
        { "the page closes while it plays", kHolding, Closer::PageClosed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ExtraHotspots = { rewinding };
        ASSERT_NO_FATAL_FAILURE(Bring({}));
        const int pageId = m_PageId;
        const auto closePage = [this, pageId] {
            if (zq::PageWindowBase* page = m_Real->FindOpenPage(pageId)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(page));
            }
        };
        ASSERT_NE(Hotspot(c.spec), nullptr) << Log();
        EventRecorder events;
        switch (c.closer) {
        case Closer::RewindAtItsEnd:
            events.Watch(Hotspot(c.spec), { zq::evt::on_pics_rewind });
            events.hook = closePage;
            ClickInside(c.spec);
            ASSERT_TRUE(Pump([&] { return static_cast<bool>(m_Real->IsRefreshSuspended()); })) << "held while it plays";
            break;
        case Closer::RewindBeforeAReplay:
        case Closer::RewindBeforeAMessagesReplay:
            ClickInside(c.spec);
            ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
            ASSERT_FALSE(m_Real->IsRefreshSuspended());
            events.Watch(Hotspot(c.spec), { zq::evt::on_pics_rewind });
            events.hook = closePage;
            if (c.closer == Closer::RewindBeforeAReplay)
                ClickInside(c.spec);
            else
                (void)Hotspot(c.spec)->OnMessage(c.spec.value);
            break;
        case Closer::ObjectRemoved:
            ClickInside(c.spec);
            ASSERT_TRUE(Pump([&] { return static_cast<bool>(m_Real->IsRefreshSuspended()); })) << "held while it plays";
            EXPECT_TRUE(PanelOf(kPageFolderPanel)->GetObjects().Remove(Hotspot(c.spec)));
            break;
        case Closer::PageClosed:
            ClickInside(c.spec);
            ASSERT_TRUE(Pump([&] { return static_cast<bool>(m_Real->IsRefreshSuspended()); })) << "held while it plays";
            closePage();
            break;
        }
        PumpFor(1000);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << "the mouse works again";
        m_ExtraHotspots.clear();
        delete m_Real;
        m_Real = nullptr;
    }
}

// The control at the edges of its play: paused before its first step, played to its end with
// rewind-at-end, an animation that has no file, and opened again while it plays.
TEST_F(AnimationObjects, TheControlAtTheEdgesOfItsPlay)
{
    ASSERT_NO_FATAL_FAILURE(Bring({}));
    {
        SCOPED_TRACE("paused at once and resumed");
        ZQCAnimationControl* control = Control();
        ZQCMedia* media = MediaNamed("long");
        (void)control->OnMessage(kPlayValue);
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == control; }));
        ClickPlayPart();
        EXPECT_TRUE(media->IsPaused());
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        ClickPlayPart();
        EXPECT_EQ(m_Real->Focus().GetModalObject(), control);
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        EXPECT_EQ(media->GetPosition(), media->GetLength());
        EXPECT_FALSE(control->IsPlaying());
    }
    {
        SCOPED_TRACE("opened again while it plays");
        ZQCAnimationControl* control = Control();
        ZQCMedia* media = MediaNamed("long");
        ClickStopPart();
        ASSERT_TRUE(media->IsAtStart());
        (void)control->OnMessage(kPlayValue);
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == control && media->GetPosition() >= 2; }));
        ASSERT_TRUE(control->Open());
        PumpFor(1500);
        EXPECT_NE(m_Real->Focus().GetModalObject(), control) << "the actions it played with are gone";
        (void)StopAllMedia(true);
        (void)control->OnMessage(kPlayValue);
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == control; })) << "it plays with its new actions";
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        EXPECT_FALSE(control->IsPlaying());
    }
    delete m_Real;
    m_Real = nullptr;

    struct Case {
        const char* name;
        ControlSpec spec;
    };
    const Case cases[] = {
        { "rewound at its end", { .rewindAtEnd = true } },
        { "an animation without a file", { .animation = kNone } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(Bring(c.spec));
        ZQCAnimationControl* control = Control();
        ASSERT_NE(control, nullptr) << Log();
        ClickPlayPart();
        PumpFor(3000);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(control->IsPlaying());
        EXPECT_FALSE(m_Real->IsRefreshSuspended());
        if (c.spec.rewindAtEnd) {
            EXPECT_TRUE(MediaNamed("long")->IsAtStart());
            ClickPlayPart();
            EXPECT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == control; })) << "it plays again from its start";
            (void)StopAllMedia(true);
        }
        delete m_Real;
        m_Real = nullptr;
    }
}

// Records cut short at every length, and with hostile values, read through the page store's
// readers: the page opens or fails cleanly, and clicks and steps on what was read touch nothing
// outside it.
TEST_F(AnimationObjects, ShortAndHostileRecordsReadCleanly)
{
    using Record = std::pair<int, std::vector<std::uint8_t>>;
    std::vector<std::vector<Record>> pages;
    const std::vector<std::uint8_t> hotspot = HotspotRecord(kPlain);
    const std::vector<std::uint8_t> control = ControlRecord({});
    for (const auto& [kind, whole] : { Record { zq::obj::AnimHotspot.Get(), hotspot }, Record { zq::obj::AnimationControl.Get(), control } })
        for (std::size_t cut = 0; cut < whole.size(); cut += 3)
            pages.push_back({ { kind, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut)) } });
    // Names past the table, a target panel that is not there, points at the 16-bit edges, an
    // unknown mode and layout.
    BigEndianBytes strange;
    AppendBaseRecord(strange, { .id = 4, .messageId = 24, .style = 4 | 16 | 32 | 64, .rect = ZQCRect(0, 60, 40, 100), .cursorName = 0x7FFF });
    strange.Be16(0x7FFF).Be16(0xFFFF).Be16(0x7FFF).Be16(0x8000).Be16(0x8001).Be16(1).Be16(1).Be16(0xFFFF);
    BigEndianBytes wide;
    AppendBaseRecord(wide, { .id = 3, .messageId = kControlMessage, .rect = ZQCRect(10, 10, 11, 11), .cursorName = kHand });
    wide.Be16(0xFFFF).Be16(0x8000).Be16(0x8000).Be16(0x7FFF).Be16(0x7FFF).Be16(0x7FFF).Be16(0xFFFF).Be16(1).Be16(1);
    wide.Be16(0x8000).Be16(0x7FFF).Be16(0x8000).Be16(0x7FFF).Be16(0x8000).Be16(0x7FFF);
    wide.Be16(kPlayValue).Be16(0x7FFF).Be16(kRewindValue);
    pages.push_back({ { zq::obj::AnimHotspot.Get(), strange.Get() }, { zq::obj::AnimationControl.Get(), wide.Get() } });

    for (const std::vector<Record>& objects : pages) {
        SCOPED_TRACE(objects.front().second.size());
        if (!IsWindow(m_Frame))
            m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        if (PageBench::Bring(TwoFolderLibrary(), { TwoFolderPage(objects) }, "LogErrors=1\nData=C:\\data\n", {}, { "page", "birds", "Hand", "long", "none" })
            && m_Real->OpenPageById(0, 0, true)) {
            m_Real->RequestRefresh();
            OpenFirstPage();
            m_PageId = 0;
            Click(5, 65);
            ClickPlayPart();
            if (ZQCPanel* panel = PanelOf(kPageFolderPanel))
                for (ZQCDisplayObject* object = panel->GetObjects().First(); object != nullptr; object = panel->GetObjects().Next(object))
                    (void)object->OnMessage(1);
            PumpFor(500);
            (void)StopAllMedia(true);
        }
        delete m_Real;
        m_Real = nullptr;
    }
}


// Animations of one frame and of none: the hotspot and the control end their play and let go of
// the engine either way.
TEST_F(AnimationObjects, AnimationsOfOneFrameOrNoneEndTheirPlay)
{
    for (const int frames : { 0, 1 }) {
        SCOPED_TRACE(frames);
        m_Folder.Write("data/page/birds.ani", Bytes(SmallAnimation(frames, 100)));
        m_Folder.Write("data/page/long.ani", Bytes(SmallAnimation(frames, 100)));
        ASSERT_NO_FATAL_FAILURE(Bring({}));
        ZQCAnimHotspot* hotspot = Hotspot(kHolding);
        ASSERT_NE(hotspot, nullptr) << Log();
        EventRecorder events;
        events.Watch(hotspot, { zq::evt::on_finish });
        ClickInside(kHolding);
        PumpFor(2000);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(m_Real->IsRefreshSuspended());
        EXPECT_EQ(events.Take().size(), frames == 0 ? 0u : 1u) << "on_finish once for a play that ran";

        ClickPlayPart();
        PumpFor(2000);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(Control()->IsPlaying());
        delete m_Real;
        m_Real = nullptr;
    }
}

// A looping hotspot that all media stop, in its held first pass or later: it lets go of the
// engine and of the refresh, a click on it still fires on_click, and its page closes cleanly.
TEST_F(AnimationObjects, ALoopingHotspotStoppedMidLoopLetsGo)
{
    for (const bool firstPass : { true, false }) {
        SCOPED_TRACE(firstPass ? "in its first pass" : "after it");
        ASSERT_NO_FATAL_FAILURE(Bring({}, 1));
        ZQCAnimHotspot* hotspot = Hotspot(kLooping);
        ASSERT_NE(hotspot, nullptr) << Log();
        ASSERT_TRUE(Pump([&] { return static_cast<bool>(m_Real->IsRefreshSuspended()); }));
        if (!firstPass) {
            ASSERT_TRUE(Pump([&] { return !static_cast<bool>(m_Real->IsRefreshSuspended()); }));
        }
        EXPECT_TRUE(StopAllMedia(false));
        PumpFor(1000);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(m_Real->IsRefreshSuspended());
        EXPECT_FALSE(MediaOf(hotspot)->IsPlaying());
        EventRecorder events;
        events.Watch(hotspot, { zq::evt::on_click });
        ClickInside(kLooping);
        EXPECT_EQ(events.Take(), std::vector<std::string> { "on_click" });
        EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(1)));
        PumpFor(300);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(m_Real->IsRefreshSuspended());
        delete m_Real;
        m_Real = nullptr;
    }
}


// A hotspot on a child page plays in a panel of the page below through its proxy there, set up
// as it is read or on demand; the child page closes mid-play, or the page below and the child
// with it: nothing freed is touched and the engine keeps no modal object.
TEST_F(AnimationObjects, AChildPagesHotspotPlaysBelowAndGoesCleanly)
{
    constexpr int kChildTemplate = 8, kChildPanel = 4;
    for (const bool loadOnDemand : { true, false })
    for (const bool closeBelow : { false, true }) {
        SCOPED_TRACE(closeBelow ? "the page below closes" : "the child page closes");
        SCOPED_TRACE(loadOnDemand ? "loaded on demand" : "prepared as it is read");
        zq::writers::TemplateLibrarySpec library = TwoFolderLibrary();
        library.templates.push_back({ .pageKind = zq::page::CHILD_PAGE.Get(), .id = kChildTemplate,
            .panels = { { .kind = zq::panel::Display.Get(), .id = kChildPanel, .width = 100, .height = 100, .x = 0, .y = 0 } } });
        BigEndianBytes child;
        child.Be16(zq::page::CHILD_PAGE.Get()).Be16(kChildTemplate).Be16(0).Be16(0).Be16(1).Be16(0).Be16(1);
        BigEndianBytes hotspot;
        AppendBaseRecord(hotspot, { .id = 4, .messageId = 24, .style = loadOnDemand ? 16 : 0, .rect = ZQCRect(0, 0, 40, 40), .cursorName = kHand });
        hotspot.Be16(kBirds).Be16(kPageFolderPanel).Be16(5).Be16(5).Be16(0).Be16(0).Be16(0).Be16(9);
        child.Be16(zq::panel::Display.Get()).Bytes(PanelOfObjects(kChildPanel, { { zq::obj::AnimHotspot.Get(), hotspot.Get() } }));
        child.Be16(0).Be32(0).Be16(0);
        if (!IsWindow(m_Frame))
            m_Frame = CreateWindowExA(0, FrameClass, "", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(PageBench::Bring(library, { TwoFolderPage(), child.Get() }, "LogErrors=1\nData=C:\\data\n", {}, { "page", "birds", "Hand", "long", "none" }))
            << Log();
        ASSERT_NO_FATAL_FAILURE(OpenPage(0));
        ASSERT_TRUE(m_Real->OpenPageById(1, 0, true)) << Log();
        m_Real->SetCurrentPage(m_Real->FindOpenPage(1));
        PumpFor(100);
        ZQCPage* page = Page(1);
        ASSERT_NE(page, nullptr) << Log();
        ZQCPanel* panel = page->FindPanel(kChildPanel);
        ASSERT_NE(panel, nullptr);
        auto* spot = dynamic_cast<ZQCAnimHotspot*>(panel->FindObjectById(4));
        ASSERT_NE(spot, nullptr) << Log();
        EventRecorder events;
        events.Watch(spot, { zq::evt::on_finish });
        (void)spot->OnMouseUp(ZQCPoint(5, 5), false);
        ASSERT_NE(spot->GetProxyObject(), nullptr) << "it plays in the page below";
        EXPECT_EQ(m_Real->Focus().GetModalObject(), spot);
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        EXPECT_EQ(events.Take(), std::vector<std::string> { "on_finish" });
        (void)spot->OnMouseUp(ZQCPoint(5, 5), false);
        ASSERT_EQ(m_Real->Focus().GetModalObject(), spot) << "it plays again";
        PumpFor(50);
        EXPECT_TRUE(m_Real->RemoveOpenPage(m_Real->FindOpenPage(closeBelow ? 0 : 1)));
        PumpFor(1000);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(m_Real->IsRefreshSuspended());
        delete m_Real;
        m_Real = nullptr;
    }
}

// The console hotspot plays its animation once per start, in the loop mode too: at the end it
// stops being modal, is rewound (AutoRewind) or closed (LoadOnDemand), gives back the refresh its
// start held, and fires on_finish once, its events carrying its own kind. Started by its message,
// nothing but the hotspot gives the refresh back.
TEST_F(AnimationObjects, AConsoleHotspotPlaysOncePerStart)
{
    enum class Start { Message, Click, PageOpening };
    struct Case {
        const char* name;
        HotspotSpec spec;
        Start start;
        std::vector<std::string> events;
        bool atStartAfter;
        bool openAfter;
    };
    const Case cases[] = {
        { "rewound at its end, started by its message", kConsoleRewinding, Start::Message, { "on_pics_rewind", "on_finish" }, true, true },
        { "closed at its end", kConsoleClosing, Start::Click, { "on_finish" }, true, false },
        { "in the loop mode, from the page's opening", kConsoleLooping, Start::PageOpening, { "on_finish" }, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ExtraHotspots = { c.spec };
        ASSERT_NO_FATAL_FAILURE(Bring({}));
        auto* hotspot = dynamic_cast<ZQCConsoleAnimHotspot*>(Hotspot(c.spec));
        ASSERT_NE(hotspot, nullptr) << Log();
        const ZQCRect& console = hotspot->GetConsoleRect();
        EXPECT_EQ(console.m_Left, c.spec.console->m_Left);
        EXPECT_EQ(console.m_Bottom, c.spec.console->m_Bottom);
        EventRecorder events;
        events.Watch(hotspot, { zq::evt::on_finish, zq::evt::on_pics_rewind, zq::evt::on_click }, zq::obj::ConsoleAnimHotspot.Get());
        if (c.start == Start::Message)
            (void)hotspot->OnMessage(c.spec.value);
        else if (c.start == Start::Click)
            ClickInside(c.spec);
        ZQCMedia* media = MediaOf(hotspot);
        ASSERT_NE(media, nullptr) << Log();
        EXPECT_TRUE(media->IsPlaying());
        EXPECT_EQ(m_Real->Focus().GetModalObject(), hotspot);
        if (c.spec.hold) {
            EXPECT_TRUE(m_Real->IsRefreshSuspended()) << "the start holds the refresh";
        }
        ASSERT_TRUE(Pump([&] { return m_Real->Focus().GetModalObject() == nullptr; }));
        PumpFor(1000);
        EXPECT_EQ(events.Take(), c.events) << "one pass, one on_finish";
        EXPECT_FALSE(media->IsPlaying()) << "it plays no second pass";
        EXPECT_FALSE(m_Real->IsRefreshSuspended()) << "the mouse works again";
        EXPECT_EQ(static_cast<bool>(media->IsAtStart()), c.atStartAfter);
        EXPECT_EQ(static_cast<bool>(media->IsOpen()), c.openAfter);
        if (c.spec.mode == ZQCAnimHotspot::kLoopMode) {
            ClickInside(c.spec);
            EXPECT_EQ(events.Take(), std::vector<std::string> { "on_click" }) << "a click in the loop mode only fires on_click";
            EXPECT_FALSE(media->IsPlaying());
        }
        delete m_Real;
        m_Real = nullptr;
    }
}

// The console hotspot's record: the animation hotspot's, then the console rectangle. A record cut
// short anywhere, in its rectangle too, is refused.
TEST_F(AnimationObjects, AConsoleHotspotsRecordEndsWithItsRectangle)
{
    ASSERT_NO_FATAL_FAILURE(Bring({}));
    // Loaded on demand, the hotspot sets up nothing as it is read.
    const std::vector<std::uint8_t> whole = HotspotRecord(kConsoleClosing);
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        ZQCConsoleAnimHotspot hotspot;
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        EXPECT_EQ(static_cast<bool>(hotspot.ReadFromStore(reader, PanelOf(kPageFolderPanel), zq::obj::ConsoleAnimHotspot)), cut == whole.size())
            << "cut to " << cut << " bytes";
        if (cut == whole.size()) {
            EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(whole.size())) << "the record is read to its end";
            EXPECT_EQ(hotspot.GetConsoleRect().m_Top, 6);
            EXPECT_EQ(hotspot.GetConsoleRect().m_Right, 7);
            EXPECT_EQ(hotspot.GetKind(), zq::obj::ConsoleAnimHotspot);
        } else if (cut >= whole.size() - 8) {
            EXPECT_EQ(hotspot.GetConsoleRect().m_Right, 0) << "a rectangle cut short is left empty";
        }
    }
}

// The animation control's record: the player's, then the layout and the rewind message. A record
// cut short anywhere, in the rewind message too, is refused.
TEST_F(AnimationObjects, AnAnimationControlsRecordEndsWithItsRewindMessage)
{
    ASSERT_NO_FATAL_FAILURE(Bring({}));
    const std::vector<std::uint8_t> whole = ControlRecord({});
    for (std::size_t cut = 0; cut <= whole.size(); ++cut) {
        ZQCAnimationControl control;
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        EXPECT_EQ(static_cast<bool>(control.ReadFromStore(reader, PanelOf(kPageFolderPanel), zq::obj::AnimationControl)), cut == whole.size())
            << "cut to " << cut << " bytes";
        if (cut == whole.size()) {
            EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(whole.size())) << "the record is read to its end";
            EXPECT_EQ(control.GetRewindMessage(), kRewindValue);
        }
    }
}

// Handlers of the console hotspot's rewind and finish close its page: nothing freed is touched,
// and the engine keeps no modal object and no held refresh.
TEST_F(AnimationObjects, AConsoleHotspotsPageClosedAtItsEndLeavesNothingHeld)
{
    for (const ZQCTypeId event : { zq::evt::on_pics_rewind, zq::evt::on_finish }) {
        SCOPED_TRACE(zq::EventKeywords[static_cast<std::size_t>(event.Get())]);
        m_ExtraHotspots = { kConsoleRewinding };
        ASSERT_NO_FATAL_FAILURE(Bring({}));
        EventRecorder events;
        events.Watch(Hotspot(kConsoleRewinding), { event });
        events.hook = [this] {
            if (zq::PageWindowBase* page = m_Real->FindOpenPage(0)) {
                EXPECT_TRUE(m_Real->RemoveOpenPage(page));
            }
        };
        ClickInside(kConsoleRewinding);
        ASSERT_TRUE(Pump([&] { return Page(0) == nullptr; }, 10000)) << "the page closed";
        PumpFor(500);
        EXPECT_EQ(events.Take().size(), 1u);
        EXPECT_EQ(m_Real->Focus().GetModalObject(), nullptr);
        EXPECT_FALSE(m_Real->IsRefreshSuspended());
        delete m_Real;
        m_Real = nullptr;
    }
}

}
}
