// The largest bitmap the layer makes. A side may be any size a 16-bit coordinate holds, as the
// program's stored sizes are; within that a bitmap is bounded only by the memory it takes: one
// whose bits cannot be had is refused, and so is a size whose byte count a size_t cannot hold,
// before anything is allocated. Code that cuts a picture into pieces sizes them by the side.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace plat {

inline constexpr long kLargestBitmapSide = 32767;

// The bytes of an 8-bit bitmap of that size, each row padded to 4 bytes; none for a side outside
// 1 to kLargestBitmapSide or a count that does not fit.
constexpr std::optional<std::size_t> BitmapBytes(long width, long height)
{
    if (width <= 0 || height <= 0 || width > kLargestBitmapSide || height > kLargestBitmapSide)
        return std::nullopt;
    const std::size_t pitch = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    const auto rows = static_cast<std::size_t>(height);
    if (pitch > SIZE_MAX / rows)
        return std::nullopt;
    return pitch * rows;
}

}
