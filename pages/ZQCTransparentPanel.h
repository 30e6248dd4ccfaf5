// The transparent panel, which shows the windows beneath it and lets releases on the clear parts
// of its picture through to them.
#pragma once

#include "pages/ZQCDisplay.h"
#include "platform/win32/Types.h"

// Shows the windows beneath it as its background; a release on a transparent pixel of its first
// object's picture, or outside that picture, goes to the window beneath.
class ZQCTransparentPanel : public ZQCDisplay {
public:
    ZQCTransparentPanel() = default;
    // Deletes the panel's picture when it has one.
    ~ZQCTransparentPanel() override;

    // The panel base's record only.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The first object draws without its transparent colour, the whole panel paints through an
    // image, then the Display panel's open.
    ZQCBool Open() override;
    // Off-screen: the windows beneath drawn into the slate; straight to the window: nothing. True
    // either way. The base fill when the panel does not show the windows beneath.
    ZQCBool PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen) override;
    // A release that falls through the first object's picture goes to the window beneath; any
    // other, and every release of a panel without objects, is the Display panel's.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    // Gives a release at a window point to the page window beneath this panel's: the last of the
    // open windows before its own whose page rectangle holds the point, at the point mapped into
    // that window. A capture object that owns its capture takes the release itself instead, at the
    // content point as every object takes input; any other capture is released first. False when
    // no window lies beneath.
    ZQCBool PassReleaseBeneath(const ZQCPoint& point);

    void SetShowWindowsBeneath(ZQCBool show) { m_ShowWindowsBeneath = show; }

protected:
    // Whether the first object's picture is transparent at the window point, or the point lies
    // outside it (tested at the content point). False without objects or without a picture.
    ZQCBool FallsThroughAt(const ZQCPoint& point);

    HGDIOBJ m_Picture { nullptr };
    ZQCBool m_ShowWindowsBeneath { true };
};
