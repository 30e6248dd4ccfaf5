// The navigator panels: sprite panels laid over the page windows beneath them, which mark the
// user's place among the title's page positions, show a marker over a hovered place and let
// clicks on their see-through parts fall to the windows beneath.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "objects/ZQCSpritePanel.h"

#include <cstdint>
#include <memory>
#include <optional>

class ZQCSpriteObject;

// Its backdrop picture (zq::OverlayBackdrop) is drawn see-through; its background is the picture of
// the page windows beneath, drawn only by the panel's own paints (a window painting the windows
// beneath it draws none). The here object, the marker sprites and the place points come from its
// record; objects are looked up by id each time, so an object that goes leaves nothing behind.
class ZQCNavigatorPanel : public ZQCSpritePanel {
public:
    // The sprite panel's record, then the here object's id, the place points (an unsigned 16-bit
    // count and that many points) and the two marker ids. False when any of them does not read or
    // the points cannot be allocated.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The sprite panel's load; then the backdrop turns see-through, the here object is found and
    // placed from the current page's position record, and both markers are hidden.
    ZQCBool LoadResources() override;
    // Paints itself whole, opens as a sprite panel and marks the here object: a navigator hotspot
    // gets the here marker over it and becomes current, a position picture shows.
    ZQCBool Open() override;
    // The windows beneath when the flag is set; nothing otherwise.
    ZQCBool PaintBackground(ZQCSlate* slate, const ZQCRect& rect, ZQCBool offscreen) override;
    // A capture object with OwnCapture takes the release. Over an opaque pixel of the backdrop (or
    // with no backdrop picture) the release ends as the Display panel's; over a see-through one the
    // capture goes and the release passes to the window beneath, in that window's client
    // coordinates. True either way.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;

    // The here id of the first open page's position record (its first value); none when the title
    // has no position table or the page no record.
    virtual std::optional<std::int32_t> GetHereId();

    // Shows the hover marker at the point (content coordinates) on its first frame, stops the here
    // marker on its first frame and repaints what changed at once.
    void ShowMarkerAt(const ZQCPoint& point);
    // Hides the hover marker; the here marker steps its frames again.
    void HideMarker();

    std::int32_t GetHereObjectId() const { return m_HereObjectId; }
    std::int32_t GetPointCount() const { return m_PointCount; }

protected:
    // The position record of the first open page; none without one.
    const std::int32_t* FindHereValue(bool second);

private:
    // The sprite of the id; none for another kind or no object.
    ZQCSpriteObject* FindSprite(std::int32_t id);
    // Places the here object from the position record.
    void PlaceHereObject();
    void MarkHereObject();

    std::int32_t m_HereBaseId { -1 };
    std::int32_t m_PointCount { 0 };
    std::unique_ptr<ZQCPoint[]> m_HerePoints;
    std::int32_t m_HoverMarkerId { -1 };
    std::int32_t m_HereMarkerId { -1 };
    // The object that stands for the current place; -1 for none.
    std::int32_t m_HereObjectId { -1 };
};

// Takes the here id from the second value of the position record.
class ZQCElevNavigatorPanel : public ZQCNavigatorPanel {
public:
    std::optional<std::int32_t> GetHereId() override;
};
