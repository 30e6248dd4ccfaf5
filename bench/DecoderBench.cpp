// The program's picture decoders beside giflib, stb_image, libpng and SDL's BMP reader: the first
// frame of every GIF of the corpus's GIF suite; a detailed 640 x 480 picture, made here, as a GIF
// and as a palette PNG read from a file; a photographic 640 x 480 picture, made here, as a GIF;
// and the RLE8 pictures and their uncompressed twin of the corpus's BMP suite. Each benchmark decodes its whole set per run into the section the program
// draws from, and each peer decodes the same files beside it; the "vs_giflib", "vs_stb",
// "vs_libpng" and "vs_sdl" counters are the median CPU time of the program's run over the median
// of the peer's (below 1: faster), measured in batches taking turns as bench/MemcpyReference.h
// measures against memcpy. Every peer gives what the program gives, one byte a pixel, except
// stb_image, which expands a GIF's colour indices to colours. libpng reads the file as the
// program's loader does, through its own read calls, with no transformation, since a palette
// picture's indices are already what the section holds. SDL's reader decodes RLE8 to an 8-bit
// surface, as the program decodes it to an 8-bit section. The goal is a "vs_giflib" below 1 on
// each of the two 640 x 480 pictures.
#include "bench/MemcpyReference.h"
#include "graphics/Dib.h"
#include "graphics/GifDecoder.h"
#include "bench/RunBenchmarks.h"
#include "graphics/GraphicsHost.h"
#include "graphics/PngLoading.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Files.h"
#include "platform/win32/Gdi.h"
#include "tools/harness/HeadlessGraphics.h"
#include "tools/harness/MemoryItemStream.h"
#include "tools/writers/PictureWriters.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <png.h>
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<Bytes> CorpusGifs()
{
    std::vector<Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(ZQ_CORPUS_DIR) / "gif"))
        if (entry.path().extension() == ".gif")
            files.push_back(ReadFile(entry.path()));
    return files;
}

// One pass of decode over every file.
template<typename Decode>
auto PassOver(const std::vector<Bytes>& files, Decode decode)
{
    return [&files, decode] {
        for (const Bytes& file : files)
            decode(file);
    };
}

// giflib on the first image only, row by row into one buffer, as the program's decoder works.
struct GifMemory {
    const Bytes* bytes;
    std::size_t position;
};

int ReadGifMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* memory = static_cast<GifMemory*>(gif->UserData);
    const std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(count), memory->bytes->size() - memory->position);
    std::memcpy(buffer, memory->bytes->data() + memory->position, copied);
    memory->position += copied;
    return static_cast<int>(copied);
}

void DecodeWithGiflib(const Bytes& file, std::vector<GifByteType>& pixels)
{
    GifMemory memory { &file, 0 };
    int error = 0;
    GifFileType* gif = DGifOpen(&memory, ReadGifMemory, &error);
    if (gif == nullptr)
        return;
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    while (DGifGetRecordType(gif, &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* extension = nullptr;
            DGifGetExtension(gif, &code, &extension);
            while (extension != nullptr)
                DGifGetExtensionNext(gif, &extension);
        } else if (record == IMAGE_DESC_RECORD_TYPE && DGifGetImageDesc(gif) == GIF_OK) {
            const int width = gif->Image.Width;
            const int height = gif->Image.Height;
            pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
            for (int y = 0; y < height; ++y)
                DGifGetLine(gif, pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), width);
            break;
        }
    }
    DGifCloseFile(gif, &error);
}

void DecodeWithStb(const Bytes& file)
{
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(file.data(), static_cast<int>(file.size()), &width, &height, &channels, 0);
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
}

// The program's decoder on the GIFs beside giflib and stb_image.
void DecodeGifs(benchmark::State& state, const std::vector<Bytes>& files)
{
    zq::harness::HeadlessGraphics graphics;
    bool decoded = true;
    auto ours = [&decoded](const Bytes& file) {
        zq::harness::MemoryItemStream stream(zq::harness::MemoryItemStream::Borrowed { file });
        ZQCBool useFile = false;
        const ZQCDibBitmap bitmap = LoadGifFromStream(&stream, useFile);
        decoded = decoded && !bitmap.IsNull();
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    };
    std::vector<GifByteType> pixels;
    zq::bench::MeasureAgainstEach(state,
        { { "vs_giflib", PassOver(files, [&pixels](const Bytes& file) { DecodeWithGiflib(file, pixels); }) },
            { "vs_stb", PassOver(files, DecodeWithStb) } },
        PassOver(files, ours));
    if (!decoded)
        state.SkipWithError("a GIF did not decode");
}

void GifDecoding(benchmark::State& state)
{
    const std::vector<Bytes> files = CorpusGifs();
    if (files.empty()) {
        state.SkipWithError("the corpus has no GIFs");
        return;
    }
    DecodeGifs(state, files);
}

constexpr int DetailWidth = zq::bench::ScreenWidth;
constexpr int DetailHeight = zq::bench::ScreenHeight;

// A 640 x 480 picture of broad waves of colour under a grain that changes from pixel to pixel,
// grainBits bits of it (2^grainBits levels about the wave).
Bytes GrainedPixels(int grainBits)
{
    Bytes pixels(static_cast<std::size_t>(DetailWidth) * DetailHeight);
    const int middle = 1 << (grainBits - 1);
    std::uint32_t grain = 12345;
    for (int y = 0; y < DetailHeight; ++y) {
        for (int x = 0; x < DetailWidth; ++x) {
            grain = grain * 1664525u + 1013904223u;
            const double wave = 120 + 60 * std::sin(x / 23.0) * std::cos(y / 17.0) + 40 * std::sin((x + 2 * y) / 41.0);
            const int value = static_cast<int>(wave) + static_cast<int>(grain >> (32 - grainBits)) - middle;
            pixels[static_cast<std::size_t>(y) * DetailWidth + static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(std::clamp(value, 0, 255));
        }
    }
    return pixels;
}

// Detail everywhere, as a scanned painting drawn in a palette has: a fine grain of 8 levels, so
// the LZW strings stay a few pixels long.
Bytes DetailedPixels()
{
    return GrainedPixels(3);
}

// A photograph drawn in a palette: noise-like detail over every colour of the palette, a grain of
// 64 levels, so nearly every string is a pixel or two long, the codes soon reach 12 bits and the
// table fills and starts again every few thousand pixels. The decoder's costs a code, rather than
// a pixel, count most here.
Bytes PhotographicPixels()
{
    return GrainedPixels(6);
}

void GrainedGifDecoding(benchmark::State& state, const Bytes& pixels)
{
    const Bytes gif = zq::writers::GifFile().Header("GIF89a", DetailWidth, DetailHeight, 8).Image(DetailWidth, DetailHeight, pixels).Trailer().Get();
    DecodeGifs(state, { gif });
    state.counters["file_bytes"] = static_cast<double>(gif.size());
}

void DetailedGifDecoding(benchmark::State& state)
{
    GrainedGifDecoding(state, DetailedPixels());
}

void PhotographicGifDecoding(benchmark::State& state)
{
    GrainedGifDecoding(state, PhotographicPixels());
}

// Writes the detailed picture's rows as an 8-bit palette PNG into file; false when libpng jumps
// back. Nothing with a destructor lives in this frame.
bool WritePalettePng(png_structp png, png_infop info, Bytes* file, png_bytepp rows, png_colorp palette)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(
        png, file,
        [](png_structp writer, png_bytep data, png_size_t length) {
            auto* out = static_cast<Bytes*>(png_get_io_ptr(writer));
            out->insert(out->end(), data, data + length);
        },
        nullptr);
    png_set_IHDR(png, info, DetailWidth, DetailHeight, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
        PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette, 256);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    return true;
}

// The detailed picture as an 8-bit palette PNG with a grey palette, written by libpng at its
// default compression; empty when it cannot be written.
Bytes DetailedPng()
{
    Bytes pixels = DetailedPixels();
    std::vector<png_bytep> rows;
    for (int y = 0; y < DetailHeight; ++y)
        rows.push_back(pixels.data() + static_cast<std::size_t>(y) * DetailWidth);
    png_color palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = png_color { static_cast<png_byte>(i), static_cast<png_byte>(i), static_cast<png_byte>(i) };
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool written = info != nullptr && WritePalettePng(png, info, &file, rows.data(), palette);
    png_destroy_write_struct(&png, &info);
    return written ? file : Bytes {};
}

// Reads the open file's rows into pixels, one byte a pixel; false when libpng jumps back or the
// picture is not 8 bits a pixel. Nothing with a destructor lives in this frame.
bool ReadRows(png_structp png, png_infop info, std::FILE* file, std::vector<png_byte>& pixels, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != width)
        return false;
    pixels.resize(static_cast<std::size_t>(width) * height);
    rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels.data() + static_cast<std::size_t>(y) * width;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

// libpng alone on the file, read through stdio: every row into one buffer, one byte a pixel, with
// no transformation. False when the file does not read or is not 8 bits a pixel.
bool DecodeWithLibpng(const char* path, std::vector<png_byte>& pixels, std::vector<png_bytep>& rows)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    const bool read = info != nullptr && ReadRows(png, info, file, pixels, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return read;
}

// The program's PNG load of the detailed picture from a file, as a display object loads one, beside
// libpng reading the same file.
void DetailedPngDecoding(benchmark::State& state)
{
    zq::harness::HeadlessGraphics graphics;
    const Bytes png = DetailedPng();
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "png";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string path = (folder / "detail.png").string();
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    if (png.empty() || !plat::MapDrive('F', folder.string())) {
        state.SkipWithError("the picture was not written");
        return;
    }
    bool decoded = true;
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
    zq::bench::MeasureAgainstEach(state,
        { { "vs_libpng", [&] { decoded = DecodeWithLibpng(path.c_str(), pixels, rows) && decoded; } } },
        [&decoded] {
            OFSTRUCT info {};
            const HFILE file = OpenFile("F:\\detail.png", &info, OF_READ);
            ZQCDibBitmap bitmap;
            decoded = file != HFILE_ERROR && LoadPngBitmap(file, "detail.png", bitmap) == 0 && decoded;
            if (!bitmap.IsNull())
                DeleteObject(bitmap.m_Bitmap);
            if (file != HFILE_ERROR)
                _lclose(file);
        });
    std::filesystem::remove_all(folder, ignored);
    state.counters["file_bytes"] = static_cast<double>(png.size());
    if (!decoded)
        state.SkipWithError("the PNG did not decode");
}

// SDL's BMP reader on the file in memory: an 8-bit picture comes out as an 8-bit surface. False
// when SDL does not read it.
bool DecodeWithSdl(const Bytes& file)
{
    SDL_Surface* surface = SDL_LoadBMP_RW(SDL_RWFromConstMem(file.data(), static_cast<int>(file.size())), 1);
    if (surface == nullptr)
        return false;
    const bool indexed = surface->format->BytesPerPixel == 1;
    benchmark::DoNotOptimize(surface->pixels);
    SDL_FreeSurface(surface);
    return indexed;
}

// The BMP files of the corpus named, read whole; empty when one is missing or too short for a BMP.
std::vector<Bytes> CorpusBmps(std::initializer_list<const char*> names)
{
    const std::filesystem::path bmp = std::filesystem::path(ZQ_CORPUS_DIR) / "bmp";
    std::vector<Bytes> files;
    for (const char* name : names) {
        files.push_back(ReadFile(bmp / name));
        if (files.back().size() < 54)
            return {};
    }
    return files;
}

// The program's load of BMP files: the packed DIB after the file header into a section, as a BMP
// loader hands it on. Each file is decoded by SDL's reader beside it.
void BmpDecoding(benchmark::State& state, const std::vector<Bytes>& files)
{
    zq::harness::HeadlessGraphics graphics;
    if (files.empty()) {
        state.SkipWithError("the corpus lacks the pictures");
        return;
    }
    for (const Bytes& file : files) {
        if (!DecodeWithSdl(file)) {
            state.SkipWithError("SDL does not read a picture to 8 bits");
            return;
        }
    }
    bool decoded = true;
    auto ours = [&decoded](const Bytes& file) {
        const void* dib = file.data() + 14;
        const ZQCDibBitmap bitmap = DibToDibSection(dib, zq::GetCurrentPalette(), nullptr, DibDataLength(dib));
        decoded = decoded && !bitmap.IsNull();
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    };
    zq::bench::MeasureAgainstEach(state, { { "vs_sdl", PassOver(files, DecodeWithSdl) } }, PassOver(files, ours));
    if (!decoded)
        state.SkipWithError("a corpus picture did not decode");
}

// The RLE8 pictures, whole, cut short and with skipped pixels.
void Rle8Decoding(benchmark::State& state)
{
    BmpDecoding(state, CorpusBmps({ "g/pal8rle.bmp", "q/pal8rlecut.bmp", "q/pal8rletrns.bmp" }));
}

// The uncompressed twin of the RLE8 pictures, bottom-up and top-down.
void Uncompressed8Decoding(benchmark::State& state)
{
    BmpDecoding(state, CorpusBmps({ "g/pal8.bmp", "g/pal8topdown.bmp" }));
}

}

BENCHMARK(GifDecoding);
BENCHMARK(DetailedGifDecoding)->Unit(benchmark::kMicrosecond);
BENCHMARK(PhotographicGifDecoding)->Unit(benchmark::kMicrosecond);
BENCHMARK(DetailedPngDecoding)->Unit(benchmark::kMicrosecond);
BENCHMARK(Rle8Decoding);
BENCHMARK(Uncompressed8Decoding);

// The PNG is read from a file in a scratch folder of the run's own.
int main(int argc, char** argv)
{
    return zq::bench::RunBenchmarksInScratchFolder(argc, argv);
}
