// The InsideAnXXXX panel: its bindings to the pages that open and close, and the moves and
// releases of its AlwaysActive objects.
#include "pages/ZQCInsideAnXXXX.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "pages/ZQCPage.h"

namespace zq {

ZQCPage* FindOpenMagnifier()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return nullptr;
    ZQCPageList& pages = engine->GetOpenPages();
    for (PageWindowBase* window = pages.First(); window != nullptr; window = pages.Next(window)) {
        const PageContentsBase* contents = window->GetPageContents();
        if (contents != nullptr && contents->GetPageKind() == page::MAG_PAGE)
            return AsPage(window);
    }
    return nullptr;
}

}

ZQCInsideAnXXXX::~ZQCInsideAnXXXX()
{
    RemoveBindings();
}

void ZQCInsideAnXXXX::RemoveBindings()
{
    if (m_OpenBinding != nullptr) {
        Unbind(m_OpenBinding);
        m_OpenBinding = nullptr;
    }
    if (m_CloseBinding != nullptr) {
        Unbind(m_CloseBinding);
        m_CloseBinding = nullptr;
    }
}

ZQCBool ZQCInsideAnXXXX::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    return ZQCPanel::ReadFromStore(reader, contents);
}

ZQCBool ZQCInsideAnXXXX::LoadResources()
{
    // A second load keeps the bindings of the first.
    if (m_OpenBinding == nullptr)
        m_OpenBinding = BindEventPost(this, zq::evt::on_open, static_cast<std::int16_t>(zq::page::POPUP_PAGE.Get()), nullptr);
    if (m_CloseBinding == nullptr)
        m_CloseBinding = BindEventPost(this, zq::evt::on_close, 0, nullptr);
    return ZQCPanel::LoadResources();
}

void ZQCInsideAnXXXX::PostNotify(ZQCBinding* binding, ZQCObject*)
{
    if (binding == nullptr || !binding->IsEventBinding())
        return;
    if (binding->GetId() == zq::evt::on_open) {
        if (!m_MagnifierOpen && zq::FindOpenMagnifier() != nullptr)
            m_MagnifierOpen = true;
        return;
    }
    if (binding->GetId() == zq::evt::on_close && m_MagnifierOpen && zq::FindOpenMagnifier() == nullptr) {
        m_MagnifierOpen = false;
        FireEvent(zq::evt::on_xraywindowclose, static_cast<std::int16_t>(zq::panel::InsideAnXXXX.Get()));
    }
}

ZQCBool ZQCInsideAnXXXX::OnMouseMove(const ZQCPoint& point)
{
    // Objects are looked for at the content point, as every hit test of the panel is.
    ZQCDisplayObject* object = ObjectAtPoint(ToContentPoint(point));
    if (object == nullptr || !object->TestStyle(ZQCDisplayObject::AlwaysActive))
        return ZQCPanel::OnMouseMove(point);
    // The move may close the page: the panel stays whole until it returns.
    zq::DispatchScope dispatch;
    const ZQCBool closeIfClicked = m_PageCloseIfClicked;
    m_PageCloseIfClicked = false;
    const ZQCBool moved = ZQCPanel::OnMouseMove(point);
    m_PageCloseIfClicked = closeIfClicked;
    return moved;
}

ZQCBool ZQCInsideAnXXXX::OnMouseUp(const ZQCPoint& point)
{
    ZQCDisplayObject* captured = m_CaptureObject;
    ZQCPage* magnifier = captured != nullptr && captured->TestStyle(ZQCDisplayObject::AlwaysActive) ? zq::FindOpenMagnifier() : nullptr;
    if (magnifier == nullptr)
        return ZQCDisplay::OnMouseUp(point);
    // The release may close the magnifier: it stays whole until the release returns.
    zq::DispatchScope dispatch;
    magnifier->SetStaysOnClickOff(true);
    const ZQCBool released = ZQCDisplay::OnMouseUp(point);
    magnifier->SetStaysOnClickOff(false);
    return released;
}
