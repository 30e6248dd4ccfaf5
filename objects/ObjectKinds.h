// The display-object kinds, one class per object keyword with the intermediate classes several
// share, and the registration of this floor's kinds. Until they are built they stand in with the
// display-object base's behaviour: each records its kind and refuses its stored record.
#pragma once

#include "engine/KindRegistry.h"
#include "foundation/ZQCColour.h"
#include "pages/ZQCDisplayObject.h"

class ZQCFileOpenHotspot : public ZQCDisplayObject { };
class ZQCPrintableScrollBitmap : public ZQCDisplayObject { };
class ZQCAnimHotspot : public ZQCDisplayObject { };
class ZQCConsoleAnimHotspot : public ZQCDisplayObject { };
class ZQCBitmap : public ZQCDisplayObject { };
class ZQCButton : public ZQCDisplayObject { };
class ZQCZoomBox : public ZQCDisplayObject { };
class ZQCLocator : public ZQCDisplayObject { };
class ZQCRepeatingButton : public ZQCDisplayObject { };
class ZQCRepeatingScrollButton : public ZQCDisplayObject { };
class ZQCRepeatingHotspot : public ZQCDisplayObject { };
class ZQCSegmentedBitmap : public ZQCDisplayObject { };
class ZQCVideoWindow : public ZQCDisplayObject { };
class ZQCMicon : public ZQCDisplayObject { };
class ZQCTransparentMicon : public ZQCMicon {
public:
    ZQCSize m_FrameSize;
};
class ZQCRollOverHotspot : public ZQCDisplayObject { };
// FIXME: the sprite is not built yet. It stands in with what scripts read and set of a sprite:
// its current position (the rectangle's top-left), hot point, boundary and clip rectangle, and no
// frames, so frame loads are refused.
class ZQCSpriteObject : public ZQCDisplayObject {
public:
    ZQCPoint GetCurrentPosition() const { return ZQCPoint(m_Rect.m_Left, m_Rect.m_Top); }
    ZQCPoint GetHotPoint() const { return m_HotPoint; }
    const ZQCRect& GetBoundary() const { return m_Boundary; }
    const ZQCRect& GetClipRect() const { return m_ClipRect; }
    // Moves the rectangle's top-left to the point, keeping its size.
    void MoveTo(const ZQCPoint& point) { m_Rect.Offset(point.m_X - m_Rect.m_Left, point.m_Y - m_Rect.m_Top); }
    void SetLocation(const ZQCPoint& point) { MoveTo(point); }
    std::int32_t GetFrameCount() const { return 0; }
    // Loads or frees the frame pictures first to last (1-based); with no frames a load fails.
    ZQCBool LoadFrames(std::int32_t, std::int32_t) { return false; }
    ZQCBool UnloadFrames(std::int32_t, std::int32_t) { return true; }
    void SetBoundary(const ZQCRect& boundary) { m_Boundary = boundary; }
    // Stored when not empty.
    void SetClipRect(const ZQCRect& clip)
    {
        if (!clip.IsEmpty())
            m_ClipRect = clip;
    }

private:
    ZQCPoint m_HotPoint { -1, -1 };
    ZQCRect m_Boundary;
    ZQCRect m_ClipRect;
};
class ZQCScrollingSpriteObject : public ZQCDisplayObject { };
class ZQCBoneSpriteObject : public ZQCDisplayObject { };
class ZQCTextBox : public ZQCDisplayObject { };
class ZQCEditBox : public ZQCDisplayObject { };
class ZQCCollage : public ZQCDisplayObject { };
class ZQCGroupCollage : public ZQCDisplayObject { };
class ZQCCollageButton : public ZQCDisplayObject { };
class ZQCScrollBar : public ZQCDisplayObject { };
class ZQCToggleButton : public ZQCButton {
public:
    ZQCDibBitmap m_OnBitmap;
    ZQCDibBitmap m_OffBitmap;
};
class ZQCOverScrollingTextButton : public ZQCButton { };
class ZQCVideoControl : public ZQCDisplayObject { };
class ZQCRadioButton : public ZQCDisplayObject { };
class ZQCToggleRadioButton : public ZQCDisplayObject { };
class ZQCGroupControl : public ZQCDisplayObject { };
class ZQCDigitControl : public ZQCDisplayObject { };
class ZQCNavRollOverHotspot : public ZQCDisplayObject { };
class ZQCNavPositionBitmap : public ZQCDisplayObject { };
class ZQCAnimationControl : public ZQCDisplayObject { };
class ZQCScrollBitmap : public ZQCDisplayObject { };
class ZQCRollRepeatHotspot : public ZQCDisplayObject { };
class ZQCStateButton : public ZQCDisplayObject { };
class ZQCVideoHotspot : public ZQCDisplayObject { };
class ZQCGenericZoomHotspot : public ZQCDisplayObject { };
class ZQCZoomHotspot : public ZQCGenericZoomHotspot { };
class ZQCSaveAsHotspot : public ZQCDisplayObject { };
class ZQCSaveTourHotspot : public ZQCSaveAsHotspot { };
class ZQCOpenTourHotspot : public ZQCFileOpenHotspot { };
class ZQCInclude : public ZQCDisplayObject { };
class ZQCNormalHotspot : public ZQCDisplayObject { };
class ZQCPlaceHolderControl : public ZQCDisplayObject { };
class ZQCActionList : public ZQCDisplayObject { };
class ZQCScrollingHotspots : public ZQCDisplayObject { };
class ZQCRolloverButton : public ZQCDisplayObject { };
class ZQCClipRect : public ZQCDisplayObject { };
class ZQCNameDisplayControl : public ZQCDisplayObject { };
class ZQCTourHotspot : public ZQCRollOverHotspot { };
class ZQCHotspot : public ZQCTourHotspot { };
class ZQCSmallNavHotspot : public ZQCRollOverHotspot { };
class ZQCScrollRolloverHotspots : public ZQCRollRepeatHotspot { };
class ZQCScrollingBitmap : public ZQCPrintableScrollBitmap { };
class ZQCScrollHorizBitmap : public ZQCDisplayObject { };
class ZQCSmallNavButton : public ZQCDisplayObject { };
class ZQCRepeatButton : public ZQCDisplayObject { };
class ZQCOpenPageHotspot : public ZQCHotspot { };
class ZQCSiteIcon : public ZQCDisplayObject { };
class ZQCToggleBitmap : public ZQCDisplayObject { };
class ZQCAnimatingBitmap : public ZQCDisplayObject { };

// Registers the display-object kinds and the sprite-panel kinds of this floor. Start-up calls it
// once.
void RegisterObjectKinds(zq::KindRegistry& kinds);
