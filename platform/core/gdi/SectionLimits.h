// The largest bitmap the layer makes. A side may be any size a 16-bit coordinate holds, as the
// program's stored sizes are; what bounds a bitmap is its bytes: one of more bytes than the limit
// is refused rather than attempted. Code that cuts a picture into pieces sizes them by both.
#pragma once

#include <cstddef>

namespace plat {

inline constexpr long kLargestBitmapSide = 32767;
inline constexpr std::size_t kLargestSectionBytes = std::size_t { 64 } << 20;

}
