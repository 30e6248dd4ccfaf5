// The program's picture decoders beside giflib and stb_image on the corpus pictures: the first
// frame of every GIF of the GIF suite, and the RLE8 pictures of the BMP suite. Each benchmark
// decodes its whole set per iteration into the section the program draws from; the "vs_giflib"
// and "vs_stb" counters are its time over the peer's time for the same set (below 1: faster).
// stb_image reads no RLE8, so it decodes the uncompressed twin of each RLE8 picture.
#include "graphics/Dib.h"
#include "graphics/GifDecoder.h"
#include "graphics/GraphicsHost.h"
#include "platform/win32/Gdi.h"
#include "tests/support/HeadlessGraphics.h"
#include "tests/support/MemoryItemStream.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Seconds per pass of decode over the files, timed over repeats passes.
template<typename Decode>
double SecondsPerPass(const std::vector<Bytes>& files, int repeats, Decode decode)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i)
        for (const Bytes& file : files)
            decode(file);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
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

void GifDecoding(benchmark::State& state)
{
    zq::test::HeadlessGraphics graphics;
    const std::vector<Bytes> files = CorpusGifs();
    if (files.empty()) {
        state.SkipWithError("the corpus has no GIFs");
        return;
    }
    bool decoded = true;
    auto ours = [&decoded](const Bytes& file) {
        zq::test::MemoryItemStream stream(file);
        ZQCBool useFile = false;
        const ZQCDibBitmap bitmap = LoadGifFromStream(&stream, useFile);
        decoded = decoded && !bitmap.IsNull();
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (const Bytes& file : files)
            ours(file);
    const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
    if (!decoded)
        state.SkipWithError("a corpus GIF did not decode");
    std::vector<GifByteType> pixels;
    const int repeats = static_cast<int>(std::max<benchmark::IterationCount>(state.iterations(), 50));
    const double giflib = SecondsPerPass(files, repeats, [&](const Bytes& file) { DecodeWithGiflib(file, pixels); });
    const double stb = SecondsPerPass(files, repeats, DecodeWithStb);
    state.counters["vs_giflib"] = oursSeconds / giflib;
    state.counters["vs_stb"] = oursSeconds / stb;
}

void Rle8Decoding(benchmark::State& state)
{
    zq::test::HeadlessGraphics graphics;
    const std::filesystem::path bmp = std::filesystem::path(ZQ_CORPUS_DIR) / "bmp";
    const std::vector<std::pair<std::string, std::string>> pairs
        = { { "g/pal8rle.bmp", "g/pal8.bmp" }, { "q/pal8rlecut.bmp", "g/pal8.bmp" }, { "q/pal8rletrns.bmp", "g/pal8.bmp" } };
    std::vector<Bytes> rle;
    std::vector<Bytes> twins;
    for (const auto& [compressed, plain] : pairs) {
        rle.push_back(ReadFile(bmp / compressed));
        twins.push_back(ReadFile(bmp / plain));
        if (rle.back().size() < 54 || twins.back().size() < 54) {
            state.SkipWithError("the corpus lacks the RLE8 pictures");
            return;
        }
    }
    // The packed DIB after the file header, as a BMP loader hands it on.
    bool decoded = true;
    auto ours = [&decoded](const Bytes& file) {
        const void* dib = file.data() + 14;
        const ZQCDibBitmap bitmap = DibToDibSection(dib, zq::GetCurrentPalette(), nullptr, DibDataLength(dib));
        decoded = decoded && !bitmap.IsNull();
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    };
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        for (const Bytes& file : rle)
            ours(file);
    const double oursSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / static_cast<double>(state.iterations());
    if (!decoded)
        state.SkipWithError("a corpus RLE8 picture did not decode");
    const int repeats = static_cast<int>(std::max<benchmark::IterationCount>(state.iterations(), 50));
    state.counters["vs_stb"] = oursSeconds / SecondsPerPass(twins, repeats, DecodeWithStb);
}

}

BENCHMARK(GifDecoding);
BENCHMARK(Rle8Decoding);
BENCHMARK_MAIN();
