// The factories that make an empty display object, panel, page window or media resource of a kind
// id, and the empty contents of a page. None reads or reports anything: the caller fills the new
// object and reports an unknown kind in its own words.
#pragma once

#include "foundation/ZQCObject.h"

class ZQCDisplayObject;
class ZQCMedia;
class ZQCPage;
class ZQCPageContents;
class ZQCPanel;

// A new object of the kind's class, owned by the caller; null for an id without a class
// (including the bounds) or when memory runs out. The kind is not recorded in the object.
ZQCDisplayObject* CreateDisplayObject(int kind);
ZQCPanel* CreatePanel(ZQCTypeId kind);
ZQCPage* CreatePage(ZQCTypeId kind);
ZQCMedia* CreateResource(ZQCTypeId kind);
// New empty page contents, or null when memory runs out.
ZQCPageContents* NewPageContents();
