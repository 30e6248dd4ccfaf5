// The factories that turn a kind id into a new object through the kinds the floors registered: an
// action (fresh, or as a copy of another), a panel or a page window, and the empty contents of a
// page. None reads anything; apart from CopyAction none
// reports anything: the caller fills the new object and reports an unknown kind in its own words.
#pragma once

#include "foundation/ZQCObject.h"

#include <memory>

class ZQCAction;

namespace zq {
class PageContentsBase;
class PageWindowBase;
class PanelBase;
}

// A fresh action of the kind of the id, owned by the caller, with the id its constructor gives;
// null for a bound, an id nobody registered or when memory runs out. No message.
std::unique_ptr<ZQCAction> CreateAction(ZQCTypeId id);
// A new action of the kind of the id that takes over what that kind copies from source and
// carries the id; null, with message 1126, for an id without a kind or when memory runs out.
// Copying the bindings is the caller's business.
std::unique_ptr<ZQCAction> CopyAction(ZQCTypeId id, const ZQCAction* source);

// A new object of the kind's class, owned by the caller; null for an id without a class
// (including the bounds) or when memory runs out. The kind is not recorded in the object. Display
// objects and media resources are made by their own floors (CreateDisplayObject, CreateResource),
// which know their classes.
std::unique_ptr<zq::PanelBase> CreatePanel(ZQCTypeId kind);
std::unique_ptr<zq::PageWindowBase> CreatePage(ZQCTypeId kind);
// New empty page contents of the pages floor's class, or null when memory runs out or no floor
// installed the maker.
std::unique_ptr<zq::PageContentsBase> NewPageContents();
