// Where the engine's input goes: the page window holding the mouse capture, the focus window and
// the one saved while another window has the focus, the modal object and the modal state, the last
// point the mouse was seen at, and the window under the screen cursor.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

namespace zq {

class PageWindowBase;

class PointerFocus {
public:
    // None of the windows or objects named here is owned.
    PageWindowBase* GetCaptureWindow() const { return m_CaptureWindow; }
    void SetCaptureWindow(PageWindowBase* page) { m_CaptureWindow = page; }
    // Releases the mouse capture and the capture window's capture panel, and forgets the window.
    void ReleaseCapture();
    PageWindowBase* GetFocusWindow() const { return m_FocusWindow; }
    // Each answers the window it replaces.
    PageWindowBase* SetFocusWindow(PageWindowBase* page);
    PageWindowBase* GetSavedFocusWindow() const { return m_SavedFocusWindow; }
    PageWindowBase* SetSavedFocusWindow(PageWindowBase* page);
    // Forgets the window wherever it is named here: capture, focus and saved focus.
    void Forget(const PageWindowBase* page);
    // Capture, focus and saved focus named no more, and the states off: what start-up begins with.
    void Clear();

    ZQCEngineObject* GetModalObject() const { return m_ModalObject; }
    ZQCBool SetModalObject(ZQCEngineObject* object);
    // Clears the modal object when given null or the modal object itself; false otherwise.
    ZQCBool ClearModalObject(ZQCEngineObject* object);
    // Hands the record to the modal object's OnTimer; nothing without one.
    void ForwardToModalObject(const ZQCMessageInfo& message);
    ZQCBool IsModalStateActive() const { return m_ModalState; }
    void SetModalState(ZQCBool active) { m_ModalState = active; }

    ZQCPoint GetLastMousePoint() const { return m_LastMousePoint; }
    void SetLastMousePoint(const ZQCPoint& point) { m_LastMousePoint = point; }

    // The window under the screen cursor and the cursor in its client coordinates; false when
    // there is no cursor position or no window there.
    static bool FindWindowUnderCursor(HWND& window, POINT& point);
    // The screen cursor in the client coordinates of the window under it (screen coordinates
    // without one).
    static ZQCPoint GetPointerPosition();

private:
    PageWindowBase* m_CaptureWindow { nullptr };
    PageWindowBase* m_FocusWindow { nullptr };
    PageWindowBase* m_SavedFocusWindow { nullptr };
    ZQCEngineObject* m_ModalObject { nullptr };
    ZQCBool m_ModalState;
    ZQCPoint m_LastMousePoint;
};

}
