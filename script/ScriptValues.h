// The codes every part of the script language shares: the value types of operands, variables,
// parameters and properties, the states of an operand, the properties that hold points and rects,
// and the subscripts of an array element.
#pragma once

#include <cstdint>
#include <span>

namespace zq::value {

// Stored in operands, variables and parameters; the property interface uses 1 to 3 as well.
inline constexpr std::int32_t None = 0;
inline constexpr std::int32_t Number = 1;
inline constexpr std::int32_t Logical = 2;
inline constexpr std::int32_t String = 3;
// Also a range from x to y.
inline constexpr std::int32_t Point = 4;
inline constexpr std::int32_t Rect = 5;
// A display object named by page, panel and object id.
inline constexpr std::int32_t Object = 6;
inline constexpr std::int32_t Real = 7;

// Real counts as number where types are paired.
constexpr std::int32_t Paired(std::int32_t type) { return type == Real ? Number : type; }

}

namespace zq::operand {

// Not yet looked up, as stored; resolved once when its procedure has been read.
inline constexpr std::int32_t Unresolved = 0;
// The name id names a variable.
inline constexpr std::int32_t VariableRef = 1;
// The value field of the operand's type holds the value.
inline constexpr std::int32_t Literal = 2;
// The name id names a display object of a panel (-1: the context object).
inline constexpr std::int32_t ObjectRef = 3;

}

namespace zq::property {

// The numbered properties whose values are points or rects: a sprite's position, the frame ranges
// it loads and frees, its location and hot point; its boundary and clip rectangle.
inline constexpr std::int32_t Position = 57;
inline constexpr std::int32_t FrameRange = 58;
inline constexpr std::int32_t LoadFrames = 96;
inline constexpr std::int32_t UnloadFrames = 97;
inline constexpr std::int32_t Location = 98;
inline constexpr std::int32_t HotPoint = 105;
inline constexpr std::int32_t Boundary = 62;
inline constexpr std::int32_t ClipRect = 63;

}

// The 1-based subscripts of an array element, one per dimension; none for element 0.
using ZQCSubscripts = std::span<const int>;

namespace zq {

// A real as a 32-bit number: truncated toward zero and held to the 32-bit range; NaN gives 0.
constexpr std::int32_t SaturatedInt(double value)
{
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<std::int32_t>(value);
}

}
