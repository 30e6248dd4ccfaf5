// Finding an action's owner again by the ids of its page, panel and object.
#include "actions/OwnerPath.h"

#include "engine/ZQCEngine.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

namespace zq {

namespace {

OwnerPath RawPathOf(ZQCEventObject* owner)
{
    OwnerPath path;
    if (owner == nullptr)
        return path;
    ZQCPanel* panel = nullptr;
    ZQCPage* page = nullptr;
    switch (owner->Kind()) {
    case 1: {
        auto* object = static_cast<ZQCDisplayObject*>(owner);
        panel = object->GetOwner();
        page = panel != nullptr ? panel->GetWindow() : nullptr;
        path.kind = OwnerPath::Kind::DisplayObject;
        path.objectId = object->GetId();
        break;
    }
    case 2:
        page = static_cast<ZQCPage*>(owner);
        path.kind = OwnerPath::Kind::PageWindow;
        break;
    case 3:
        panel = static_cast<ZQCPanel*>(owner);
        page = panel->GetWindow();
        path.kind = OwnerPath::Kind::Panel;
        break;
    default:
        if (auto* contents = dynamic_cast<ZQCPageContents*>(owner)) {
            path.kind = OwnerPath::Kind::PageContents;
            path.pageId = contents->GetPageId();
        }
        return path;
    }
    if (page == nullptr)
        return OwnerPath {};
    path.pageId = page->GetPageId();
    path.panelId = panel != nullptr ? panel->GetDefinitionId() : -1;
    return path;
}

}

OwnerPath PathOfOwner(ZQCEventObject* owner)
{
    OwnerPath path = RawPathOf(owner);
    if (path.kind != OwnerPath::Kind::None && FindOwnerByPath(path) != owner)
        return OwnerPath {};
    return path;
}

ZQCEventObject* FindOwnerByPath(const OwnerPath& path)
{
    ZQCEngine* engine = GetEngine();
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->FindOpenPage(path.pageId)) : nullptr;
    if (page == nullptr)
        return nullptr;
    switch (path.kind) {
    case OwnerPath::Kind::PageWindow:
        return page;
    case OwnerPath::Kind::PageContents:
        return page->GetPageContents();
    case OwnerPath::Kind::Panel:
        return page->FindPanel(path.panelId);
    case OwnerPath::Kind::DisplayObject: {
        ZQCPanel* panel = page->FindPanel(path.panelId);
        return panel != nullptr ? panel->FindObjectById(path.objectId) : nullptr;
    }
    default:
        return nullptr;
    }
}

}
