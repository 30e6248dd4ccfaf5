// What the engine does with more than one of its parts: timers routed through its main window and
// stopped at its end, the refresh state with the pointer update, and the page-window pointers it
// forgets when a window goes.
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "platform/core/kernel/Clock.h"
#include "platform/win32/Multimedia.h"
#include "tests/support/EnginePageStubs.h"
#include "tests/support/EngineTestSupport.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <memory>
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

// A page window whose mouse move makes a report, as an object whose picture the settings refuse
// does when the move opens it.
class ReportingPage : public PointedPage {
public:
    ZQCBool OnMouseMove(const ZQCPoint& point) override
    {
        (void)PointedPage::OnMouseMove(point);
        OhNoItsAnError(zq::msg::kCannotKillTimer);
        return true;
    }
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

    // Opens the page (the open pages own it) in the shown frame window, with the screen cursor at
    // (12, 8) of the window.
    void OpenUnderCursor(PointedPage* page)
    {
        ShowWindow(m_Frame, SW_SHOW);
        EXPECT_TRUE(page->Attach(new StubPageContents));
        page->m_Window = m_Frame;
        ASSERT_TRUE(m_Real->AddOpenPage(std::unique_ptr<zq::PageWindowBase>(page)));
        POINT inFrame { 12, 8 };
        ASSERT_TRUE(ClientToScreen(m_Frame, &inFrame));
        ASSERT_TRUE(SetCursorPos(inFrame.x, inFrame.y));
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
    auto* page = new PointedPage;
    ASSERT_NO_FATAL_FAILURE(OpenUnderCursor(page));

    m_Real->SuspendRefresh();
    m_Real->UpdatePointer();
    (void)m_Real->RunIdleHandlers(0);
    EXPECT_TRUE(page->m_Moves.empty()) << "nothing while busy";
    m_Real->RequestRefresh();
    EXPECT_TRUE(page->m_Moves.empty()) << "nothing before the idle pass";
    (void)m_Real->RunIdleHandlers(0);
    ASSERT_EQ(page->m_Moves.size(), 1u);
    EXPECT_EQ(page->m_Moves[0].m_X, 12);
    EXPECT_EQ(page->m_Moves[0].m_Y, 8);

    m_Real->BeginUpdate();
    m_Real->EndUpdate();
    (void)m_Real->RunIdleHandlers(0);
    EXPECT_EQ(page->m_Moves.size(), 2u);

    // Made idle by setting the state, the engine waits for the next mouse move.
    m_Real->SetRefreshState(5);
    m_Real->ResumeRefresh();
    (void)m_Real->RunIdleHandlers(0);
    EXPECT_EQ(page->m_Moves.size(), 2u);
}

// Idle work that asks for a pointer update and does no other work.
class IdleAsker : public ZQCEngineObject {
public:
    ZQCBool OnIdle(long) override
    {
        GetEngine()->UpdatePointer();
        return false;
    }
};

// Reports ask for the pointer update and return; the update runs at the next idle pass, once for
// every request made before it, and a report made inside the update asks for none.
TEST_F(EngineServices, APointerUpdateRunsOnceAtTheNextIdlePassAndNeverInsideAReportOrItself)
{
    zq::test::ProgramFolder folder;
    folder.ReadSettings("LogErrors=1\n");
    SetMainStarted();
    auto* page = new ReportingPage;
    ASSERT_NO_FATAL_FAILURE(OpenUnderCursor(page));

    OhNoItsAnError(zq::msg::kCannotKillTimer);
    m_Real->RequestRefresh();
    m_Real->UpdatePointer();
    EXPECT_TRUE(page->m_Moves.empty()) << "the reports and requests returned without a move";
    (void)m_Real->RunIdleHandlers(0);
    EXPECT_EQ(page->m_Moves.size(), 1u) << "one update for every request before the pass";
    EXPECT_EQ(folder.Read("error.log"), "Couldn't kill timer.\nCouldn't kill timer.\n") << "the move's own report asked for no second move";
    EXPECT_FALSE(m_Real->RunIdleHandlers(0)) << "nothing is left to do";
    EXPECT_EQ(page->m_Moves.size(), 1u);

    // Asked for by idle work, the update runs in the next pass, which the answer asks for.
    IdleAsker asker;
    ASSERT_TRUE(m_Real->AddIdleHandler(&asker));
    EXPECT_TRUE(m_Real->RunIdleHandlers(0));
    EXPECT_EQ(page->m_Moves.size(), 1u);
    ASSERT_TRUE(m_Real->RemoveIdleHandler(&asker));
    EXPECT_FALSE(m_Real->RunIdleHandlers(0));
    EXPECT_EQ(page->m_Moves.size(), 2u);

    // Busy again before the pass: the pass does nothing, and becoming idle asks afresh.
    m_Real->UpdatePointer();
    m_Real->SuspendRefresh();
    (void)m_Real->RunIdleHandlers(0);
    EXPECT_EQ(page->m_Moves.size(), 2u);
    m_Real->RequestRefresh();
    (void)m_Real->RunIdleHandlers(0);
    EXPECT_EQ(page->m_Moves.size(), 3u);
}

// Idle work whose work falls due later, and which may also ask for a pointer update.
class PacedIdleWork : public ZQCEngineObject {
public:
    ZQCBool OnIdle(long) override
    {
        GetEngine()->Idle().WorkDueAt(m_Due);
        if (m_AskForPointer)
            GetEngine()->UpdatePointer();
        return m_Works;
    }
    DWORD m_Due { 0 };
    bool m_Works { true };
    bool m_AskForPointer { false };
};

// The loop waits for idle work due later only when no pointer update waits for the next pass: an
// update asked for during the pass makes the next pass due at once, whatever the handlers asked.
TEST_F(EngineServices, APointerUpdateAskedForInAPassMakesTheNextPassDueAtOnce)
{
    SetMainStarted();
    auto* page = new PointedPage;
    ASSERT_NO_FATAL_FAILURE(OpenUnderCursor(page));
    struct Case {
        const char* name;
        bool works;
        bool askForPointer;
        zq::NextIdlePass next;
    };
    const Case cases[] = {
        { "work due later", true, false, zq::NextIdlePass::At },
        { "work due later and a pointer update", true, true, zq::NextIdlePass::Now },
        { "a pointer update alone", false, true, zq::NextIdlePass::Now },
    };
    for (const Case& c : cases) {
        PacedIdleWork work;
        work.m_Due = GetTickCount() + 500;
        work.m_Works = c.works;
        work.m_AskForPointer = c.askForPointer;
        ASSERT_TRUE(m_Real->AddIdleHandler(&work)) << c.name;
        EXPECT_TRUE(m_Real->RunIdleHandlers(1)) << c.name;
        DWORD due = 0;
        EXPECT_EQ(m_Real->GetNextIdlePass(due), c.next) << c.name;
        if (c.next == zq::NextIdlePass::At) {
            EXPECT_EQ(due, work.m_Due) << c.name;
        }
        ASSERT_TRUE(m_Real->RemoveIdleHandler(&work)) << c.name;
        // The update asked for runs now, so the next case starts with none waiting.
        (void)m_Real->RunIdleHandlers(1);
    }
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
    EXPECT_EQ(m_Real->Pages().GetCurrentPage(), nullptr);
    EXPECT_EQ(m_Real->Pages().GetPreviousPage(), nullptr);
    EXPECT_EQ(m_Real->GetFocusWindow(), nullptr);
    EXPECT_EQ(m_Real->GetSavedFocusWindow(), nullptr);
    EXPECT_EQ(m_Real->GetCaptureObject(), &staying);
    m_Real->ForgetPageWindow(&staying);
}

}
}
