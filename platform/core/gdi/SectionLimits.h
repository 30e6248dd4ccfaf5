// The largest bitmap the layer makes: one wider or taller than the side, or a DIB section of more
// bytes, is refused rather than attempted. Code that cuts a picture into pieces sizes them by this.
#pragma once

#include <cstddef>

namespace plat {

inline constexpr long kLargestBitmapSide = 16384;
inline constexpr std::size_t kLargestSectionBytes = std::size_t { 64 } << 20;

}
