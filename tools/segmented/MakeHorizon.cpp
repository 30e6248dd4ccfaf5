// makehorizon draws the sample title's horizon, a panorama three screens wide, in the title
// palette and writes it as a segmented picture file of RLE8 segments in one row, the file the
// horizon page's segmented bitmap shows. Usage: zq_makehorizon PALETTE OUTPUT, PALETTE the
// title's LOGPALETTE image (resources/torvo.pal).
#include "tools/writers/SegmentedWriter.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 360;
constexpr int kSegmentWidth = 128;

using Colour = std::array<int, 3>;

// The title entry (10 to 245) nearest the colour.
int Nearest(const std::vector<std::uint8_t>& palette, const Colour& colour)
{
    int best = 10;
    long bestDistance = -1;
    for (int i = 10; i < 246; ++i) {
        const std::uint8_t* entry = palette.data() + 4 + 4 * i;
        const long distance = (entry[0] - colour[0]) * (entry[0] - colour[0]) + (entry[1] - colour[1]) * (entry[1] - colour[1])
            + (entry[2] - colour[2]) * (entry[2] - colour[2]);
        if (bestDistance < 0 || distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

Colour Mix(const Colour& a, const Colour& b, double t)
{
    return { static_cast<int>(a[0] + (b[0] - a[0]) * t), static_cast<int>(a[1] + (b[1] - a[1]) * t), static_cast<int>(a[2] + (b[2] - a[2]) * t) };
}

// Sky fading to the horizon, a sun, two ranges of hills and a meadow with posts every 160 pixels,
// so each view of it looks different.
zq::writers::Bytes DrawHorizon(const std::vector<std::uint8_t>& palette)
{
    zq::writers::Bytes pixels(static_cast<std::size_t>(kWidth) * kHeight);
    for (int x = 0; x < kWidth; ++x) {
        const double far = 170 + 35 * std::sin(x / 150.0) + 15 * std::sin(x / 41.0);
        const double near = 230 + 30 * std::sin(x / 97.0 + 1.3) + 10 * std::sin(x / 23.0);
        for (int y = 0; y < kHeight; ++y) {
            Colour colour;
            const double sunDx = x - 1180.0;
            const double sunDy = y - 80.0;
            if (sunDx * sunDx + sunDy * sunDy < 40.0 * 40.0)
                colour = { 250, 220, 90 };
            else if (y < far)
                colour = Mix({ 70, 120, 200 }, { 200, 220, 240 }, y / far);
            else if (y < near)
                colour = Mix({ 90, 110, 140 }, { 70, 100, 90 }, (y - far) / 80.0);
            else if (y > 300 && x % 160 < 6)
                colour = { 110, 80, 50 };
            else
                colour = Mix({ 80, 150, 60 }, { 40, 90, 30 }, (y - near) / (kHeight - near));
            pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(Nearest(palette, colour));
        }
    }
    return pixels;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: zq_makehorizon PALETTE OUTPUT\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> palette((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (palette.size() != 4 + 4 * 256 || palette[0] != 0 || palette[1] != 3) {
        std::fprintf(stderr, "zq_makehorizon: %s is not a 256-entry palette image\n", argv[1]);
        return 1;
    }
    zq::writers::SegmentedSpec spec;
    spec.width = kWidth;
    spec.height = kHeight;
    spec.pixels = DrawHorizon(palette);
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t* entry = palette.data() + 4 + 4 * i;
        spec.colours.insert(spec.colours.end(), { entry[2], entry[1], entry[0], 0 });
    }
    spec.segmentWidth = kSegmentWidth;
    spec.segmentHeight = kHeight;
    spec.layout = 3;
    spec.rle8 = true;
    const zq::writers::Bytes file = zq::writers::SegmentedFile(spec);
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "zq_makehorizon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
