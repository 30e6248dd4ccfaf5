// The program's picture decoders beside giflib, stb_image and SDL's BMP reader on the corpus
// pictures: the first frame of every GIF of the GIF suite, and the RLE8 pictures and their
// uncompressed twin of the BMP suite. Each benchmark decodes its whole set per iteration into the
// section the program draws from, and each peer decodes the same files beside it in the same
// iteration; the "vs_giflib", "vs_stb" and "vs_sdl" counters are the median CPU time of the
// program's pass over the median of the peer's (below 1: faster), as bench/MemcpyReference.h
// measures against memcpy. Every peer gives what the program gives, one byte a pixel, except
// stb_image, which expands a GIF's colour indices to colours. SDL's reader decodes RLE8 to an
// 8-bit surface, as the program decodes it to an 8-bit section.
#include "bench/MemcpyReference.h"
#include "graphics/Dib.h"
#include "graphics/GifDecoder.h"
#include "graphics/GraphicsHost.h"
#include "platform/win32/Gdi.h"
#include "tools/harness/HeadlessGraphics.h"
#include "tools/harness/MemoryItemStream.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>
#include <SDL.h>
#include <stb_image.h>

#include <algorithm>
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

// A peer decoding the same set, and the counter its ratio goes to.
struct Peer {
    const char* counter;
    std::function<void()> pass;
};

// Runs ours in every iteration of the benchmark's loop and each peer's pass beside it outside the
// benchmark's timing (after ours in odd iterations, before it in even ones), timing each in thread
// CPU time, and sets every peer's counter to the median of ours over the median of the peer's.
template<typename Ours>
void MeasureAgainstPeers(benchmark::State& state, Ours ours, const std::vector<Peer>& peers)
{
    // Reserved up front so that the loop does not allocate.
    constexpr std::int64_t MostReserved = 1 << 20;
    const auto reserved = static_cast<std::size_t>(std::min<std::int64_t>(state.max_iterations, MostReserved));
    std::vector<double> ourTimes;
    ourTimes.reserve(reserved);
    std::vector<std::vector<double>> peerTimes(peers.size());
    for (std::vector<double>& times : peerTimes)
        times.reserve(reserved);
    const auto runPeers = [&] {
        state.PauseTiming();
        for (std::size_t i = 0; i < peers.size(); ++i) {
            const double started = zq::bench::ThreadCpuSeconds();
            peers[i].pass();
            peerTimes[i].push_back(zq::bench::ThreadCpuSeconds() - started);
        }
        state.ResumeTiming();
    };
    bool peersFirst = false;
    for (auto _ : state) {
        if (peersFirst)
            runPeers();
        const double started = zq::bench::ThreadCpuSeconds();
        ours();
        benchmark::ClobberMemory();
        ourTimes.push_back(zq::bench::ThreadCpuSeconds() - started);
        if (!peersFirst)
            runPeers();
        peersFirst = !peersFirst;
    }
    const double ourMedian = zq::bench::Median(ourTimes);
    for (std::size_t i = 0; i < peers.size(); ++i) {
        const double peerMedian = zq::bench::Median(peerTimes[i]);
        state.counters[peers[i].counter] = peerMedian > 0 ? ourMedian / peerMedian : 0;
    }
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
    zq::harness::HeadlessGraphics graphics;
    const std::vector<Bytes> files = CorpusGifs();
    if (files.empty()) {
        state.SkipWithError("the corpus has no GIFs");
        return;
    }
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
    MeasureAgainstPeers(state, PassOver(files, ours),
        { { "vs_giflib", PassOver(files, [&pixels](const Bytes& file) { DecodeWithGiflib(file, pixels); }) },
            { "vs_stb", PassOver(files, DecodeWithStb) } });
    if (!decoded)
        state.SkipWithError("a corpus GIF did not decode");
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
    MeasureAgainstPeers(state, PassOver(files, ours), { { "vs_sdl", PassOver(files, DecodeWithSdl) } });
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
BENCHMARK(Rle8Decoding);
BENCHMARK(Uncompressed8Decoding);
BENCHMARK_MAIN();
