// The display-object kinds, one class per object keyword with the intermediate classes several
// share, and the registration of this floor's kinds. The kinds not built yet stand in with their
// base's behaviour: each records its kind and refuses its stored record.
#pragma once

#include "engine/KindRegistry.h"
#include "foundation/ZQCColour.h"
#include "objects/ZQCBitmap.h"
#include "objects/ZQCButton.h"
#include "objects/ZQCControl.h"
#include "objects/ZQCDigitControl.h"
#include "objects/ZQCNormalHotspot.h"
#include "pages/ZQCDisplayObject.h"

// An object kind that is not built yet: it records its panel and kind and refuses its stored
// record, whose own fields it cannot read, so a panel that holds one does not go on reading from
// the middle of it.
template <class Base>
class UnbuiltObject : public Base {
public:
    ZQCBool ReadFromStore(ZQCBinaryReader&, ZQCPanel* owner, ZQCTypeId kind) override
    {
        this->Attach(owner, kind);
        return false;
    }
};

class ZQCFileOpenHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCPrintableScrollBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCAnimHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCConsoleAnimHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCZoomBox : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCLocator : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCRepeatingButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCRepeatingScrollButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCSegmentedBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCVideoWindow : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCMicon : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCTransparentMicon : public ZQCMicon {
public:
    ZQCSize m_FrameSize;
};
// FIXME: the sprite is not built yet. It stands in with what scripts read and set of a sprite:
// its current position (the rectangle's top-left), hot point, boundary and clip rectangle, and no
// frames, so frame loads are refused.
class ZQCSpriteObject : public UnbuiltObject<ZQCDisplayObject> {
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
class ZQCScrollingSpriteObject : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCBoneSpriteObject : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCTextBox : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCEditBox : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCCollage : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCGroupCollage : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCCollageButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollBar : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCVideoControl : public UnbuiltObject<ZQCControl> { };
class ZQCRadioButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCToggleRadioButton : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCGroupControl : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCAnimationControl : public UnbuiltObject<ZQCControl> { };
class ZQCScrollBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCVideoHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCGenericZoomHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCZoomHotspot : public ZQCGenericZoomHotspot { };
class ZQCSaveAsHotspot : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCSaveTourHotspot : public ZQCSaveAsHotspot { };
class ZQCOpenTourHotspot : public ZQCFileOpenHotspot { };
class ZQCInclude : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCPlaceHolderControl : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCActionList : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollingHotspots : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCClipRect : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCScrollingBitmap : public ZQCPrintableScrollBitmap { };
class ZQCScrollHorizBitmap : public UnbuiltObject<ZQCDisplayObject> { };
class ZQCAnimatingBitmap : public UnbuiltObject<ZQCBitmap> { };

// Registers the display-object kinds and the sprite-panel kinds of this floor. Start-up calls it
// once.
void RegisterObjectKinds(zq::KindRegistry& kinds);
