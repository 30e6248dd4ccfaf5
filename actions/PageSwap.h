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
// Whether the window is still open and its contents still hold the panel, which a change checks
// before each use of a panel it brought: a call that sends messages may have closed either.
bool WindowHoldsPanel(ZQCEngine& engine, ZQCPage* window, ZQCPanel* panel);

// Holds the panels a change brings to a window for their turns to paint: from the moment they join
// the window, a repaint of the later panels over another panel leaves them alone
// (ZQCPanel::HoldForChange), so that nothing shows one before its own paint does. The change lets
// each go just before that paint; at the holder's end every panel the window still holds is let
// go.
class PanelsHeldForTurns {
public:
    // Holds those of the panels the window holds; the list stays the caller's and outlives this.
    PanelsHeldForTurns(ZQCEngine& engine, ZQCPage* window, const std::vector<ZQCPanel*>& panels);
    ~PanelsHeldForTurns();
    PanelsHeldForTurns(const PanelsHeldForTurns&) = delete;
    PanelsHeldForTurns& operator=(const PanelsHeldForTurns&) = delete;

private:
    void HoldAll(bool held);

    ZQCEngine& m_Engine;
    ZQCPage* m_Window;
    const std::vector<ZQCPanel*>& m_Panels;
};

// The page kind of an open page window's contents; none without contents.
ZQCTypeId PageKindOf(PageWindowBase* page);
// The window a page of the kind goes to: the one open window of that kind, else the focus window
// when its page has the kind. None when neither is there; message 1013 with an empty name when the
// focus window's page is of another kind.
ZQCPage* ChooseWindowOfKind(ZQCEngine& engine, ZQCTypeId kind);

}
