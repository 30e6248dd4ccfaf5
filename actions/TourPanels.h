// The tour panel and its base, which records and replays tours. Until the tours are built the
// panel stands in with the transparent panel's behaviour: it refuses its stored record.
#pragma once

#include "pages/PanelKinds.h"

// The panel that records and replays tours. The title's input guard sets the interrupt mark when
// the user stops a replay by its pause button, a window frame or another application; the replay
// reads and clears it.
class ZQCTourPanelBase : public ZQCTransparentPanel {
public:
    // Whether the panel's name object is hidden; an animation played meanwhile hides the hiding
    // page for its play. No name is hidden in the base.
    virtual ZQCBool IsNameHidden() const { return false; }
    // Hide the open hiding page, and show it again; nothing in the base.
    virtual void HideHidingPage() { }
    virtual void RestoreHidingPage() { }

    ZQCBool m_Interrupted;
};
class ZQCTourPanel : public ZQCTourPanelBase {
public:
    // Its own fields cannot be read yet: a page that holds one does not open half read.
    ZQCBool ReadFromStore(ZQCBinaryReader&, zq::PageContentsBase*) override { return false; }
};
