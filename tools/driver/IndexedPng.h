// Reads back the 8-bit indexed PNGs that the layer writes of its screen: the palette indices row
// by row and the palette, so a test can compare indices exactly and count colours. Reads any PNG
// as red, green, blue and alpha, for reference pictures made by other tools.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zq::driver {

struct IndexedImage {
    int width = 0;
    int height = 0;
    // width * height palette indices, top row first.
    std::vector<std::uint8_t> pixels;
    // The PLTE entries as red, green, blue.
    std::vector<std::array<std::uint8_t, 3>> palette;

    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
    // How many different colours (not indices) the pixels show.
    std::size_t CountColours() const;
};

// None when the file cannot be read or is not an 8-bit palette PNG.
std::optional<IndexedImage> ReadIndexedPng(const std::string& path);

struct RgbaImage {
    int width = 0;
    int height = 0;
    // width * height pixels of four bytes (red, green, blue, alpha), top row first.
    std::vector<std::uint8_t> pixels;

    const std::uint8_t* At(int x, int y) const
    {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    }
};

// Any PNG expanded to 8-bit RGBA (palettes, grey, 16-bit samples and transparency resolved by
// libpng); none when the file cannot be read.
std::optional<RgbaImage> ReadRgbaPng(const std::string& path);

}
