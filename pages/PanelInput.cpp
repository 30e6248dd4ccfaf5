// A panel's input routing: the object under a point, presses, releases, moves with roll-on and
// roll-off, double clicks, keys, the capture inside a panel and the cursor's content point.
// Every call into an object may close the page (and with it the panel and the object): each entry
// opens a dispatch, so what closed stays whole until it returns, and asks whether it is dead where
// the rest of the input would act on it.
#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCKeyMessage.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "platform/win32/User.h"

ZQCDisplayObject* ZQCPanel::ObjectAtPoint(const ZQCPoint& contentPoint)
{
    for (ZQCDisplayObject* object = m_Objects.Last(); object != nullptr; object = m_Objects.Previous(object)) {
        if (object->HitTest(contentPoint))
            return object;
    }
    return nullptr;
}

ZQCDisplayObject* ZQCPanel::SetCaptureObject(ZQCDisplayObject* object)
{
    ZQCDisplayObject* previous = m_CaptureObject;
    m_CaptureObject = object;
    if (m_PageWindow != nullptr)
        m_PageWindow->SetCapturePanel(this);
    return previous;
}

void ZQCPanel::LoseCaptureObject()
{
    ZQCDisplayObject* object = m_CaptureObject;
    m_CaptureObject = nullptr;
    if (object != nullptr && !m_Closing)
        object->OnPressEnded(GetCursorPoint());
}

ZQCPoint ZQCPanel::GetCursorPoint() const
{
    POINT cursor {};
    GetCursorPos(&cursor);
    // The panel's own window, not whatever lies under the cursor: callers want points of this
    // panel even while the cursor is over a pop-up or another program.
    if (m_PageWindow != nullptr && m_PageWindow->GetHwnd() != nullptr)
        ScreenToClient(m_PageWindow->GetHwnd(), &cursor);
    return ToContentPoint(ZQCPoint(cursor.x, cursor.y));
}

ZQCBool ZQCPanel::OnMouseDown(const ZQCPoint& point)
{
    // Input may reach a panel from outside its page: what it closes or removes is freed once the
    // outermost such call has returned.
    zq::DispatchScope dispatch;
    const ZQCPoint content = ToContentPoint(point);
    ZQCDisplayObject* object = ObjectAtPoint(content);
    if (object == nullptr)
        return false;
    if (!object->TestStyle(ZQCDisplayObject::OwnCapture))
        SetCaptureObject(object);
    if (!object->IsDead())
        (void)object->OnMouseDown(content);
    return true;
}

ZQCBool ZQCPanel::OnMouseUp(const ZQCPoint& point)
{
    zq::DispatchScope dispatch;
    const ZQCPoint content = ToContentPoint(point);
    ZQCDisplayObject* captured = m_CaptureObject;
    if (captured != nullptr) {
        if (captured->TestStyle(ZQCDisplayObject::OwnCapture))
            return captured->OnMouseUp(content, false);
        // This release ends the press itself, below, so the capture's end tells nobody.
        m_CaptureObject = nullptr;
        if (ZQCEngine* engine = GetEngine())
            engine->ReleaseCaptureObject();
        if (IsDead())
            return true;
        if (captured->IsDead())
            captured = nullptr;
    } else {
        ReleaseCaptureOfLostObject();
        if (IsDead())
            return true;
    }
    ZQCDisplayObject* object = ObjectAtPoint(content);
    // The object that took the press hears of a release that falls on another object or none.
    if (captured != nullptr && captured != object) {
        captured->OnPressEnded(content);
        if (IsDead() || (object != nullptr && object->IsDead()))
            return true;
    }
    if (object != nullptr)
        (void)object->OnMouseUp(content, false);
    return true;
}

void ZQCPanel::ReleaseCaptureOfLostObject()
{
    ZQCPage* window = m_PageWindow;
    if (m_CaptureObject != nullptr || window == nullptr || window->GetCapturePanel() != this)
        return;
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr && engine->GetCaptureObject() == window)
        engine->ReleaseCaptureObject();
    else
        window->ReleaseCapturePanel();
}

ZQCBool ZQCPanel::OnMouseDoubleClick(const ZQCPoint& point)
{
    zq::DispatchScope dispatch;
    const ZQCPoint content = ToContentPoint(point);
    if (ZQCDisplayObject* object = ObjectAtPoint(content))
        (void)object->OnDoubleClick(content);
    return true;
}

ZQCBool ZQCPanel::OnMouseMove(const ZQCPoint& point)
{
    zq::DispatchScope dispatch;
    const ZQCPoint content = ToContentPoint(point);
    // No roll-on or roll-off while an object holds the capture.
    if (m_CaptureObject != nullptr)
        return m_CaptureObject->OnMouseMove(content);
    ZQCDisplayObject* object = ObjectAtPoint(content);
    if (object == nullptr) {
        // The object rolled onto last keeps its roll-over state until another is entered or the
        // mouse leaves the panel.
        if (ZQCEngine* engine = GetEngine())
            engine->SetCursorByName("Arrow");
        return true;
    }
    if (object != m_HoverObject) {
        // The object rolled off is forgotten before it hears of it: a move handled inside its
        // roll-off finds no stale hover object to roll off again.
        if (ZQCDisplayObject* previous = m_HoverObject) {
            m_HoverObject = nullptr;
            (void)previous->OnRollOff();
            if (IsDead() || object->IsDead())
                return true;
            // Such a move has rolled onto what lies under the pointer already.
            if (m_HoverObject != nullptr)
                return true;
        }
        m_HoverObject = object;
        (void)object->OnRollOn();
        if (IsDead() || object->IsDead())
            return true;
    }
    (void)object->OnMouseMove(content);
    return true;
}

ZQCBool ZQCPanel::OnMouseEnter()
{
    zq::DispatchScope dispatch;
    return true;
}

ZQCBool ZQCPanel::OnMouseLeave()
{
    zq::DispatchScope dispatch;
    ZQCDisplayObject* hover = m_HoverObject;
    m_HoverObject = nullptr;
    if (hover != nullptr)
        (void)hover->OnRollOff();
    return true;
}

ZQCBool ZQCPanel::OnKey(const ZQCKeyMessage& key)
{
    zq::DispatchScope dispatch;
    if (ZQCDisplayObject* single = m_FocusObject != nullptr ? m_FocusObject : m_CaptureObject) {
        (void)single->OnKey(key);
        return true;
    }
    const ZQCDisplayObjectList::Snapshot objects(m_Objects);
    for (std::int32_t i = 0; i < objects.GetCount() && !IsDead(); ++i) {
        if (ZQCDisplayObject* object = objects.At(i))
            (void)object->OnKey(key);
    }
    return true;
}
