// The idle-time scheduler driven by real WM_USER messages through the frame window: order within
// a step, blocking actions holding their queue, waiting rules, flushes and nested steps.
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ErrorReporting.h"
#include "platform/core/layer/DialogScript.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace zqtest {
namespace {

using IdleScheduler = EngineTest;
using Trace = std::vector<std::string>;

TEST_F(IdleScheduler, InstantActionsRunInSchedulingOrderInOneStepFromThePostedMessage)
{
    TraceAction first(1), second(2), third(3);
    for (TraceAction* action : { &first, &second, &third })
        ASSERT_TRUE(action->Fire());
    EXPECT_TRUE(g_Trace.empty()) << "nothing runs inside the firing call";
    EXPECT_TRUE(Scheduler().IsStepPosted());

    EXPECT_EQ(PumpSteps(), 1) << "one step message for three requests";
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2", "run 3" }));
    EXPECT_FALSE(Scheduler().IsStepPosted());
}

TEST_F(IdleScheduler, BlockingActionHoldsItsQueueAndWhatItsEventsScheduleRunsFirst)
{
    TraceAction blocking(1, true), older(2), fromItsEvents(3);
    blocking.m_Playing = true;
    EXPECT_TRUE(blocking.Queue(false));
    EXPECT_TRUE(older.Queue(false));
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1" })) << "the older action waits behind the playing blocking one";
    EXPECT_EQ(Scheduler().CountQueues(), 2) << "the blocking action got a queue of its own";

    EXPECT_TRUE(fromItsEvents.Queue(false));
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1" })) << "still held while it plays";

    blocking.Finish();
    EXPECT_TRUE(Scheduler().IsStepPosted()) << "the end of a started action asks for the next step";
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 3", "run 2" }));
    EXPECT_EQ(Scheduler().CountQueues(), 1);
}

TEST_F(IdleScheduler, RunningNonBlockingActionIsPassedOverAndStopsTheStepAtTheEnd)
{
    TraceAction playing(1), later(2);
    playing.m_Playing = true;
    EXPECT_TRUE(playing.Queue(false));
    PumpSteps();
    m_Engine->RunScheduler();
    EXPECT_EQ(PumpSteps(), 1) << "a step over a queue holding only a running action ends";

    EXPECT_TRUE(later.Queue(false));
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2" }));

    playing.Finish();
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2" })) << "a finished action is dropped, not run again";
}

TEST_F(IdleScheduler, IdleActionWaitsWhileARunningActionItAcceptsRequestsFromPlays)
{
    TraceAction playing(1), waiter(2);
    playing.m_Playing = true;
    waiter.m_WaitsFor = TraceAction::Kind.Get();
    EXPECT_TRUE(playing.Queue(false));
    EXPECT_TRUE(waiter.Queue(false));
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1" }));

    playing.Finish();
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2" }));
}

TEST_F(IdleScheduler, FlushDuringAStepKeepsTheActionUnderExaminationAndEndsTheOthers)
{
    EndRecorder recorder;
    TraceAction flushing(1), second(2), third(3);
    for (TraceAction* action : { &second, &third })
        EXPECT_TRUE(action->AddPostBinding(&recorder));
    TraceAction::s_OnExecute = [this](TraceAction& action) {
        if (action.m_Tag == 1)
            m_Engine->NotifyScheduler(nullptr);
    };
    for (TraceAction* action : { &flushing, &second, &third })
        EXPECT_TRUE(action->Fire());
    PumpSteps();
    // The copies of 2 and 3 are made done (their subscribers hear it) and deleted unrun.
    EXPECT_EQ(g_Trace, (Trace { "run 1", "done 2", "done 3" }));
    m_Engine->RunScheduler();
    PumpSteps();
    EXPECT_EQ(g_Trace.size(), 3u);
    UnbindAll(&recorder);
}

TEST_F(IdleScheduler, FlushFromAnAfterBindingWhileFlushingIsSafe)
{
    // The subscriber of the first flushed action flushes again, as stopping all media does.
    class FlushingRecorder : public EndRecorder {
    public:
        void PostNotify(ZQCBinding* binding, ZQCObject* source) override
        {
            EndRecorder::PostNotify(binding, source);
            GetEngine()->NotifyScheduler(nullptr);
        }
    } recorder;
    TraceAction blocking(1, true), second(2), third(3);
    blocking.m_Playing = true;
    EXPECT_TRUE(second.AddPostBinding(&recorder));
    EXPECT_TRUE(third.AddPostBinding(&recorder));
    EXPECT_TRUE(blocking.Fire());
    PumpSteps();
    EXPECT_TRUE(second.Fire());
    EXPECT_TRUE(third.Fire());
    m_Engine->NotifyScheduler(nullptr);
    EXPECT_EQ(g_Trace, (Trace { "run 1", "done 2", "done 3" }));
    EXPECT_EQ(Scheduler().CountQueues(), 1);
    UnbindAll(&recorder);
}

TEST_F(IdleScheduler, StepMessageDispatchedInsideARunningStepIsRefused)
{
    TraceAction pumping(1), next(2);
    TraceAction::s_OnExecute = [this](TraceAction& action) {
        if (action.m_Tag != 1)
            return;
        // A modal loop inside the action takes a step message meant for the scheduler.
        PostMessageA(m_Frame, WM_USER, 0, reinterpret_cast<LPARAM>(&Scheduler()));
        PumpSteps();
        g_Trace.push_back("pumped");
    };
    EXPECT_TRUE(pumping.Fire());
    EXPECT_TRUE(next.Fire());
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1", "pumped", "run 2" }));
}

// A title whose action sets off itself again (a hotspot that sends its own message on its click)
// never runs out of idle actions. The program's messages queued behind the step (the user's clicks,
// the close box, paints) must still get their turn while the chain goes on: a step that runs the
// chain to its end keeps the program from its message loop for as long as the chain lasts.
TEST_F(IdleScheduler, AnActionThatFiresItselfAgainLeavesTheMessagesBehindItsStepATurn)
{
    constexpr int kChain = 100000;
    int runs = 0;
    TraceAction::s_OnExecute = [&runs](TraceAction& action) {
        if (++runs < kChain) {
            EXPECT_TRUE(action.Fire());
        }
    };
    TraceAction first(1);
    ASSERT_TRUE(first.Fire());
    constexpr UINT kUserInput = WM_APP + 7;
    ASSERT_TRUE(PostMessageA(m_Frame, kUserInput, 0, 0));
    int runsWhenTheInputCame = -1;
    MSG message;
    for (int taken = 0; taken < 2 * kChain && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); ++taken) {
        if (message.message == kUserInput)
            runsWhenTheInputCame = runs;
        else
            DispatchMessageA(&message);
    }
    EXPECT_EQ(runs, kChain) << "the chain still runs to its end, step after step";
    EXPECT_GE(runsWhenTheInputCame, 1);
    EXPECT_LT(runsWhenTheInputCame, kChain) << "the input waited until the whole chain had run";
}

TEST_F(IdleScheduler, StepMessageFromAnotherSenderIsIgnored)
{
    TraceAction action(1);
    ASSERT_TRUE(m_Engine->Schedule(&action));
    TraceAction stranger(9);
    PostMessageA(m_Frame, WM_USER, 0, reinterpret_cast<LPARAM>(&stranger));
    PostMessageA(m_Frame, WM_USER, 0, 0);
    PumpSteps();
    EXPECT_TRUE(g_Trace.empty());

    m_Engine->RunScheduler();
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1" }));
}

TEST_F(IdleScheduler, WithoutAMainWindowNoStepIsPendingAndTheNextRequestPosts)
{
    m_Engine->SetMainWindow(nullptr);
    TraceAction action(1);
    EXPECT_TRUE(action.Fire());
    EXPECT_FALSE(Scheduler().IsStepPosted());
    EXPECT_EQ(PumpSteps(), 0);

    m_Engine->SetMainWindow(m_Frame);
    m_Engine->RunScheduler();
    EXPECT_TRUE(Scheduler().IsStepPosted());
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1" }));
}

TEST_F(IdleScheduler, QueueDeletesCopiesAndOnlyUnlinksHeldActions)
{
    TraceAction held(1);
    auto copy = std::make_unique<TraceAction>(2);
    copy->SetIsCopy(true);
    {
        ZQCActionQueue queue;
        EXPECT_TRUE(queue.Append(held));
        EXPECT_TRUE(queue.Append(std::move(copy)));
        EXPECT_TRUE(queue.RemoveAction(&held));
        EXPECT_EQ(queue.GetCount(), 1);
    }
    // The held action is intact and the copy went with the queue (the leak check would see it).
    EXPECT_EQ(held.m_Tag, 1);
}

// Who frees a queued action follows from how it came in: a copy is handed over as unique_ptr and
// the queue frees it, a held action stays its holder's. A queue that took any pointer, or that
// was a list of references, would say nothing of who frees a copy.
template <class Queue>
concept TakesCopiesOver = requires(Queue& queue, std::unique_ptr<ZQCAction> copy) {
    queue.Append(std::move(copy));
    queue.Prepend(std::move(copy));
};
template <class Queue>
concept TakesBarePointers = requires(Queue& queue, ZQCAction* action) { queue.Append(action); }
    || requires(Queue& queue, ZQCAction* action) { queue.Prepend(action); };

TEST_F(IdleScheduler, TheQueueOwnsItsCopiesByItsType)
{
    EXPECT_TRUE(TakesCopiesOver<ZQCActionQueue>);
    EXPECT_FALSE(TakesBarePointers<ZQCActionQueue>);
    EXPECT_FALSE((std::is_base_of_v<ZQCRefList, ZQCActionQueue>)) << "a list of references frees nothing";
}

// A control's held action goes with the control (its page closes) while it still waits behind a
// playing blocking action, or when the control hears of its end from a flush or from its run.
TEST_F(IdleScheduler, HeldActionDeletedByItsHolderLeavesTheQueues)
{
    class DeletingHolder : public ZQCEngineObject {
    public:
        void PostNotify(ZQCBinding*, ZQCObject* source) override { delete static_cast<TraceAction*>(source); }
    } holder;
    enum class When { Waiting, EndHeardInAFlush, EndHeardInItsRun };
    for (const When when : { When::Waiting, When::EndHeardInAFlush, When::EndHeardInItsRun }) {
        SCOPED_TRACE(static_cast<int>(when));
        g_Trace.clear();
        TraceAction blocking(1, true);
        blocking.m_Playing = true;
        EXPECT_TRUE(blocking.Queue(false));
        PumpSteps();
        auto* held = new TraceAction(2);
        EXPECT_TRUE(held->Queue(false));
        PumpSteps();
        if (when == When::Waiting) {
            delete held;
            blocking.Finish();
            PumpSteps();
            EXPECT_EQ(g_Trace, (Trace { "run 1" }));
        } else if (when == When::EndHeardInAFlush) {
            EXPECT_TRUE(held->AddPostBinding(&holder));
            m_Engine->NotifyScheduler(nullptr);
            EXPECT_EQ(g_Trace, (Trace { "run 1" }));
        } else {
            EXPECT_TRUE(held->AddPostBinding(&holder));
            blocking.Finish();
            PumpSteps();
            EXPECT_EQ(g_Trace, (Trace { "run 1", "run 2" }));
        }
        m_Engine->NotifyScheduler(nullptr);
        EXPECT_EQ(Scheduler().CountQueues(), 1);
    }
    UnbindAll(&holder);
}

// An event object holding one action, as a control holds its play action; the action names it as
// owner.
class ActionHolder : public ZQCEventObject {
public:
    explicit ActionHolder(int tag) : m_Held(std::make_unique<TraceAction>(tag))
    {
        m_Held->SetOwner(this);
    }
    std::unique_ptr<TraceAction> m_Held;
};

// Takes the holder out of reach as a page's end does during a dispatch: dead now, freed once the
// outermost dispatch has returned.
void RemoveHolder(std::unique_ptr<ActionHolder>& holder)
{
    holder->Retire();
    holder->MarkDead();
    GetEngine()->GetDeferredFrees().Free(std::move(holder));
}

// The run of a held action lets it go, by its holder discarding it or by the holder's own end; or
// the holder goes while the action waits its turn. The rest of the run, and the step after it,
// work on whole memory, and the action gone runs no more.
TEST_F(IdleScheduler, HeldActionLetGoDuringAStepStaysWholeUntilTheStepReturns)
{
    enum class Goes { ItselfInItsRun, ItsOwnerInItsRun, ItsOwnerBeforeItsTurn, ItselfInAFlushOfItsRun };
    struct Case {
        const char* name;
        Goes goes;
        Trace expected;
    };
    const Case cases[] = {
        { "the run discards the action", Goes::ItselfInItsRun, { "run 2", "run 3" } },
        { "the run removes the holder", Goes::ItsOwnerInItsRun, { "run 2", "run 3" } },
        { "the holder goes while the action waits", Goes::ItsOwnerBeforeItsTurn, { "run 1", "run 3" } },
        { "a flush in the run ends a copy whose subscriber discards the action", Goes::ItselfInAFlushOfItsRun,
            { "run 2", "done 4" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_Trace.clear();
        auto holder = std::make_unique<ActionHolder>(2);
        TraceAction* held = holder->m_Held.get();
        class Discarder : public EndRecorder {
        public:
            void PostNotify(ZQCBinding* binding, ZQCObject* source) override
            {
                EndRecorder::PostNotify(binding, source);
                if (m_Holder != nullptr)
                    DiscardAction(std::move(m_Holder->m_Held));
            }
            ActionHolder* m_Holder { nullptr };
        } discarder;
        TraceAction trigger(1), later(3), flushed(4);
        TraceAction::s_OnExecute = [&](TraceAction& action) {
            if (action.m_Tag == 1 && c.goes == Goes::ItsOwnerBeforeItsTurn)
                RemoveHolder(holder);
            if (action.m_Tag != 2)
                return;
            if (c.goes == Goes::ItselfInItsRun)
                DiscardAction(std::move(holder->m_Held));
            else if (c.goes == Goes::ItsOwnerInItsRun)
                RemoveHolder(holder);
            else if (c.goes == Goes::ItselfInAFlushOfItsRun)
                GetEngine()->NotifyScheduler(nullptr);
            // The action is still whole here, whoever let it go.
            EXPECT_EQ(action.m_Tag, 2);
        };
        if (c.goes == Goes::ItsOwnerBeforeItsTurn) {
            EXPECT_TRUE(trigger.Fire());
        }
        EXPECT_TRUE(held->Queue(false));
        if (c.goes == Goes::ItselfInAFlushOfItsRun) {
            EXPECT_TRUE(flushed.AddPostBinding(&discarder));
            discarder.m_Holder = holder.get();
            EXPECT_TRUE(flushed.Fire());
        } else {
            EXPECT_TRUE(later.Fire());
        }
        PumpSteps();
        EXPECT_EQ(g_Trace, c.expected);
        EXPECT_EQ(m_Engine->GetDeferredFrees().GetPendingCount(), 0u) << "freed once the step returned";
        m_Engine->RunScheduler();
        PumpSteps();
        EXPECT_EQ(g_Trace, c.expected) << "nothing gone is found again by a later step";
        EXPECT_EQ(Scheduler().CountQueues(), 1);
        UnbindAll(&discarder);
        TraceAction::s_OnExecute = nullptr;
    }
}

// A sequence that goes while a dispatch runs leaves its actions whole until it has returned; a
// stored action it queued itself (as a video play does) leaves the queues at once.
TEST_F(IdleScheduler, ActionsOfASequenceDeletedDuringADispatchAreDeadUntilItReturns)
{
    auto sequence = std::make_unique<ZQCActionSequence>();
    auto made = std::make_unique<TraceAction>(1);
    TraceAction* stored = made.get();
    ASSERT_TRUE(sequence->Append(std::move(made)));
    EXPECT_TRUE(stored->Queue(false));
    {
        zq::DispatchScope dispatch;
        sequence.reset();
        EXPECT_TRUE(stored->IsDead());
        EXPECT_EQ(stored->m_Tag, 1);
        EXPECT_EQ(m_Engine->GetDeferredFrees().GetPendingCount(), 1u);
    }
    EXPECT_EQ(m_Engine->GetDeferredFrees().GetPendingCount(), 0u);
    PumpSteps();
    EXPECT_TRUE(g_Trace.empty());
    EXPECT_EQ(Scheduler().CountQueues(), 1);
}

TEST_F(IdleScheduler, HeldActionOutlivingTheSchedulerThatRanItForgetsItsBinding)
{
    TraceAction held(1);
    EXPECT_TRUE(held.Queue(false));
    PumpSteps();
    ASSERT_EQ(held.GetPostBindings().GetCount(), 1) << "the scheduler subscribed to its end";
    delete m_Engine;
    m_Engine = nullptr;
    EXPECT_EQ(held.GetPostBindings().GetCount(), 0);
}

// A copy handed over that the scheduler does not queue is freed with the call, whether its node
// cannot be made or the engine has no scheduler any more (a title object that fires while the
// engine ends); the leak check sees any that is not.
TEST_F(IdleScheduler, ACopyThatIsNotQueuedIsFreed)
{
    class CountedCopy : public TraceAction {
    public:
        CountedCopy(int tag, int& freed) : TraceAction(tag), m_Freed(freed) { }
        ~CountedCopy() override { ++m_Freed; }

    private:
        int& m_Freed;
    };
    struct Case {
        const char* name;
        bool atFront;
    };
    for (const Case& c : { Case { "at the back", false }, Case { "at the front", true } }) {
        int freed = 0;
        auto copy = std::make_unique<CountedCopy>(1, freed);
        FailNextNothrowAllocations(1);
        const ZQCBool queued = c.atFront ? m_Engine->ScheduleFirst(std::move(copy)) : m_Engine->Schedule(std::move(copy));
        FailNextNothrowAllocations(0);
        EXPECT_FALSE(queued) << c.name;
        EXPECT_EQ(freed, 1) << c.name;
        EXPECT_EQ(Scheduler().CountQueues(), 1) << c.name;
        EXPECT_EQ(PumpSteps(), 0) << c.name;
        EXPECT_TRUE(g_Trace.empty()) << c.name;
    }

    // Queued, the copy is the scheduler's until it has run.
    int ran = 0;
    ASSERT_TRUE(m_Engine->Schedule(std::make_unique<CountedCopy>(2, ran)));
    m_Engine->RunScheduler();
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 2" }));
    EXPECT_EQ(ran, 1);

    class FiringTitle : public ZQCTitleAppBase {
    public:
        FiringTitle(int& freed, int& queued) : m_Freed(freed), m_Queued(queued) { }
        ~FiringTitle() override
        {
            ZQCEngine* engine = GetEngine();
            m_Queued = engine != nullptr && engine->Schedule(std::make_unique<CountedCopy>(3, m_Freed)) ? 1 : 0;
        }
        ZQCBool Initialise() override { return true; }
        ZQCBool LoadFromStore(ZQCBinaryReader&) override { return true; }

    private:
        int& m_Freed;
        int& m_Queued;
    };
    int freedAtEnd = 0;
    int queuedAtEnd = -1;
    m_Engine->SetTitleObject(new FiringTitle(freedAtEnd, queuedAtEnd));
    delete m_Engine;
    m_Engine = nullptr;
    EXPECT_EQ(queuedAtEnd, 0) << "the scheduler went before the title object";
    EXPECT_EQ(freedAtEnd, 1);
}


// A held action the queue cannot take is reported, runs nothing, and its holder hears so: the
// queueing answers false, as it does for a dead action; one the queue takes answers true.
TEST_F(IdleScheduler, AHeldActionTheQueueCannotTakeIsReportedAndDoesNotRun)
{
    SetMainStarted();
    TraceAction held(1);
    (void)plat::TakeShownMessageBoxes();
    // The queue's node is the one allocation of queueing a held action.
    zqtest::FailNextNothrowAllocations(1);
    const ZQCBool queued = held.Queue(false);
    zqtest::FailNextNothrowAllocations(0);
    EXPECT_FALSE(queued);
    const auto shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u) << "a lost request is reported";
    EXPECT_NE(shown[0].text.find("low on memory"), std::string::npos) << shown[0].text;
    PumpSteps();
    EXPECT_TRUE(g_Trace.empty());

    TraceAction dead(2);
    dead.MarkDead();
    EXPECT_FALSE(dead.Queue(false));
    EXPECT_TRUE(held.Queue(false));
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 1" }));
}

}
}
