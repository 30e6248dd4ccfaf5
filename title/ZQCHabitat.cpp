// The habitat panel and its control.
#include "title/ZQCHabitat.h"

#include "actions/PageActions.h"
#include "engine/DeferredFrees.h"
#include "engine/PageBases.h"
#include "engine/PageStore.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPage.h"

#include <memory>
#include <new>
#include <utility>

namespace {

// Whether the topmost open page window is a pop-up page.
bool PopupIsTopmost(ZQCEngine& engine)
{
    // With no open page, or one without contents, the answer is false.
    const zq::PageWindowBase* last = engine.GetOpenPages().Last();
    const zq::PageContentsBase* contents = last != nullptr ? last->GetPageContents() : nullptr;
    return contents != nullptr && contents->GetPageKind() == zq::page::POPUP_PAGE;
}

}

ZQCBool ZQCHabitatControl::ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind)
{
    Attach(owner, kind);
    if (!SetDefaults())
        return false;
    // Read into a local first, so a failed read leaves m_Id as it was.
    std::int32_t id = m_Id;
    reader.ReadInt16(id);
    if (!StreamFailed(reader))
        m_Id = id;
    reader.ReadLong(m_PageId);
    ReadStoreName(reader, m_ControlName);
    return true;
}

ZQCBool ZQCHabitatPanel::LoadResources()
{
    if (!ZQCScrollingPanel::LoadResources())
        return false;
    // The first habitat control in object order decides the page. Without one the text is emptied
    // and m_PageId keeps its value, which Open takes as no page when it is -1.
    for (ZQCDisplayObject* object = m_Objects.First(); object != nullptr; object = m_Objects.Next(object)) {
        if (object->GetKind() == zq::obj::HabitatControl) {
            if (const auto* control = dynamic_cast<const ZQCHabitatControl*>(object)) {
                m_PageId = control->GetPageId();
                return true;
            }
        }
    }
    m_Text = ZQCString();
    return true;
}

ZQCBool ZQCHabitatPanel::Open()
{
    zq::DispatchScope dispatch;
    const ZQCBool opened = ZQCDisplay::Open();
    // Opening can end the panel; the result is then returned without scheduling a page for it.
    if (IsDead())
        return opened;
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr || m_PageId == -1)
        return opened;
    std::unique_ptr<ZQCPageOpenAction> open = zq::MakeNoThrow<ZQCPageOpenAction>();
    if (open == nullptr)
        return false;
    if (!open->SetParameters(m_PageId, 0, this))
        return false;
    open->SetOwner(this);
    // The scheduler owns it from here on and deletes it when it is done.
    if (engine->ScheduleFirst(std::move(open)))
        engine->RunScheduler();
    return opened;
}

ZQCBool ZQCHabitatPanel::OnMouseUp(const ZQCPoint& point)
{
    const ZQCPoint content = ToContentPoint(point);
    ZQCDisplayObject* captured = m_CaptureObject;
    if (captured == nullptr)
        return true;
    // The panel and the captured object, closed or removed meanwhile, stay whole until this
    // returns.
    zq::DispatchScope dispatch;
    // The capture is given up before the object hears the release, so a handler that closes pages
    // or removes objects does not leave a stale capture behind.
    m_CaptureObject = nullptr;
    if (ZQCEngine* engine = GetEngine())
        engine->ReleaseCaptureObject();
    if (IsDead() || captured->IsDead())
        return true;
    // An object with OwnCapture hears the release wherever it falls; for the others a release
    // outside the rectangle is dropped.
    if (captured->TestStyle(ZQCDisplayObject::OwnCapture) || captured->GetRect().Contains(content))
        (void)captured->OnMouseUp(content, false);
    return true;
}

ZQCBool ZQCHabitatPanel::OnMouseMove(const ZQCPoint& point)
{
    const ZQCPoint content = ToContentPoint(point);
    // A captured button goes on below as the target even when the pointer has left it; a captured
    // object of another kind is left to the base panel.
    if (m_CaptureObject != nullptr && m_CaptureObject->GetKind() != zq::obj::BUTTON)
        return ZQCPanel::OnMouseMove(point);
    ZQCDisplayObject* target = m_CaptureObject != nullptr ? m_CaptureObject : ObjectAtPoint(content);
    if (target == nullptr)
        return ZQCPanel::OnMouseMove(point);
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return true;
    // Reached without a capture, since a captured target here is a button. Unless a pop-up is
    // topmost the cursor is left as it is.
    if (target->GetKind() == zq::obj::Hotspot) {
        if (!PopupIsTopmost(*engine))
            return true;
        // The hotspot shows its own cursor under the pop-up, not the arrow of a panel that closes
        // its child pages on a click.
        zq::DispatchScope dispatch;
        const ZQCBool closeIfClicked = m_PageCloseIfClicked;
        m_PageCloseIfClicked = false;
        (void)target->OnMouseMove(content);
        // The handler may end the panel; the flag is put back just for one that lives on.
        if (!IsDead())
            m_PageCloseIfClicked = closeIfClicked;
        return true;
    }
    engine->SetCursorByName("Arrow");
    return true;
}
