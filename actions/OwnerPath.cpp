// Finding an action's owner again by the ids of its page, panel and object.
#include "actions/OwnerPath.h"

#include "engine/ZQCEngine.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPageContents.h"
#include "pages/ZQCPanel.h"

namespace zq {

namespace {

// Collects the ids from the owner's own links without checking that they lead back to it;
// PathOfOwner does that check.
OwnerPath RawPathOf(ZQCEventObject* owner)
{
    OwnerPath path;
    if (owner == nullptr)
        return path;
    ZQCPanel* panel = nullptr;
    ZQCPage* page = nullptr;
    // Kind() decides which static_cast is valid. Page contents have no case of their own and are
    // recognised by dynamic_cast under default.
    switch (owner->Kind()) {
    case EventObjectKind::DisplayObject: {
        auto* object = static_cast<ZQCDisplayObject*>(owner);
        panel = object->GetOwner();
        page = panel != nullptr ? panel->GetWindow() : nullptr;
        path.kind = OwnerPath::Kind::DisplayObject;
        path.objectId = object->GetId();
        path.objectSerial = object->GetSerial();
        break;
    }
    case EventObjectKind::PageWindow:
        page = static_cast<ZQCPage*>(owner);
        path.kind = OwnerPath::Kind::PageWindow;
        break;
    case EventObjectKind::Panel:
        panel = static_cast<ZQCPanel*>(owner);
        page = panel->GetWindow();
        path.kind = OwnerPath::Kind::Panel;
        break;
    default:
        if (auto* contents = dynamic_cast<ZQCPageContents*>(owner)) {
            path.kind = OwnerPath::Kind::PageContents;
            // Contents know their page id themselves, so no window is needed here; an owner of any
            // other type leaves with Kind::None.
            path.pageId = contents->GetPageId();
        }
        return path;
    }
    // An object without a panel, or a panel without a window, gets an empty path: the kind and ids
    // already filled in are dropped.
    if (page == nullptr)
        return OwnerPath {};
    path.pageId = page->GetPageId();
    path.panelId = panel != nullptr ? panel->GetDefinitionId() : -1;
    path.panelSerial = panel != nullptr ? panel->GetSerial() : 0;
    return path;
}

// The panel of the id on the page; with a serial number, only the one that has it.
ZQCPanel* FindPathPanel(ZQCPage& page, std::int32_t id, std::uint64_t serial)
{
    // Serial 0 means that none was recorded, and the id alone decides.
    if (serial == 0)
        return page.FindPanel(id);
    ZQCPageContents* contents = page.GetPageContents();
    if (contents == nullptr)
        return nullptr;
    ZQCPanelList& panels = contents->GetPanels();
    // With panels of id 7 and serials 41 and 42, a path of 7 and 42 passes over the first and
    // returns the second. A matching serial ends the search, even if the id then differs and the
    // result is none.
    for (ZQCPanel* panel = panels.First(); panel != nullptr; panel = panels.Next(panel))
        if (panel->GetSerial() == serial)
            return panel->GetDefinitionId() == id ? panel : nullptr;
    return nullptr;
}

// The object of the id in the panel; with a serial number, only the one that has it.
ZQCDisplayObject* FindPathObject(ZQCPanel& panel, std::int32_t id, std::uint64_t serial)
{
    if (serial == 0)
        return panel.FindObjectById(id);
    ZQCDisplayObjectList& objects = panel.GetObjects();
    for (ZQCDisplayObject* object = objects.First(); object != nullptr; object = objects.Next(object))
        if (object->GetSerial() == serial)
            return object->GetId() == id ? object : nullptr;
    return nullptr;
}

}

OwnerPath PathOfOwner(ZQCEventObject* owner)
{
    OwnerPath path = RawPathOf(owner);
    // The path must lead back to this very owner at once. Otherwise, as for contents that are not
    // the ones their open page holds, it would later name something else, so an empty path is
    // returned.
    if (path.kind != OwnerPath::Kind::None && FindOwnerByPath(path) != owner)
        return OwnerPath {};
    return path;
}

ZQCEventObject* FindOwnerByPath(const OwnerPath& path)
{
    ZQCEngine* engine = GetEngine();
    // Each kind is reached through its page, so a closed page ends the lookup before any panel or
    // object is looked for.
    ZQCPage* page = engine != nullptr ? zq::AsPage(engine->FindOpenPage(path.pageId)) : nullptr;
    if (page == nullptr)
        return nullptr;
    switch (path.kind) {
    case OwnerPath::Kind::PageWindow:
        return page;
    case OwnerPath::Kind::PageContents:
        return page->GetPageContents();
    case OwnerPath::Kind::Panel:
        return FindPathPanel(*page, path.panelId, path.panelSerial);
    case OwnerPath::Kind::DisplayObject: {
        ZQCPanel* panel = FindPathPanel(*page, path.panelId, path.panelSerial);
        // The object is sought only in the panel just found; once that panel has gone, an object
        // with the same id in another panel is not considered.
        return panel != nullptr ? FindPathObject(*panel, path.objectId, path.objectSerial) : nullptr;
    }
    default:
        return nullptr;
    }
}

}
