// Capture, focus, the modal object and the window under the screen cursor.
#include "engine/PointerFocus.h"

#include "engine/PageBases.h"
#include "platform/win32/User.h"

#include <initializer_list>

namespace zq {

// Keeps non-owning pointers to the windows and the object that input concerns, and turns the
// cursor position into client coordinates. The setters for focus hand back the window they
// replace, so a caller can restore it later. Since nothing here is owned, Forget has to be called
// for a window before its pointer goes stale.
void PointerFocus::ReleaseCapture()
{
    ::ReleaseCapture();
    // The window's object that held the capture hears of it and may close the window.
    PageWindowBase* window = m_CaptureWindow;
    // Cleared before the call, so a capture set during it is kept and no member is touched
    // afterwards.
    m_CaptureWindow = nullptr;
    if (window != nullptr)
        window->ReleaseCapturePanel();
}

PageWindowBase* PointerFocus::SetFocusWindow(PageWindowBase* page)
{
    PageWindowBase* previous = m_FocusWindow;
    m_FocusWindow = page;
    return previous;
}

PageWindowBase* PointerFocus::SetSavedFocusWindow(PageWindowBase* page)
{
    PageWindowBase* previous = m_SavedFocusWindow;
    m_SavedFocusWindow = page;
    return previous;
}

void PointerFocus::Forget(const PageWindowBase* page)
{
    if (page == nullptr)
        return;
    // The slots are addresses of the members, so the loop clears the members themselves, even when
    // several name the same window.
    for (PageWindowBase** slot : { &m_FocusWindow, &m_SavedFocusWindow, &m_CaptureWindow }) {
        if (*slot == page)
            *slot = nullptr;
    }
}

void PointerFocus::Clear()
{
    // The modal object and the last mouse point stay as they are.
    m_CaptureWindow = m_FocusWindow = m_SavedFocusWindow = nullptr;
    m_ModalState = false;
}

ZQCBool PointerFocus::SetModalObject(ZQCEngineObject* object)
{
    m_ModalObject = object;
    return true;
}

ZQCBool PointerFocus::ClearModalObject(ZQCEngineObject* object)
{
    // Only a different, non-null object is refused, so one object cannot end another's modal state
    // by passing itself.
    if (object != nullptr && object != m_ModalObject)
        return false;
    m_ModalObject = nullptr;
    return true;
}

void PointerFocus::ForwardToModalObject(const ZQCMessageInfo& message)
{
    if (m_ModalObject != nullptr)
        m_ModalObject->OnTimer(message);
}

bool PointerFocus::FindWindowUnderCursor(HWND& window, POINT& point)
{
    point = POINT {};
    if (!GetCursorPos(&point))
        return false;
    window = WindowFromPoint(point);
    // With a client area starting at screen position (100, 50), a cursor at (130, 70) becomes (30,
    // 20).
    return window != nullptr && ScreenToClient(window, &point);
}

ZQCPoint PointerFocus::GetPointerPosition()
{
    POINT point {};
    GetCursorPos(&point);
    if (HWND window = WindowFromPoint(point))
        ScreenToClient(window, &point);
    return ZQCPoint(point.x, point.y);
}

}
