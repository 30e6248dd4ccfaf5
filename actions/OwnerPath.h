// Where an action's owner sits on the open pages: the page, panel and object ids it has. A copy that
// the scheduler runs later finds its owner again by them, so a copy queued behind the closing of its
// owner's page runs for nobody instead of reaching a freed object.
#pragma once

#include <cstdint>

class ZQCEventObject;

namespace zq {

struct OwnerPath {
    enum class Kind { None, DisplayObject, Panel, PageWindow, PageContents };
    Kind kind { Kind::None };
    std::int32_t pageId { -1 };
    std::int32_t panelId { -1 };
    std::int32_t objectId { -1 };
    // The addresses the panel and the object had, compared and never followed: they tell apart
    // panels or objects that share an id.
    const void* panelAddress { nullptr };
    const void* objectAddress { nullptr };
};

// The path of an owner on an open page; Kind::None for none and for an owner on no open page.
OwnerPath PathOfOwner(ZQCEventObject* owner);
// The owner at the path on the open pages now; none when it has gone. A panel or object that shares
// its id with another is found by its address among those of its list.
ZQCEventObject* FindOwnerByPath(const OwnerPath& path);

}
