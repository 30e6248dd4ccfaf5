// The program's own application object end to end on a title it can start on: start-up opens the
// frame window, the loop runs, and closing the frame window ends the process with code 0.
#include "engine/ZQCEngine.h"
#include "foundation/ProgramHandles.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Process.h"
#include "platform/win32/User.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCTorvoApp.h"
#include "shell/ZQCWindowHandle.h"
#include "tests/support/LayerRestart.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/StartableTitle.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <optional>
#include <string>
#include <vector>

extern char** environ;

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
    void SetUp() override { plat::SetLockDirectory(m_Locks.Path()); }
    // The program folder with the title, made after any restart of the layer, which keeps the
    // drive map.
    void PutTitle()
    {
        m_Folder.emplace();
        m_Folder->Write("3D Vexalith.ini", "[Directory]\nLogErrors=1\n");
        if (!zq::test::PutStartableTitle(m_Folder->Host("")))
            GTEST_SKIP() << "the build did not say where the 3D module is";
    }
    zq::test::TempDirectory m_Locks;
    // The program's application object, as its entry makes it.
    ZQCTorvoApp m_App { 0 };
    std::optional<zq::test::ProgramFolder> m_Folder;
};

TEST_F(ProgramRun, ClosingTheFrameWindowEndsTheLoopWithCodeZero)
{
    ASSERT_NE(GetApp(), nullptr);
    PutTitle();
    s_FrameSeenByTimer = nullptr;
    ASSERT_NE(SetTimer(nullptr, 0, 50, CloseTheFrame), 0u);

    char commandLine[] = "/start=3";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), 0);

    ASSERT_NE(s_FrameSeenByTimer, nullptr);
    EXPECT_FALSE(IsWindow(s_FrameSeenByTimer));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(zq::GetLoopMessage().message, WM_QUIT);
}

TEST_F(ProgramRun, FrameWindowIsTheRegisteredClassWithTheProgramTitleAndGoesWithTheEngine)
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    // The end comes after the splash animation (1.2 s), whose loop would take it first.
    options.quitAfterMs = 1500;
    ASSERT_TRUE(plat::Initialise(options));
    PutTitle();

    // The frame window as a second copy finds it, looked at from the program's own loop.
    struct Seen {
        bool found = false;
        std::string className;
        std::string title;
        bool visible = false;
        bool hasObject = false;
    };
    static Seen seen;
    seen = Seen {};
    const UINT_PTR timer = SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        HWND frame = FindWindowA("ZQTorvo", "3D Vexaworld");
        // The splash animation's loop dispatches this timer too, while the frame waits hidden.
        if (frame == nullptr || seen.found || !IsWindowVisible(frame))
            return;
        seen.found = true;
        char className[32] {};
        GetClassNameA(frame, className, sizeof className);
        seen.className = className;
        char title[64] {};
        GetWindowTextA(frame, title, sizeof title);
        seen.title = title;
        seen.visible = IsWindowVisible(frame);
        seen.hasObject = GetWindowObject(frame) != nullptr && GetWindowObject(frame)->m_Window == frame;
    });
    ASSERT_NE(timer, 0u);

    char commandLine[] = "";
    EXPECT_EQ(WinMain(nullptr, nullptr, commandLine, SW_SHOWNORMAL), 0);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.className, "ZQTorvo");
    EXPECT_EQ(seen.title, "3D Vexaworld");
    EXPECT_TRUE(seen.visible);
    EXPECT_TRUE(seen.hasObject);
    // The main window belongs to the base page, which the engine's end closes.
    EXPECT_EQ(FindWindowA("ZQTorvo", "3D Vexaworld"), nullptr);
}

}

// A copy of the program the user runs holds its lock in the user's own lock folder
// ($XDG_RUNTIME_DIR/torvo-locks). The test program, started with that folder as its own, still
// runs the program in-process: each test program keeps its locks in a folder of its own.
TEST(ProgramRunBesideACopy, TheProgramRunsInTheTestsWhileTheUsersCopyHoldsItsLock)
{
    zq::test::TempDirectory user;
    plat::SetLockDirectory(user.Path() + "/torvo-locks");
    ASSERT_EQ(mkdir((user.Path() + "/torvo-locks").c_str(), 0700), 0);
    HANDLE usersCopy = CreateSemaphoreA(nullptr, 0, 1, zq::kInstanceSemaphoreName);
    ASSERT_NE(usersCopy, nullptr);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (!std::string_view(*entry).starts_with("XDG_RUNTIME_DIR="))
            environment.emplace_back(*entry);
    }
    environment.push_back("XDG_RUNTIME_DIR=" + user.Path());
    std::vector<char*> environmentPointers;
    for (std::string& variable : environment)
        environmentPointers.push_back(variable.data());
    environmentPointers.push_back(nullptr);
    std::string program = zq::test::TestProgramPath();
    std::string filter = "--gtest_filter=ProgramRun.FrameWindowIsTheRegisteredClassWithTheProgramTitleAndGoesWithTheEngine";
    std::string quiet = "--gtest_brief=1";
    char* arguments[] = { program.data(), filter.data(), quiet.data(), nullptr };
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environmentPointers.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    CloseHandle(usersCopy);
}
