// The indexed PNG reader, on libpng's own reader with no transformations.
#include "tools/driver/IndexedPng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <set>
#include <vector>

namespace zq::driver {

// Reads PNG files into memory in two forms: palette indices as the file stores them, or pixels
// expanded to red, green, blue and alpha. Each public reader keeps a ReadState on its stack, has
// Start open the file and make libpng's structures, then lets helper functions do the reading. A
// libpng error jumps back into the helper that is running, which answers false, and the public
// reader turns that into an empty optional. Whatever was opened by then is released by ReadState's
// destructor.
std::size_t IndexedImage::CountColours() const
{
    std::set<std::array<std::uint8_t, 3>> colours;
    // An index beyond the palette counts as black: with the palette { red, red }, the pixels 0, 1
    // and 5 give two colours.
    for (const std::uint8_t index : pixels)
        colours.insert(index < palette.size() ? palette[index] : std::array<std::uint8_t, 3> { 0, 0, 0 });
    return colours.size();
}

namespace {

// Cleans up after a start that failed halfway too, so members are tested before release; info can
// be null while png is set.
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
    // Set anew in each helper, because a jump into a function that has already returned is
    // undefined.
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_init_io(state.png, state.file);
    png_read_info(state.png, state.info);
    // At 8 bits an index fills one byte, so a row takes exactly width bytes of the buffer below.
    if (png_get_color_type(state.png, state.info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(state.png, state.info) != 8)
        return false;
    image.width = static_cast<int>(png_get_image_width(state.png, state.info));
    image.height = static_cast<int>(png_get_image_height(state.png, state.info));
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(state.png, state.info, &entries, &count) != PNG_INFO_PLTE)
        return false;
    // The entries belong to libpng, so they are copied before the structures go.
    image.palette.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        image.palette[static_cast<std::size_t>(i)] = { entries[i].red, entries[i].green, entries[i].blue };
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        png_read_row(state.png, image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width), nullptr);
    return true;
}

// The header, with the transformations to 8-bit RGBA set; nothing with a destructor lives here.
bool ReadRgbaInfo(ReadState& state, int& width, int& height)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_init_io(state.png, state.file);
    png_read_info(state.png, state.info);
    png_set_expand(state.png);
    png_set_strip_16(state.png);
    png_set_gray_to_rgb(state.png);
    png_set_add_alpha(state.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(state.png);
    // Applies the requested transformations to the info, so it must follow them and precede the
    // row size check: 640 pixels must give 2560 bytes.
    png_read_update_info(state.png, state.info);
    width = static_cast<int>(png_get_image_width(state.png, state.info));
    height = static_cast<int>(png_get_image_height(state.png, state.info));
    return png_get_rowbytes(state.png, state.info) == static_cast<std::size_t>(width) * 4;
}

// Separate from the header step so that the caller can build its vectors between the two, outside
// a frame that a jump leaves.
bool ReadRgbaRows(ReadState& state, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(state.png)))
        return false;
    png_read_image(state.png, rows);
    return true;
}

// The reader is quiet: a corrupt file is an answer, not news.
[[noreturn]] void JumpOnError(png_structp png, png_const_charp)
{
    // libpng requires that an error handler does not return.
    png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) { }

// Opens the file and makes the read structures; false when any fails.
bool Start(ReadState& state, const std::string& path)
{
    state.file = std::fopen(path.c_str(), "rb");
    if (!state.file)
        return false;
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, JumpOnError, IgnoreWarning);
    if (!state.png)
        return false;
    state.info = png_create_info_struct(state.png);
    return state.info != nullptr;
}

}

std::optional<RgbaImage> ReadRgbaPng(const std::string& path)
{
    ReadState state;
    RgbaImage image;
    if (!Start(state, path) || !ReadRgbaInfo(state, image.width, image.height))
        return std::nullopt;
    image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4);
    // Row starts within the one pixel buffer: at width 10, row 2 starts at byte 80.
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y)
        rows[static_cast<std::size_t>(y)] = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) * 4;
    if (!ReadRgbaRows(state, rows.data()))
        return std::nullopt;
    return image;
}

std::optional<IndexedImage> ReadIndexedPng(const std::string& path)
{
    ReadState state;
    if (!Start(state, path))
        return std::nullopt;
    IndexedImage image;
    if (!ReadInto(state, image))
        return std::nullopt;
    return image;
}

}
