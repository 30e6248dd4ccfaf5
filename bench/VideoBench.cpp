// The video device's frame work at 640 x 480: decoding, scaling and mapping one frame of the
// corpus's 30-frames-a-second AVI, as a share of the 33 ms the frame has ("frame_share"); and the
// mapping to palette indices alone beside libswscale's own conversion of the same frame to RGB
// ("vs_swscale"). Each is the median over batches of runs, the mapping's and the conversion's
// taking turns (bench/MemcpyReference.h).
#include "MemcpyReference.h"

#include "platform/core/mm/ColourMapTable.h"
#include "platform/core/mm/VideoDecoder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Width = 640;
constexpr int Height = 480;
constexpr double FrameSeconds = 1.0 / 30.0;

std::unique_ptr<plat::VideoDecoder> OpenLargeVideo(benchmark::State& state)
{
    std::unique_ptr<plat::VideoDecoder> decoder;
    std::string reason;
    const std::string path = std::string(ZQ_CORPUS_DIR) + "/avi/MVI_4823.AVI";
    if (plat::VideoDecoder::Open(path, decoder, reason) != plat::VideoDecoder::Opened::Ok)
        state.SkipWithError(("the corpus video does not open: " + path).c_str());
    return decoder;
}

// A palette like a title's: a 6 x 6 x 6 colour cube and a ramp of greys.
RGBQUAD Palette[256];

void MakePalette()
{
    for (int i = 0; i < 216; ++i)
        Palette[i] = RGBQUAD { static_cast<BYTE>(i % 6 * 51), static_cast<BYTE>(i / 6 % 6 * 51), static_cast<BYTE>(i / 36 * 51), 0 };
    for (int i = 216; i < 256; ++i)
        Palette[i] = RGBQUAD { static_cast<BYTE>((i - 216) * 6), static_cast<BYTE>((i - 216) * 6), static_cast<BYTE>((i - 216) * 6), 0 };
}

// The corpus video open, the table built for the palette, and a frame's RGB and index buffers.
struct FrameWork {
    std::unique_ptr<plat::VideoDecoder> decoder;
    plat::ColourMapTable table;
    std::vector<std::uint8_t> rgb = std::vector<std::uint8_t>(static_cast<std::size_t>(Width) * Height * 3);
    std::vector<BYTE> indices = std::vector<BYTE>(static_cast<std::size_t>(Width) * Height);

    explicit FrameWork(benchmark::State& state) : decoder(OpenLargeVideo(state))
    {
        MakePalette();
        table.Prepare(Palette);
    }
    bool Scale() { return decoder->ScaleTo(Width, Height, rgb.data(), Width * 3L); }
    void Map()
    {
        for (int y = 0; y < Height; ++y)
            table.MapRow(rgb.data() + static_cast<std::size_t>(y) * Width * 3, indices.data() + static_cast<std::size_t>(y) * Width, Width);
        benchmark::DoNotOptimize(indices.data());
    }
};

void BM_DecodeScaleMapFrame(benchmark::State& state)
{
    FrameWork work(state);
    if (!work.decoder)
        return;
    // A run at the video's end goes back to its start and decodes the first frame.
    bool framed = true;
    const double seconds = zq::bench::MeasureAgainstEach(state, {}, [&] {
        int index = 0;
        plat::VideoDecoder::Step step = work.decoder->DecodeNext(index);
        if (step == plat::VideoDecoder::Step::End && work.decoder->SeekTo(0) == plat::VideoDecoder::Step::Frame)
            step = work.decoder->DecodeNext(index);
        work.decoder->PendingAudio().clear();
        framed = step == plat::VideoDecoder::Step::Frame && work.Scale() && framed;
        work.Map();
    });
    if (!framed)
        state.SkipWithError("a frame does not decode or scale");
    state.counters["frame_share"] = seconds / FrameSeconds;
}
BENCHMARK(BM_DecodeScaleMapFrame)->Unit(benchmark::kMillisecond);

void BM_MappingBesideSwscale(benchmark::State& state)
{
    FrameWork work(state);
    int index = 0;
    if (!work.decoder || work.decoder->DecodeNext(index) != plat::VideoDecoder::Step::Frame) {
        state.SkipWithError("no frame decodes");
        return;
    }
    bool converted = true;
    zq::bench::MeasureAgainst(
        state, "vs_swscale", [&] { converted = work.Scale() && converted; }, [&] { work.Map(); });
    if (!converted)
        state.SkipWithError("the frame does not convert");
}
BENCHMARK(BM_MappingBesideSwscale)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
