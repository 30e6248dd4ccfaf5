// The tour-replay input guard in front of the frame window procedure.
#include "shell/TitleFrameWindow.h"

#include "actions/TourPanels.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "media/MediaList.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"
#include "shell/ZQCWindowClass.h"

namespace {

// The title's descriptor replaces the shell's, whatever the order of declaration.
constexpr std::int32_t kTitlePriority = 100;

// The pause button under a client point of a window during a replay, with the point relative to
// the tour panel; no button when the point is elsewhere.
struct GuardTarget {
    ZQCDisplayObject* m_Button { nullptr };
    ZQCPoint m_PanelPoint;
};

GuardTarget FindPauseButton(ZQCEngine& engine, const ZQCTitleAppBase& title, HWND window, LPARAM lParam)
{
    GuardTarget target;
    ZQCTourPanelBase* panel = title.m_ActiveTourPanel;
    ZQCPage* page = zq::AsPage(engine.FindOpenPageByWindow(window));
    if (panel == nullptr || page == nullptr || title.m_TourPauseButton == nullptr)
        return target;
    const ZQCPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    if (page->PanelAtPoint(client) != panel)
        return target;
    const ZQCRect& area = panel->GetRect();
    target.m_PanelPoint = ZQCPoint(client.m_X - area.m_Left, client.m_Y - area.m_Top - page->GetCaptionHeight());
    if (panel->ObjectAtPoint(target.m_PanelPoint) == title.m_TourPauseButton)
        target.m_Button = title.m_TourPauseButton;
    return target;
}

LRESULT GuardMove(ZQCEngine& engine, const ZQCTitleAppBase& title, HWND window, LPARAM lParam)
{
    const GuardTarget target = engine.IsModalStateActive() ? GuardTarget {} : FindPauseButton(engine, title, window, lParam);
    if (target.m_Button == nullptr) {
        engine.SetCursorByName(ZQCStringRef("Arrow"));
        return 0;
    }
    (void)target.m_Button->OnMouseMove(target.m_PanelPoint);
    return 0;
}

// The pause button's press released off it: the click comes to nothing. The button lets its press
// go; the media stop, which empties the scheduler's queue while the mark still keeps the replay's
// steps from running; then the replay goes on from where it was.
void AbandonPausePress(ZQCTitleAppBase& title)
{
    if (ZQCDisplayObject* button = title.m_TourPauseButton) {
        const ZQCPanel* owner = button->GetOwner();
        button->OnPressEnded(owner != nullptr ? owner->GetCursorPoint() : ZQCPoint());
    }
    // The press ended the replay, or something else took the mark away: nothing to go on with.
    if (title.m_ActiveTourPanel == nullptr || !title.m_ActiveTourPanel->m_Interrupted)
        return;
    (void)StopAllMedia(false);
    // The stop may have ended the replay and its panel.
    if (ZQCTourPanelBase* panel = title.m_ActiveTourPanel)
        panel->GoOnAfterInterruption();
}

// Presses and releases reach the pause button only on its own pixels, on the window that shows
// the tour panel; every other click is swallowed. A press marks the replay interrupted: the
// button's own press may stop the media, and the queue that empties must run no step. The press
// holds the mouse, so its release comes back to this window wherever it falls, outside every
// window included. The click completes with a release on the button; a release anywhere else
// abandons it.
LRESULT GuardClick(ZQCEngine& engine, ZQCTitleAppBase& title, HWND window, UINT message, LPARAM lParam)
{
    if (engine.IsModalStateActive())
        return 0;
    const bool pressHeld = message == WM_LBUTTONUP && title.m_ActiveTourPanel != nullptr && title.m_ActiveTourPanel->m_PausePressed;
    if (pressHeld) {
        title.m_ActiveTourPanel->m_PausePressed = false;
        // Let go first: the notice of the capture's end finds the press over.
        if (GetCapture() == window)
            ReleaseCapture();
    }
    // Found after the capture's notice, which runs the window's procedure.
    ZQCTourPanelBase* panel = title.m_ActiveTourPanel;
    ZQCPage* page = zq::AsPage(engine.FindOpenPageByWindow(window));
    const GuardTarget target
        = page != nullptr && panel != nullptr && panel->GetWindow() == page ? FindPauseButton(engine, title, window, lParam) : GuardTarget {};
    if (target.m_Button == nullptr || target.m_Button->IsTransparentAt(title.m_TourMaskBitmap, target.m_PanelPoint)) {
        if (pressHeld)
            AbandonPausePress(title);
        return 0;
    }
    panel->m_Interrupted = true;
    engine.ReleaseCaptureObject();
    if (message == WM_LBUTTONDOWN) {
        panel->m_PausePressed = true;
        SetCapture(window);
        (void)target.m_Button->OnMouseDown(target.m_PanelPoint);
        return 0;
    }
    (void)StopAllMedia(false);
    // Stopping the media ends actions, which may end the replay and clear the button.
    if (ZQCDisplayObject* button = title.m_TourPauseButton)
        (void)button->OnMouseUp(target.m_PanelPoint, false);
    return 0;
}

// The capture the pause button's press holds was let go by other code (a page change lets the
// capture go as it begins) while the press is still held: the press takes it back, so that its
// release still comes here. A window that takes the capture for itself, or this window hidden,
// disabled or destroyed, keeps what it was given.
void KeepPausePressCapture(const ZQCTitleAppBase& title, HWND window, LPARAM newCapture)
{
    const ZQCTourPanelBase* panel = title.m_ActiveTourPanel;
    if (panel == nullptr || !panel->m_PausePressed || newCapture != 0)
        return;
    if (GetCapture() == nullptr && IsWindowVisible(window) && IsWindowEnabled(window))
        SetCapture(window);
}

// A click on a window frame or a switch to another application counts as a click on the pause
// button: the tour stops.
void InterruptTour(ZQCTitleAppBase& title)
{
    if (title.m_ActiveTourPanel != nullptr)
        title.m_ActiveTourPanel->m_Interrupted = true;
    (void)StopAllMedia(false);
    if (ZQCDisplayObject* button = title.m_TourPauseButton)
        button->FireEvent(zq::evt::on_click, static_cast<std::int16_t>(zq::obj::StateButton.Get()));
}

}

LRESULT CALLBACK TitleFrameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    ZQCEngine* engine = GetEngine();
    zq::DispatchScope dispatch;
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    if (title == nullptr)
        return FrameWndProc(window, message, wParam, lParam);
    const bool replaying = static_cast<bool>(title->m_TourReplaying);
    switch (message) {
    case WM_MOUSEMOVE:
        return replaying ? GuardMove(*engine, *title, window, lParam) : FrameWndProc(window, message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        return replaying ? GuardClick(*engine, *title, window, message, lParam) : FrameWndProc(window, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        return replaying ? 0 : FrameWndProc(window, message, wParam, lParam);
    case WM_CAPTURECHANGED:
        if (replaying)
            KeepPausePressCapture(*title, window, lParam);
        return FrameWndProc(window, message, wParam, lParam);
    case WM_NCLBUTTONDOWN:
        if (!replaying && !title->m_TourRecording)
            return FrameWndProc(window, message, wParam, lParam);
        InterruptTour(*title);
        return DefWindowProcA(window, message, wParam, lParam);
    case WM_ACTIVATEAPP:
        // The program's own activation handling still runs, so that it knows it is inactive.
        if (replaying || title->m_TourRecording)
            InterruptTour(*title);
        return FrameWndProc(window, message, wParam, lParam);
    default:
        return FrameWndProc(window, message, wParam, lParam);
    }
}

void DeclareTitleWindowClasses(ZQCWindowClassList& classes)
{
    classes.Add(FrameWindowClassName, MakeFrameWindowClass(TitleFrameWndProc), kTitlePriority);
}
