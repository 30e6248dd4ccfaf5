// A full-screen PICS frame read from its chunk, decoded and drawn on a 640 x 480 window by the
// player's image buffer: opaque, transparent over the picture already there, and 638 pixels wide
// (rows padded in the section). Each is given against a memcpy of a screen ("vs_memcpy") and as a
// share of the 66.7 ms a frame has at 15 frames a second ("frame_share"); "new_bytes" counts what
// operator new hands out a frame, which is the frame's own section alone once the buffers that read
// the window behind a transparent frame are made.
#include "bench/MemcpyReference.h"
#include "bench/TitleRun.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"
#include "media/PicsImage.h"
#include "media/ZQCPicsStream.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"
#include "tools/writers/PicsWriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

std::atomic<std::uint64_t> g_NewBytes { 0 };

}

// The replacements below count the bytes of every allocation and hand the blocks to malloc and
// free. GCC takes a replaced operator delete that calls free for a mismatch when it inlines both
// ends.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    g_NewBytes.fetch_add(size, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_NewBytes.fetch_add(size, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr double kFrameSeconds = 1.0 / 15.0;

enum class Layer : int { Opaque = 0, Transparent = 1 };

// A frame as an animation of the title holds one: rows of flat background in long runs broken by
// stretches of detail that code as literal data, about half of each; in a transparent frame the
// flat stretches are the transparent index, so the picture behind shows through them.
std::vector<std::uint8_t> FramePixels(int width, int height, std::uint8_t flat)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width;) {
            const int runLength = 16 + static_cast<int>(next() % 48);
            for (int i = 0; i < runLength && x < width; ++i, ++x)
                row[x] = flat;
            const int detail = 16 + static_cast<int>(next() % 48);
            for (int i = 0; i < detail && x < width; ++i, ++x)
                row[x] = static_cast<std::uint8_t>(10 + next() % 236);
        }
    }
    return pixels;
}

// The file of a one-frame animation made by the writer, and where its frame chunk starts.
struct FrameFile {
    std::vector<std::uint8_t> bytes;
    std::size_t chunk { 0 };
};

FrameFile WriteFrame(int width, int height, std::uint8_t flat)
{
    zq::writers::PicsAnimation animation;
    zq::writers::PicsFrame frame;
    frame.right = static_cast<std::int16_t>(width);
    frame.bottom = static_cast<std::int16_t>(height);
    frame.pixels = FramePixels(width, height, flat);
    animation.frames.push_back(frame);
    FrameFile file;
    file.bytes = zq::writers::WritePics(animation);
    // Version, frame count, rate, lead and the format's length, then the format itself.
    constexpr std::size_t kFixedHeader = 14;
    file.chunk = kFixedHeader + zq::writers::PicsPcmFormat(11025).size();
    return file;
}

// The picture the transparent frame is laid over, drawn on the window first; false when it gets
// no bitmap.
bool PaintBackground(ZQCSlate& window)
{
    ZQCOffscreenSlate picture(zq::bench::ScreenWidth, -zq::bench::ScreenHeight);
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(picture.GetBitmap(), &header));
    if (bits == nullptr)
        return false;
    const std::int64_t stride = DibStride(header);
    for (int y = 0; y < zq::bench::ScreenHeight; ++y)
        for (int x = 0; x < zq::bench::ScreenWidth; ++x)
            bits[y * stride + x] = static_cast<BYTE>(10 + (x + 3 * y) % 236);
    const ZQCRect area(0, 0, zq::bench::ScreenWidth, zq::bench::ScreenHeight);
    (void)window.CopyFrom(&picture, &area, &area, false);
    return true;
}

void PicsFrame(benchmark::State& state)
{
    const auto layer = static_cast<Layer>(state.range(0));
    const int width = static_cast<int>(state.range(1));
    const int height = zq::bench::ScreenHeight;
    zq::bench::TitleRun run;
    // The engine's start makes the pool of DCs that frames are decoded in.
    zq::GetDCPool().Create(4);
    HWND window = CreateWindowExA(0, zq::bench::FrameClass, "", WS_POPUP | WS_VISIBLE, 0, 0, zq::bench::ScreenWidth,
        zq::bench::ScreenHeight, nullptr, nullptr, nullptr, nullptr);
    {
        ZQCWindowSlate slate(window, 0, 0);
        // A failed benchmark's loop runs no iteration.
        if (!PaintBackground(slate))
            state.SkipWithError("the background picture got no bitmap");
        const bool transparent = layer == Layer::Transparent;
        const FrameFile file = WriteFrame(width, height, transparent ? zq::GetTransparentIndex() : std::uint8_t { 20 });
        const PicsChunkHeader header = ParsePicsChunkHeader(file.bytes.data() + file.chunk);
        const std::uint8_t* image = file.bytes.data() + file.chunk + kPicsChunkHeaderSize + header.m_SoundBytes;
        const auto imageBytes = static_cast<std::size_t>(file.bytes.data() + file.bytes.size() - image);
        IB buffer(zq::GetCurrentPalette());
        bool drawn = true;
        // The first frame makes the buffers the later ones reuse.
        {
            ZQCPicsStream stream(image, imageBytes);
            drawn = buffer.LoadDecoded(stream, header, &slate, nullptr, 0, 0, transparent).Get();
        }
        const std::uint64_t newBytesBefore = g_NewBytes.load();
        const double seconds = zq::bench::MeasureAgainstMemcpy(state, [&] {
            ZQCPicsStream stream(image, imageBytes);
            drawn = buffer.LoadDecoded(stream, header, &slate, nullptr, 0, 0, transparent).Get() && drawn;
            (void)buffer.Draw(&slate);
        });
        if (!drawn)
            state.SkipWithError("the frame did not decode");
        state.counters["frame_share"] = seconds / kFrameSeconds;
        state.counters["run_bytes"] = static_cast<double>(imageBytes);
        state.counters["new_bytes"] =
            benchmark::Counter(static_cast<double>(g_NewBytes.load() - newBytesBefore), benchmark::Counter::kAvgIterations);
    }
    DestroyWindow(window);
}

}

BENCHMARK(PicsFrame)
    ->ArgNames({ "transparent", "width" })
    ->Args({ static_cast<int>(Layer::Opaque), 640 })
    ->Args({ static_cast<int>(Layer::Transparent), 640 })
    ->Args({ static_cast<int>(Layer::Opaque), 638 })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
