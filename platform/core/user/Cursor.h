// The pointer's image as the layer draws it: cursor files decoded into 32-bit pixels, and the
// image the back end is told to show.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// A pointer image: width x height pixels, rows top-down, 0xAARRGGBB with alpha 0 or 255, and the
// pixel that is the pointer's position.
struct PointerImage {
    int width = 0;
    int height = 0;
    POINT hotspot {};
    std::vector<std::uint32_t> pixels;
};

// Decodes a cursor (or icon) file as a CURSOR resource holds it: the directory, then for the entry
// of 32 x 32 pixels (or else the first) its device-independent bitmap and mask, uncompressed, of
// 1, 4, 8, 24 or 32 bits a pixel. Mask pixels that invert the screen show black, the one thing a
// host pointer cannot do. False for data that is short, inconsistent or in another format.
[[nodiscard]] bool DecodeCursorFile(const BYTE* data, std::size_t size, PointerImage& image);

// The image the pointer shows now, or null while it is hidden.
const PointerImage* ShownPointer();

}
