// The frame window's mouse: client clicks and moves with the stale-click filter and the swallow
// flags, and the non-client press on a page window with its close-box loop and outline drag.
#include "shell/FrameMouse.h"

#include "engine/ZQCEngine.h"
#include "engine/ZQCTemplateLibrary.h"
#include "foundation/ProgramHandles.h"
#include "media/MediaList.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"

namespace zq::frame {

namespace {

constexpr LRESULT kHandled = 1;
constexpr UINT kLastMouseMessage = 0x209;

ZQCPoint ClientPoint(LPARAM lParam)
{
    return ZQCPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

bool IsLeftButtonDown()
{
    return (static_cast<unsigned short>(GetKeyState(VK_LBUTTON)) & 0x8000u) != 0;
}

// Clicks queued while the engine was busy (building a page, running a transition) were aimed at
// what was on the screen before; they are dropped. T is the click's time, S when the engine
// became busy, E when it last became idle, all compared as plain tick counts.
bool PassesStaleClickFilter(ZQCEngine& engine)
{
    const DWORD time = static_cast<DWORD>(GetMessageTime());
    const DWORD busyStart = engine.Refresh().GetSuspendTime();
    const DWORD busyEnd = engine.Refresh().GetResumeTime();
    if (time >= busyEnd)
        return true;
    if (time < busyStart && busyStart < busyEnd) {
        // Made before a busy period that is over: the click was aimed at what still shows.
        engine.Refresh().SetSuspendTime(0);
        engine.Refresh().SetResumeTime(GetTickCount());
        return true;
    }
    if (busyStart > busyEnd)
        engine.Refresh().SetSuspendTime(0);
    return false;
}

LRESULT OnLeftPress(ZQCEngine& engine, HWND window, LPARAM lParam)
{
    FrameInput& input = engine.GetFrameInput();
    input.m_SwallowNextButtonUp = false;
    if (engine.IsRefreshSuspended() || input.m_SwallowAfterActivation)
        return kHandled;
    if (!PassesStaleClickFilter(engine) || engine.IsModalStateActive())
        return kHandled;
    input.m_LastWasDoubleClick = false;
    const ZQCPoint point = ClientPoint(lParam);
    engine.Focus().SetLastMousePoint(point);
    ZQCPage* page = FindPageOfWindow(window);
    if (page == nullptr)
        return kHandled;
    engine.SetPreviousPage(engine.Pages().GetCurrentPage());
    if (page->TakesFocus() && page->AskPanelAtPoint(point)) {
        engine.SetFocusWindow(page);
        // The focus page's window takes the keyboard when no window of it has it (a window shown
        // again is active without it); the focus messages may close the page.
        const HWND focus = GetFocus();
        if (focus != window && !IsChild(window, focus)) {
            SetFocus(window);
            page = FindPageOfWindow(window);
            if (page == nullptr)
                return kHandled;
        }
    }
    engine.SetCurrentPage(page);
    (void)page->OnMouseDown(point);
    return kHandled;
}

LRESULT OnLeftRelease(ZQCEngine& engine, HWND window, LPARAM lParam)
{
    FrameInput& input = engine.GetFrameInput();
    input.m_SkipTimeFilter = false;
    if (input.m_SwallowNextButtonUp) {
        input.m_SwallowNextButtonUp = false;
        return kHandled;
    }
    if (input.m_SwallowAfterActivation) {
        input.m_SwallowAfterActivation = false;
        return kHandled;
    }
    if (engine.IsRefreshSuspended())
        return kHandled;
    // A page holding the capture still gets its release, so its own click can end.
    if (!PassesStaleClickFilter(engine) && engine.GetCaptureObject() == nullptr)
        return kHandled;
    if (engine.IsModalStateActive())
        return kHandled;
    if (input.m_LastWasDoubleClick) {
        input.m_LastWasDoubleClick = false;
        return kHandled;
    }
    input.m_SkipTimeFilter = true;
    ZQCPage* target = zq::AsPage(engine.GetCaptureObject());
    if (target == nullptr)
        target = FindPageOfWindow(window);
    if (target != nullptr)
        (void)target->OnMouseUp(ClientPoint(lParam));
    return kHandled;
}

LRESULT OnLeftDoubleClick(ZQCEngine& engine, HWND window, LPARAM lParam)
{
    FrameInput& input = engine.GetFrameInput();
    input.m_SwallowNextButtonUp = true;
    if (engine.IsRefreshSuspended())
        return kHandled;
    // The release before it passed, so the double click belongs to the same gesture.
    if (!input.m_SkipTimeFilter && !PassesStaleClickFilter(engine))
        return kHandled;
    if (engine.IsModalStateActive())
        return kHandled;
    input.m_LastWasDoubleClick = true;
    engine.Focus().SetLastMousePoint(ClientPoint(lParam));
    if (ZQCPage* page = FindPageOfWindow(window))
        (void)page->OnMouseDoubleClick(ClientPoint(lParam));
    return kHandled;
}

LRESULT OnMove(ZQCEngine& engine, HWND window, LPARAM lParam)
{
    // Nothing rolls over while another application is active.
    if (!engine.Idle().IsApplicationActive() || IsMouseInputBlocked(engine))
        return kHandled;
    FrameInput& input = engine.GetFrameInput();
    ZQCPage* left = FindPageOfWindow(input.m_LastMouseMoveWindow);
    if (left != nullptr && left != FindPageOfWindow(window))
        (void)left->OnMouseLeave();
    input.m_LastMouseMoveWindow = window;
    ZQCPage* target = zq::AsPage(engine.GetCaptureObject());
    if (target == nullptr)
        target = FindPageOfWindow(window);
    if (target != nullptr)
        (void)target->OnMouseMove(ClientPoint(lParam));
    // With no window of the program active, a capture would outlive the click that took it. The
    // layer has one interface thread, so no active window means another application's.
    if (GetActiveWindow() == nullptr) {
        if (ZQCEngine* current = GetEngine())
            current->ReleaseCaptureObject();
    }
    return kHandled;
}

// Gives the capture back to the window that held it before, or releases it; a capture another
// window took meanwhile stays where it is.
void RestoreCapture(HWND window, HWND previous)
{
    if (GetCapture() != window)
        return;
    if (previous != nullptr && previous != window && IsWindow(previous))
        SetCapture(previous);
    else
        ReleaseCapture();
}

// Follows the button from a press on a page window's close box; the window closes when the
// button comes up on the close box again. A lost capture or a release the loop never sees ends
// it as a release elsewhere.
void TrackCloseBox(HWND window)
{
    const HWND previous = SetCapture(window);
    bool released = false;
    MSG message {};
    for (;;) {
        if (!IsWindow(window))
            return;
        if (GetCapture() != window || !IsLeftButtonDown())
            break;
        if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            WaitMessage();
            continue;
        }
        if (message.message == WM_LBUTTONUP) {
            released = true;
            break;
        }
        if (message.message == WM_QUIT) {
            // The quit belongs to the main loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (message.message != WM_MOUSEMOVE && message.message != WM_NCHITTEST) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    RestoreCapture(window, previous);
    if (!released || !IsWindow(window))
        return;
    POINT at { GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam) };
    ClientToScreen(IsWindow(message.hwnd) ? message.hwnd : window, &at);
    ZQCPage* page = FindPageOfWindow(window);
    if (page != nullptr && static_cast<WPARAM>(page->HitTestFrame(at)) == kCloseBoxHit)
        SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Takes the release of the left button from the queue, whichever message carries it: a quick
// click's release was queued before the drag took the capture, as a non-client message (over a
// caption) or for another window. False when none waits; WM_QUIT, which a filtered peek hands out
// too, is taken and answered as well.
bool TakeLeftRelease(MSG& message)
{
    return PeekMessageA(&message, nullptr, WM_NCLBUTTONUP, WM_NCLBUTTONUP, PM_REMOVE)
        || PeekMessageA(&message, nullptr, WM_LBUTTONUP, WM_LBUTTONUP, PM_REMOVE);
}

// The screen point of a mouse message: non-client messages carry one, client messages a point of
// their window's client area.
POINT ScreenPointOf(const MSG& message, HWND fallback)
{
    POINT at { GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam) };
    if (message.message != WM_NCLBUTTONUP)
        ClientToScreen(IsWindow(message.hwnd) ? message.hwnd : fallback, &at);
    return at;
}

// Moves a page window by its caption as an outline on the screen, for windows whose template has
// a frame of its own (frame pixels are taken off the right and bottom of the outline). Only the
// window's mouse messages and the button's release are taken meanwhile; everything else waits in
// the queue, and the loop waits for new messages rather than spin over those. The drag ends on
// the release, wherever it went, and on a lost capture.
void DragOutline(HWND window, int frame, LPARAM pressLParam)
{
    RECT outline {};
    if (!GetWindowRect(window, &outline))
        return;
    const POINT start { outline.left, outline.top };
    outline.right -= frame;
    outline.bottom -= frame;
    const RECT origin = outline;
    const POINT press { GET_X_LPARAM(pressLParam), GET_Y_LPARAM(pressLParam) };
    HDC screen = GetDC(nullptr);
    DrawFocusRect(screen, &outline);
    const HWND previous = SetCapture(window);
    for (;;) {
        MSG message;
        if (!TakeLeftRelease(message) && !PeekMessageA(&message, window, WM_MOUSEFIRST, kLastMouseMessage, PM_REMOVE)) {
            // A lost capture or a release no message carried ends the drag where the outline stands.
            if (!IsWindow(window) || GetCapture() != window || !IsLeftButtonDown()) {
                DrawFocusRect(screen, &outline);
                break;
            }
            WaitMessage();
            continue;
        }
        if (message.message == WM_QUIT) {
            // The quit belongs to the main loop; the drag ends where the outline stands.
            PostQuitMessage(static_cast<int>(message.wParam));
            DrawFocusRect(screen, &outline);
            outline = origin;
            break;
        }
        const bool released = message.message == WM_LBUTTONUP || message.message == WM_NCLBUTTONUP;
        if (message.message != WM_MOUSEMOVE && !released)
            continue;
        DrawFocusRect(screen, &outline);
        const POINT at = ScreenPointOf(message, window);
        outline = origin;
        OffsetRect(&outline, at.x - press.x, at.y - press.y);
        if (released)
            break;
        DrawFocusRect(screen, &outline);
    }
    if (IsWindow(window))
        RestoreCapture(window, previous);
    ReleaseDC(nullptr, screen);
    if (!IsWindow(window) || (outline.left == start.x && outline.top == start.y))
        return;
    POINT to { outline.left, outline.top };
    // A child window is placed in its parent's client area.
    HWND parent = GetParent(window);
    if ((static_cast<DWORD>(GetWindowLongA(window, GWL_STYLE)) & WS_CHILD) != 0 && parent != nullptr)
        ScreenToClient(parent, &to);
    SetWindowPos(window, nullptr, to.x, to.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}


}

bool CloseChildPagesOf(HWND window, ZQCBool all)
{
    // Closing may close further windows, this one's page included: the walk of its panels ends
    // when the page and its panels go, and holds up while panels go.
    ZQCPage* page = FindPageOfWindow(window);
    ZQCPageContents* contents = page != nullptr ? page->GetPageContents() : nullptr;
    if (contents == nullptr)
        return false;
    bool anyClosed = false;
    ZQCListWalk walk(contents->GetPanels());
    while (ZQCPanel* panel = walk.Next<ZQCPanel>()) {
        ZQCBool closed;
        (void)panel->CloseChildPages(closed, all);
        if (closed)
            anyClosed = true;
    }
    return anyClosed;
}

bool IsMouseInputBlocked(const ZQCEngine& engine)
{
    return static_cast<bool>(engine.IsRefreshSuspended()) || static_cast<bool>(engine.IsModalStateActive());
}

LRESULT OnClientMouse(ZQCEngine& engine, HWND window, UINT message, WPARAM, LPARAM lParam)
{
    switch (message) {
    case WM_LBUTTONDOWN:
        return OnLeftPress(engine, window, lParam);
    case WM_LBUTTONUP:
        return OnLeftRelease(engine, window, lParam);
    case WM_LBUTTONDBLCLK:
        return OnLeftDoubleClick(engine, window, lParam);
    default:
        return OnMove(engine, window, lParam);
    }
}

void RecordRightPress(ZQCEngine& engine, HWND window, LPARAM lParam)
{
    if (FindPageOfWindow(window) != nullptr)
        engine.Focus().SetLastMousePoint(ClientPoint(lParam));
}

LRESULT OnNonClientPress(ZQCEngine& engine, HWND window, WPARAM wParam, LPARAM lParam)
{
    engine.GetFrameInput().m_SwallowNextButtonUp = false;
    if (IsMouseInputBlocked(engine))
        return kHandled;
    (void)StopAllMedia(false);
    ZQCPage* page = FindPageOfWindow(window);
    if (window == GetMainWindow() || page == nullptr)
        return DefWindowProcA(window, WM_NCLBUTTONDOWN, wParam, lParam);
    if (page->TakesFocus()) {
        engine.SetFocusWindow(page);
        SetFocus(window);
    }
    if (wParam == kCloseBoxHit) {
        TrackCloseBox(window);
        return 0;
    }
    if (wParam != kCaptionHit)
        return 0;
    // A caption click first closes the pages that close when their owner is clicked.
    if (CloseChildPagesOf(window, false))
        return 0;
    page = FindPageOfWindow(window);
    ZQCPageContents* contents = page != nullptr ? page->GetPageContents() : nullptr;
    ZQCTemplateLibrary* library = engine.GetTemplateLibrary();
    const ZQCTemplateDefinition* definition = library != nullptr && contents != nullptr ? library->FindTemplate(contents->GetTemplateId()) : nullptr;
    const int frame = definition != nullptr ? definition->m_FrameWidth : 0;
    if (frame == 0)
        return DefWindowProcA(window, WM_NCLBUTTONDOWN, wParam, lParam);
    DragOutline(window, frame, lParam);
    return 0;
}

}
