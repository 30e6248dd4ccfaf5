// The panel kinds of this floor: the Display panel every concrete kind derives from, and the
// plain and scrolling kinds, which stand in with the Display panel's behaviour until they are
// built.
#pragma once

#include "pages/ZQCDialogPanel.h"
#include "pages/ZQCPanel.h"

// The base of every concrete panel kind: fires on_open with parameter 6 when it opens, ends a
// click with its own release, and closes the pages over its window when it goes.
class ZQCDisplay : public ZQCPanel {
public:
    ZQCDisplay() = default;
    // Every page window over the panel's window closes; the focus window's frame is redrawn.
    ~ZQCDisplay() override;

    // on_open with the Display kind's id, whatever the panel's own kind, then the objects open.
    ZQCBool Open() override;
    // Ends a click: the capture goes, the pages over the window that close on a click off them
    // close, and only when none closed does the captured object get its release (inside it or
    // with OwnCapture) or do the media stop (outside it). The engine's refresh waits meanwhile.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
};

// A panel kind that is not built yet: it refuses its stored record, whose own fields it cannot
// read, so a page that holds one does not open half read. Built from a template definition it
// behaves as its base.
template <class Base>
class UnbuiltPanel : public Base {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader&, zq::PageContentsBase*) override { return false; }
};

class ZQCInsideAnXXXX : public UnbuiltPanel<ZQCDisplay> { };
// FIXME: scrolling is not built yet: the view stays where it is.
class ZQCScrollingPanel : public UnbuiltPanel<ZQCDisplay> {
public:
    // Moves the view to (x, y) of the content, repainting when asked.
    void ScrollTo(std::int32_t, std::int32_t, ZQCBool) { }
};
// Shows the windows beneath it and lets releases through to them.
// FIXME: its background, its open and its release come with the plain panel kinds; only the
// routing of a release to the window beneath is built.
class ZQCTransparentPanel : public UnbuiltPanel<ZQCDisplay> {
public:
    // Gives a release at a window point to the page window beneath this panel's: the last of the
    // open windows before its own whose page rectangle holds the point, at the point mapped into
    // that window. A capture object that owns its capture takes the release itself instead; any
    // other capture is released first. False when no window lies beneath.
    ZQCBool PassReleaseBeneath(const ZQCPoint& point);
};
class ZQCOptionsPanel : public UnbuiltPanel<ZQCDisplay> { };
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
    // The panel base's record only.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override
    {
        return ZQCPanel::ReadFromStore(reader, contents);
    }
    // A Bitmap (without OwnCapture) starts the drag, stopping the media; a repeat button and a
    // hotspot take the capture; other objects get the press without it.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // While dragging: the queued messages are dispatched (mouse moves dropped), then the window
    // moves by the cursor's distance from the press. A WM_QUIT ends the drag and is posted again;
    // a page closed meanwhile ends it too.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // Ends the drag; the capture object hears the release inside it or with OwnCapture. The pages
    // over the window stay open and the media play on.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    ZQCBool IsDragging() const { return m_Dragging; }

private:
    ZQCBool m_Dragging;
    ZQCPoint m_DragAnchor;
};
class ZQCScrollingAmbientPanel : public UnbuiltPanel<ZQCDisplay> { };
class ZQCLoginPanel : public UnbuiltPanel<ZQCDisplay> { };
