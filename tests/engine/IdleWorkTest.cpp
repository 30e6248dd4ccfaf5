// The idle pass: its 500 ms budget checked after each handler, no idle time in the background,
// handlers that add handlers or take any out, themselves included, while the pass runs, and when
// the next pass is due after the handlers said when their work falls due.
#include "engine/IdleWork.h"
#include "platform/core/kernel/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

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
        EXPECT_TRUE(m_Idle.Remove(&leaving));
        return false;
    };
    EXPECT_TRUE(m_Idle.Add(&leaving));
    EXPECT_TRUE(m_Idle.Add(&busy));
    EXPECT_TRUE(m_Idle.Add(&quiet));
    EXPECT_TRUE(m_Idle.Run(0)) << "a handler that reports work does not stop the pass";
    EXPECT_EQ(leaving.m_Runs, 1);
    EXPECT_EQ(busy.m_Runs, 1);
    EXPECT_EQ(quiet.m_Runs, 1) << "the handler after one that left still runs";

    IdleHandler slow([] {
        plat::AdvanceClock(600);
        return false;
    });
    EXPECT_TRUE(m_Idle.Remove(&busy));
    EXPECT_TRUE(m_Idle.Remove(&quiet));
    EXPECT_TRUE(m_Idle.Add(&slow));
    EXPECT_TRUE(m_Idle.Add(&busy));
    EXPECT_TRUE(m_Idle.Add(&quiet));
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
    EXPECT_TRUE(m_Idle.Add(&exact));
    EXPECT_TRUE(m_Idle.Add(&after));
    (void)m_Idle.Run(0);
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
        EXPECT_TRUE(m_Idle.Remove(&first));
        EXPECT_TRUE(m_Idle.Add(&added));
        EXPECT_TRUE(m_Idle.Remove(closing));
        delete closing;
        return true;
    };
    EXPECT_TRUE(m_Idle.Add(&first));
    EXPECT_TRUE(m_Idle.Add(closing));
    EXPECT_TRUE(m_Idle.Add(&last));
    EXPECT_TRUE(m_Idle.Run(0));
    EXPECT_EQ(first.m_Runs, 1);
    EXPECT_EQ(last.m_Runs, 1) << "the handler behind the leaving ones";
    EXPECT_EQ(added.m_Runs, 1) << "a handler added during the pass";
}

// Each row is a pass over handlers that report work (or not) and say when it falls due: the
// earliest time asked wins, also across the clock's wrap; a handler that reports work and says
// nothing, or a pass cut short by the budget, asks for the next pass at once; asks of handlers
// that report no work count for nothing.
TEST_F(IdleWorkTest, TheNextPassIsDueAtTheEarliestTimeTheWorkingHandlersAskFor)
{
    // What one handler does: reports work or not, and asks for a time, a message or nothing.
    struct Handler {
        bool works;
        enum { Nothing, At, Message, Slow } ask;
        DWORD tick;
    };
    struct Case {
        const char* name;
        std::vector<Handler> handlers;
        zq::NextIdlePass next;
        DWORD tick;
    };
    const Case cases[] = {
        { "one time", { { true, Handler::At, 500 } }, zq::NextIdlePass::At, 500 },
        { "the earlier of two", { { true, Handler::At, 900 }, { true, Handler::At, 300 } }, zq::NextIdlePass::At, 300 },
        { "earlier across the wrap", { { true, Handler::At, 20 }, { true, Handler::At, 0xFFFFFFF0u } }, zq::NextIdlePass::At, 0xFFFFFFF0u },
        { "a time beats a message", { { true, Handler::Message, 0 }, { true, Handler::At, 700 } }, zq::NextIdlePass::At, 700 },
        { "only messages", { { true, Handler::Message, 0 }, { true, Handler::Message, 0 } }, zq::NextIdlePass::AfterMessage, 0 },
        { "work that names no time", { { true, Handler::At, 500 }, { true, Handler::Nothing, 0 } }, zq::NextIdlePass::Now, 0 },
        { "a handler without work asks nothing", { { false, Handler::At, 100 }, { true, Handler::At, 400 } }, zq::NextIdlePass::At, 400 },
        { "no work at all", { { false, Handler::Nothing, 0 } }, zq::NextIdlePass::AfterMessage, 0 },
        { "a pass cut short by the budget", { { true, Handler::Slow, 400 }, { true, Handler::At, 800 } }, zq::NextIdlePass::Now, 0 },
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<IdleHandler>> handlers;
        for (const Handler& h : c.handlers) {
            handlers.push_back(std::make_unique<IdleHandler>([this, h] {
                if (h.ask == Handler::At || h.ask == Handler::Slow)
                    m_Idle.WorkDueAt(h.tick);
                else if (h.ask == Handler::Message)
                    m_Idle.WorkWaitsForMessage();
                if (h.ask == Handler::Slow)
                    plat::AdvanceClock(zq::IdleWork::kBudget + 1);
                return h.works;
            }));
            EXPECT_TRUE(m_Idle.Add(handlers.back().get()));
        }
        (void)m_Idle.Run(1);
        DWORD tick = 0;
        EXPECT_EQ(m_Idle.GetNextPass(tick), c.next) << c.name;
        if (c.next == zq::NextIdlePass::At) {
            EXPECT_EQ(tick, c.tick) << c.name;
        }
        for (const std::unique_ptr<IdleHandler>& handler : handlers)
            EXPECT_TRUE(m_Idle.Remove(handler.get()));
    }
}

}
