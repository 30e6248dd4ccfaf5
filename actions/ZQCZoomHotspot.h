// The zoom hotspots: a release inside one zooms the page to its page at the spot that was clicked,
// the hotspot's own size being the frame that maps onto the new page's content; the zoom hotspot
// sounds the zoom first and rests while a tour is being recorded.
#pragma once

#include "objects/ZQCNormalHotspot.h"

#include <cstdint>
#include <memory>

class ZQCZoomAction;

class ZQCGenericZoomHotspot : public ZQCNormalHotspot {
public:
    ZQCGenericZoomHotspot();
    ~ZQCGenericZoomHotspot() override;

    // The normal hotspot's defaults, with the cursor "Hand".
    ZQCBool SetDefaults() override;
    // The normal hotspot record, then the BE32 page id.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // Remembers where the release fell; with ResetResources the media stop first, and a release
    // that stopped them or came with key flags does nothing more unless the hotspot is
    // AlwaysActive. A release inside fires a ZOOM to the page at the spot. True unless the media
    // stopping said otherwise.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;

    std::int32_t GetPageId() const { return m_PageId; }
    ZQCPoint GetClickOffset() const { return m_ClickOffset; }

protected:
    ZQCPoint m_ClickOffset;
    std::int32_t m_PageId { 0 };
    // The ZOOM the last click made; kept until the next click or the hotspot goes.
    std::unique_ptr<ZQCZoomAction> m_Zoom;
};

class ZQCZoomHotspot : public ZQCGenericZoomHotspot {
public:
    // Nothing while a tour is being recorded; otherwise the zoom-in sound plays and the zoom runs
    // without stopping it.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool flag) override;
    // The cursor is the arrow while a tour is being recorded; otherwise as any object.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;

    // An open hiding page whose first panel is the tour panel is recording a tour.
    static bool IsTourRecording();
};
