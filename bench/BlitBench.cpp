// Full-screen blits at 640 x 480, 8 bits a pixel, each beside a memcpy of the same bytes: BitBlt
// from a memory DC onto the screen, StretchDIBits at 1:1 from bottom-up and top-down DIBs into
// sections with the DIB's own colours, of both row orders, and SetDIBitsToDevice from a bottom-up
// DIB. The "vs_memcpy" counter is the blit's time over memcpy's (bench/MemcpyReference.h); the
// goal is at most 1.5 where the source's and the target's rows run the same way. Blocks that are
// not the screen's width (639 pixels, an odd width, moved sideways, cut by the right edge), onto
// the screen and between sections of every pair of row orders, go beside that memcpy and beside
// one memcpy a row of the same pixels between the same places, rows in the order they lie in
// memory, "vs_memcpy_rows", with the same goal for every pair: rows that run opposite ways are
// copied one at a time, which one memcpy of the whole screen does not have to do.
#include "bench/MemcpyReference.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/layer/Screen.h"
#include "platform/win32/Gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

constexpr int Width = zq::bench::ScreenWidth;
constexpr int Height = zq::bench::ScreenHeight;
using zq::bench::MeasureAgainstMemcpy;

// A running headless layer for the length of one benchmark.
struct Layer {
    Layer()
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        m_Started = plat::Initialise(options);
    }
    ~Layer() { plat::Shutdown(); }
    bool m_Started;
};

// A 640 x 480 8-bit DIB with a grey colour table, rows filled with a pattern.
struct ScreenDib {
    std::vector<unsigned char> info;
    std::vector<BYTE> bits;
    ScreenDib(int height)
        : info(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD))
        , bits(static_cast<std::size_t>(Width) * Height)
    {
        BITMAPINFOHEADER header {};
        header.biSize = sizeof header;
        header.biWidth = Width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        std::memcpy(info.data(), &header, sizeof header);
        for (int i = 0; i < 256; ++i) {
            const RGBQUAD q { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
            std::memcpy(info.data() + sizeof header + i * 4, &q, 4);
        }
        for (std::size_t i = 0; i < bits.size(); ++i)
            bits[i] = static_cast<BYTE>(i * 7);
    }
    const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
};

// The yardstick against itself, one or two copies of the screen a run: its ratio reads the number
// of copies when the method is sound, and a cost the measurement itself adds to every run shows as
// less.
void FullScreenMemcpy(benchmark::State& state)
{
    const auto copies = static_cast<int>(state.range(0));
    zq::bench::ScreenBuffer from(1);
    zq::bench::ScreenBuffer to;
    MeasureAgainstMemcpy(state, [&] {
        for (int i = 0; i < copies; ++i) {
            std::memcpy(to.Data(), from.Data(), zq::bench::ScreenBytes);
            benchmark::DoNotOptimize(to.Data());
        }
    });
}

// A section of the screen's size and the given row order (a negative height: top-down) holding
// the pattern, selected into a memory DC.
struct SectionInDc {
    explicit SectionInDc(int height)
    {
        const ScreenDib dib(height);
        void* bits = nullptr;
        section = CreateDIBSection(nullptr, dib.Info(), DIB_RGB_COLORS, &bits, nullptr, 0);
        std::memcpy(bits, dib.bits.data(), dib.bits.size());
        memory = CreateCompatibleDC(nullptr);
        old = SelectObject(memory, section);
    }
    ~SectionInDc()
    {
        SelectObject(memory, old);
        DeleteDC(memory);
        DeleteObject(section);
    }
    SectionInDc(const SectionInDc&) = delete;
    SectionInDc& operator=(const SectionInDc&) = delete;
    HBITMAP section;
    HDC memory;
    HGDIOBJ old;
};

// The screen's DC for the length of one benchmark.
struct ScreenDc {
    ScreenDc() : screen(GetDC(nullptr)) { }
    ~ScreenDc() { ReleaseDC(nullptr, screen); }
    ScreenDc(const ScreenDc&) = delete;
    ScreenDc& operator=(const ScreenDc&) = delete;
    HDC screen;
};

void FullScreenBitBlt(benchmark::State& state)
{
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    const SectionInDc from(-Height);
    const ScreenDc to;
    MeasureAgainstMemcpy(state, [&] { BitBlt(to.screen, 0, 0, Width, Height, from.memory, 0, 0, SRCCOPY); });
}

// One memcpy a row of a block between the same columns of two screen buffers, the rows in the
// order they lie in memory.
class RowCopy {
public:
    RowCopy(std::size_t count, int toX, int fromX)
        : m_From(1)
        , m_Count(count)
        , m_ToX(static_cast<std::size_t>(toX))
        , m_FromX(static_cast<std::size_t>(fromX))
    {
    }
    void operator()()
    {
        for (std::size_t y = 0; y < static_cast<std::size_t>(Height); ++y)
            std::memcpy(m_To.Data() + y * Width + m_ToX, m_From.Data() + y * Width + m_FromX, m_Count);
        benchmark::DoNotOptimize(m_To.Data());
    }

private:
    zq::bench::ScreenBuffer m_From;
    zq::bench::ScreenBuffer m_To;
    std::size_t m_Count;
    std::size_t m_ToX;
    std::size_t m_FromX;
};

// Measures BitBlt of a block of the given width from a column of one DC onto a column of the
// other, the right edge cutting a block that reaches past it, beside a memcpy of the screen and a
// copy row by row of the pixels that land.
void MeasureBlock(benchmark::State& state, HDC to, HDC from)
{
    const int width = static_cast<int>(state.range(0));
    const int toX = static_cast<int>(state.range(1));
    const int fromX = static_cast<int>(state.range(2));
    const auto landing = static_cast<std::size_t>(std::min({ width, Width - toX, Width - fromX }));
    zq::bench::ScreenCopy screen;
    RowCopy rows(landing, toX, fromX);
    zq::bench::MeasureAgainstEach(state, { { "vs_memcpy", std::ref(screen) }, { "vs_memcpy_rows", std::ref(rows) } },
        [&] { BitBlt(to, toX, 0, width, Height, from, fromX, 0, SRCCOPY); });
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(landing) * Height);
}

// A block of a top-down section onto the screen.
void BlockBitBlt(benchmark::State& state)
{
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    const SectionInDc from(-Height);
    const ScreenDc to;
    MeasureBlock(state, to.screen, from.memory);
}

// A block from one section into another, each of the row order its argument gives.
void SectionBitBlt(benchmark::State& state)
{
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    const SectionInDc from(state.range(3) != 0 ? Height : -Height);
    const SectionInDc to(state.range(4) != 0 ? Height : -Height);
    MeasureBlock(state, to.memory, from.memory);
}

// The blocks: the screen's width, 639 pixels in place and moved a pixel either way, an odd width,
// a narrow block from the middle, and the screen's width moved sideways and cut by the edge.
void Blocks(benchmark::internal::Benchmark* benchmark, std::initializer_list<std::int64_t> orders)
{
    const std::int64_t blocks[][3] = { { 640, 0, 0 }, { 639, 0, 0 }, { 639, 1, 0 }, { 639, 0, 1 }, { 333, 17, 5 }, { 101, 3, 300 }, { 640, 1, 0 } };
    for (const auto& block : blocks) {
        std::vector<std::int64_t> arguments(std::begin(block), std::end(block));
        arguments.insert(arguments.end(), orders);
        benchmark->Args(arguments);
    }
}

// Draws a picture of the given row order (stored pictures are bottom-up) 1:1 into a section of the
// given row order whose colours are the DIB's own, with draw(memory DC, DIB), beside memcpy.
template<typename Draw>
void DrawIntoSection(benchmark::State& state, int dibHeight, int sectionHeight, Draw draw)
{
    Layer layer;
    if (!layer.m_Started) {
        state.SkipWithError("the layer did not start");
        return;
    }
    ScreenDib dib(dibHeight);
    ScreenDib target(sectionHeight);
    HBITMAP section = CreateDIBSection(nullptr, target.Info(), DIB_RGB_COLORS, nullptr, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, section);
    MeasureAgainstMemcpy(state, [&] { draw(memory, dib); });
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
}

void StretchWhole(HDC memory, const ScreenDib& dib)
{
    StretchDIBits(memory, 0, 0, Width, Height, 0, 0, Width, Height, dib.bits.data(), dib.Info(), DIB_RGB_COLORS, SRCCOPY);
}

void FullScreenStretchDIBits(benchmark::State& state)
{
    DrawIntoSection(state, Height, Height, StretchWhole);
}

// Rows that run opposite ways in the two bitmaps are copied row by row.
void FullScreenStretchDIBitsIntoTopDown(benchmark::State& state)
{
    DrawIntoSection(state, Height, -Height, StretchWhole);
}

void FullScreenStretchDIBitsTopDownIntoBottomUp(benchmark::State& state)
{
    DrawIntoSection(state, -Height, Height, StretchWhole);
}

void FullScreenStretchDIBitsTopDownIntoTopDown(benchmark::State& state)
{
    DrawIntoSection(state, -Height, -Height, StretchWhole);
}

void FullScreenSetDIBitsToDevice(benchmark::State& state)
{
    DrawIntoSection(state, Height, Height, [](HDC memory, const ScreenDib& dib) {
        SetDIBitsToDevice(memory, 0, 0, Width, Height, 0, 0, 0, Height, dib.bits.data(), dib.Info(), DIB_RGB_COLORS);
    });
}
}

BENCHMARK(FullScreenMemcpy)->ArgName("copies")->Arg(1)->Arg(2);
BENCHMARK(FullScreenBitBlt);
// Width, destination column, source column; for sections, whether the source and the target are
// bottom-up.
BENCHMARK(BlockBitBlt)->ArgNames({ "width", "to_x", "from_x" })->Apply([](benchmark::internal::Benchmark* b) { Blocks(b, {}); });
BENCHMARK(SectionBitBlt)
    ->ArgNames({ "width", "to_x", "from_x", "from_up", "to_up" })
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (std::int64_t fromUp : { 0, 1 })
            for (std::int64_t toUp : { 0, 1 })
                Blocks(b, { fromUp, toUp });
    });
BENCHMARK(FullScreenStretchDIBits);
BENCHMARK(FullScreenStretchDIBitsIntoTopDown);
BENCHMARK(FullScreenStretchDIBitsTopDownIntoBottomUp);
BENCHMARK(FullScreenStretchDIBitsTopDownIntoTopDown);
BENCHMARK(FullScreenSetDIBitsToDevice);
BENCHMARK_MAIN();
