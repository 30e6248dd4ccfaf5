// The Display panel, the base of every concrete panel kind.
#pragma once

#include "pages/ZQCPanel.h"

// The base of every concrete panel kind: fires on_open with parameter 6 when it opens, ends a
// click with its own release, and closes the pages over its window when it goes.
class ZQCDisplay : public ZQCPanel {
public:
    ZQCDisplay() = default;
    // Every page window over the panel's window closes; the focus window's frame is redrawn.
    ~ZQCDisplay() override;
    void OnRetire() override;

    // on_open with the Display kind's id, whatever the panel's own kind, then the objects open.
    ZQCBool Open() override;
    // Ends a click: the capture goes, the pages over the window that close on a click off them
    // close, and only when none closed does the captured object get its release (inside it or
    // with OwnCapture) or do the media stop (outside it). The engine's refresh waits meanwhile.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
};
