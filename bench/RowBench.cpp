// The pixel row routines and the colour-map pass over a 640 x 480 8-bit area, each beside a
// memcpy of the same bytes: the frame run decoder, the BI_RLE8 decoder, the plain (flipped) and
// keyed row copiers, and an off-screen slate's colour map. "vs_memcpy" is the routine's time over
// memcpy's (bench/MemcpyReference.h). The flipped row copy, a memcpy a row, has the goal 2.5 or
// less; the decoders, the keyed copy and the colour map handle a run or a pixel at a time and have
// none: their figures are for comparing one build with another.
#include "bench/MemcpyReference.h"
#include "foundation/FoundationState.h"
#include "graphics/GraphicsState.h"
#include "graphics/PixelRows.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/core/layer/Platform.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int Width = zq::bench::ScreenWidth;
constexpr int Height = zq::bench::ScreenHeight;
using zq::bench::ScreenBytes;
using zq::bench::MeasureAgainstMemcpy;

// Frame runs as animation frames hold them: a literal of 100 pixels, then a repeat of 60.
std::vector<BYTE> FrameRuns()
{
    std::vector<BYTE> runs;
    std::size_t covered = 0;
    for (BYTE value = 0; covered < ScreenBytes; ++value) {
        runs.push_back(0x80 | 100);
        for (int i = 0; i < 100; ++i)
            runs.push_back(static_cast<BYTE>(value + i));
        runs.push_back(60);
        runs.push_back(value);
        covered += 160;
    }
    return runs;
}

// BI_RLE8 rows: a literal of 40 pixels and runs of 200, 200 and 200, then end of line.
std::vector<BYTE> Rle8Rows()
{
    std::vector<BYTE> data;
    for (int y = 0; y < Height; ++y) {
        data.insert(data.end(), { 0, 40 });
        for (int i = 0; i < 40; ++i)
            data.push_back(static_cast<BYTE>(y + i));
        for (int run = 0; run < 3; ++run)
            data.insert(data.end(), { 200, static_cast<BYTE>(run + y) });
        data.insert(data.end(), { 0, 0 });
    }
    data.insert(data.end(), { 0, 1 });
    return data;
}

// The yardstick against itself: its ratio reads 1 when the method is sound.
void ScreenMemcpy(benchmark::State& state)
{
    zq::bench::ScreenBuffer from(1);
    zq::bench::ScreenBuffer to;
    MeasureAgainstMemcpy(state, [&] { std::memcpy(to.Data(), from.Data(), ScreenBytes); });
}

void ScreenDecodeRuns(benchmark::State& state)
{
    const std::vector<BYTE> runs = FrameRuns();
    std::vector<BYTE> out(ScreenBytes);
    MeasureAgainstMemcpy(state, [&] { DecodeRuns(runs.data(), runs.size(), out.size(), out.data()); });
}

void ScreenDecodeRle8(benchmark::State& state)
{
    const std::vector<BYTE> data = Rle8Rows();
    std::vector<BYTE> out(ScreenBytes);
    BITMAPINFOHEADER header {};
    header.biWidth = Width;
    header.biHeight = Height;
    MeasureAgainstMemcpy(state, [&] { DecodeRle8(header, out.data(), data.data(), data.size(), out.size(), true); });
}

void ScreenCopyRowsFlipped(benchmark::State& state)
{
    std::vector<BYTE> from(ScreenBytes, 3);
    std::vector<BYTE> to(ScreenBytes);
    MeasureAgainstMemcpy(state, [&] { CopyRows(to.data(), Width, from.data(), Width, Width, Height, true); });
}

void ScreenCopyRowsTransparent(benchmark::State& state)
{
    std::vector<BYTE> from(ScreenBytes);
    for (std::size_t i = 0; i < from.size(); ++i)
        from[i] = static_cast<BYTE>(i % 7 == 0 ? 0 : i);
    std::vector<BYTE> to(ScreenBytes);
    MeasureAgainstMemcpy(state, [&] { CopyRowsTransparent(to.data(), Width, from.data(), Width, Width, Height, false, 0); });
}

void ScreenColourMap(benchmark::State& state)
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    if (!plat::Initialise(options)) {
        state.SkipWithError("the layer did not start");
        return;
    }
    {
        zq::FoundationState foundation;
        zq::GraphicsState graphics;
        ZQCOffscreenSlate slate(Width, Height);
        std::uint16_t map[256];
        for (int i = 0; i < 256; ++i)
            map[i] = static_cast<std::uint16_t>(255 - i);
        const ZQCRect all(0, 0, Width, Height);
        MeasureAgainstMemcpy(state, [&] { (void)slate.ApplyColourMap(all, map); });
    }
    plat::Shutdown();
}

}

BENCHMARK(ScreenMemcpy);
BENCHMARK(ScreenDecodeRuns);
BENCHMARK(ScreenDecodeRle8);
BENCHMARK(ScreenCopyRowsFlipped);
BENCHMARK(ScreenCopyRowsTransparent);
BENCHMARK(ScreenColourMap);
BENCHMARK_MAIN();
