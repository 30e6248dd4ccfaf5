// The scrolling panel, which shows part of a content larger than its rectangle and moves its view
// in eight directions, its kind for the title's ambient scenes, and what such a panel tells the
// overview that follows its view.
#pragma once

#include "pages/PanelKinds.h"

#include <cstdint>

// What a scrolling panel tells the overview that follows its view (the locator, a display object
// of a higher floor). The panel holds one at a time and does not own it.
class ZQCScrollFollower {
public:
    // The view moved to (x, y) of the content; with redraw the follower shows it at once. The call
    // repaints and may destroy what the caller holds.
    virtual void SetScrollPosition(std::int32_t x, std::int32_t y, ZQCBool redraw) = 0;
    // The panel goes: the follower stops naming it.
    virtual void ForgetPanel() = 0;

protected:
    ~ZQCScrollFollower() = default;
};

// Shows a content larger than its rectangle, moving its view by a pixel, a view or a distance in
// eight directions. Its stored record is the panel base's. The view never goes past the content's
// right or bottom edge (nor, there, below 0), but a position asked for directly may be negative
// and stays so. While the content fits the rectangle every scroll does nothing at all.
class ZQCScrollingPanel : public ZQCDisplay {
public:
    // How far a move goes: one pixel, one view (the rectangle's width or height) or a distance.
    static constexpr std::int32_t kByPixel = 1;
    static constexpr std::int32_t kByView = 2;
    static constexpr std::int32_t kByDistance = 3;

    ZQCScrollingPanel() = default;
    // The locator that follows the panel stops naming it.
    ~ZQCScrollingPanel() override;
    void OnRetire() override;

    // The base's load; then the content fits when the rectangle is at least as wide and as high.
    ZQCBool LoadResources() override;
    ZQCBool CanScroll() override { return !m_ContentFits; }
    // The content fits when the rectangle is at least as wide and as high (decided again when the
    // panel is resized).
    void DecideFit();

    // Moves the view to (x, y), each no further than the content's end less the view (and not
    // below 0 there); the locator is told with the same flag, and the panel repaints when asked.
    void ScrollTo(std::int32_t x, std::int32_t y, ZQCBool repaint);
    // The moves, each with its mode (kByPixel, kByView, kByDistance) and distance: towards the
    // start a pixel while above 0, a view or the distance stopping at 0; towards the end a pixel
    // while the view stays inside, a view or the distance stopping at the content's end. A negative
    // distance and any other mode keep the position, but the locator is told and the panel
    // repaints all the same. Diagonals apply both of their rules with the same mode and distance.
    void ScrollLeft(std::int32_t mode, std::int32_t distance);
    void ScrollRight(std::int32_t mode, std::int32_t distance);
    void ScrollUp(std::int32_t mode, std::int32_t distance);
    void ScrollDown(std::int32_t mode, std::int32_t distance);
    void ScrollUpLeft(std::int32_t mode, std::int32_t distance);
    void ScrollUpRight(std::int32_t mode, std::int32_t distance);
    void ScrollDownLeft(std::int32_t mode, std::int32_t distance);
    void ScrollDownRight(std::int32_t mode, std::int32_t distance);

    // Keeps the follower (none detaches), which replaces the one attached before; that one is told
    // to forget the panel. A follower given is told the present position and redraws. The follower
    // may destroy the panel meanwhile.
    void AttachLocator(ZQCScrollFollower* locator);
    ZQCScrollFollower* GetLocator() const { return m_Locator; }
    ZQCBool ContentFits() const { return m_ContentFits; }

private:
    // The view at (x, y): the fixed objects follow, the locator is told and, when asked, the
    // whole panel repaints through an off-screen image.
    void MoveView(std::int32_t x, std::int32_t y, ZQCBool repaint);

    // Not owned: the locator clears the link when it goes, and the panel tells it when it goes.
    ZQCScrollFollower* m_Locator { nullptr };
    ZQCBool m_ContentFits;
};

namespace zq {

// The first scrolling panel with the definition id on the open page windows, searched in their
// order; a panel of another kind with the id does not count. None without an engine.
ZQCScrollingPanel* FindOpenScrollingPanel(std::int32_t definitionId);

}

// A scrolling panel of the title's ambient scenes: a release that would stop the media leaves
// the ambient sound playing.
class ZQCScrollingAmbientPanel : public ZQCScrollingPanel {
public:
    // With a capture object: when a page window other than navigation palettes and hiding pages
    // lies over this panel's window, or when the release falls off the captured object (or on a
    // Bitmap) while the title's ambient sound plays, the capture goes first, so the release runs
    // no click and stops no media. Then the Display panel's release.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
};
