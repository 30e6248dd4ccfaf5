// What the engine does with more than one of its parts: timers routed through its main window and
// stopped at its end, the refresh state with the pointer update, and the page-window pointers it
// forgets when a window goes.
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/Multimedia.h"
#include "tests/support/EnginePageStubs.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace zqtest {
namespace {

// Records the slot of every timer message it receives.
class TimerOwner : public ZQCEngineObject {
public:
    void OnTimer(const ZQCMessageInfo& message) override { m_Fired.push_back(message.m_WParam); }
    std::vector<int> m_Fired;
};

// A page window whose window is a real one, counting the mouse moves it is told of.
class PointedPage : public StubPage {
public:
    ZQCBool OnMouseMove(const ZQCPoint& point) override
    {
        m_Moves.push_back(point);
        return true;
    }
    std::vector<ZQCPoint> m_Moves;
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

    ZQCEngine* m_Real { nullptr };
};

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

TEST_F(EngineServices, TimersAreTheMainWindowsAndReachTheirOwners)
{
    TimerOwner owner;
    std::int32_t slot = -1;
    ASSERT_TRUE(m_Real->AddTimer(&owner, &slot, 10));
    plat::AdvanceClock(10);
    MSG message;
    ASSERT_TRUE(PeekMessageA(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_EQ(message.hwnd, m_Frame);
    m_Real->DispatchTimer(ZQCMessageInfo(static_cast<std::uint16_t>(message.wParam), message.lParam));
    EXPECT_EQ(owner.m_Fired, std::vector<int> { slot });
    EXPECT_TRUE(m_Real->KillTimerOf(&owner, -1));
}

TEST_F(EngineServices, BecomingIdleTellsThePageUnderTheCursorOnlyThroughRequestRefreshAndEndUpdate)
{
    ShowWindow(m_Frame, SW_SHOW);
    auto* page = new PointedPage;
    page->Attach(new StubPageContents);
    page->m_Window = m_Frame;
    ASSERT_TRUE(m_Real->AddOpenPage(page));
    POINT inFrame { 12, 8 };
    ASSERT_TRUE(ClientToScreen(m_Frame, &inFrame));
    ASSERT_TRUE(SetCursorPos(inFrame.x, inFrame.y));

    m_Real->SuspendRefresh();
    m_Real->UpdatePointer();
    EXPECT_TRUE(page->m_Moves.empty()) << "nothing while busy";
    m_Real->RequestRefresh();
    ASSERT_EQ(page->m_Moves.size(), 1u);
    EXPECT_EQ(page->m_Moves[0].m_X, 12);
    EXPECT_EQ(page->m_Moves[0].m_Y, 8);

    m_Real->BeginUpdate();
    m_Real->EndUpdate();
    EXPECT_EQ(page->m_Moves.size(), 2u);

    // Made idle by setting the state, the engine waits for the next mouse move.
    m_Real->SetRefreshState(5);
    m_Real->ResumeRefresh();
    EXPECT_EQ(page->m_Moves.size(), 2u);
}

TEST_F(EngineServices, AWindowThatGoesIsForgottenWhereverTheEngineNamesIt)
{
    StubPage going;
    StubPage staying;
    m_Real->SetCurrentPage(&going);
    m_Real->SetPreviousPage(&going);
    m_Real->SetFocusWindow(&going);
    m_Real->SetSavedFocusWindow(&going);
    m_Real->SetCaptureObject(&staying);
    m_Real->ForgetPageWindow(&going);
    EXPECT_EQ(m_Real->GetCurrentPageWindow(), nullptr);
    EXPECT_EQ(m_Real->GetPreviousPage(), nullptr);
    EXPECT_EQ(m_Real->GetFocusWindow(), nullptr);
    EXPECT_EQ(m_Real->GetSavedFocusWindow(), nullptr);
    EXPECT_EQ(m_Real->GetCaptureObject(), &staying);
    m_Real->ForgetPageWindow(&staying);
}

}
}
