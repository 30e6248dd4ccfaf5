// The zoom actions: ZOOM shows another page of the same page kind in an open page window in place
// of the one there, keeping the panels both pages share with their state, and scrolls the new
// page's first scrollable panel so that a point of its content lies under the last press;
// InsideAnXXXXZoom zooms the first open page to another page at the same scroll position.
#pragma once

#include "actions/ActionKinds.h"
#include "foundation/ZQCGeometry.h"

#include <cstdint>

class ZQCEventObject;

// A stored one never runs itself: Fire schedules a new ZOOM with the same parameters and no
// owner. The refresh Execute suspends is requested again on every way out.
class ZQCZoomAction : public ZQCKeywordAction {
public:
    ZQCZoomAction() : ZQCKeywordAction(zq::act::ZOOM, NULL_RES) { }

    // BE32 page id, BE16 x and y of the point, BE16 reference width and height (sign-extended),
    // BE16 direct flag. The owner is not recorded.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // True with nothing done when no page is open, and when the target window shows the page
    // already (the child pages of its panels close). False when the page does not load, when no
    // window of its page kind can be chosen (message 1013 for a focus window of another kind),
    // and when a new panel cannot load its resources, paint or open (the window then shows the
    // new page without panels), or when the window closed meanwhile.
    ZQCBool Execute() override;
    // A new ZOOM with these parameters and no owner, carrying the bindings, goes to the scheduler;
    // false only when none can be made.
    ZQCBool Fire() override;

    // The object is not used; true.
    ZQCBool SetParameters(std::int32_t pageId, const ZQCPoint& point, std::int32_t refWidth, std::int32_t refHeight, ZQCEventObject* object,
        ZQCBool direct);

    std::int32_t m_PageId { 0 };
    // The target point: a scroll position taken as it is when m_Direct is set, else a point of
    // the reference frame m_RefWidth x m_RefHeight that maps onto the new panel's content.
    ZQCPoint m_Point;
    std::int32_t m_RefWidth { 0 };
    std::int32_t m_RefHeight { 0 };
    ZQCBool m_Direct;
};

// Zooms to page m_PageId at the scroll position of the first scrollable panel of the first open
// page. BE32 page id; the reader records the owner. The base Fire copies it.
class ZQCInsideAnXXXXZoomAction : public ZQCKeywordAction {
public:
    ZQCInsideAnXXXXZoomAction() : ZQCKeywordAction(zq::act::InsideAnXXXXZoom, NULL_RES) { }

    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // False when no panel of the first open page can scroll, or when the ZOOM cannot be fired.
    ZQCBool Execute() override;

    std::int32_t m_PageId { 0 };
};

namespace zq {

// Where a zoom scrolls a panel whose view is the rectangle (window coordinates) so that the point
// of the reference frame, mapped onto the content, lies under the press point: each axis scaled
// by content / reference (unscaled for a reference of 0 or less), moved by the press point's
// distance from the view's edge, and kept inside the content, never below 0.
ZQCSize ZoomScrollPosition(const ZQCPoint& point, std::int32_t refWidth, std::int32_t refHeight, const ZQCSize& content,
    const ZQCRect& view, const ZQCPoint& press);

}

// Registers the zoom actions, and the zoom hotspots among the display-object kinds.
void RegisterZoomKinds(zq::KindRegistry& kinds);
