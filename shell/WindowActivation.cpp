// Activation and focus of "ZQTorvo" windows.
#include "shell/WindowActivation.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCCaret.h"
#include "engine/ZQCEngine.h"
#include "foundation/ProgramHandles.h"
#include "media/MediaList.h"
#include "platform/win32/User.h"
#include "shell/FrameWindow.h"
#include "shell/ZQCWindowHandle.h"

namespace {

void OnApplicationActivation(ZQCEngine& engine, bool active, ZQCBool stopMedia)
{
    const bool wasActive = static_cast<bool>(engine.Idle().IsApplicationActive());
    engine.Idle().SetApplicationActive(active);
    // The click that brings the program back is not a click on a page.
    if (active && !wasActive)
        engine.GetFrameInput().m_SwallowAfterActivation = true;
    const HWND frame = GetMainWindow();
    if (!active) {
        engine.ResumeRefresh();
        engine.SetCursorByName(ZQCStringRef("Arrow"));
        if (stopMedia)
            (void)StopAllMedia(false);
        engine.FireEvent(zq::evt::on_deactivateappEvt, 0);
        // The handlers may have closed the focus page; only an open one is kept for the return.
        zq::PageWindowBase* focus = engine.GetFocusWindow();
        if (focus != nullptr && engine.IsPageOpen(focus)) {
            engine.SetSavedFocusWindow(focus);
            engine.SetFocusWindow(nullptr);
            (void)zq::AsPage(focus)->DrawFrame();
            if (frame != nullptr) {
                InvalidateRect(frame, nullptr, TRUE);
                DefWindowProcA(frame, WM_NCACTIVATE, FALSE, 0);
            }
        }
        return;
    }
    // The saved page may have closed while the program was inactive; a closed one is forgotten.
    if (zq::PageWindowBase* saved = engine.GetSavedFocusWindow()) {
        engine.SetSavedFocusWindow(nullptr);
        if (engine.IsPageOpen(saved)) {
            engine.SetFocusWindow(saved);
            (void)zq::AsPage(saved)->DrawFrame();
        }
    }
    if (frame != nullptr)
        SendMessageA(frame, WM_NCACTIVATE, TRUE, 0);
    if (ZQCEngine* current = GetEngine())
        current->FireEvent(zq::evt::on_activateapp, 0);
}

ZQCBool OnNonClientActivation(HWND window, bool active)
{
    // A disabled window is drawn inactive; an enabled one is drawn when it becomes active. An
    // enabled window losing the activation to the program's own pop-up keeps its active look.
    if (!IsWindowEnabled(window))
        return ZQCBool(DefWindowProcA(window, WM_NCACTIVATE, FALSE, 0));
    if (active)
        return ZQCBool(DefWindowProcA(window, WM_NCACTIVATE, TRUE, 0));
    return true;
}

ZQCBool OnWindowActivation(ZQCEngine& engine, HWND window, bool active, LPARAM other)
{
    if (engine.GetCaptureObject() != nullptr)
        engine.ReleaseCaptureObject();
    ZQCPage* page = FindPageOfWindow(window);
    if (page == nullptr)
        return true;
    const int state = engine.GetFrameInput().m_LastActivateState;
    if (!active) {
        DefWindowProcA(window, WM_ACTIVATE, static_cast<WPARAM>(state), other);
        return true;
    }
    engine.SetPreviousPage(engine.Pages().GetCurrentPage());
    engine.SetCurrentPage(page);
    zq::PageWindowBase* focus = engine.GetFocusWindow();
    const bool isFrame = window == GetMainWindow();
    if (state == WA_ACTIVE) {
        zq::PageWindowBase* target = focus != nullptr && focus != page && engine.IsPageOpen(focus) ? focus : page;
        if (target->TakesFocus())
            engine.SetFocusWindow(target);
        engine.GetFrameInput().m_SwallowAfterActivation = false;
        if (isFrame) {
            DefWindowProcA(window, WM_ACTIVATE, WA_ACTIVE, other);
        } else {
            zq::PageWindowBase* now = engine.GetFocusWindow();
            if (now != nullptr && engine.IsPageOpen(now) && now->GetHwnd() != nullptr)
                SetFocus(now->GetHwnd());
        }
        return true;
    }
    if (state != WA_CLICKACTIVE)
        return true;
    const ZQCPoint pointer = engine.GetPointerPosition();
    if (page->TakesFocus() && page->AskPanelAtPoint(pointer)) {
        engine.SetFocusWindow(page);
        // The window takes the keyboard as the default activation would give it, or the keys
        // typed next go to no window and the page the click chose never sees them.
        if (GetFocus() != window)
            SetFocus(window);
        return true;
    }
    if (isFrame) {
        DefWindowProcA(window, WM_ACTIVATE, WA_CLICKACTIVE, other);
        return true;
    }
    // The panel under the pointer refused the click that activated the window: the window gets
    // the press itself, and the focus page keeps the keyboard.
    if (focus != nullptr && GetFocus() != focus->GetHwnd()) {
        SendMessageA(window, WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<WORD>(pointer.m_X), static_cast<WORD>(pointer.m_Y)));
        ZQCEngine* current = GetEngine();
        page = FindPageOfWindow(window);
        zq::PageWindowBase* now = current != nullptr ? current->GetFocusWindow() : nullptr;
        if (page != nullptr && page->TakesFocus() && now != nullptr && now->GetHwnd() != nullptr)
            SetFocus(now->GetHwnd());
    }
    return true;
}

ZQCBool OnFocus(ZQCEngine* engine, HWND window, bool gaining, LPARAM other)
{
    ZQCCaret* caret = engine != nullptr ? engine->GetCaret() : nullptr;
    if (window != nullptr && caret != nullptr) {
        if (gaining)
            return ZQCBool(caret->OnWindowFocus(window));
        (void)caret->Destroy(window);
        return true;
    }
    DefWindowProcA(window, gaining ? WM_SETFOCUS : WM_KILLFOCUS, static_cast<WPARAM>(other), 0);
    return true;
}

}

ZQCBool HandleWindowActivation(HWND window, int kind, int active, LPARAM other, ZQCBool stopMedia)
{
    ZQCEngine* engine = GetEngine();
    switch (kind) {
    case 0:
        if (engine == nullptr)
            return DefaultWindowActivation(window, kind, active, other);
        OnApplicationActivation(*engine, active != 0, stopMedia);
        return true;
    case 1:
        return OnNonClientActivation(window, active != 0);
    case 2:
        if (engine == nullptr)
            return DefaultWindowActivation(window, kind, active, other);
        return OnWindowActivation(*engine, window, active != 0, other);
    case 3:
        return OnFocus(engine, window, active != 0, other);
    default:
        return true;
    }
}
