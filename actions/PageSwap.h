// What the page change and the zoom share when they show another page in an open page window:
// choosing the window of the page kind, and moving panels between page contents without
// deleting them.
#pragma once

#include "engine/TypeRegistry.h"

#include <memory>
#include <vector>

class ZQCEngine;
class ZQCPage;
class ZQCPanel;
class ZQCPanelList;
class ZQCPageContents;

namespace zq {

class PageWindowBase;

// Takes the panel out of the list without deleting it or marking it closing.
void DetachPanel(ZQCPanelList& list, ZQCPanel* panel);
// Empties a page's panel list, which owns its panels, without deleting them.
void ReleasePanels(ZQCPanelList& list);
// The window shows the contents from now on: the old panels left in the window come first, then
// the new panels, each attached to the window, in order; the previous contents go without their
// panels. The new panels not taken are deleted; the list keeps those taken.
void ShowContentsWithPanels(ZQCPage& window, std::unique_ptr<ZQCPageContents> contents, std::vector<ZQCPanel*>& newPanels);
// The page kind of an open page window's contents; none without contents.
ZQCTypeId PageKindOf(PageWindowBase* page);
// The window a page of the kind goes to: the one open window of that kind, else the focus window
// when its page has the kind. None when neither is there; message 1013 with an empty name when the
// focus window's page is of another kind.
ZQCPage* ChooseWindowOfKind(ZQCEngine& engine, ZQCTypeId kind);

}
