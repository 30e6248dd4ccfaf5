// The overlay sprite panels that lie over other page windows, showing them through the see-through
// parts of their backdrop picture: the transparent sprite panel, which lets clicks there through
// to the window beneath, and the small navigator, which does not; and what every overlay panel,
// the navigators included, shares about its backdrop.
#pragma once

#include "objects/ZQCSpritePanel.h"

class ZQCBitmap;

namespace zq {

// The overlay's backdrop: the first picture on the backdrop's layer, where the sprite panel's sort
// puts the panel's first picture, wherever the list has moved it since. None when no picture lies
// on that layer, as in a panel without one.
ZQCBitmap* OverlayBackdrop(ZQCPanel& panel);
// Whether the backdrop shows the title's transparent colour at the content point. False without a
// backdrop or without a picture in it: such a panel counts as opaque everywhere.
bool IsBackdropSeeThroughAt(ZQCPanel& panel, const ZQCPoint& content);

}

// Shows the windows beneath from Open on and lets releases on them through.
class ZQCTransparentSpritePanel : public ZQCSpritePanel {
public:
    // The backdrop turns see-through and the panel paints itself whole; then the sprite panel's
    // Open.
    ZQCBool Open() override;
    // The windows beneath when the flag is set; nothing otherwise.
    ZQCBool PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen) override;
    // A capture object with OwnCapture takes the release; any other capture is released. Over an
    // opaque pixel of the backdrop the release goes to the sprite panel; over a see-through one to
    // the window beneath (placed by page positions, edges included), in that window's client
    // coordinates. False when no window lies there.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
};

// Draws the plain panel background until it opens, then the windows beneath; never lets a click
// through.
class ZQCSmallNavPanel : public ZQCSpritePanel {
public:
    // As the transparent sprite panel's; from then on the background shows the windows beneath.
    ZQCBool Open() override;
    ZQCBool PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen) override;
    ZQCBool OnMouseUp(const ZQCPoint& point) override { return ZQCSpritePanel::OnMouseUp(point); }

    ZQCBool IsOpened() const { return m_Opened; }

private:
    ZQCBool m_Opened;
};
