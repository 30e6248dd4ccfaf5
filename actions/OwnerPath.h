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
};

// The path of an owner on an open page; Kind::None for none, for an owner on no page, and for one
// that its ids would not find again (another object before it has the same id).
OwnerPath PathOfOwner(ZQCEventObject* owner);
// The owner at the path on the open pages now; none when it has gone.
ZQCEventObject* FindOwnerByPath(const OwnerPath& path);

}
