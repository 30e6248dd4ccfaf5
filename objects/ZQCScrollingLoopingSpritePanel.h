// The looping scrolling sprite panel: a horizontal panorama that wraps around, so that scrolling
// past either end goes on from the other, and painting, sprites and the mouse work across the
// seam where its end meets its start.
#pragma once

#include "objects/ZQCScrollingSpritePanel.h"

#include <cstdint>

class ZQCScrollingLoopingSpritePanel : public ZQCScrollingSpritePanel {
public:
    ZQCScrollingLoopingSpritePanel() = default;

    // Paints the update rectangle (none: the view) as the panorama shows it: the part past the
    // content's right edge, or before its left edge, is painted from the other end, with the
    // sprites that straddle the seam moved across it for that paint.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect* update, ZQCBool offscreen) override;
    // A point of the view past the content's right edge reaches the objects at the panorama's
    // start; the panel may be gone when these return.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // Moves the rectangle across the seam to where the view shows it.
    ZQCRect PlaceUpdateRect(const ZQCRect& rect) override;

    // The horizontal scrolls wrap: left by a pixel, a view or a distance brings a position below 0
    // back into 0 up to the content's width, right brings one past that width back into 1 up to
    // it. The vertical ones and ScrollTo are the scrolling sprite panel's.
    void ScrollLeft(std::int32_t mode, std::int32_t distance) override;
    void ScrollRight(std::int32_t mode, std::int32_t distance) override;

    // Objects other than the panorama and not FixedPosition that straddle the content's right
    // edge move one content width left; WrapRight moves those left of 0 one content width right.
    void WrapLeft();
    void WrapRight();

private:
    // The distance of a horizontal scroll, or 0 for a mode or distance that moves nothing.
    std::int32_t ScrollDistance(std::int32_t mode, std::int32_t distance) const;
    // Runs the handler with the view moved one content width left, the straddling objects across
    // the seam, when the point lies past the content's right edge.
    template <class Handler>
    ZQCBool AcrossSeam(const ZQCPoint& point, Handler handler);
};
