// The engine's timer slots on the virtual clock, idle passes and their budget, the refresh state,
// the modal object and the page-window pointers the engine forgets when a window goes.
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/Multimedia.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zqtest {
namespace {

// Records the slot of every timer message it receives.
class TimerOwner : public ZQCEngineObject {
public:
    void OnTimer(const ZQCMessageInfo& message) override { m_Fired.push_back(message.m_WParam); }
    std::vector<int> m_Fired;
};

// An idle handler that runs a test's body.
class IdleHandler : public ZQCEngineObject {
public:
    explicit IdleHandler(std::function<bool()> body) : m_Body(std::move(body)) { }
    ZQCBool OnIdle(long) override
    {
        ++m_Runs;
        return m_Body();
    }
    std::function<bool()> m_Body;
    int m_Runs { 0 };
};

class EngineServices : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // The plain engine, not the test engine of the event road.
        delete m_Engine;
        m_Engine = nullptr;
        m_Real = new ZQCEngine;
        m_Real->SetMainWindow(m_Frame);
    }
    void TearDown() override
    {
        delete m_Real;
        m_Real = nullptr;
        EngineTest::TearDown();
    }

    // Hands every waiting timer message to the engine, as the frame window does.
    void DispatchTimers()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
    }

    ZQCEngine* m_Real { nullptr };
};

TEST_F(EngineServices, FifteenSlotsAreTakenLowestFirstAndAFreedSlotIsReused)
{
    TimerOwner owner;
    for (int i = 0; i < ZQCEngine::kTimerSlots; ++i) {
        std::int32_t slot = -1;
        ASSERT_TRUE(m_Real->AddTimer(&owner, &slot, 50));
        EXPECT_EQ(slot, i);
    }
    EXPECT_FALSE(m_Real->AddTimer(&owner, nullptr, 50)) << "the sixteenth timer has no slot";
    ASSERT_TRUE(m_Real->KillTimer(3));
    std::int32_t slot = -1;
    ASSERT_TRUE(m_Real->AddTimer(&owner, &slot, 50));
    EXPECT_EQ(slot, 3);
}

TEST_F(EngineServices, TimersFireThroughTheirSlotsOnTheVirtualClock)
{
    TimerOwner fast;
    TimerOwner zero;
    TimerOwner negative;
    std::int32_t fastSlot = -1;
    ASSERT_TRUE(m_Real->AddTimer(&fast, &fastSlot, 40));
    ASSERT_TRUE(m_Real->AddTimer(&zero, nullptr, 0));
    // A negative elapse (a broken stored interval) runs as often as 0 does, not once in weeks.
    ASSERT_TRUE(m_Real->AddTimer(&negative, nullptr, -300));
    plat::AdvanceClock(99);
    DispatchTimers();
    EXPECT_EQ(fast.m_Fired, std::vector<int> { fastSlot });
    EXPECT_TRUE(zero.m_Fired.empty());
    plat::AdvanceClock(1);
    DispatchTimers();
    EXPECT_EQ(zero.m_Fired, std::vector<int> { 1 });
    EXPECT_EQ(negative.m_Fired, std::vector<int> { 2 });
}

TEST_F(EngineServices, KillTimerOfAllSlotsStopsEveryTimerOfTheOwnerAndNothingElse)
{
    TimerOwner a;
    TimerOwner b;
    ASSERT_TRUE(m_Real->AddTimer(&a, nullptr, 10));
    ASSERT_TRUE(m_Real->AddTimer(&b, nullptr, 10));
    ASSERT_TRUE(m_Real->AddTimer(&a, nullptr, 10));
    EXPECT_TRUE(m_Real->KillTimerOf(&a, -1));
    EXPECT_FALSE(m_Real->KillTimerOf(&a, -1)) << "nothing of the owner is left";
    EXPECT_FALSE(m_Real->KillTimerOf(&b, 0)) << "slot 0 is free";
    EXPECT_FALSE(m_Real->KillTimerOf(&a, 1)) << "slot 1 is another owner's";
    plat::AdvanceClock(10);
    DispatchTimers();
    EXPECT_TRUE(a.m_Fired.empty()) << "a deleted owner would be called here";
    EXPECT_EQ(b.m_Fired, std::vector<int> { 1 });
}

TEST_F(EngineServices, SlotIdsOutsideTheTableAreRefusedAndIgnored)
{
    TimerOwner owner;
    ASSERT_TRUE(m_Real->AddTimer(&owner, nullptr, 10));
    for (std::int32_t slot : { -2, 15, 0x10000 }) {
        EXPECT_FALSE(m_Real->KillTimer(slot)) << slot;
        EXPECT_FALSE(m_Real->KillTimerOf(&owner, slot)) << slot;
    }
    for (std::uint16_t id : { 15, 0xFFFF, 7 })
        m_Real->DispatchTimer(ZQCMessageInfo(id, 0));
    EXPECT_TRUE(owner.m_Fired.empty()) << "ids outside 0..14 and free slots reach no owner";
}

TEST_F(EngineServices, IdlePassStopsOnlyAfterItsBudgetAndSurvivesHandlersLeavingTheList)
{
    plat::SetClockSpinStep(0);
    IdleHandler quiet([] { return false; });
    IdleHandler busy([] { return true; });
    IdleHandler leaving([] { return false; });
    leaving.m_Body = [&] {
        m_Real->RemoveIdleHandler(&leaving);
        return false;
    };
    m_Real->AddIdleHandler(&leaving);
    m_Real->AddIdleHandler(&busy);
    m_Real->AddIdleHandler(&quiet);
    EXPECT_TRUE(m_Real->RunIdleHandlers(0)) << "a handler that reports work does not stop the pass";
    EXPECT_EQ(leaving.m_Runs, 1);
    EXPECT_EQ(busy.m_Runs, 1);
    EXPECT_EQ(quiet.m_Runs, 1) << "the handler after one that left still runs";

    IdleHandler slow([] {
        plat::AdvanceClock(600);
        return false;
    });
    m_Real->RemoveIdleHandler(&busy);
    m_Real->RemoveIdleHandler(&quiet);
    m_Real->AddIdleHandler(&slow);
    m_Real->AddIdleHandler(&busy);
    m_Real->AddIdleHandler(&quiet);
    EXPECT_FALSE(m_Real->RunIdleHandlers(1)) << "the pass ends after the slow handler";
    EXPECT_EQ(busy.m_Runs, 1);
    EXPECT_EQ(quiet.m_Runs, 1);

    m_Real->SetApplicationActive(false);
    EXPECT_FALSE(m_Real->RunIdleHandlers(2));
    EXPECT_EQ(slow.m_Runs, 1) << "no idle time while the program is not active";
    m_Real->RemoveIdleHandler(&slow);
    m_Real->RemoveIdleHandler(&busy);
    m_Real->RemoveIdleHandler(&quiet);
}

TEST_F(EngineServices, RefreshStateCountsUpdatesAboveTheSuspensionBit)
{
    plat::SetClockSpinStep(0);
    plat::SetClock(1000);
    m_Real->SuspendRefresh();
    EXPECT_EQ(m_Real->GetSuspendTime(), 1000u);
    EXPECT_EQ(m_Real->BeginUpdate(), 3u);
    EXPECT_EQ(m_Real->EndUpdate(), 1u);
    EXPECT_TRUE(m_Real->IsRefreshSuspended());
    plat::AdvanceClock(50);
    m_Real->RequestRefresh();
    EXPECT_EQ(m_Real->GetRefreshState(), 0u);
    EXPECT_EQ(m_Real->GetResumeTime(), 1050u);

    // EndUpdate never goes below 0 and, unlike RequestRefresh, leaves the resume time.
    m_Real->SetRefreshState(1);
    plat::AdvanceClock(50);
    EXPECT_EQ(m_Real->EndUpdate(), 0u);
    EXPECT_EQ(m_Real->EndUpdate(), 0u);
    EXPECT_EQ(m_Real->GetResumeTime(), 1050u);

    // An update started while idle notes when the engine became busy.
    plat::AdvanceClock(50);
    EXPECT_EQ(m_Real->BeginUpdate(), 2u);
    EXPECT_EQ(m_Real->GetSuspendTime(), 1150u);
    m_Real->ResumeRefresh();
    EXPECT_FALSE(m_Real->IsRefreshSuspended());
}

TEST_F(EngineServices, ModalObjectIsClearedOnlyByItselfOrNull)
{
    TimerOwner modal;
    TimerOwner other;
    EXPECT_TRUE(m_Real->SetModalObject(&modal));
    EXPECT_FALSE(m_Real->ClearModalObject(&other));
    EXPECT_EQ(m_Real->GetModalObject(), &modal);
    const ZQCMessageInfo done(0, 0);
    m_Real->ForwardToModalObject(done);
    EXPECT_EQ(modal.m_Fired.size(), 1u);
    EXPECT_TRUE(m_Real->ClearModalObject(&modal));
    EXPECT_TRUE(m_Real->ClearModalObject(nullptr));
    m_Real->ForwardToModalObject(done);
    EXPECT_EQ(modal.m_Fired.size(), 1u);
}

TEST_F(EngineServices, HandlerThatTakesOthersOutOfTheListLeavesNoRemainingHandlerWithoutItsTurn)
{
    plat::SetClockSpinStep(0);
    IdleHandler first([] { return false; });
    IdleHandler added([] { return false; });
    IdleHandler last([] { return false; });
    // As a panel whose idle work closes its page: the page's other handlers leave with it.
    auto* closing = new IdleHandler([] { return false; });
    closing->m_Body = [&] {
        m_Real->RemoveIdleHandler(&first);
        m_Real->AddIdleHandler(&added);
        m_Real->RemoveIdleHandler(closing);
        delete closing;
        return true;
    };
    m_Real->AddIdleHandler(&first);
    m_Real->AddIdleHandler(closing);
    m_Real->AddIdleHandler(&last);
    EXPECT_TRUE(m_Real->RunIdleHandlers(0));
    EXPECT_EQ(first.m_Runs, 1);
    EXPECT_EQ(last.m_Runs, 1) << "the handler behind the leaving ones";
    EXPECT_EQ(added.m_Runs, 1) << "a handler added during the pass";
    m_Real->RemoveIdleHandler(&added);
    m_Real->RemoveIdleHandler(&last);
}

TEST_F(EngineServices, EngineDeletedAfterTheMainWindowReportsNoTimerItCouldNotStop)
{
    zq::test::ProgramFolder folder;
    folder.ReadSettings("LogErrors=1\n");
    SetMainStarted();
    TimerOwner owner;
    ASSERT_TRUE(m_Real->AddTimer(&owner, nullptr, 10));
    // At exit the frame window goes first; its timers went with it.
    DestroyWindow(m_Frame);
    m_Frame = nullptr;
    delete m_Real;
    m_Real = nullptr;
    EXPECT_EQ(folder.Read("error.log"), "");
}

}
}
