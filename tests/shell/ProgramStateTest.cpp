// The program state belongs to one run: a second run made after the first finds none of the first
// run's application object, loop counters, window classes or registration failure, and finds the
// kinds, classes and window maker that start-up gives every run.
#include "engine/Factories.h"
#include "engine/TypeRegistry.h"
#include "engine/WindowMaker.h"
#include "pages/ZQCPage.h"
#include "foundation/ErrorReporting.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"
#include "shell/Startup.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCWindowClass.h"
#include "tests/support/FloorStates.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class IdleApp : public ZQCApp {
public:
    IdleApp() : ZQCApp(5) { }
    ZQCBool OnIdle(int) override { return false; }
};

TEST(ProgramState, NothingOfARunReachesTheNext)
{
    SetMainStarted();
    auto app = std::make_unique<IdleApp>();
    ASSERT_EQ(GetApp(), app.get());
    PostMessageA(nullptr, WM_USER, 0, 0);
    ASSERT_TRUE(PumpOneMessage());
    ASSERT_EQ(zq::GetLoopMessage().message, static_cast<UINT>(WM_USER));
    GetWindowClassList().Add("Extra", MakeProgramWindowClass("Extra", DefWindowProcA, nullptr, WHITE_BRUSH), 0);
    // A class of the same name already exists, so the registration of the declared ones fails.
    WNDCLASSA clash {};
    clash.lpfnWndProc = DefWindowProcA;
    clash.lpszClassName = "Video";
    ASSERT_NE(RegisterClassA(&clash), 0);
    ASSERT_FALSE(RegisterWindowClasses(ZQCStartupInfo {}));
    ASSERT_TRUE(HasWindowClassRegistrationFailed());
    app.reset();
    UnregisterClassA("Video", nullptr);

    zq::test::RestartFloors();

    EXPECT_EQ(GetApp(), nullptr);
    EXPECT_FALSE(IsMainStarted());
    EXPECT_EQ(zq::GetLoopMessage().message, 0u);
    EXPECT_EQ(zq::GetIdleCount(), 0);
    EXPECT_EQ(GetWindowClassList().Find("Extra"), nullptr);
    EXPECT_FALSE(HasWindowClassRegistrationFailed());
    EXPECT_TRUE(RegisterWindowClasses(ZQCStartupInfo {})) << "the new run registers its classes";
    // What start-up gives every run.
    EXPECT_NE(GetWindowClassList().Find(FrameWindowClassName), nullptr);
    EXPECT_EQ(zq::GetWindowMaker(), &zq::ShellWindowMaker());
    EXPECT_NE(std::unique_ptr<zq::PageWindowBase>(CreatePage(zq::page::BASE_PAGE)), nullptr);
}

}
