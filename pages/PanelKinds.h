// The panel kinds of this floor: the Display panel every concrete kind derives from, the plain
// kinds, and the kinds that stand in with the Display panel's behaviour until they are built; the
// scrolling kinds come from their own pair.
#pragma once

#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCDisplay.h"
#include "pages/ZQCInsideAnXXXX.h"
#include "pages/ZQCOptionsPanel.h"
#include "pages/ZQCPanel.h"
#include "pages/ZQCTransparentPanel.h"

// A panel kind that is not built yet: it refuses its stored record, whose own fields it cannot
// read, so a page that holds one does not open half read. Built from a template definition it
// behaves as its base.
template <class Base>
class UnbuiltPanel : public Base {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader&, zq::PageContentsBase*) override { return false; }
};

// A picon page's panel: releases on the clear parts of its first object's picture go beneath.
class ZQCPiconPanel : public ZQCTransparentPanel {
public:
    // A release on a clear pixel of the first object's picture, or outside it (tested at the
    // content point), goes to the window beneath. Otherwise a capture object that owns its capture
    // takes it; without one the capture goes and the panel base's release runs. A panel without
    // objects or whose first object shows no picture takes the latter path.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
};
// A palette page's panel: a press on a Bitmap object drags the whole window.
class ZQCPalettePanel : public ZQCTransparentPanel {
public:
    // A Bitmap (without OwnCapture) starts the drag, stopping the media; a repeat button and a
    // hotspot take the capture; other objects get the press without it.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // While dragging: the queued messages are dispatched (mouse moves dropped), then the window
    // moves by the cursor's distance from the press. A WM_QUIT ends the drag and is posted again;
    // a page closed meanwhile ends it too, and so do a button found up (its release went to
    // another window or came as a non-client message) and a capture another window took.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // Ends the drag; the capture object hears the release inside it or with OwnCapture. The pages
    // over the window stay open and the media play on.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    ZQCBool IsDragging() const { return m_Dragging; }

private:
    // Ends the drag where the window stands, without a release: the captured object hears
    // nothing, the capture goes. The page may close as it goes.
    void EndDrag();

    ZQCBool m_Dragging;
    ZQCPoint m_DragAnchor;
};

// The scrolling kinds, which build on the Display panel above, have a pair of their own.
#include "pages/ZQCScrollingPanel.h"
