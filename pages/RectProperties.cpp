// Reading and placing the rectangle properties of panels and display objects.
#include "pages/RectProperties.h"

namespace zq {

namespace {

// Maps numeric ids to a rectangle's position and size: reads go straight to the rectangle, while
// writes work out the resulting right or bottom edge, test it against the bound and only then
// store it.
enum Property : std::int32_t { Left = 1, Top = 2, Width = 3, Height = 4 };

}

bool GetRectProperty(const ZQCRect& rect, std::int32_t id, std::int32_t& value)
{
    switch (id) {
    case Left:
        value = rect.m_Left;
        return true;
    case Top:
        value = rect.m_Top;
        return true;
    case Width:
        value = rect.Width();
        return true;
    case Height:
        value = rect.Height();
        return true;
    default:
        // The output value is left as it was, so it means something only after a true return.
        return false;
    }
}

PropertyResult SetRectProperty(ZQCRect& rect, std::int32_t id, std::int32_t value, std::int64_t boundWidth, std::int64_t boundHeight)
{
    const ZQCRect old = rect;
    // The sum is made in 64 bits so that a value near the 32-bit maximum cannot wrap and pass the
    // bound test. The last arm takes every id but 1 to 3 as Height, as does the default case
    // below.
    const std::int64_t reach = id == Left ? static_cast<std::int64_t>(value) + old.Width()
        : id == Top                     ? static_cast<std::int64_t>(value) + old.Height()
        : id == Width                   ? static_cast<std::int64_t>(old.m_Left) + value
                                        : static_cast<std::int64_t>(old.m_Top) + value;
    const std::int64_t bound = id == Left || id == Width ? boundWidth : boundHeight;
    // A negative value lowers the reach, so the bound test alone would let it through.
    if (value < 0 || reach > bound)
        return PropertyResult::InvalidCoordinate;
    switch (id) {
    case Left:
        // The far edge moves along: with an old width of 20, Left 50 puts the right edge at 70.
        rect.Set(value, old.m_Top, value + old.Width(), old.m_Bottom);
        break;
    case Top:
        rect.Set(old.m_Left, value, old.m_Right, value + old.Height());
        break;
    case Width:
        rect.m_Right = static_cast<std::int16_t>(old.m_Left + value);
        break;
    default:
        rect.m_Bottom = static_cast<std::int16_t>(old.m_Top + value);
        break;
    }
    return PropertyResult::Done;
}

}
