// The title's procedure in front of the frame window procedure: during a tour replay only the
// pause button's own pixels take clicks, a press on it released elsewhere lets the replay go on,
// also when the release falls outside the program's windows, and a frame click or an application
// switch stops the tour while the program's own activation handling still runs.
#include "tests/support/FrameTestSupport.h"

#include "actions/TourPanels.h"
#include "pages/ZQCDisplayObject.h"
#include "platform/core/user/WindowInput.h"
#include "shell/TitleFrameWindow.h"
#include "tests/support/SectionPicture.h"

#include <memory>

namespace zqtest {
namespace {

using Events = std::vector<std::string>;

// The tour panel at (100, 50) on the frame's page; its button (the test's, not the panel's to
// delete) covers (10..30, 10..30) of it.
class ProbeTourPanel : public ZQCTourPanel {
public:
    ProbeTourPanel() { m_Rect = ZQCRect(100, 50, 200, 120); }
    void HoldButton(ZQCDisplayObject& button) { EXPECT_TRUE(m_Objects.InsertHeldByLayer(button)); }
};

class ProbeButton : public ZQCDisplayObject {
public:
    ProbeButton() { m_Rect = ZQCRect(10, 10, 30, 30); }
    ZQCBool OnMouseDown(const ZQCPoint& point) override { return Note("button down " + PointText(point)); }
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool) override { return Note("button up " + PointText(point)); }
    ZQCBool OnMouseMove(const ZQCPoint& point) override { return Note("button move " + PointText(point)); }
    void OnPressEnded(const ZQCPoint&) override { (void)Note("button press ended"); }
    ZQCBool Note(const std::string& event)
    {
        g_FrameEvents.push_back(event);
        return true;
    }
};

class TourGuard : public FrameTest {
protected:
    WNDPROC WindowProcedure() override { return TitleFrameWndProc; }

    void SetUp() override
    {
        FrameTest::SetUp();
        m_Title = new TestTitle;
        m_Engine->SetTitleObject(m_Title);
        m_Page = AddPage("page", m_Frame);
        auto* contents = new ZQCPageContents;
        m_Panel = new ProbeTourPanel;
        m_Panel->HoldButton(m_Button);
        m_Panel->SetWindow(m_Page);
        EXPECT_TRUE(contents->GetPanels().Append(std::unique_ptr<ZQCPanel>(m_Panel)));
        (void)m_Page->Attach(contents);
        m_Title->m_ActiveTourPanel = m_Panel;
        m_Title->m_TourPauseButton = &m_Button;
        // The button's picture: the transparent colour (0) at one pixel, another colour around it.
        m_Mask.At(9, 4) = 0;
        m_Title->m_TourMaskBitmap = m_Mask.Get();
    }

    // The left button pressed or let go at a point of the screen, as the layer routes it, and
    // everything it queued dispatched.
    static void MouseButton(plat::InputEvent::Kind kind, POINT screenPoint)
    {
        plat::InputEvent event;
        event.kind = kind;
        event.point = screenPoint;
        plat::InjectInput(event);
        Pump();
    }

    TestTitle* m_Title { nullptr };
    ProbePage* m_Page { nullptr };
    ProbeTourPanel* m_Panel { nullptr };
    ProbeButton m_Button;
    SectionPicture m_Mask { 20, 20, 1 };
};

constexpr LPARAM At(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

TEST_F(TourGuard, DuringReplayOnlyThePauseButtonsOwnPixelsTakeTheMouse)
{
    const struct {
        const char* name;
        bool replaying;
        UINT message;
        LPARAM at;
        Events expected;
        bool interrupts;
    } cases[] = {
        { "without a replay the page gets the click", false, WM_LBUTTONDOWN, At(5, 5), { "page down 5,5" }, false },
        { "a press on the button reaches it at panel coordinates", true, WM_LBUTTONDOWN, At(120, 70), { "button down 20,20" }, true },
        { "a release on the button reaches it", true, WM_LBUTTONUP, At(115, 65), { "button up 15,15" }, true },
        { "a press on the button's corner, outside its picture, is swallowed", true, WM_LBUTTONDOWN, At(110, 60), {}, false },
        { "a press on the picture's transparent colour is swallowed", true, WM_LBUTTONDOWN, At(120, 65), {}, false },
        { "a press on the panel beside the button is swallowed", true, WM_LBUTTONDOWN, At(150, 100), {}, false },
        { "a press elsewhere on the page is swallowed", true, WM_LBUTTONDOWN, At(5, 5), {}, false },
        { "a double click is swallowed", true, WM_LBUTTONDBLCLK, At(120, 70), {}, false },
        { "a move over the button reaches it", true, WM_MOUSEMOVE, At(120, 70), { "button move 20,20" }, false },
        { "a move elsewhere reaches nothing", true, WM_MOUSEMOVE, At(5, 5), {}, false },
    };
    for (const auto& c : cases) {
        m_Title->m_TourReplaying = c.replaying;
        m_Panel->m_Interrupted = false;
        g_FrameEvents.clear();
        EXPECT_EQ(SendMessageA(m_Frame, c.message, 0, c.at), c.replaying ? 0 : 1) << c.name;
        EXPECT_EQ(g_FrameEvents, c.expected) << c.name;
        EXPECT_EQ(static_cast<bool>(m_Panel->m_Interrupted), c.interrupts) << c.name;
    }
}

// The press marks the replay, whose steps its own media stop must not run; a release on the
// button completes the click, and one anywhere else abandons it: the button's press ends and the
// mark goes, so the replay goes on.
TEST_F(TourGuard, APressOnTheButtonReleasedOffItLeavesTheReplayUnmarked)
{
    m_Title->m_TourReplaying = true;
    const struct {
        const char* name;
        LPARAM release;
        Events expected;
        bool interrupted;
    } cases[] = {
        { "released on the button", At(118, 68), { "button down 20,20", "button up 18,18" }, true },
        { "released elsewhere on the page", At(5, 5), { "button down 20,20", "button press ended" }, false },
        { "released on its transparent colour", At(120, 65), { "button down 20,20", "button press ended" }, false },
    };
    for (const auto& c : cases) {
        m_Panel->m_Interrupted = false;
        g_FrameEvents.clear();
        SendMessageA(m_Frame, WM_LBUTTONDOWN, 0, At(120, 70));
        EXPECT_TRUE(m_Panel->m_Interrupted) << c.name << ": the press marks the replay";
        SendMessageA(m_Frame, WM_LBUTTONUP, 0, c.release);
        EXPECT_EQ(g_FrameEvents, c.expected) << c.name;
        EXPECT_EQ(static_cast<bool>(m_Panel->m_Interrupted), c.interrupted) << c.name;
        EXPECT_FALSE(m_Panel->m_PausePressed) << c.name;
    }

    // A release elsewhere with no press before it leaves a mark made otherwise alone.
    m_Panel->m_Interrupted = true;
    g_FrameEvents.clear();
    SendMessageA(m_Frame, WM_LBUTTONUP, 0, At(5, 5));
    EXPECT_TRUE(g_FrameEvents.empty());
    EXPECT_TRUE(m_Panel->m_Interrupted);
}

// The press on the button holds the mouse, so its release comes back wherever it falls: outside
// every window, over a window the guard does not serve, or after the program let the capture go
// meanwhile, as a page change does. The click completes on the button and is abandoned anywhere
// else, and nothing holds the mouse afterwards.
TEST_F(TourGuard, APressOnTheButtonHearsItsReleaseWhereverItFalls)
{
    WNDCLASSA plainClass {};
    plainClass.lpfnWndProc = DefWindowProcA;
    plainClass.lpszClassName = "ZqPlainWindow";
    ASSERT_NE(RegisterClassA(&plainClass), 0);
    HWND plain = CreateWindowExA(0, "ZqPlainWindow", "", WS_POPUP | WS_VISIBLE, 400, 20, 100, 80, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    m_Windows.push_back(plain);
    SetActiveWindow(m_Frame);
    m_Title->m_TourReplaying = true;
    const struct {
        const char* name;
        POINT release;
        bool captureLetGo;
        Events expected;
        bool interrupted;
    } cases[] = {
        { "released on the button", { 118, 68 }, false, { "button down 20,20", "button up 18,18" }, true },
        { "released outside every window", { 500, 300 }, false, { "button down 20,20", "button press ended" }, false },
        { "released over another window", { 450, 60 }, false, { "button down 20,20", "button press ended" }, false },
        { "released outside every window after the capture was let go", { 500, 300 }, true,
            { "button down 20,20", "button press ended" }, false },
    };
    for (const auto& c : cases) {
        m_Panel->m_Interrupted = false;
        g_FrameEvents.clear();
        // A user's clicks lie seconds apart: no press makes a double click with the one before.
        plat::AdvanceClock(5000);
        MouseButton(plat::InputEvent::Kind::ButtonDown, { 120, 70 });
        EXPECT_TRUE(m_Panel->m_Interrupted) << c.name << ": the press marks the replay";
        if (c.captureLetGo)
            m_Engine->ReleaseCaptureObject();
        MouseButton(plat::InputEvent::Kind::ButtonUp, c.release);
        EXPECT_EQ(g_FrameEvents, c.expected) << c.name;
        EXPECT_EQ(static_cast<bool>(m_Panel->m_Interrupted), c.interrupted) << c.name;
        EXPECT_FALSE(m_Panel->m_PausePressed) << c.name;
        EXPECT_EQ(GetCapture(), nullptr) << c.name << ": nothing holds the mouse";
    }
}

TEST_F(TourGuard, ModalStateSwallowsEvenTheButton)
{
    m_Title->m_TourReplaying = true;
    m_Engine->BeginModalState();
    SendMessageA(m_Frame, WM_LBUTTONDOWN, 0, At(120, 70));
    EXPECT_TRUE(g_FrameEvents.empty());
}

TEST_F(TourGuard, AnApplicationSwitchStopsTheTourAndTheProgramStillGoesInactive)
{
    for (bool replaying : { true, false }) {
        m_Title->m_TourReplaying = replaying;
        m_Title->m_TourRecording = !replaying;
        m_Panel->m_Interrupted = false;
        m_Engine->Idle().SetApplicationActive(true);
        SendMessageA(m_Frame, WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_TRUE(m_Panel->m_Interrupted) << replaying;
        EXPECT_FALSE(m_Engine->Idle().IsApplicationActive()) << replaying << ": the frame procedure ran";
    }
}

TEST_F(TourGuard, AFrameClickStopsTheTourAndWithoutATourReachesTheFrameProcedure)
{
    m_Title->m_TourRecording = true;
    HWND child = AddChildPage("child")->GetHwnd();
    m_Engine->GetFrameInput().m_SwallowNextButtonUp = true;
    SendMessageA(child, WM_NCLBUTTONDOWN, HTCAPTION, At(25, 25));
    EXPECT_TRUE(m_Panel->m_Interrupted);
    EXPECT_TRUE(m_Engine->GetFrameInput().m_SwallowNextButtonUp) << "the frame procedure did not see it";

    m_Title->m_TourRecording = false;
    SendMessageA(child, WM_NCLBUTTONDOWN, HTCAPTION, At(25, 25));
    EXPECT_FALSE(m_Engine->GetFrameInput().m_SwallowNextButtonUp);
}

}
}
