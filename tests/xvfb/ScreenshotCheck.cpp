// screenshot_check FILE.png WIDTH HEIGHT MIN_COLOURS: exits 0 when the file is an indexed PNG of
// that size showing at least that many different colours, so a CI run can tell a drawn screen
// from a blank one.
#include "tools/driver/IndexedPng.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: screenshot_check FILE.png WIDTH HEIGHT MIN_COLOURS\n");
        return 2;
    }
    const std::optional<zq::driver::IndexedImage> image = zq::driver::ReadIndexedPng(argv[1]);
    if (!image) {
        std::fprintf(stderr, "screenshot_check: %s is no indexed PNG\n", argv[1]);
        return 1;
    }
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const std::size_t minColours = static_cast<std::size_t>(std::atoi(argv[4]));
    const std::size_t colours = image->CountColours();
    std::printf("screenshot_check: %s is %d x %d with %zu colours\n", argv[1], image->width, image->height, colours);
    if (image->width != width || image->height != height) {
        std::fprintf(stderr, "screenshot_check: expected %d x %d\n", width, height);
        return 1;
    }
    if (colours < minColours) {
        std::fprintf(stderr, "screenshot_check: expected at least %zu colours\n", minColours);
        return 1;
    }
    return 0;
}
