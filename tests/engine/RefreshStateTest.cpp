// The refresh state: update levels counted above the suspension bit, the times of becoming busy and
// idle, and which steps tell the engine it became busy or idle.
#include "engine/RefreshState.h"
#include "platform/core/kernel/Clock.h"

#include <gtest/gtest.h>

namespace {

class RefreshStateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::SetClockSpinStep(0);
        plat::SetClock(1000);
    }

    zq::RefreshState m_Refresh;
};

TEST_F(RefreshStateTest, UpdatesCountAboveTheSuspensionBit)
{
    m_Refresh.Suspend();
    EXPECT_EQ(m_Refresh.GetSuspendTime(), 1000u);
    EXPECT_EQ(m_Refresh.BeginUpdate(), 3u);
    EXPECT_EQ(m_Refresh.EndUpdate(), 1u);
    EXPECT_TRUE(m_Refresh.IsBusy());
    plat::AdvanceClock(50);
    EXPECT_TRUE(m_Refresh.Resume()) << "the engine is idle again";
    EXPECT_EQ(m_Refresh.Get(), 0u);
    EXPECT_EQ(m_Refresh.GetResumeTime(), 1050u);

    // EndUpdate never goes below 0 and, unlike Resume, leaves the resume time.
    EXPECT_TRUE(m_Refresh.Set(1)) << "an idle engine became busy";
    plat::AdvanceClock(50);
    EXPECT_EQ(m_Refresh.EndUpdate(), 0u);
    EXPECT_EQ(m_Refresh.EndUpdate(), 0u);
    EXPECT_EQ(m_Refresh.GetResumeTime(), 1050u);

    // An update started while idle notes when the engine became busy; one started while busy does not.
    plat::AdvanceClock(50);
    EXPECT_EQ(m_Refresh.BeginUpdate(), 2u);
    EXPECT_EQ(m_Refresh.GetSuspendTime(), 1150u);
    plat::AdvanceClock(50);
    EXPECT_EQ(m_Refresh.BeginUpdate(), 4u);
    EXPECT_EQ(m_Refresh.GetSuspendTime(), 1150u);
    EXPECT_FALSE(m_Refresh.Set(0));
    EXPECT_FALSE(m_Refresh.IsBusy());
}

TEST_F(RefreshStateTest, ResumingUnderAnOpenUpdateLeavesTheEngineBusy)
{
    m_Refresh.BeginUpdate();
    m_Refresh.Suspend();
    plat::AdvanceClock(20);
    EXPECT_FALSE(m_Refresh.Resume());
    EXPECT_EQ(m_Refresh.Get(), 2u);
    EXPECT_EQ(m_Refresh.GetResumeTime(), 0u) << "still busy: no resume time";
    EXPECT_FALSE(m_Refresh.Set(6)) << "busy before, busy after";
    EXPECT_EQ(m_Refresh.GetSuspendTime(), 1000u);
}

}
