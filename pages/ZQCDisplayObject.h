// The display-object base: what every object a panel holds shares, and the answer the engine asks
// of it before a page opens.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCGeometry.h"

#include <cstdint>

// A display object of a panel. It records its kind when its panel hands the kind to its read
// operation, so two kinds served by one class stay apart.
class ZQCDisplayObject : public ZQCEventObject {
public:
    // Style bits of a display object. An object with OwnCapture keeps the mouse capture while a
    // page opens, so its own click still ends when the button comes up.
    static constexpr std::uint32_t OwnCapture = 2;

    ZQCDisplayObject() = default;
    ~ZQCDisplayObject() override = default;

    int Kind() override { return 1; }

    // Records the kind and reads the object's record.
    // FIXME: object records are read by the object kinds, which are not built yet, so every
    // stored object is refused after its kind is recorded.
    virtual ZQCBool ReadFromStore(ZQCBinaryReader& reader, ZQCTypeId kind);

    ZQCTypeId GetKindId() const { return m_KindId; }
    // True when any of the style bits is set.
    ZQCBool TestStyle(std::uint32_t bits) const { return (m_Style & bits) != 0; }

    // The object's mouse handling, at points relative to its panel; the release carries a flag
    // that the frame window passes false. Nothing by default.
    virtual ZQCBool OnMouseDown(const ZQCPoint&) { return false; }
    virtual ZQCBool OnMouseUp(const ZQCPoint&, ZQCBool) { return false; }
    virtual ZQCBool OnMouseMove(const ZQCPoint&) { return false; }
    // Whether the object's current picture shows the title's transparent colour at the panel
    // point; points outside the picture count as transparent. False for an object without a
    // picture, which the base is.
    virtual ZQCBool IsTransparentAt(const ZQCPoint&) { return false; }

protected:
    ZQCTypeId m_KindId;
    std::uint32_t m_Style { 0 };
};

namespace zq {

// The engine's question before it opens a page: whether the object holding the capture keeps it.
// Registered with the page kinds.
ZQCBool DisplayObjectOwnsCapture(const ZQCDisplayObject& object);

}
