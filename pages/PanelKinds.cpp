// The Display panel (its open, its release that ends a click, and its end) and the palette panel's
// press, drag and release.
#include "pages/PanelKinds.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCEngine.h"
#include "media/MediaList.h"
#include "pages/DragPump.h"
#include "pages/PageBeneath.h"
#include "pages/ZQCPage.h"
#include "platform/win32/User.h"

namespace {

// Redraws the frame of the engine's focus window while it is open and still has its window.
void RedrawFocusFrame(ZQCEngine& engine)
{
    zq::PageWindowBase* focus = engine.GetFocusWindow();
    if (focus != nullptr && engine.ContainsPage(focus) && (focus->GetHwnd() == nullptr || IsWindow(focus->GetHwnd())))
        (void)zq::AsPage(focus)->DrawFrame();
}

}

ZQCDisplay::~ZQCDisplay()
{
    Retire();
}

void ZQCDisplay::OnRetire()
{
    ZQCBool closed;
    (void)CloseChildPages(closed, true);
    if (ZQCEngine* engine = GetEngine())
        RedrawFocusFrame(*engine);
    ZQCPanel::OnRetire();
}

ZQCBool ZQCDisplay::Open()
{
    // A handler of on_open may close the page: the panel then opens no further.
    zq::DispatchScope dispatch;
    FireEvent(zq::evt::on_open, static_cast<std::int16_t>(zq::panel::Display.Get()));
    if (IsDead())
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
    // Each step may close the page: the panel stays whole until the release returns, and once it
    // is dead the steps that act on it are left out.
    zq::DispatchScope dispatch;
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        m_CaptureObject = nullptr;
        engine->ReleaseCaptureObject();
        if (!IsDead() && m_PageCloseIfClicked)
            (void)StopAllMedia(false);
        ZQCBool closed;
        if (!IsDead())
            (void)CloseChildPages(closed, false);
        // A release that closed a page over the window ends there. The object that took the
        // press hears of the release wherever it falls, so that it does not stay drawn pressed.
        if (!IsDead() && !captured->IsDead()) {
            if (!closed && (captured->TestStyle(ZQCDisplayObject::OwnCapture) || captured->HitTest(content))) {
                (void)captured->OnMouseUp(content, false);
            } else {
                captured->OnPressEnded(content);
                if (!closed && !IsDead())
                    (void)StopAllMedia(false);
            }
        }
    } else {
        ReleaseCaptureOfLostObject();
        ZQCBool closed;
        if (!IsDead())
            (void)CloseChildPages(closed, false);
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
        // Stopping the media may close the page: the press then ends there.
        zq::DispatchScope dispatch;
        (void)StopAllMedia(false);
        if (IsDead())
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
    // A dispatched message may close the page, or this panel with it: both stay whole until the
    // move returns, and the drag stops once either is dead.
    zq::DispatchScope dispatch;
    const zq::DragPump pumped = zq::PumpDragMessages(
        [](void* context) {
            const auto& panel = *static_cast<ZQCPalettePanel*>(context);
            return !panel.IsDead() && !panel.m_PageWindow->IsDead();
        },
        this);
    if (pumped == zq::DragPump::Quit) {
        // The main loop ends the program; the drag ends here.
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
            (void)captured->OnMouseUp(content, false);
    }
    return true;
}
