// The fifteen timer slots on the virtual clock: lowest free slot first, elapses of 0 and below,
// stopping by slot and by owner, ids outside the table, and a timer its window can no longer stop.
#include "engine/TimerSlots.h"
#include "foundation/ErrorReporting.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/User.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the slot of every timer message it receives.
class TimerOwner : public ZQCEngineObject {
public:
    void OnTimer(const ZQCMessageInfo& message) override { m_Fired.push_back(message.m_WParam); }
    std::vector<int> m_Fired;
};

class TimerSlotsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WNDCLASSA wc {};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "ZqTimerWindow";
        ASSERT_NE(RegisterClassA(&wc), 0);
        m_Window = CreateWindowExA(0, "ZqTimerWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
    }
    void TearDown() override { DestroyWindow(m_Window); }

    // Hands every waiting timer message to the slots, as the frame window does.
    void DispatchTimers()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE))
            m_Slots.Dispatch(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
    }

    HWND m_Window { nullptr };
    zq::TimerSlots m_Slots;
};

TEST_F(TimerSlotsTest, FifteenSlotsAreTakenLowestFirstAndAFreedSlotIsReused)
{
    TimerOwner owner;
    for (int i = 0; i < zq::TimerSlots::kCount; ++i) {
        std::int32_t slot = -1;
        ASSERT_TRUE(m_Slots.Add(m_Window, &owner, &slot, 50));
        EXPECT_EQ(slot, i);
    }
    EXPECT_FALSE(m_Slots.Add(m_Window, &owner, nullptr, 50)) << "the sixteenth timer has no slot";
    ASSERT_TRUE(m_Slots.Kill(m_Window, 3));
    std::int32_t slot = -1;
    ASSERT_TRUE(m_Slots.Add(m_Window, &owner, &slot, 50));
    EXPECT_EQ(slot, 3);
}

TEST_F(TimerSlotsTest, TimersFireThroughTheirSlotsOnTheVirtualClock)
{
    TimerOwner fast;
    TimerOwner zero;
    TimerOwner negative;
    std::int32_t fastSlot = -1;
    ASSERT_TRUE(m_Slots.Add(m_Window, &fast, &fastSlot, 40));
    ASSERT_TRUE(m_Slots.Add(m_Window, &zero, nullptr, 0));
    // A negative elapse (a broken stored interval) runs as often as 0 does, not once in weeks.
    ASSERT_TRUE(m_Slots.Add(m_Window, &negative, nullptr, -300));
    plat::AdvanceClock(99);
    DispatchTimers();
    EXPECT_EQ(fast.m_Fired, std::vector<int> { fastSlot });
    EXPECT_TRUE(zero.m_Fired.empty());
    plat::AdvanceClock(1);
    DispatchTimers();
    EXPECT_EQ(zero.m_Fired, std::vector<int> { 1 });
    EXPECT_EQ(negative.m_Fired, std::vector<int> { 2 });
}

TEST_F(TimerSlotsTest, KillingAllSlotsOfAnOwnerStopsEveryTimerOfItAndNothingElse)
{
    TimerOwner a;
    TimerOwner b;
    ASSERT_TRUE(m_Slots.Add(m_Window, &a, nullptr, 10));
    ASSERT_TRUE(m_Slots.Add(m_Window, &b, nullptr, 10));
    ASSERT_TRUE(m_Slots.Add(m_Window, &a, nullptr, 10));
    EXPECT_TRUE(m_Slots.KillOf(m_Window, &a, -1));
    EXPECT_FALSE(m_Slots.KillOf(m_Window, &a, -1)) << "nothing of the owner is left";
    EXPECT_FALSE(m_Slots.KillOf(m_Window, &b, 0)) << "slot 0 is free";
    EXPECT_FALSE(m_Slots.KillOf(m_Window, &a, 1)) << "slot 1 is another owner's";
    plat::AdvanceClock(10);
    DispatchTimers();
    EXPECT_TRUE(a.m_Fired.empty()) << "a deleted owner would be called here";
    EXPECT_EQ(b.m_Fired, std::vector<int> { 1 });
}

TEST_F(TimerSlotsTest, SlotIdsOutsideTheTableAreRefusedAndIgnored)
{
    TimerOwner owner;
    ASSERT_TRUE(m_Slots.Add(m_Window, &owner, nullptr, 10));
    for (std::int32_t slot : { -2, 15, 0x10000 }) {
        EXPECT_FALSE(m_Slots.Kill(m_Window, slot)) << slot;
        EXPECT_FALSE(m_Slots.KillOf(m_Window, &owner, slot)) << slot;
    }
    for (std::uint16_t id : { 15, 0xFFFF, 7 })
        m_Slots.Dispatch(ZQCMessageInfo(id, 0));
    EXPECT_TRUE(owner.m_Fired.empty()) << "ids outside 0..14 and free slots reach no owner";
}

// The slot is freed whatever the window answers, so that no later object inherits it; only a
// window that is still there and refuses is reported.
TEST_F(TimerSlotsTest, ASlotIsFreedWhetherOrNotItsWindowStopsTheTimer)
{
    zq::test::ProgramFolder folder;
    folder.ReadSettings("LogErrors=1\n");
    SetMainStarted();
    enum class Window { Stops, Gone, None, DoesNotKnowTheTimer };
    struct Case {
        const char* name;
        Window window;
        bool stopped;
        const char* log;
    };
    const Case cases[] = {
        { "the window stops it", Window::Stops, true, "" },
        // At exit the frame window goes first, and its timers with it; then the engine names none.
        { "the window is gone", Window::Gone, true, "" },
        { "no window is named", Window::None, true, "" },
        { "the window refuses", Window::DoesNotKnowTheTimer, false, "Couldn't kill timer.\n" },
    };
    for (const Case& c : cases) {
        folder.Write("error.log", "");
        if (m_Window == nullptr)
            m_Window = CreateWindowExA(0, "ZqTimerWindow", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_Window, nullptr);
        TimerOwner owner;
        std::int32_t slot = -1;
        ASSERT_TRUE(m_Slots.Add(m_Window, &owner, &slot, 10)) << c.name;
        HWND named = m_Window;
        if (c.window == Window::Gone || c.window == Window::None) {
            DestroyWindow(m_Window);
            m_Window = nullptr;
            named = c.window == Window::Gone ? named : nullptr;
        } else if (c.window == Window::DoesNotKnowTheTimer) {
            ASSERT_TRUE(::KillTimer(m_Window, static_cast<UINT_PTR>(slot))) << c.name;
        }
        EXPECT_EQ(static_cast<bool>(m_Slots.KillOf(named, &owner, slot)), c.stopped) << c.name;
        EXPECT_EQ(folder.Read("error.log"), c.log) << c.name;
        EXPECT_EQ(m_Slots.OwnerOf(slot), nullptr) << c.name;
        m_Slots.Dispatch(ZQCMessageInfo(static_cast<std::uint16_t>(slot), 0));
        EXPECT_TRUE(owner.m_Fired.empty()) << c.name << ": the freed slot reaches nobody";
    }
}

}
