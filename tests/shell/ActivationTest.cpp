// Activation and focus of "ZQTorvo" windows: the application-active flag, the focus page kept
// across a switch to another application, and the click that activates a child page window.
#include "tests/support/FrameTestSupport.h"

#include "shell/WindowActivation.h"

namespace zqtest {
namespace {

using Activation = FrameTest;

TEST_F(Activation, SwitchingAwayAndBackKeepsTheFocusPageAndRedrawsItsFrame)
{
    ProbePage* page = AddChildPage("child");
    m_Engine->SetFocusWindow(page);
    SendMessageA(m_Frame, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_FALSE(m_Engine->Idle().IsApplicationActive());
    EXPECT_EQ(m_Engine->GetFocusWindow(), nullptr);
    EXPECT_EQ(m_Engine->GetSavedFocusWindow(), page);
    EXPECT_EQ(page->m_FrameDraws, 1);

    SendMessageA(m_Frame, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_TRUE(m_Engine->Idle().IsApplicationActive());
    EXPECT_EQ(m_Engine->GetFocusWindow(), page);
    EXPECT_EQ(m_Engine->GetSavedFocusWindow(), nullptr);
    EXPECT_EQ(page->m_FrameDraws, 2);
    EXPECT_TRUE(m_Engine->GetFrameInput().m_SwallowAfterActivation) << "the returning click is dropped";
}

// A page closed while the program was inactive is not made the focus again; key routing and the
// print commands would reach a deleted page.
TEST_F(Activation, ASavedFocusPageClosedMeanwhileIsForgotten)
{
    ProbePage* page = AddChildPage("child");
    ProbePage* other = AddChildPage("other");
    m_Engine->SetFocusWindow(page);
    SendMessageA(m_Frame, WM_ACTIVATEAPP, FALSE, 0);
    EXPECT_TRUE(m_Engine->RemoveOpenPage(page));
    // A saved value that names no open page (as a stale one would) is cleared too.
    m_Engine->SetSavedFocusWindow(reinterpret_cast<zq::PageWindowBase*>(reinterpret_cast<char*>(other) + 1));
    SendMessageA(m_Frame, WM_ACTIVATEAPP, TRUE, 0);
    EXPECT_EQ(m_Engine->GetFocusWindow(), nullptr);
    EXPECT_EQ(m_Engine->GetSavedFocusWindow(), nullptr);
    SendMessageA(m_Frame, WM_KEYDOWN, 0x41, 0);
    SendMessageA(m_Frame, WM_COMMAND, kPrintPageCommand, 0);
}

TEST_F(Activation, ClickActivationOfAChildPageWhosePanelRefusesSendsThePress)
{
    ProbePage* frame = AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child");
    m_Engine->SetFocusWindow(frame);
    // The click went to the child's window, so the keyboard is no longer with the focus page.
    SetFocus(nullptr);
    child->m_AcceptsPoint = false;
    g_FrameEvents.clear();
    m_Engine->GetFrameInput().m_LastActivateState = WA_CLICKACTIVE;
    EXPECT_TRUE(HandleWindowActivation(child->GetHwnd(), 2, 1, reinterpret_cast<LPARAM>(m_Frame), true));
    ASSERT_EQ(g_FrameEvents.size(), 1u);
    EXPECT_EQ(g_FrameEvents[0].rfind("child down", 0), 0u) << g_FrameEvents[0];
    EXPECT_EQ(GetFocus(), m_Frame) << "the focus page takes the keyboard back";

    // A panel that accepts the pointer makes the page the focus without a press.
    child->m_AcceptsPoint = true;
    g_FrameEvents.clear();
    m_Engine->GetFrameInput().m_LastActivateState = WA_CLICKACTIVE;
    EXPECT_TRUE(HandleWindowActivation(child->GetHwnd(), 2, 1, reinterpret_cast<LPARAM>(m_Frame), true));
    EXPECT_TRUE(g_FrameEvents.empty());
    EXPECT_EQ(m_Engine->GetFocusWindow(), child);
    EXPECT_EQ(m_Engine->Pages().GetCurrentPage(), child);
    EXPECT_EQ(GetFocus(), child->GetHwnd()) << "the page's window takes the keyboard";

    // A window without a page reports true.
    HWND bare = MakeWindow(WS_POPUP, 0, 0, 5, 5);
    m_Windows.push_back(bare);
    EXPECT_TRUE(HandleWindowActivation(bare, 2, 1, 0, true));
}

// A click that activates a window on a panel that takes it gives that window the keyboard, as the
// default activation would: keys typed next reach its page, the frame's and a pop-up's alike.
TEST_F(Activation, ClickActivationOnAnAcceptingPanelGivesTheWindowTheKeyboard)
{
    ProbePage* frame = AddPage("frame", m_Frame);
    ProbePage* popup = AddChildPage("popup");
    for (ProbePage* page : { popup, frame, popup }) {
        SCOPED_TRACE(page == frame ? "frame" : "pop-up");
        SetFocus(page == frame ? popup->GetHwnd() : m_Frame);
        m_Engine->GetFrameInput().m_LastActivateState = WA_CLICKACTIVE;
        EXPECT_TRUE(HandleWindowActivation(page->GetHwnd(), 2, 1, 0, true));
        EXPECT_EQ(m_Engine->GetFocusWindow(), page);
        EXPECT_EQ(GetFocus(), page->GetHwnd());
    }
}

TEST_F(Activation, PlainActivationClearsTheSwallowFlagAndKeepsAnotherOpenFocusPage)
{
    AddPage("frame", m_Frame);
    ProbePage* child = AddChildPage("child");
    m_Engine->SetFocusWindow(child);
    m_Engine->GetFrameInput().m_SwallowAfterActivation = true;
    SendMessageA(m_Frame, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_FALSE(m_Engine->GetFrameInput().m_SwallowAfterActivation);
    EXPECT_EQ(m_Engine->GetFocusWindow(), child);
    EXPECT_EQ(m_Engine->GetFrameInput().m_LastActivateState, WA_ACTIVE);
    // A minimised window's activation is ignored.
    SendMessageA(m_Frame, WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), 0);
    EXPECT_EQ(m_Engine->GetFrameInput().m_LastActivateState, WA_ACTIVE);
}

}
}
