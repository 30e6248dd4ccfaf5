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
    // The serial numbers of the panel and the object: they tell apart panels or objects that share
    // an id, and never name one made after the owner has gone, wherever its memory lies.
    std::uint64_t panelSerial { 0 };
    std::uint64_t objectSerial { 0 };
};

// The path of an owner on an open page; Kind::None for none and for an owner on no open page.
OwnerPath PathOfOwner(ZQCEventObject* owner);
// The owner at the path on the open pages now; none when it has gone. A panel or object is found by
// its serial number among those of its list, so that one sharing its id, or made in its place after
// it has gone, is not taken for it.
ZQCEventObject* FindOwnerByPath(const OwnerPath& path);

}
