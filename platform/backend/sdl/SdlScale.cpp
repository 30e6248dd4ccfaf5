// The whole-factor scale of the SDL2 window, the screen's pixels converted into the window's, and
// window points mapped back onto the screen.
#include "platform/backend/sdl/SdlBackend.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace plat {

int ChooseWindowScale(int screenWidth, int screenHeight, int usableWidth, int usableHeight)
{
    if (screenWidth <= 0 || screenHeight <= 0 || usableWidth <= 0 || usableHeight <= 0)
        return 1;
    return std::max(1, std::min(usableWidth / screenWidth, usableHeight / screenHeight));
}

namespace {

// One row of the area through the lookup, each pixel repeated scale times.
template <class Pixel>
void ConvertRow(const std::uint8_t* in, int width, int scale, const std::uint32_t (&lookup)[256], std::uint8_t* target)
{
    Pixel* out = reinterpret_cast<Pixel*>(target);
    if (scale == 1) {
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<Pixel>(lookup[in[x]]);
        return;
    }
    for (int x = 0; x < width; ++x) {
        const Pixel pixel = static_cast<Pixel>(lookup[in[x]]);
        for (int copy = 0; copy < scale; ++copy)
            *out++ = pixel;
    }
}

// The same for pixels of three bytes: the value's three significant bytes as memory holds them.
void ConvertRowOfThreeBytes(const std::uint8_t* in, int width, int scale, const std::uint32_t (&lookup)[256], std::uint8_t* out)
{
    const int skip = std::endian::native == std::endian::little ? 0 : 1;
    for (int x = 0; x < width; ++x) {
        std::uint8_t bytes[4];
        std::memcpy(bytes, &lookup[in[x]], sizeof bytes);
        for (int copy = 0; copy < scale; ++copy, out += 3)
            std::memcpy(out, bytes + skip, 3);
    }
}

}

void ConvertScaled(const std::uint8_t* source, std::ptrdiff_t sourcePitch, int width, int height, int scale,
    const std::uint32_t (&lookup)[256], int bytesPerPixel, std::uint8_t* target, std::ptrdiff_t targetPitch)
{
    if (width <= 0 || height <= 0 || scale <= 0)
        return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(scale) * static_cast<std::size_t>(bytesPerPixel);
    for (int y = 0; y < height; ++y, source += sourcePitch, target += targetPitch * scale) {
        switch (bytesPerPixel) {
        case 2:
            ConvertRow<std::uint16_t>(source, width, scale, lookup, target);
            break;
        case 3:
            ConvertRowOfThreeBytes(source, width, scale, lookup, target);
            break;
        case 4:
            ConvertRow<std::uint32_t>(source, width, scale, lookup, target);
            break;
        default:
            return;
        }
        // The row's further copies below it are the first one again.
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(target + targetPitch * copy, target, rowBytes);
    }
}

POINT MapWindowToScreen(int x, int y, int windowWidth, int windowHeight, int screenWidth, int screenHeight)
{
    if (windowWidth <= 0 || windowHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return POINT { 0, 0 };
    // 64-bit products: a window point far outside the window must not overflow before the clamp.
    const long long sx = static_cast<long long>(x) * screenWidth / windowWidth;
    const long long sy = static_cast<long long>(y) * screenHeight / windowHeight;
    return POINT { static_cast<LONG>(std::clamp<long long>(sx, 0, screenWidth - 1)),
        static_cast<LONG>(std::clamp<long long>(sy, 0, screenHeight - 1)) };
}

}
