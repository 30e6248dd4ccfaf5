// The scrolling sprite panel: a sprite panel whose content is larger than its view, which scrolls
// by a pixel, a view or a distance in four directions and can take another backdrop picture.
#pragma once

#include "objects/ZQCSpritePanel.h"

#include <cstdint>

class ZQCScrollingSpritePanel : public ZQCSpritePanel {
public:
    // How far a scroll operation moves.
    static constexpr std::int32_t OnePixel = 1;
    static constexpr std::int32_t OneView = 2;
    static constexpr std::int32_t ByDistance = 3;

    ZQCScrollingSpritePanel() = default;

    // The sprite panel's load; then whether the view holds the content, then on_load with the
    // panel's kind id. The result is the sprite panel's, whatever on_load does.
    ZQCBool LoadResources() override;
    // While the title's ambient sound plays, a release outside the captured object (one without
    // OwnCapture), or on a Bitmap, gives the capture up first, so the click neither runs nor stops
    // the sound; then the sprite panel's release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    ZQCBool CanScroll() override { return !m_Fits; }
    // A repaint whose image gets no bitmap leaves its rectangles for the next pass and does nothing
    // else: no frames are freed and no message is shown.
    void OnNoSlateToPaint() override { }
    // The whole content, and at least the view, so that a sprite anywhere in it shows when the
    // view is scrolled to it. The content has grown by the objects opened so far: the backdrop,
    // which the panel opens before its sprites, gives its size.
    ZQCRect GetSpriteArea() const override;

    // Scrolling. Nothing moves while the content fits in the view. The furthest a scroll goes is
    // the content's size less the view's, and never below 0; a position below 0 that a caller asks
    // for stays. A negative distance moves nothing. Every scroll but a ScrollTo without repaint
    // ends with the objects following and the whole panel repainted.
    virtual void ScrollLeft(std::int32_t mode, std::int32_t distance);
    virtual void ScrollRight(std::int32_t mode, std::int32_t distance);
    void ScrollTo(std::int32_t x, std::int32_t y, ZQCBool repaint);
    void ScrollUp(std::int32_t mode, std::int32_t distance);
    void ScrollDown(std::int32_t mode, std::int32_t distance);
    // The first object of the kind shows the picture, the content size follows it and the fit is
    // decided again; with reset the view goes back to the content's top-left, repainted.
    void Reload(const ZQCStringRef& name, ZQCBool reset, ZQCTypeId kind);

    ZQCBool Fits() const { return m_Fits; }
    // The view holds the whole content on both axes (decided again when the panel is resized).
    void DecideFit();

protected:
    // A scroll position, held in 16 bits as every coordinate of a panel is; saturated.
    static std::int16_t ToPosition(std::int64_t value);
    // The objects follow the scroll position and the whole panel repaints. The panel may be gone
    // when it returns.
    void ShowScrolled();

    ZQCBool m_Fits;
};
