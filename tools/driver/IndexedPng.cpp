// The indexed PNG reader, on libpng's own reader with no transformations.
#include "tools/driver/IndexedPng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <set>

namespace zq::driver {

std::size_t IndexedImage::CountColours() const
{
    std::set<std::array<std::uint8_t, 3>> colours;
    for (const std::uint8_t index : pixels)
        colours.insert(index < palette.size() ? palette[index] : std::array<std::uint8_t, 3> { 0, 0, 0 });
    return colours.size();
}

namespace {

struct ReadState {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadState()
    {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file)
            std::fclose(file);
    }
};

// libpng reports errors by longjmp; nothing with a destructor lives in this frame.
bool ReadInto(ReadState& state, IndexedImage& image)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_init_io(state.png, state.file);
    png_read_info(state.png, state.info);
    if (png_get_color_type(state.png, state.info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(state.png, state.info) != 8)
        return false;
    image.width = static_cast<int>(png_get_image_width(state.png, state.info));
    image.height = static_cast<int>(png_get_image_height(state.png, state.info));
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(state.png, state.info, &entries, &count) != PNG_INFO_PLTE)
        return false;
    image.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        image.palette[static_cast<std::size_t>(i)] = { entries[i].red, entries[i].green, entries[i].blue };
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        png_read_row(state.png, image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width), nullptr);
    return true;
}

}

std::optional<IndexedImage> ReadIndexedPng(const std::string& path)
{
    ReadState state;
    state.file = std::fopen(path.c_str(), "rb");
    if (!state.file)
        return std::nullopt;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!state.png)
        return std::nullopt;
    state.info = png_create_info_struct(state.png);
    if (!state.info)
        return std::nullopt;
    IndexedImage image;
    if (!ReadInto(state, image))
        return std::nullopt;
    return image;
}

}
