// The engine's lists of page windows and the panel lookup the engine's page building uses.
#include "engine/PageBases.h"

#include "engine/DeferredFrees.h"
#include "engine/ZQCEngine.h"

#include <memory>
#include <utility>

namespace zq {

PanelBase* PageContentsBase::FindPanelByDefinition(std::int32_t definitionId)
{
    ZQCList& panels = GetPanels();
    for (ZQCObject* item = panels.First(); item != nullptr; item = panels.Next(item)) {
        auto* panel = static_cast<PanelBase*>(item);
        if (panel->GetDefinitionId() == definitionId)
            return panel;
    }
    return nullptr;
}

}

ZQCPageList::~ZQCPageList()
{
    RemoveAllPages();
}

void ZQCPageList::FreeItem(ZQCObject* item)
{
    zq::Dispose(std::unique_ptr<ZQCEventObject>(ToItem(item)));
}

ZQCBool ZQCPageList::Remove(zq::PageWindowBase* page)
{
    if (!Contains(page))
        return false;
    // Leaving may release the capture, which sends messages; a handler that removed the window
    // meanwhile has deleted it, and this removal then has nothing left to do.
    page->LeaveOpenPages();
    if (!Contains(page))
        return true;
    ZQCEngine* engine = GetEngine();
    if (engine != nullptr)
        engine->ForgetPageWindow(page);
    (void)ZQCList::Remove(page);
    if (engine != nullptr)
        engine->UpdatePanelCloseFlags();
    return true;
}

void ZQCPageList::RemoveAllPages()
{
    while (zq::PageWindowBase* page = First())
        (void)Remove(page);
}

