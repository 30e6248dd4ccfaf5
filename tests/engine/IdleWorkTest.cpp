// The idle pass: its 500 ms budget checked after each handler, no idle time in the background, and
// handlers that add handlers or take any out, themselves included, while the pass runs.
#include "engine/IdleWork.h"
#include "platform/core/kernel/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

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

class IdleWorkTest : public ::testing::Test {
protected:
    void SetUp() override { plat::SetClockSpinStep(0); }

    zq::IdleWork m_Idle;
};

TEST_F(IdleWorkTest, PassStopsOnlyAfterItsBudgetAndSurvivesHandlersLeavingTheList)
{
    IdleHandler quiet([] { return false; });
    IdleHandler busy([] { return true; });
    IdleHandler leaving([] { return false; });
    leaving.m_Body = [&] {
        m_Idle.Remove(&leaving);
        return false;
    };
    m_Idle.Add(&leaving);
    m_Idle.Add(&busy);
    m_Idle.Add(&quiet);
    EXPECT_TRUE(m_Idle.Run(0)) << "a handler that reports work does not stop the pass";
    EXPECT_EQ(leaving.m_Runs, 1);
    EXPECT_EQ(busy.m_Runs, 1);
    EXPECT_EQ(quiet.m_Runs, 1) << "the handler after one that left still runs";

    IdleHandler slow([] {
        plat::AdvanceClock(600);
        return false;
    });
    m_Idle.Remove(&busy);
    m_Idle.Remove(&quiet);
    m_Idle.Add(&slow);
    m_Idle.Add(&busy);
    m_Idle.Add(&quiet);
    EXPECT_FALSE(m_Idle.Run(1)) << "the pass ends after the slow handler";
    EXPECT_EQ(busy.m_Runs, 1);
    EXPECT_EQ(quiet.m_Runs, 1);

    m_Idle.SetApplicationActive(false);
    EXPECT_FALSE(m_Idle.Run(2));
    EXPECT_EQ(slow.m_Runs, 1) << "no idle time while the program is not active";
}

TEST_F(IdleWorkTest, PassAtItsBudgetGoesOn)
{
    IdleHandler exact([] {
        plat::AdvanceClock(zq::IdleWork::kBudget);
        return false;
    });
    IdleHandler after([] { return false; });
    m_Idle.Add(&exact);
    m_Idle.Add(&after);
    m_Idle.Run(0);
    EXPECT_EQ(after.m_Runs, 1) << "only more than 500 ms ends the pass";
}

TEST_F(IdleWorkTest, HandlerThatTakesOthersOutOfTheListLeavesNoRemainingHandlerWithoutItsTurn)
{
    IdleHandler first([] { return false; });
    IdleHandler added([] { return false; });
    IdleHandler last([] { return false; });
    // As a panel whose idle work closes its page: the page's other handlers leave with it.
    auto* closing = new IdleHandler([] { return false; });
    closing->m_Body = [&] {
        m_Idle.Remove(&first);
        m_Idle.Add(&added);
        m_Idle.Remove(closing);
        delete closing;
        return true;
    };
    m_Idle.Add(&first);
    m_Idle.Add(closing);
    m_Idle.Add(&last);
    EXPECT_TRUE(m_Idle.Run(0));
    EXPECT_EQ(first.m_Runs, 1);
    EXPECT_EQ(last.m_Runs, 1) << "the handler behind the leaving ones";
    EXPECT_EQ(added.m_Runs, 1) << "a handler added during the pass";
}

}
