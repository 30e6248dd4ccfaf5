// The application object's registration, the message pump's idle counting and its waits between
// idle passes, and the entry point's paths: normal quit, failed start-up and a second copy.
#include "shell/ZQCApp.h"

#include "platform/core/kernel/Clock.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

TEST(AppRegistration, HigherPriorityWinsWhateverTheOrder)
{
    struct Case {
        const char* name;
        std::vector<int> priorities;
        int expectedIndex;
    };
    const Case cases[] = {
        { "0 then 5: the 5 wins", { 0, 5 }, 1 },
        { "5 then 0: the 5 stays", { 5, 0 }, 0 },
        { "equal priorities: the first stays", { 3, 3 }, 0 },
        { "a negative priority never replaces 0", { 0, -1 }, 0 },
        { "the first object registers when none is", { -7 }, 0 },
    };
    for (const Case& c : cases) {
        ASSERT_EQ(GetApp(), nullptr) << c.name;
        std::vector<std::unique_ptr<ZQCApp>> apps;
        for (int priority : c.priorities)
            apps.push_back(std::make_unique<ZQCApp>(priority));
        EXPECT_EQ(GetApp(), apps[c.expectedIndex].get()) << c.name;
        // An object that goes leaves no registration behind it.
        apps.clear();
    }
}

// An application whose idle handler posts what the test scripts and records the counts it gets.
class ScriptedApp : public ZQCApp {
public:
    ScriptedApp() : ZQCApp(1000) { }

    ZQCBool OnIdle(int idleCount) override
    {
        m_IdleCounts.push_back(idleCount);
        if (m_NextToPost != 0) {
            PostMessageA(nullptr, m_NextToPost, 0, 0);
            m_NextToPost = 0;
        }
        return false;
    }

    ZQCBool InitInstance(const ZQCStartupInfo&) override
    {
        ++m_InitCalls;
        if (m_QuitCodeOnInit >= 0)
            PostQuitMessage(m_QuitCodeOnInit);
        return m_InitAnswer;
    }

    void ExitInstance() override { ++m_ExitCalls; }

    std::vector<int> m_IdleCounts;
    UINT m_NextToPost { 0 };
    bool m_InitAnswer { true };
    int m_QuitCodeOnInit { -1 };
    int m_InitCalls { 0 };
    int m_ExitCalls { 0 };
};

TEST(MessagePump, WaveDoneNoticesKeepTheIdleCountRunning)
{
    ScriptedApp app;
    ASSERT_EQ(GetApp(), &app);

    // Each idle call ends its loop by queueing a wave-done notice, so between idle calls the
    // queue only ever holds those notices.
    for (int step = 0; step < 4; ++step) {
        app.m_NextToPost = MM_WOM_DONE;
        ASSERT_TRUE(PumpOneMessage());
    }
    // The loop's record starts empty, so the very first pass still restarts the count.
    EXPECT_EQ(app.m_IdleCounts, (std::vector<int> { 0, 0, 1, 2 }));

    // Any other message found waiting restarts it: the next idle call gets 0 again.
    PostMessageA(nullptr, WM_USER, 0, 0);
    ASSERT_TRUE(PumpOneMessage());
    app.m_NextToPost = MM_WOM_DONE;
    ASSERT_TRUE(PumpOneMessage());
    EXPECT_EQ(app.m_IdleCounts, (std::vector<int> { 0, 0, 1, 2, 0 }));
}

TEST(MessagePump, ReportsFalseOnQuit)
{
    ScriptedApp app;
    PostQuitMessage(3);
    EXPECT_FALSE(PumpOneMessage());
    EXPECT_EQ(zq::GetLoopMessage().message, WM_QUIT);
    EXPECT_EQ(zq::GetLoopMessage().wParam, 3u);
}

// An application whose idle work falls due at times of its own: each pass notes its count and
// the clock, then says when its work is next due, as the test scripts.
class PacedApp : public ZQCApp {
public:
    PacedApp() : ZQCApp(1000) { }

    ZQCBool OnIdle(int idleCount) override
    {
        m_Passes.push_back({ idleCount, plat::ClockNow() });
        const std::size_t pass = m_Passes.size() - 1;
        if (pass < m_Script.size())
            m_Script[pass]();
        return true;
    }

    std::vector<std::pair<int, std::uint32_t>> m_Passes;
    std::vector<std::function<void()>> m_Script;
};

// Between passes whose work falls due later the loop waits, on the virtual clock by moving the
// clock to the time asked for, and counts on; a message that comes first ends the wait, and work
// that waits for a message lets the loop wait for the next one (a timer here) without a pass.
TEST(MessagePump, IdleWorkDueLaterIsWaitedForUntilItsTimeOrAMessage)
{
    plat::SetClockSpinStep(0);
    PacedApp app;
    const std::uint32_t start = plat::ClockNow();
    app.m_Script = {
        [&] { zq::WakeIdleAt(start + 40); },
        [&] { zq::WakeIdleAt(start + 100); },
        [&] {
            PostMessageA(nullptr, WM_USER, 0, 0);
            zq::WakeIdleAt(start + 5000);
        },
    };
    ASSERT_TRUE(PumpOneMessage());
    EXPECT_EQ(zq::GetLoopMessage().message, static_cast<UINT>(WM_USER));
    const std::vector<std::pair<int, std::uint32_t>> paced { { 0, start }, { 1, start + 40 }, { 2, start + 100 } };
    EXPECT_EQ(app.m_Passes, paced);
    EXPECT_EQ(plat::ClockNow(), start + 100) << "the message ended the wait";

    app.m_Passes.clear();
    app.m_Script = { [] { zq::WakeIdleAfterMessage(); } };
    ASSERT_NE(SetTimer(nullptr, 0, 300, nullptr), 0u);
    ASSERT_TRUE(PumpOneMessage());
    EXPECT_EQ(zq::GetLoopMessage().message, static_cast<UINT>(WM_TIMER));
    const std::vector<std::pair<int, std::uint32_t>> once { { 0, start + 100 } };
    EXPECT_EQ(app.m_Passes, once) << "no pass until the timer came";
    EXPECT_EQ(plat::ClockNow(), start + 400);
}

class EntryPoint : public testing::Test {
protected:
    void SetUp() override { plat::SetLockDirectory(m_Locks.Path()); }

    zq::test::TempDirectory m_Locks;
};

TEST_F(EntryPoint, ReturnsTheQuitCodeAfterExitInstance)
{
    ScriptedApp app;
    app.m_QuitCodeOnInit = 7;
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 0), 7);
    EXPECT_EQ(app.m_InitCalls, 1);
    EXPECT_EQ(app.m_ExitCalls, 1);
}

TEST_F(EntryPoint, FailedStartUpRunsTheExitPathAndReportsFailure)
{
    ScriptedApp app;
    app.m_InitAnswer = false;
    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 0), 1);
    EXPECT_EQ(app.m_ExitCalls, 1);
}

TEST_F(EntryPoint, SecondCopyEndsWithoutStartingAndRaisesTheFirst)
{
    ScriptedApp app;
    HANDLE first = CreateSemaphoreA(nullptr, 0, 1, zq::kInstanceSemaphoreName);
    ASSERT_NE(first, nullptr);

    // The first copy's minimised frame window: class "ZQTorvo", titled with the program title.
    WNDCLASSA frameClass {};
    frameClass.lpfnWndProc = DefWindowProcA;
    frameClass.lpszClassName = "ZQTorvo";
    ASSERT_NE(RegisterClassA(&frameClass), 0);
    HWND running = CreateWindowExA(0, "ZQTorvo", "3D Vexaworld", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(running, nullptr);
    ShowWindow(running, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(running));

    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 0), 0);
    EXPECT_EQ(app.m_InitCalls, 0);
    EXPECT_EQ(app.m_ExitCalls, 0);
    EXPECT_TRUE(zq::StoodAsideForRunningCopy());
    EXPECT_FALSE(IsIconic(running));
    EXPECT_EQ(GetForegroundWindow(), running);
    CloseHandle(first);
    DestroyWindow(running);
    UnregisterClassA("ZQTorvo", nullptr);

    // Once the first copy is gone, a start goes through.
    app.m_QuitCodeOnInit = 0;
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, 0), 0);
    EXPECT_EQ(app.m_InitCalls, 1);
    EXPECT_FALSE(zq::StoodAsideForRunningCopy());
}

}
