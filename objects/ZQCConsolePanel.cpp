// The console panel: its pop-up pages, the click that closes one and the event their closing fires.
#include "objects/ZQCConsolePanel.h"

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEngine.h"
#include "foundation/ZQCBinaryStream.h"
#include "pages/ZQCPage.h"

#include <algorithm>
#include <memory>

// Ties a panel to its pop-up pages by their ids. ReadFromStore fills the id table, Open subscribes
// to finished CLOSEPAGE actions, and PostNotify turns the end of one that names a listed page into
// a script event. OnMouseUp starts from the other side: it fires a CLOSEPAGE for a listed page
// that is open.
ZQCConsolePanel::~ZQCConsolePanel()
{
    Retire();
}

void ZQCConsolePanel::OnRetire()
{
    Unbind(m_CloseBinding);
    m_CloseBinding = nullptr;
    ZQCSpritePanel::OnRetire();
}

ZQCBool ZQCConsolePanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCSpritePanel::ReadFromStore(reader, contents))
        return false;
    // A failed read stops the loop, and entries not yet read keep the values they had, -1 in a new
    // panel.
    for (std::int32_t& pageId : m_PopupPageIds)
        if (!reader.ReadField([&] { reader.ReadLong(pageId); }))
            return false;
    return true;
}

ZQCBool ZQCConsolePanel::Open()
{
    // The base Open may end this panel, so the watch is asked before any member is touched again.
    ZQCHandlerList::LifeWatch self(m_Handlers);
    if (!ZQCSpritePanel::Open() || self.Ended())
        return false;
    // A panel opened again keeps one subscription.
    Unbind(m_CloseBinding);
    m_CloseBinding = BindActionPost(this, zq::act::CLOSEPAGE, 0, nullptr);
    return m_CloseBinding != nullptr;
}

bool ZQCConsolePanel::IsPopup(std::int32_t pageId) const
{
    // Unused entries hold -1, so asking about -1 matches as soon as one slot is empty.
    return std::find(m_PopupPageIds.begin(), m_PopupPageIds.end(), pageId) != m_PopupPageIds.end();
}

void ZQCConsolePanel::PostNotify(ZQCBinding* binding, ZQCObject* source)
{
    // Bindings other than the panel's own subscription are ignored, as is any notice that comes
    // after OnRetire has cleared it.
    if (binding == nullptr || binding != m_CloseBinding || !binding->IsActionBinding() || binding->GetId() != zq::act::CLOSEPAGE)
        return;
    const auto* action = dynamic_cast<const ZQCAction*>(source);
    std::int32_t pageId = -1;
    if (action == nullptr || !action->GetClosedPageId(pageId) || !IsPopup(pageId))
        return;
    FireEvent(zq::evt::on_pop_close, static_cast<std::int16_t>(zq::panel::ConsolePanel.Get()));
}

ZQCBool ZQCConsolePanel::OnMouseUp(const ZQCPoint& point)
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* popup = nullptr;
    if (engine != nullptr) {
        ZQCPageList& pages = engine->GetOpenPages();
        // The loop stops at the first listed window that is a page; a listed window for which
        // AsPage gives null is passed over.
        for (zq::PageWindowBase* window = pages.First(); window != nullptr && popup == nullptr; window = pages.Next(window))
            if (IsPopup(window->GetPageId()))
                popup = zq::AsPage(window);
    }
    const zq::PageActionMaker make = zq::Kinds().GetPageCloseMaker();
    if (popup == nullptr || !popup->ClosesWhenClickedOff() || make == nullptr)
        return ZQCSpritePanel::OnMouseUp(point);
    // The close is aimed at the pop-up found, and runs from the scheduler after this click.
    std::unique_ptr<ZQCAction> close(make(popup->GetPageId(), 0));
    if (close == nullptr)
        return ZQCSpritePanel::OnMouseUp(point);
    (void)close->Fire();
    return true;
}
