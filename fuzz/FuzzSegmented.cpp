// The segmented picture reader on any bytes: the header chunks checked as a segmented bitmap
// opens them, the index read, and every segment it names read through a segment cache of 13
// blocks and made ready to draw, RLE8 segments decoded. With ZQ_SBM_SEEDS naming a folder, files
// the segmented writer makes (plain and RLE8, each layout) are written there first as seeds.
#include "fuzz/FuzzHarness.h"

#include "graphics/RiffChunks.h"
#include "graphics/SegmentedPicture.h"
#include "platform/win32/Memory.h"
#include "tools/writers/SegmentedWriter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>

namespace {

// Decoding scratch larger than this is not made: the reader's checks, not memory, are under test.
constexpr std::int64_t kScratchLimit = 1 << 22;

void WriteSeeds(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    zq::writers::SegmentedSpec spec;
    spec.width = 70;
    spec.height = 50;
    for (int i = 0; i < spec.width * spec.height; ++i)
        spec.pixels.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i % 251 : 40 + i / 90));
    spec.colours.assign(256 * 4, 0x80);
    for (const int layout : { 1, 3, 4 }) {
        for (const bool rle8 : { false, true }) {
            spec.layout = layout;
            spec.rle8 = rle8;
            spec.segmentWidth = layout == 4 ? spec.width : 16;
            spec.segmentHeight = layout == 3 ? spec.height : 12;
            const zq::writers::Bytes file = zq::writers::SegmentedFile(spec);
            std::ofstream out(folder / ("layout" + std::to_string(layout) + (rle8 ? "-rle8.sbm" : ".sbm")), std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
    }
}

// A chunk loaded whole and locked until the end.
struct Chunk {
    Chunk(HMMIO file, const char* id) : handle(RiffLoadChunk(file, id))
    {
        data = handle != nullptr ? static_cast<const BYTE*>(GlobalLock(handle)) : nullptr;
        size = data != nullptr ? GlobalSize(handle) : 0;
    }
    ~Chunk()
    {
        if (handle == nullptr)
            return;
        if (data != nullptr)
            GlobalUnlock(handle);
        GlobalFree(handle);
    }
    HGLOBAL handle;
    const BYTE* data;
    std::size_t size;
};

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    static const bool s_Seeded = [] {
        if (const char* seeds = std::getenv("ZQ_SBM_SEEDS"))
            WriteSeeds(seeds);
        return true;
    }();
    (void)s_Seeded;
    MMIOINFO info {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(const_cast<std::uint8_t*>(data));
    info.cchBuffer = static_cast<LONG>(std::min<std::size_t>(size, 1 << 24));
    HMMIO file = MmioOpen(nullptr, &info, MMIO_READ);
    if (file == nullptr)
        return 0;
    MMCKINFO form {};
    if (RiffFindChunk(file, "RIFF", form)) {
        const Chunk header(file, "sbmh");
        const Chunk picture(file, "bmi ");
        const Chunk index(file, "indx");
        zq::SegmentedLayout layout;
        if (zq::ReadSegmentedLayout(header.data, header.size, picture.data, picture.size, layout) && index.data != nullptr
            && index.size / zq::kSegmentEntryBytes >= static_cast<std::size_t>(layout.segmentCount)) {
            const std::int64_t blockSize = std::min<std::int64_t>(layout.BlockSize(), info.cchBuffer);
            std::unique_ptr<BYTE[]> scratch;
            if (layout.IsCompressed() && layout.SegmentPixelBytes() <= kScratchLimit)
                scratch.reset(new (std::nothrow) BYTE[static_cast<std::size_t>(layout.SegmentPixelBytes())]);
            ZQCSegmentCache cache;
            if (cache.Init(layout.segmentCount, 13, static_cast<std::uint32_t>(blockSize), file)) {
                for (std::int32_t i = 0; i < std::min(layout.segmentCount, 512); ++i) {
                    const zq::SegmentEntry entry = zq::ReadSegmentEntry(index.data, i, layout);
                    cache.AllocateBlock(i, static_cast<std::int16_t>(i % 5));
                    const std::int32_t read = cache.ReadSegment(i, entry.offset, 0);
                    const ZQCSegmentSlot* slot = cache.GetSlot(i);
                    if (read > 0 && slot->GetState() == ZQCSegmentSlot::kLoaded && (!layout.IsCompressed() || scratch != nullptr))
                        zq::SegmentPixels(layout, static_cast<const BYTE*>(slot->GetBlock()), static_cast<std::size_t>(read), scratch.get());
                }
            }
        }
    }
    (void)RiffClose(file, &form);
    return 0;
}
