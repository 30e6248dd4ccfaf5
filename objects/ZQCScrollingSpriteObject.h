// The sprites of scrolling sprite panels: the scrolling sprite, which keeps its place in the view
// while the content scrolls when it is FixedPosition and wraps round the content's width while it
// is dragged, and the bone sprite, which a script moves to its stored places, to the middle of the
// view or under the mouse. Both count as sprites once read.
#pragma once

#include "objects/ZQCSpriteObject.h"

#include <cstdint>

class ZQCScrollingSpriteObject : public ZQCSpriteObject {
public:
    ZQCScrollingSpriteObject() = default;

    // The sprite's record; then the position, the boundary's and the clip rectangle's top-left
    // are kept as read, and the kind becomes the sprite's.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // While captured: the point less the grab offset, wrapped once round the content's width,
    // becomes the place (with the region events), the drag event fires and the sprite steps and
    // repaints. Then the cursor rule. Nothing but true while it is not active and playing.
    ZQCBool OnMouseMove(const ZQCPoint& point) override;
    // FixedPosition only: the rectangle, the position and (when the boundary is smaller than the
    // content) the boundary and clip rectangle keep their place in the view.
    void MoveRelative(const ZQCPoint& offset) override;
    // 20 FixedPosition takes the present place in the view; 117 Visible true repaints the panel's
    // sprites. Both answer Done; other ids are the sprite's.
    PropertyResult SetBoolProperty(std::int32_t id, ZQCBool value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    // Moves the sprite's top-left to (x, y) while it is enabled, playing and active: horizontally
    // kept inside its boundary only when the boundary is smaller than the content, vertically
    // always; with fire the region events run; the old and new rectangles repaint. The sprite
    // may be gone when it returns with fire set.
    void PlaceAt(std::int32_t x, std::int32_t y, ZQCBool fire);

    ZQCPoint GetViewPosition() const { return m_ViewPosition; }

protected:
    // The boundary is narrower or lower than the owner panel's content.
    bool BoundaryInsideContent() const;
    ZQCPoint ScrollPosition() const;

    ZQCPoint m_ViewPosition;
    ZQCPoint m_BoundaryOrigin;
    ZQCPoint m_ClipOrigin;
};

class ZQCBoneSpriteObject : public ZQCScrollingSpriteObject {
public:
    // The property a script sets to move the bone: 1 to the first place, 2 to the second, 3 the
    // middle of the view, 4 under the mouse.
    static constexpr std::int32_t PositionProperty = 115;
    static constexpr std::int32_t ValueProperty = 116;

    ZQCBoneSpriteObject() = default;

    // The scrolling sprite's record, then BE16 x and y of each place and the BE16 value.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCPanel* owner, ZQCTypeId kind) override;
    // 116 answers the stored value, 115 is not read; other ids are the sprite's.
    PropertyResult GetIntProperty(std::int32_t id, std::int32_t& value) override;
    // 115 moves the bone (other values nothing) and answers Done; 116 cannot be set.
    PropertyResult SetIntProperty(std::int32_t id, std::int32_t value) override;
    PropertyType GetPropertyType(std::int32_t id, std::int32_t& labelId) override;

    ZQCPoint GetPointA() const { return m_PointA; }
    ZQCPoint GetPointB() const { return m_PointB; }

private:
    ZQCPoint m_PointA;
    ZQCPoint m_PointB;
    std::int32_t m_Value { 0 };
};
