// The Display panel (its open, its release that ends a click, and its end) and the palette panel's
// press, drag and release.
#include "pages/PanelKinds.h"

#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "media/MediaList.h"
#include "pages/DragPump.h"
#include "pages/PageBeneath.h"
#include "pages/ZQCPage.h"
#include "platform/win32/User.h"

namespace {

using Alive = ZQCHandlerList::LifeWatch;

// Redraws the frame of the engine's focus window while it is open and still has its window.
void RedrawFocusFrame(ZQCEngine& engine)
{
    zq::PageWindowBase* focus = engine.GetFocusWindow();
    if (focus != nullptr && engine.ContainsPage(focus) && (focus->GetHwnd() == nullptr || IsWindow(focus->GetHwnd())))
        zq::AsPage(focus)->DrawFrame();
}

}

ZQCDisplay::~ZQCDisplay()
{
    Retire();
}

void ZQCDisplay::OnRetire()
{
    ZQCBool closed;
    CloseChildPages(closed, true);
    if (ZQCEngine* engine = GetEngine())
        RedrawFocusFrame(*engine);
    ZQCPanel::OnRetire();
}

ZQCBool ZQCDisplay::Open()
{
    Alive self(m_Handlers);
    FireEvent(zq::evt::on_open, static_cast<std::int16_t>(zq::panel::Display.Get()));
    if (self.Ended())
        return false;
    return ZQCPanel::Open();
}

ZQCBool ZQCDisplay::OnMouseUp(const ZQCPoint& point)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return ZQCPanel::OnMouseUp(point);
    const ZQCPoint content = ToContentPoint(point);
    // Pages closed or repainted by the release are drawn once, afterwards.
    engine->SuspendRefresh();
    Alive self(m_Handlers);
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        Alive capturedAlive(captured->m_Handlers);
        m_CaptureObject = nullptr;
        engine->ReleaseCaptureObject();
        if (!self.Ended() && m_PageCloseIfClicked)
            StopAllMedia(false);
        ZQCBool closed;
        if (!self.Ended())
            CloseChildPages(closed, false);
        // A release that closed a page over the window ends there. The object that took the
        // press hears of the release wherever it falls, so that it does not stay drawn pressed.
        if (!self.Ended() && !capturedAlive.Ended()) {
            if (!closed && (captured->TestStyle(ZQCDisplayObject::OwnCapture) || captured->HitTest(content))) {
                captured->OnMouseUp(content, false);
            } else {
                captured->OnPressEnded(content);
                if (!closed && !self.Ended())
                    StopAllMedia(false);
            }
        }
    } else {
        ReleaseCaptureOfLostObject();
        ZQCBool closed;
        if (!self.Ended())
            CloseChildPages(closed, false);
    }
    RedrawFocusFrame(*engine);
    engine->RequestRefresh();
    return true;
}

ZQCBool ZQCPalettePanel::OnMouseDown(const ZQCPoint& point)
{
    if (m_CaptureObject != nullptr)
        return ZQCPanel::OnMouseDown(point);
    const ZQCPoint content = ToContentPoint(point);
    ZQCDisplayObject* object = ObjectAtPoint(content);
    if (object == nullptr)
        return ZQCPanel::OnMouseDown(point);
    const bool ownCapture = static_cast<bool>(object->TestStyle(ZQCDisplayObject::OwnCapture));
    const ZQCTypeId kind = object->GetKind();
    if (kind == zq::obj::Bitmap) {
        if (ownCapture)
            return ZQCPanel::OnMouseDown(point);
        Alive self(m_Handlers);
        StopAllMedia(false);
        if (self.Ended())
            return true;
        SetCaptureObject(object);
        m_Dragging = true;
        m_DragAnchor = point;
        return true;
    }
    if (kind == zq::obj::RepeatingButton) {
        if (!ownCapture)
            SetCaptureObject(object);
        return object->OnMouseDown(content);
    }
    if (kind == zq::obj::Hotspot) {
        if (!ownCapture)
            SetCaptureObject(object);
        return true;
    }
    return object->OnMouseDown(content);
}

ZQCBool ZQCPalettePanel::OnMouseMove(const ZQCPoint& point)
{
    if (!m_Dragging)
        return ZQCPanel::OnMouseMove(point);
    ZQCEngine* engine = GetEngine();
    ZQCPage* window = m_PageWindow;
    if (engine == nullptr || window == nullptr)
        return true;
    engine->SetCursorByName(ZQCStringRef("Null"));
    Alive self(m_Handlers);
    // A dispatched message may close the page, or this panel with it.
    struct Drag {
        Alive& self;
        ZQCEngine& engine;
        ZQCPage* window;
    } drag { self, *engine, window };
    const zq::DragPump pumped = zq::PumpDragMessages(
        [](void* context) {
            const auto& on = *static_cast<Drag*>(context);
            return !on.self.Ended() && on.engine.ContainsPage(on.window);
        },
        &drag);
    if (pumped == zq::DragPump::Quit) {
        // The main loop ends the program; the drag ends here.
        if (!self.Ended())
            m_Dragging = false;
        return true;
    }
    if (pumped == zq::DragPump::Stopped)
        return true;
    HWND hwnd = window->GetHwnd();
    if (hwnd == nullptr || !IsWindow(hwnd))
        return true;
    // A release that reached another window or came as a non-client message, or a capture
    // another window took, ends the drag where the window stands.
    if (m_Dragging && (GetCapture() != hwnd || GetKeyState(VK_LBUTTON) >= 0)) {
        EndDrag();
        return true;
    }
    POINT cursor {};
    GetCursorPos(&cursor);
    ScreenToClient(hwnd, &cursor);
    if (cursor.x != m_DragAnchor.m_X || cursor.y != m_DragAnchor.m_Y) {
        RECT place {};
        GetWindowRect(hwnd, &place);
        SetWindowPos(hwnd, nullptr, place.left + cursor.x - m_DragAnchor.m_X, place.top + cursor.y - m_DragAnchor.m_Y, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER);
        if (IsWindow(hwnd))
            UpdateWindow(hwnd);
    }
    return true;
}

void ZQCPalettePanel::EndDrag()
{
    m_Dragging = false;
    m_CaptureObject = nullptr;
    if (ZQCEngine* engine = GetEngine())
        engine->ReleaseCaptureObject();
}

ZQCBool ZQCPalettePanel::OnMouseUp(const ZQCPoint& point)
{
    m_Dragging = false;
    const ZQCPoint content = ToContentPoint(point);
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        m_CaptureObject = nullptr;
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        if (captured->TestStyle(ZQCDisplayObject::OwnCapture) || captured->GetRect().Contains(content))
            captured->OnMouseUp(content, false);
    }
    return true;
}
