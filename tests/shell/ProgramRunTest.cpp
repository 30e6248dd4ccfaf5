// The program's own application object end to end: start-up opens the frame window, the loop
// runs, and closing the frame window ends the process with code 0.
#include "engine/ZQCEngine.h"
#include "platform/core/Platform.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCWindowClass.h"
#include "shell/ZQCWindowHandle.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

namespace {

HWND s_FrameSeenByTimer = nullptr;

void CALLBACK CloseTheFrame(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    s_FrameSeenByTimer = GetMainWindow();
    SendMessageA(GetMainWindow(), WM_CLOSE, 0, 0);
}

class ProgramRun : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetLockDirectory(m_Locks.Path());
        ResetWindowClassRegistrationForTests();
        zq::ResetMessageLoopForTests();
    }
    void TearDown() override
    {
        GetWindowClassList().ForEach([](const ZQCWindowClass& descriptor) { UnregisterWindowClass(descriptor); });
        if (GetApp() != nullptr)
            GetApp()->SetFrameWindow(nullptr);
    }

    zq::test::TempDirectory m_Locks;
};

TEST_F(ProgramRun, ClosingTheFrameWindowEndsTheLoopWithCodeZero)
{
    ASSERT_NE(GetApp(), nullptr);
    s_FrameSeenByTimer = nullptr;
    ASSERT_NE(SetTimer(nullptr, 0, 50, CloseTheFrame), 0u);

    char commandLine[] = "/start=3";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), 0);

    ASSERT_NE(s_FrameSeenByTimer, nullptr);
    EXPECT_FALSE(IsWindow(s_FrameSeenByTimer));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(zq::GetLoopMessage().message, WM_QUIT);
}

TEST_F(ProgramRun, FrameWindowIsTheRegisteredClassWithTheProgramTitle)
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    options.quitAfterMs = 200;
    ASSERT_TRUE(plat::Initialise(options));

    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), 0);
    HWND frame = GetMainWindow();
    ASSERT_NE(frame, nullptr);
    char className[32] {};
    GetClassNameA(frame, className, sizeof className);
    EXPECT_STREQ(className, "ZQTorvo");
    char title[64] {};
    GetWindowTextA(frame, title, sizeof title);
    EXPECT_STREQ(title, "3D Vexaworld");
    EXPECT_TRUE(IsWindowVisible(frame));
    ASSERT_NE(GetWindowObject(frame), nullptr);
    EXPECT_EQ(GetWindowObject(frame)->m_Window, frame);
    DestroyWindow(frame);
}

}
