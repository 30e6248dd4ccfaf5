// The factories that turn a kind id into a new object through the kinds the floors registered: an
// action (fresh, or as a copy of another), a display object, a panel, a page window or a media
// resource, and the empty contents of a page. None reads anything; apart from CopyAction none
// reports anything: the caller fills the new object and reports an unknown kind in its own words.
#pragma once

#include "foundation/ZQCObject.h"

class ZQCAction;
class ZQCDisplayObject;
class ZQCMedia;

namespace zq {
class PageContentsBase;
class PageWindowBase;
class PanelBase;
}

// A fresh action of the kind of the id, owned by the caller, with the id its constructor gives;
// null for a bound, an id nobody registered or when memory runs out. No message.
ZQCAction* CreateAction(ZQCTypeId id);
// A new action of the kind of the id that takes over what that kind copies from source and
// carries the id; null, with message 1126, for an id without a kind or when memory runs out.
// Copying the bindings is the caller's business.
ZQCAction* CopyAction(ZQCTypeId id, const ZQCAction* source);

// A new object of the kind's class, owned by the caller; null for an id without a class
// (including the bounds) or when memory runs out. The kind is not recorded in the object.
ZQCDisplayObject* CreateDisplayObject(int kind);
zq::PanelBase* CreatePanel(ZQCTypeId kind);
zq::PageWindowBase* CreatePage(ZQCTypeId kind);
ZQCMedia* CreateResource(ZQCTypeId kind);
// New empty page contents of the pages floor's class, or null when memory runs out or no floor
// installed the maker.
zq::PageContentsBase* NewPageContents();
