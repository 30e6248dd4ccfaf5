// The 32-bit millisecond clock: its wrap, and the virtual clock moving when the program spins,
// sleeps or waits for a timer.
#include "tests/support/WindowTestSupport.h"

#include "platform/core/kernel/Clock.h"
#include "platform/win32/Multimedia.h"

#include <chrono>
#include <thread>

using zqtest::PlatformTest;

using ClockTest = PlatformTest;

// Checks that time arithmetic holds when the unsigned 32-bit count passes 0xFFFFFFFF and starts
// again from 0, and that virtual time moves through the program's own actions instead of waiting.
// Tests place the clock with SetClock, move it by hand, by reads, by Sleep or by a timer wait, and
// mostly compare differences, which survive the wrap. The real clock is held against the host's
// steady clock, and a restart must bring back the starting time and spin step.
TEST_F(ClockTest, DifferencesHoldAcrossTheWrap)
{
    plat::SetClock(0xFFFFFFF0u);
    const DWORD before = timeGetTime();
    plat::AdvanceClock(0x30);
    const DWORD after = timeGetTime();
    // Adding 0x30 to 0xFFFFFFF0 wraps to 0x20, so the later reading is the smaller one, yet the
    // unsigned difference is still 0x30.
    EXPECT_LT(after, before);
    EXPECT_EQ(after - before, 0x30u);
    EXPECT_EQ(GetTickCount(), after);
}

TEST_F(ClockTest, MessageTimesComeFromTheClockAndWrap)
{
    plat::SetClock(0xFFFFFFFEu);
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER, 0, 0));
    plat::AdvanceClock(4);
    ASSERT_TRUE(PostMessageA(nullptr, WM_USER + 1, 0, 0));
    MSG first;
    MSG second;
    ASSERT_EQ(GetMessageA(&first, nullptr, 0, 0), 1);
    EXPECT_EQ(static_cast<DWORD>(GetMessageTime()), 0xFFFFFFFEu);
    ASSERT_EQ(GetMessageA(&second, nullptr, 0, 0), 1);
    EXPECT_EQ(first.time, 0xFFFFFFFEu);
    // 0xFFFFFFFE plus 4 wraps to 2. Each message carries the time it was posted, not the time it
    // was fetched.
    EXPECT_EQ(second.time, 2u);
    EXPECT_EQ(second.time - first.time, 4u);
}

TEST_F(ClockTest, SpinningOnTheClockEndsEvenAcrossTheWrap)
{
    struct Case { const char* name; DWORD start; DWORD wait; };
    const Case cases[] = {
        { "ordinary wait", 5000, 116 },
        { "deadline past the wrap", 0xFFFFFFC0u, 116 },
        { "zero wait", 5000, 0 },
    };
    plat::SetClockSpinStep(1);
    for (const Case& c : cases) {
        plat::SetClock(c.start);
        const DWORD begin = timeGetTime();
        int reads = 0;
        // Elapsed time is an unsigned difference. From 0xFFFFFFC0 a wait of 116 ends at 52, and
        // comparing the clock with that deadline directly would end the wait at once. The read
        // count stops the loop should the clock stand still.
        while (timeGetTime() - begin < c.wait && reads < 100000)
            ++reads;
        EXPECT_GE(timeGetTime() - begin, c.wait) << c.name;
        EXPECT_LT(reads, 100000) << c.name;
    }
}

TEST_F(ClockTest, SleepMovesTheVirtualClockInsteadOfWaiting)
{
    const DWORD before = timeGetTime();
    Sleep(3000);
    EXPECT_EQ(timeGetTime() - before, 3000u);
}

TEST_F(ClockTest, WaitingForATimerMovesTheVirtualClockToItsDueTime)
{
    plat::SetClock(0xFFFFFF00u);
    const UINT_PTR id = SetTimer(nullptr, 0, 500, nullptr);
    ASSERT_NE(id, 0u);
    MSG msg;
    ASSERT_EQ(GetMessageA(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_TIMER);
    EXPECT_EQ(msg.wParam, id);
    // The due time wraps too: 0xFFFFFF00 plus 500 is 244.
    EXPECT_EQ(plat::ClockNow(), 0xFFFFFF00u + 500u);
    EXPECT_EQ(msg.time, plat::ClockNow());
}

TEST_F(ClockTest, RealClockKeepsItsValueAndMoves)
{
    plat::SetClock(0xFFFFFFFAu);
    const auto selected = std::chrono::steady_clock::now();
    plat::SelectClock(plat::ClockKind::Real);
    const DWORD before = timeGetTime();
    // It moved on from the value by no more than the host's clock did, however slow the machine.
    const auto hostMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - selected).count();
    // The host's count is rounded down to whole milliseconds, hence the one extra.
    EXPECT_LE(before - 0xFFFFFFFAu, static_cast<DWORD>(hostMs) + 1u);
    Sleep(15);
    EXPECT_GE(timeGetTime() - before, 15u);
    plat::SelectClock(plat::ClockKind::Virtual);
}

TEST(ClockRestart, EveryRunStartsItsClockAtZero)
{
    for (const plat::ClockKind kind : { plat::ClockKind::Virtual, plat::ClockKind::Real }) {
        // A time and a spin step unlike the starting ones are set first, so that a restart which
        // kept either would show.
        plat::SetClock(0x80000000u);
        plat::SetClockSpinStep(7);
        plat::Shutdown();
        plat::Options options;
        options.backend = "headless";
        options.clock = kind;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(plat::Initialise(options));
        EXPECT_EQ(plat::GetClockKind(), kind);
        EXPECT_EQ(plat::GetClockSpinStep(), 1u);
        const DWORD now = plat::ClockNow();
        const auto hostMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        // The real clock has moved on by no more than the host's; the virtual one only by its reads.
        EXPECT_LE(now, kind == plat::ClockKind::Real ? static_cast<DWORD>(hostMs) + 2u : 999u)
            << (kind == plat::ClockKind::Real ? "real" : "virtual");
    }
    // On the virtual clock a run's times repeat exactly.
    ASSERT_TRUE(zq::test::RestartLayer());
    EXPECT_EQ(plat::ClockNow(), 0u);
}

TEST_F(ClockTest, ReadsOnAnotherThreadDoNotMoveTheVirtualClock)
{
    plat::SetClockSpinStep(1);
    const std::uint32_t before = plat::ClockNow();
    std::thread reader([] {
        for (int i = 0; i < 100; ++i)
            (void)timeGetTime();
    });
    // Joining first makes sure that all hundred reads are over before the clock is compared.
    reader.join();
    EXPECT_EQ(plat::ClockNow(), before);
    (void)timeGetTime();
    EXPECT_EQ(plat::ClockNow(), before + 1) << "the interface thread's reads still spin it";
}
