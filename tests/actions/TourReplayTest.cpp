// Recording a tour (page changes, a link, a hotspot's message and the pauses between them become
// steps between page locations) and replaying it on the virtual clock: the pages come back in
// order with the recorded pauses and fire no on_open while it runs, pause, step forward and back,
// resume and stop, the title's tour state following, and go on after an interruption however it
// ends; steps recorded whole or lost with a notice as memory runs out; hostile ends of the panel
// under a recording or replay, and a saved tour loaded while a replay rests.
#include "actions/MessageActions.h"
#include "actions/TourActions.h"
#include "media/MediaList.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/ObjectBench.h"
#include "tests/support/TourBench.h"

#include <functional>
#include <memory>

namespace zqtest {
namespace {

// Notes each page action that finished, as "<keyword> <page>", with the clock's time.
class PageArrivals : public ZQCEngineObject {
public:
    PageArrivals()
    {
        for (const ZQCTypeId id : { zq::act::CHANGEPAGE, zq::act::OPENPAGE, zq::act::AppendPage, zq::act::CLOSEPAGE })
            m_Bindings.push_back(BindActionPost(this, id, 0, nullptr));
    }
    ~PageArrivals() override
    {
        for (ZQCBinding* binding : m_Bindings)
            Unbind(binding);
    }
    void PostNotify(ZQCBinding*, ZQCObject* source) override
    {
        auto* action = dynamic_cast<ZQCAction*>(source);
        std::int32_t page = -1;
        if (auto* close = dynamic_cast<ZQCClosePageAction*>(action))
            page = close->m_PageId;
        else if (auto* open = dynamic_cast<ZQCPageOpenAction*>(action))
            page = open->m_PageId;
        else if (auto* change = dynamic_cast<ZQCPageChangeAction*>(action))
            page = change->m_PageId;
        m_Seen.push_back(std::string(ActionKeyword(action->GetId())) + " " + std::to_string(page));
        m_Times.push_back(plat::ClockNow());
    }
    // When the n-th (from 0) notice with the text came; 0 when it did not.
    std::uint32_t TimeOf(const std::string& text, int n = 0) const
    {
        for (std::size_t i = 0; i < m_Seen.size(); ++i) {
            if (m_Seen[i] == text && n-- == 0)
                return m_Times[i];
        }
        return 0;
    }

    std::vector<std::string> m_Seen;
    std::vector<std::uint32_t> m_Times;

private:
    std::vector<ZQCBinding*> m_Bindings;
};

class TourReplay : public TourBench {
protected:
    // From page 10: to 20, 5.9 s later back to 10, 0.4 s later the hotspot opens 11, 2 s later a
    // link to 30 with 12 over it; the clock then moves on 1 s.
    void RecordWalk()
    {
        ZQCTourFilePanel& panel = *Tour();
        (void)panel.StartRecording();
        ChangeTo(20);
        ASSERT_NE(Tour(), nullptr) << "a page change keeps the tour page";
        plat::AdvanceClock(5900);
        ChangeTo(10);
        plat::AdvanceClock(400);
        UseHotspot();
        ASSERT_NE(Tour(), nullptr) << "a page opened keeps the tour page";
        plat::AdvanceClock(2000);
        LinkTo({ 30, 12 });
        ASSERT_NE(Tour(), nullptr) << "a link keeps the tour page";
        plat::AdvanceClock(1000);
    }
    static std::vector<std::string> Walk()
    {
        return { "CHANGEPAGE [10] > [20]", "Delay 5 [20] > [20]", "CHANGEPAGE [20] > [10]", "Delay 1 [10] > [10]",
            "sendmessage [10] > [10,11]", "Delay 2 [10,11] > [10,11]", "Link [30,12] > [30,12]" };
    }
    // Back on page 10 alone, with the tour page open.
    void GoHome()
    {
        ChangeTo(10);
        for (zq::PageWindowBase* page = m_Real->GetOpenPages().Last(); page != nullptr && m_Real->CountOpenPages() > 1;
             page = m_Real->GetOpenPages().Last()) {
            if (page->GetPageId() == 10)
                break;
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        }
        m_Real->SetCurrentPage(m_Real->GetFirstOpenPage());
        if (Tour() == nullptr)
            OpenTourPage();
    }
    bool Replaying() { return Tour() != nullptr && Tour()->GetMode() == ZQCTourPanelBase::kReplaying; }
    // The title's tour state is clear and pages fire their opening events again.
    void ExpectTourEnded(const std::string& name)
    {
        ZQCTitleAppBase* title = m_Real->GetTitleObject();
        EXPECT_FALSE(title->m_TourReplaying) << name;
        EXPECT_FALSE(title->m_TourRecording) << name;
        EXPECT_EQ(title->m_ActiveTourPanel, nullptr) << name;
        EXPECT_EQ(title->m_TourPauseButton, nullptr) << name;
        EXPECT_FALSE(IsEventBlocked(zq::evt::on_open)) << name;
        EXPECT_FALSE(IsEventBlocked(zq::evt::on_preopen)) << name;
    }
};

TEST_F(TourReplay, MovesLinksMessagesAndPausesAreRecordedAsStepsBetweenPlaces)
{
    RecordWalk();
    ZQCTourFilePanel& panel = *Tour();
    ZQCTitleAppBase* title = m_Real->GetTitleObject();
    EXPECT_TRUE(title->m_TourRecording);
    EXPECT_EQ(title->m_ActiveTourPanel, &panel);
    ASSERT_NE(title->m_TourPauseButton, nullptr);
    EXPECT_EQ(title->m_TourPauseButton->GetId(), kPauseButton);

    // Losing the focus pauses the recording and adds the pause since the last move.
    m_Real->FireEvent(zq::evt::on_deactivateappEvt, 0);
    EXPECT_TRUE(panel.IsSuspended());
    EXPECT_FALSE(title->m_TourRecording);
    std::vector<std::string> paused = Walk();
    paused.push_back("Delay 1 [30,12] > [30,12]");
    EXPECT_EQ(Describe(panel.GetSteps()), paused);
    EXPECT_EQ(panel.GetSteps().GetPlaceCount(), 4);
    // Moves while paused are not recorded.
    ChangeTo(20);
    EXPECT_EQ(panel.GetSteps().GetCount(), 8);

    // Going on records a jump to where the user now is and a second's wait there.
    (void)panel.Resume();
    EXPECT_TRUE(title->m_TourRecording);
    std::vector<std::string> resumed = paused;
    resumed.push_back("Link2 [20] > [20]");
    resumed.push_back("Delay 1 [20] > [20]");
    EXPECT_EQ(Describe(panel.GetSteps()), resumed);
    (void)panel.Stop();
    ExpectTourEnded("after the recording");
}

TEST_F(TourReplay, PausesAreMeasuredAcrossTheTickCountersHalfAndFullTurns)
{
    for (const std::uint32_t before : { 0x7FFFF000u, 0xFFFFF000u }) {
        GoHome();
        ZQCTourFilePanel& panel = *Tour();
        panel.GetSteps().RemoveAll();
        plat::SetClock(before);
        (void)panel.StartRecording();
        ChangeTo(20);
        plat::AdvanceClock(5900);
        ChangeTo(30);
        (void)panel.Stop();
        EXPECT_EQ(Describe(panel.GetSteps()), std::vector<std::string>({ "CHANGEPAGE [10] > [20]", "Delay 5 [20] > [20]", "CHANGEPAGE [20] > [30]" }))
            << std::hex << before;
    }
}

TEST_F(TourReplay, ReplayBringsThePagesBackInOrderWithThePausesAndNoOpeningEvents)
{
    RecordWalk();
    (void)Tour()->Stop();
    ASSERT_TRUE(Tour()->SaveToNewFile()) << Log();
    ASSERT_TRUE(Tour()->LoadTourFile("C:\\Tours\\zq0")) << Log();
    EXPECT_EQ(Describe(Tour()->GetSteps()), Walk());

    ChangeTo(20);
    EventRecorder events;
    events.Watch(nullptr, { zq::evt::on_open, zq::evt::on_preopen, zq::evt::on_click });
    PageArrivals arrivals;
    (void)Tour()->StartReplay(true);
    EXPECT_TRUE(m_Real->GetTitleObject()->m_TourReplaying);
    EXPECT_TRUE(IsEventBlocked(zq::evt::on_open));
    Run(60000, [&] { return !Replaying(); });

    EXPECT_EQ(m_Real->FindOpenPage(kTourPage), nullptr) << "the replay closes its page at the end";
    EXPECT_EQ(Pages(), std::vector<std::int32_t>({ 30, 12 }));
    // The hotspot's click comes back; no page opened while the replay ran fired its opening
    // events. The replay stops at the first notice after its last step went off, the page change
    // to 30, so child page 12 is appended after it and opens as it is first shown: the child page
    // and its panel fire on_open then, once each.
    EXPECT_EQ(events.Take(), std::vector<std::string>({ "on_click", "on_open", "on_open" }));
    const std::uint32_t there = arrivals.TimeOf("CHANGEPAGE 20");
    const std::uint32_t back = arrivals.TimeOf("CHANGEPAGE 10", 1);
    ASSERT_NE(there, 0u);
    ASSERT_NE(back, 0u);
    EXPECT_GE(back - there, 5000u) << "the recorded pause holds the replay";
    EXPECT_LT(back - there, 6500u);
    EXPECT_NE(arrivals.TimeOf("AppendPage 11"), 0u);
    EXPECT_NE(arrivals.TimeOf("AppendPage 12"), 0u);
    ExpectTourEnded("after the replay");
}

TEST_F(TourReplay, APausedReplayStepsForwardAndBackByPlacesAndResumesFromThere)
{
    RecordWalk();
    ZQCTourFilePanel& panel = *Tour();
    (void)panel.Stop();
    ChangeTo(30);
    (void)panel.StartReplay(true);
    Settle();
    // Losing the focus pauses the replay, then drops what it had queued (the first pause's Delay).
    m_Real->FireEvent(zq::evt::on_deactivateappEvt, 0);
    ExpectTourEnded("paused");
    EXPECT_EQ(panel.GetMode(), ZQCTourPanelBase::kReplaying);
    EXPECT_TRUE(panel.IsSuspended());
    const auto cursorIndex = [&panel] {
        int index = 0;
        for (ZQCTourStep* step = panel.GetSteps().First(); step != nullptr && step != panel.GetCursor(); step = panel.GetSteps().Next(step))
            ++index;
        return index;
    };
    ASSERT_EQ(cursorIndex(), 2) << "the replay had reached the move back to page 10";

    // Each move passes the pauses and stops at a place, taking the user to its start.
    struct Move { const char* name; ZQCBool (ZQCTourPanelBase::*command)(); int cursor; };
    const Move moves[] = {
        { "forward past the pause to the message", &ZQCTourPanelBase::StepForward, 4 },
        { "forward to the link, the last step", &ZQCTourPanelBase::StepForward, 6 },
        { "forward from the last step stays", &ZQCTourPanelBase::StepForward, 6 },
        { "back past the pause to the message", &ZQCTourPanelBase::StepBack, 4 },
        { "back to the move to page 10", &ZQCTourPanelBase::StepBack, 2 },
        { "back to the first step", &ZQCTourPanelBase::StepBack, 0 },
        { "back from the first step stays", &ZQCTourPanelBase::StepBack, 0 },
        { "forward to the move to page 10", &ZQCTourPanelBase::StepForward, 2 },
    };
    for (const Move& move : moves) {
        (void)(panel.*move.command)();
        Run(500);
        EXPECT_EQ(cursorIndex(), move.cursor) << move.name;
    }
    EXPECT_EQ(Pages(), std::vector<std::int32_t>({ 20 })) << "the user stands where the step starts";

    // The replay goes on from the step reached: back to page 10, the message, then the link.
    EventRecorder events;
    events.Watch(nullptr, { zq::evt::on_click });
    (void)panel.Resume();
    EXPECT_TRUE(m_Real->GetTitleObject()->m_TourReplaying);
    Run(60000, [&] { return !Replaying(); });
    EXPECT_EQ(events.Take(), std::vector<std::string>({ "on_click" }));
    EXPECT_EQ(Pages(), std::vector<std::int32_t>({ 30, 12 }));
    ExpectTourEnded("after resuming");
}

TEST_F(TourReplay, ReplaysWithNothingToRunEndAtOnce)
{
    ZQCTourFilePanel& panel = *Tour();
    // An empty tour: nothing starts, and a later NULL action starts no recording.
    (void)panel.StartReplay(true);
    EXPECT_EQ(panel.GetMode(), ZQCTourPanelBase::kIdle);
    ZQCNullAction null;
    EXPECT_TRUE(null.Fire());
    Settle();
    EXPECT_EQ(panel.GetMode(), ZQCTourPanelBase::kIdle);
    EXPECT_FALSE(IsEventBlocked(zq::evt::on_open));

    // A paused replay whose tour was replaced has no step to go on with: resuming stops.
    RecordWalk();
    (void)panel.Stop();
    ASSERT_TRUE(panel.SaveTourFile("C:\\walk.trs"));
    (void)panel.StartReplay(true);
    Settle();
    m_Real->FireEvent(zq::evt::on_deactivateappEvt, 0);
    EXPECT_TRUE(panel.LoadTourFile("C:\\walk"));
    EXPECT_EQ(panel.GetCursor(), nullptr);
    (void)panel.StepForward();
    EXPECT_EQ(panel.GetCursor(), nullptr);
    (void)panel.Resume();
    Run(1000);
    EXPECT_EQ(m_Real->FindOpenPage(kTourPage), nullptr);
    ExpectTourEnded("resumed with no step");
}

TEST_F(TourReplay, RemovingTheLastPlaceTakesTheUserBackWithoutRecordingTheJump)
{
    ZQCTourFilePanel& panel = *Tour();
    (void)panel.StartRecording();
    ChangeTo(20);
    plat::AdvanceClock(3000);
    ChangeTo(30);
    (void)panel.RemoveLastPlace();
    Run(1000);
    EXPECT_EQ(Pages(), std::vector<std::int32_t>({ 20 }));
    EXPECT_EQ(panel.GetMode(), ZQCTourPanelBase::kRecording);
    EXPECT_EQ(Describe(panel.GetSteps()), std::vector<std::string>({ "CHANGEPAGE [10] > [20]", "Delay 3 [20] > [20]" }));
    ChangeTo(10);
    EXPECT_EQ(Describe(panel.GetSteps()),
        std::vector<std::string>({ "CHANGEPAGE [10] > [20]", "Delay 3 [20] > [20]", "CHANGEPAGE [20] > [10]" }));
    (void)panel.Stop();
}

// A pause, the jump that closing a window records, and the jump and the second's wait that going
// on with a rested recording records, each while memory runs out at one allocation after another:
// a step is taken whole, with both its places, its action and a jump's target, or not at all. A
// step lost for want of its action is told with the low-memory message, as one lost for want of
// its node, the last allocation whose failure loses it, is.
TEST_F(TourReplay, ARecordedStepIsTakenWholeOrItsLossIsTold)
{
    struct Case {
        const char* name;
        std::function<void(ZQCTourFilePanel&)> before;
        std::function<void(ZQCTourFilePanel&)> record;
        const char* kind;
    };
    const Case cases[] = {
        { "a pause",
            [this](ZQCTourFilePanel&) {
                ChangeTo(20);
                plat::AdvanceClock(2000);
            },
            [](ZQCTourFilePanel& panel) { (void)panel.Pause(); }, "Delay" },
        { "the jump of a closed window",
            [this](ZQCTourFilePanel&) {
                UseHotspot();
                // The hotspot's step ends on the panel's next tick.
                Run(200);
            },
            [this](ZQCTourFilePanel&) {
                // The close itself may be what runs out of memory. A window's end is told to the
                // engine, as the program's frame does.
                ZQCClosePageAction close;
                (void)close.SetTarget(11);
                (void)close.Fire();
                Settle();
                m_Real->FireEvent(zq::evt::on_close, 0);
            },
            "Link2" },
        { "the jump of a recording going on",
            [this](ZQCTourFilePanel& panel) {
                ChangeTo(20);
                (void)panel.Pause();
                ChangeTo(30);
            },
            [](ZQCTourFilePanel& panel) { (void)panel.Resume(); }, "Link2" },
    };
    const auto reported = [this] {
        const std::string log = Log();
        std::size_t count = 0;
        for (std::size_t at = log.find("low on memory"); at != std::string::npos; at = log.find("low on memory", at + 1))
            ++count;
        return count;
    };
    for (const Case& c : cases) {
        int lastLost = -1;
        bool toldAtLastLost = false;
        int toldLosses = 0;
        for (int passing = 0;; ++passing) {
            SCOPED_TRACE(std::string(c.name) + ", allocation " + std::to_string(passing));
            GoHome();
            ZQCTourFilePanel& panel = *Tour();
            (void)panel.Stop();
            panel.ClearSteps();
            (void)panel.StartRecording();
            c.before(panel);
            const std::int32_t steps = panel.GetSteps().GetCount();
            const std::size_t told = reported();
            FailNothrowAllocationsAfter(passing, 1);
            c.record(panel);
            const bool allMade = NothrowFailuresLeft() > 0;
            FailNextNothrowAllocations(0);
            ASSERT_NE(Tour(), nullptr);
            ZQCTourStepList& list = Tour()->GetSteps();
            bool made = false;
            std::int32_t at = 0;
            for (ZQCTourStep* step = list.First(); step != nullptr; step = list.Next(step), ++at) {
                EXPECT_TRUE(step->HasBothLocations()) << "step " << at;
                ZQCAction* action = step->GetAction();
                EXPECT_NE(action, nullptr) << "step " << at;
                if (action == nullptr)
                    continue;
                if (const auto* link = dynamic_cast<const ZQCPageLinkAction*>(action)) {
                    EXPECT_GT(link->GetTarget().GetCount(), 0) << "step " << at << " jumps nowhere";
                }
                made = made || (at >= steps && std::string(ActionKeyword(action->GetId())) == c.kind);
            }
            if (!made) {
                lastLost = passing;
                toldAtLastLost = reported() > told;
                toldLosses += toldAtLastLost ? 1 : 0;
            }
            (void)Tour()->Stop();
            if (allMade) {
                EXPECT_TRUE(made) << "nothing failed";
                break;
            }
        }
        ASSERT_GE(lastLost, 0) << c.name << ": some failure loses the step";
        EXPECT_TRUE(toldAtLastLost) << c.name << ": the step lost with its node at allocation " << lastLost;
        EXPECT_GE(toldLosses, 2) << c.name << ": the step lost for want of its action, and for want of its node";
    }
}

TEST_F(TourReplay, ThePanelGoingMidTourLeavesNothingBehind)
{
    RecordWalk();
    (void)Tour()->Stop();
    ASSERT_TRUE(Tour()->SaveTourFile("C:\\walk.trs"));
    const auto closeTour = [this] {
        if (zq::PageWindowBase* page = m_Real->FindOpenPage(kTourPage)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        }
    };
    struct Case { const char* name; std::function<void(ZQCTourFilePanel&, EventRecorder&)> act; };
    const Case cases[] = {
        { "while recording", [&](ZQCTourFilePanel& panel, EventRecorder&) { (void)panel.StartRecording(); ChangeTo(20); closeTour(); } },
        { "while a recording rests", [&](ZQCTourFilePanel& panel, EventRecorder&) { (void)panel.StartRecording(); (void)panel.Pause(); closeTour(); } },
        { "while a replay rests", [&](ZQCTourFilePanel& panel, EventRecorder&) { (void)panel.StartReplay(true); Settle(); (void)panel.Pause(); closeTour(); } },
        { "while replaying", [&](ZQCTourFilePanel& panel, EventRecorder&) { (void)panel.StartReplay(true); Run(300); closeTour(); } },
        { "when a replayed message closes it",
            [&](ZQCTourFilePanel& panel, EventRecorder& events) {
                events.hook = closeTour;
                (void)panel.StartReplay(true);
            } },
    };
    for (const Case& c : cases) {
        GoHome();
        ASSERT_NE(Tour(), nullptr) << c.name;
        ASSERT_TRUE(Tour()->LoadTourFile("C:\\walk")) << c.name;
        EventRecorder events;
        events.Watch(nullptr, { zq::evt::on_click });
        c.act(*Tour(), events);
        Run(60000, [&] { return m_Real->FindOpenPage(kTourPage) == nullptr; });
        // Whatever the tour had scheduled runs out.
        Run(15000);
        EXPECT_EQ(Tour(), nullptr) << c.name;
        ExpectTourEnded(c.name);
        EXPECT_EQ(m_Real->Refresh().Get() & ~1u, 0u) << c.name;
    }
}

TEST_F(TourReplay, ALoadTourDuringAPausedReplayLeavesNoStepToResume)
{
    RecordWalk();
    (void)Tour()->Stop();
    ASSERT_TRUE(Tour()->SaveTourFile("C:\\walk.trs"));
    GoHome();
    ASSERT_TRUE(Tour()->LoadTourFile("C:\\walk"));
    (void)Tour()->StartReplay(true);
    Run(300);
    ASSERT_TRUE(Replaying());
    (void)Tour()->Pause();
    // The saved-tour list's replay while the tour rests: the tour page takes the tour again.
    ZQCLoadTourAction load;
    (void)load.SetParameters(kTourPage, -1, "C:\\walk", nullptr);
    ASSERT_TRUE(load.Fire());
    // It waits behind the pause the replay had queued.
    Run(8000);
    ASSERT_NE(Tour(), nullptr);
    EXPECT_EQ(Tour()->GetCursor(), nullptr);
    EXPECT_EQ(Describe(Tour()->GetSteps()), Walk());
    (void)Tour()->StepBack();
    (void)Tour()->Resume();
    Run(60000, [&] { return m_Real->FindOpenPage(kTourPage) == nullptr; });
    Run(15000);
    ExpectTourEnded("resumed after a load");
}


TEST_F(TourReplay, AStopOrTheTourPageClosingWhileTheJumpBackWaitsEndsTheRecording)
{
    const auto closeTour = [this] {
        if (zq::PageWindowBase* page = m_Real->FindOpenPage(kTourPage)) {
            EXPECT_TRUE(m_Real->RemoveOpenPage(page));
        }
    };
    struct Case { const char* name; std::function<void(ZQCTourFilePanel&)> end; };
    const Case cases[] = {
        { "stopped", [](ZQCTourFilePanel& panel) { (void)panel.Stop(); } },
        { "its page closed", [&](ZQCTourFilePanel&) { closeTour(); } },
    };
    for (const Case& c : cases) {
        GoHome();
        ZQCTourFilePanel& panel = *Tour();
        (void)panel.StartRecording();
        // Going on after a rest holds the pages' opening events back until the recording ends.
        (void)panel.Pause();
        (void)panel.Resume();
        ChangeTo(20);
        // A page's own pause holds the queue, so the jump back of removing the place waits behind it.
        ZQCDelayAction hold;
        hold.SetSeconds(5);
        EXPECT_TRUE(hold.Fire());
        Settle();
        (void)panel.RemoveLastPlace();
        ASSERT_EQ(panel.GetMode(), ZQCTourPanelBase::kIdle) << c.name << ": the jump back waits";
        c.end(panel);
        Run(15000);
        if (Tour() == nullptr) {
            ExpectTourEnded(c.name);
            continue;
        }
        // The panel that stays is still the title's tour panel, with no tour running.
        EXPECT_EQ(Tour()->GetMode(), ZQCTourPanelBase::kIdle) << c.name << ": the recording does not start again";
        EXPECT_FALSE(m_Real->GetTitleObject()->m_TourRecording) << c.name;
        EXPECT_EQ(m_Real->GetTitleObject()->m_TourPauseButton, nullptr) << c.name;
        EXPECT_FALSE(IsEventBlocked(zq::evt::on_open)) << c.name;
    }
}

TEST_F(TourReplay, WhileTheReplayIsMarkedInterruptedAFlushedQueueRunsNoStep)
{
    RecordWalk();
    (void)Tour()->Stop();
    ASSERT_TRUE(Tour()->SaveTourFile("C:\\walk.trs"));
    // How the interruption ends; either way the replay goes on to its end.
    struct Case {
        const char* name;
        std::function<void(ZQCTourFilePanel&)> end;
    };
    const Case cases[] = {
        { "the button's own action pauses, which clears the mark, and the replay is resumed",
            [](ZQCTourFilePanel& panel) {
                (void)panel.Pause();
                EXPECT_FALSE(panel.m_Interrupted);
                (void)panel.Resume();
            } },
        { "the press is let go off the button: the frame empties the queue again and the replay goes on",
            [](ZQCTourFilePanel& panel) {
                (void)StopAllMedia(false);
                panel.GoOnAfterInterruption();
                EXPECT_FALSE(panel.m_Interrupted);
            } },
    };
    for (const Case& c : cases) {
        GoHome();
        ASSERT_TRUE(Tour()->LoadTourFile("C:\\walk")) << c.name;
        ZQCTourFilePanel& panel = *Tour();
        (void)panel.StartReplay(true);
        Run(300);
        ASSERT_TRUE(Replaying()) << c.name;
        const ZQCTourStep* reached = panel.GetCursor();
        ASSERT_NE(reached, nullptr) << c.name;

        // The pause button's press or release: the frame marks the replay, then every media
        // resource stops, which drops the queue and completes its NULL actions.
        panel.m_Interrupted = true;
        (void)StopAllMedia(false);
        Run(1000);
        EXPECT_TRUE(Replaying()) << c.name << ": the flush ran the replay to its end";
        EXPECT_EQ(panel.GetCursor(), reached) << c.name;
        EXPECT_NE(m_Real->FindOpenPage(kTourPage), nullptr) << c.name;

        c.end(panel);
        Run(60000, [&] { return !Replaying(); });
        EXPECT_EQ(Pages(), std::vector<std::int32_t>({ 30, 12 })) << c.name;
        ExpectTourEnded(c.name);
    }
}

TEST_F(TourReplay, ATourFileLeadingNowhereReplaysToItsEnd)
{
    // Read from a file: steps into pages the title lacks, a step between empty locations and a
    // message no object takes.
    ZQCTourFilePanel& panel = *Tour();
    const auto location = [](std::vector<std::int32_t> pages) {
        std::vector<std::int32_t> values(pages.size());
        auto made = std::make_unique<ZQCPageLocation>();
        if (!pages.empty())
            (void)made->SetPath(pages.data(), values.data(), static_cast<std::int32_t>(pages.size()), 0, true);
        return made;
    };
    auto* change = new ZQCChangePageAction;
    (void)change->SetParameters(999, 0, nullptr);
    EXPECT_TRUE(panel.GetSteps().Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(change), location({ 10 }), location({ 999 }))));
    auto* open = new ZQCOpenPageAction;
    (void)open->SetParameters(998, 0, nullptr);
    EXPECT_TRUE(panel.GetSteps().Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(open), location({}), location({}))));
    auto* message = new ZQCObjectMessageAction;
    (void)message->SetParameters(99, 1, nullptr);
    EXPECT_TRUE(panel.GetSteps().Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(message), location({ 999, 11 }), location({ 10 }))));
    auto* link = new ZQCLink2Action;
    (void)link->SetTarget(*location({ 997, 996 }), 0);
    EXPECT_TRUE(panel.GetSteps().Append(std::make_unique<ZQCTourLocationStep>(std::unique_ptr<ZQCAction>(link), location({ 10 }), location({ 997, 996 }))));
    ASSERT_TRUE(panel.SaveTourFile("C:\\nowhere.trs"));
    ASSERT_TRUE(panel.LoadTourFile("C:\\nowhere")) << Log();
    ASSERT_EQ(panel.GetSteps().GetCount(), 4);

    (void)panel.StartReplay(true);
    Run(60000, [&] { return !Replaying(); });
    EXPECT_FALSE(Replaying()) << "the replay stalled";
    EXPECT_EQ(m_Real->FindOpenPage(kTourPage), nullptr);
    EXPECT_FALSE(Pages().empty());
    ExpectTourEnded("after a replay leading nowhere");
}

// The tour page, while it stays open over a page change, stays in a list of the engine's wherever
// the change runs out of memory: among the base page's children, or kept for the next base to
// adopt. In neither, nothing would close it with its base. (A tour page the kept list cannot take
// during the change is closed.)
TEST_F(TourReplay, TheTourPageStaysListedWhereverAChangeRunsOutOfMemory)
{
    const auto isListed = [this] {
        zq::PageWindowBase* tour = m_Real->FindOpenPage(kTourPage);
        auto* base = dynamic_cast<ZQCPage*>(m_Real->GetFirstOpenPage());
        return tour != nullptr && base != nullptr && base != tour
            && (base->HasChildWindow(tour) || m_Real->GetKeptPages().FindNode(tour) != nullptr);
    };
    ASSERT_TRUE(isListed()) << "the tour page opens as the first page's child";
    for (int passing = 0;; ++passing) {
        SCOPED_TRACE("allocation " + std::to_string(passing));
        // Each change goes to another page than the base it leaves.
        ZQCChangePageAction change;
        (void)change.SetParameters(m_Real->GetFirstOpenPage()->GetPageId() == 20 ? 30 : 20, 0, nullptr);
        FailNothrowAllocationsAfter(passing, 1);
        (void)change.Fire();
        Settle();
        const bool allMade = NothrowFailuresLeft() > 0;
        FailNextNothrowAllocations(0);
        if (m_Real->FindOpenPage(kTourPage) == nullptr) {
            OpenTourPage();
        } else {
            EXPECT_TRUE(isListed());
        }
        if (allMade)
            break;
    }
}

}
}
