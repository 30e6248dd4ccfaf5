// The rectangle properties that panels and display objects share: Left, Top, Width and Height
// (ids 1 to 4), read from a rectangle and placed within a bound.
#pragma once

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCGeometry.h"

#include <cstdint>

namespace zq {

// The rectangle's left, top, width or height for ids 1 to 4; false for any other id.
bool GetRectProperty(const ZQCRect& rect, std::int32_t id, std::int32_t& value);

// Moves the rectangle (Left, Top: the size kept) or sizes it (Width, Height: the top-left kept)
// for ids 1 to 4. A negative value, or one that takes the right or bottom edge past the bound's
// width or height, is refused with InvalidCoordinate and changes nothing; an edge exactly on the
// bound is accepted.
PropertyResult SetRectProperty(ZQCRect& rect, std::int32_t id, std::int32_t value, std::int64_t boundWidth, std::int64_t boundHeight);

}
