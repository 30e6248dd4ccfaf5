// The locator: a small map of a scrolling panel's content with a frame over the part its view
// shows, which follows the panel's scrolling and, dragged, scrolls the panel.
#pragma once

#include "foundation/ZQCColour.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCScrollingPanel.h"

#include <cstdint>

// The map picture is the locator's size; the frame is drawn three pixels thick over it. The
// scrolling panel may lie on any open page: the locator finds it by its definition id when it
// opens and attaches itself, and each keeps the other's link until either goes. Without a usable
// measure (no panel, a content that fits the view, a map less than 2 pixels wide or 1 high, or a
// content of no size) the frame covers the map and the mouse moves nothing.
class ZQCLocator : public ZQCDisplayObject, public ZQCScrollFollower {
public:
    // The "Hand" cursor until the record says otherwise.
    ZQCLocator();
    // Deletes the map picture and detaches from the panel.
    ~ZQCLocator() override;
    void OnRetire() override;

    // The base record, then BE16 the map picture's name-table index (0: none) and BE16 the
    // panel's definition id, sign-extended; false when any of it does not read.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // The base defaults with OwnCapture; not dragging.
    ZQCBool SetDefaults() override;
    // Loads the map picture, whose size the rectangle takes (none: no size), finds the panel,
    // measures it and attaches to it, which places the frame at the panel's position (the frame
    // covers the map when the measure is not usable). True whether or not a panel is found.
    ZQCBool Open() override;
    // The map, then the frame: dark blue with a sky-blue middle line while the locator holds its
    // panel's capture, red otherwise. False when the map does
    // not draw or a pen cannot be made or selected.
    ZQCBool Paint(ZQCSlate* slate, const ZQCRect& update) override;
    // A press on the visible locator of a usable measure stops the media and takes the owner
    // panel's capture; inside the frame (edges included) it starts a drag.
    ZQCBool OnMouseDown(const ZQCPoint& point) override;
    // Gives the capture back; a release that ends a drag (or any release with NoRefresh) redraws
    // the locator and scrolls the panel to the position last shown. Nothing more when forced.
    ZQCBool OnMouseUp(const ZQCPoint& point, ZQCBool forced) override;
    // While dragging, the frame follows the point inside the map; without NoRefresh the panel
    // follows the frame.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // The capture went before a release reached the locator: the drag ends where it is, and the
    // frame is drawn again in its colours of a locator not held.
    void OnPressEnded(const ZQCPoint& point) override;

    // Moves the frame to show the panel's position (x, y): only a coordinate that changed is
    // placed again. With redraw the owner panel repaints the locator at once.
    void SetScrollPosition(std::int32_t x, std::int32_t y, ZQCBool redraw) override;
    void ForgetPanel() override { m_Panel = nullptr; }
    // While dragging, the position under the frame becomes the position shown and, without
    // NoRefresh, the panel scrolls there; otherwise the panel scrolls to the position shown.
    void ScrollPanel();
    // Measures the panel again after its content changed. The frame keeps its centre (unless
    // reset, which puts it and the position at the start) and the panel scrolls to match; the
    // locator redraws.
    void Relayout(ZQCBool reset);
    // The first scrolling panel with the definition id on the open pages; false when none.
    ZQCBool FindPanel();

    ZQCScrollingPanel* GetPanel() const { return m_Panel; }
    ZQCRect GetBox() const { return m_Box; }
    ZQCPoint GetScrollPos() const { return m_ScrollPos; }
    ZQCBool Fits() const { return m_Fits; }
    ZQCBool IsDragging() const { return m_DragState == kDragging; }

private:
    static constexpr std::int32_t kIdle = 0;
    static constexpr std::int32_t kDragging = 1;

    // The panel's view and content from m_Panel; false when the content fits the view or the
    // measure is not usable.
    ZQCBool Measure();
    // The frame's divisions have something to divide by: a measure was taken and the map is at
    // least 2 pixels wide and 1 high.
    bool HasUsableMeasure() const;
    // The frame covers the whole map; the mouse moves nothing.
    void CoverMap(std::int32_t rightInset);
    // Repaints the locator's rectangle at once; false when the owner's paint fails or there is no
    // owner.
    ZQCBool RepaintNow();
    void DeletePicture();
    // Lets the panel go, detaching from it when this locator is the one it holds.
    void DetachFromPanel();

    ZQCBool m_Fits;
    std::int32_t m_ViewWidth { 0 };
    std::int32_t m_ContentWidth { 0 };
    std::int32_t m_ViewHeight { 0 };
    std::int32_t m_ContentHeight { 0 };
    ZQCPoint m_DragOffset;
    ZQCRect m_Box;
    ZQCSize m_BoxSize;
    // A view into the store's name table.
    ZQCStringRef m_PictureName;
    std::int32_t m_PanelId { 0 };
    ZQCRect m_ViewRect;
    ZQCRect m_ContentRect;
    ZQCPoint m_ScrollPos;
    // Not owned; cleared by the panel when it goes.
    ZQCScrollingPanel* m_Panel { nullptr };
    // Idle or dragging the frame (the display-object base keeps its own state bits).
    std::int32_t m_DragState { kIdle };
    ZQCDibBitmap m_Picture;
};
