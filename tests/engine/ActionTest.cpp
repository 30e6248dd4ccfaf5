// The action base: copies fired through the scheduler, completion told once, failures, its own
// subscriptions, and the reading of stored action lists.
#include "tests/support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace zqtest {
namespace {

using Actions = EngineTest;
using Trace = std::vector<std::string>;

// Fire makes a copy and leaves the stored action alone; PumpSteps runs the copies, and the
// scheduler's flush tells their ends to the subscribers the stored action holds.
TEST_F(Actions, FiringTwiceGivesTwoIndependentCopiesWhoseEndsTheStoredSubscribersHearOnce)
{
    EndRecorder counter;
    TraceAction stored(5);
    stored.m_Playing = true;
    ASSERT_TRUE(stored.AddPostBinding(&counter));
    // The answer is true although nothing is added, so true does not mean a new binding. Bound
    // twice, the recorder would hear each copy's end twice.
    ASSERT_TRUE(stored.AddPostBinding(&counter)) << "a second subscription of one target";
    EXPECT_EQ(stored.GetPostBindings().GetCount(), 1) << "is not bound twice";

    EXPECT_TRUE(stored.Fire());
    EXPECT_TRUE(stored.Fire());
    PumpSteps();
    EXPECT_EQ(g_Trace, (Trace { "run 5", "run 5" }));
    EXPECT_TRUE(counter.m_Sources.empty()) << "both copies still play";
    EXPECT_FALSE(stored.IsDone()) << "the stored action itself never ran";

    // The copies' ends come through the scheduler's flush, each told once.
    m_Engine->NotifyScheduler(nullptr);
    // The source told is the copy that ended, not the stored action the recorder subscribed to, so
    // a subscriber cannot find its action by comparing addresses.
    ASSERT_EQ(counter.m_Sources.size(), 2u);
    EXPECT_NE(counter.m_Sources[0], counter.m_Sources[1]);
    EXPECT_NE(counter.m_Sources[0], &stored);
    UnbindAll(&counter);
}

// Only the change from not done to done is told: the second SetDone(true) adds nothing, and
// SetDone(false) makes the next completion count again, which brings the total from 1 to 2.
TEST_F(Actions, SetDoneTellsTheAfterBindingsOncePerCompletion)
{
    EndRecorder counter;
    TraceAction action(1);
    EXPECT_TRUE(action.AddPostBinding(&counter));
    action.SetDone(true);
    action.SetDone(true);
    EXPECT_EQ(counter.m_Sources.size(), 1u);
    action.SetDone(false);
    (void)action.Complete();
    EXPECT_EQ(counter.m_Sources.size(), 2u);
    UnbindAll(&counter);
}

// Done and failed are separate answers: a failed run is done with the flag set, an instant one is
// done without it, and a playing one has succeeded but is not yet done.
TEST_F(Actions, FailedExecuteIsDoneAtOnceAndPlayingActionIsNotDone)
{
    TraceAction failing(1), playing(2), instant(3);
    failing.m_Succeeds = false;
    playing.m_Playing = true;
    EXPECT_FALSE(failing.Run());
    EXPECT_TRUE(failing.GetFailedFlag());
    EXPECT_TRUE(failing.IsDone());
    EXPECT_TRUE(playing.Run());
    EXPECT_FALSE(playing.IsDone());
    EXPECT_TRUE(instant.Run());
    EXPECT_TRUE(instant.IsDone());
    EXPECT_FALSE(instant.GetFailedFlag());
}

TEST_F(Actions, UnknownKindCannotBeCopiedAndFireReportsItForARefresh)
{
    TraceAction unknown(1);
    // SetId takes an id that no kind can be made for; the fault shows only when a copy is needed,
    // so Fire answers false.
    EXPECT_TRUE(unknown.SetId(zq::act::LAST_ACT));
    EXPECT_EQ(CloneAction(unknown), nullptr);
    EXPECT_FALSE(unknown.Fire());
    EXPECT_EQ(CreateActionById(zq::act::NULL_ACT), nullptr);
    EXPECT_EQ(CreateActionById(zq::act::LAST_ACT), nullptr);
    const std::unique_ptr<ZQCAction> made = CreateActionById(TraceAction::Kind);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetId(), TraceAction::Kind);
}

// A list is a count, then an id and that kind's parameters for each action. Actions read before a
// fault stay in the sequence though the read answers false: with count 3, tag 4 is kept, id 99
// stops the read, and tag 5 is never reached.
TEST_F(Actions, StoredActionListsReadWhatTheyCanAndStopAtTheFirstFault)
{
    struct Case {
        const char* name;
        StoreBytes bytes;
        bool succeeds;
        std::vector<int> tags;
    };
    const ZQCTypeId trace = TraceAction::Kind;
    const Case cases[] = {
        { "two actions", StoreBytes().Actions({ 4, 7 }), true, { 4, 7 } },
        { "count 0", StoreBytes().Be16(0), true, {} },
        { "negative count", StoreBytes().Be16(-3), true, {} },
        { "unknown first id", StoreBytes().Be16(2).Be16(zq::act::Quit.Get()).Be16(trace.Get()).Be16(1), false, {} },
        { "unknown second id, its parameters left unread",
            StoreBytes().Be16(3).Be16(trace.Get()).Be16(4).Be16(99).Be16(trace.Get()).Be16(5), false, { 4 } },
        { "a kind's read fails", StoreBytes().Be16(2).Be16(trace.Get()).Be16(-1).Be16(trace.Get()).Be16(2), false, {} },
        { "list ends early", StoreBytes().Be16(2).Be16(trace.Get()).Be16(8), false, { 8 } },
        { "no count", StoreBytes(), false, {} },
    };
    for (const Case& c : cases) {
        ZQCActionSequence sequence;
        ZQCEventObject owner;
        ZQCBinaryReader reader = c.bytes.Reader();
        EXPECT_EQ(static_cast<bool>(sequence.ReadFromStore(reader, &owner)), c.succeeds) << c.name;
        std::vector<int> tags;
        for (ZQCAction* action = sequence.First(); action != nullptr; action = sequence.Next(action)) {
            // The cast holds because the trace kind is the only one these rows get into a
            // sequence.
            tags.push_back(static_cast<TraceAction*>(action)->m_Tag);
            EXPECT_EQ(action->GetOwner(), &owner) << c.name;
        }
        EXPECT_EQ(tags, c.tags) << c.name;
    }
}

}
}
