// The RIFF reader on any bytes: the header chunks of a segmented picture loaded as 6.180 loads
// them, then the segments its index names read through a small segment cache.
#include "fuzz/FuzzHarness.h"

#include "graphics/RiffChunks.h"
#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Memory.h"

// Opens the input as a RIFF file in memory, loads and frees two header chunks, then takes the
// index chunk's entries as the offsets of segments read through the cache. Without an index the
// cache is never set up, and every path returns 0.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    MMIOINFO info {};
    info.fccIOProc = FOURCC_MEM;
    info.pchBuffer = reinterpret_cast<HPSTR>(const_cast<std::uint8_t*>(data));
    info.cchBuffer = static_cast<LONG>(std::min<std::size_t>(size, 1 << 24));
    HMMIO file = MmioOpen(nullptr, &info, MMIO_READ);
    if (file == nullptr)
        return 0;
    for (const char* id : { "sbmh", "bmi " })
        if (HGLOBAL chunk = RiffLoadChunk(file, id))
            GlobalFree(chunk);
    if (HGLOBAL index = RiffLoadChunk(file, "indx")) {
        const auto* entries = static_cast<const std::uint8_t*>(GlobalLock(index));
        // Only whole 4-byte entries count, so a size of 10 gives 2 and the loads below stay inside
        // the chunk.
        const std::size_t count = std::min<std::size_t>(GlobalSize(index) / 4, 64);
        ZQCSegmentCache cache;
        if (cache.Init(8, 3, 512, file)) {
            for (std::size_t i = 0; i < count; ++i) {
                // Eight slots share three blocks; entry 8 comes back to slot 0, now with 3 as its
                // AllocateBlock argument instead of 0.
                const auto slot = static_cast<std::int32_t>(i % 8);
                cache.AllocateBlock(slot, static_cast<std::int16_t>(i % 5));
                cache.ReadSegment(slot, static_cast<std::int32_t>(plat::LoadLe32(entries + i * 4)), static_cast<std::int16_t>(i % 7));
            }
        }
        GlobalUnlock(index);
        GlobalFree(index);
    }
    MMCKINFO form {};
    // The chunk loads moved the file position, so the descent that fills form for the close starts
    // again from 0.
    RiffSeek(file, 0, SEEK_SET);
    mmioDescend(file, &form, nullptr, 0);
    (void)RiffClose(file, &form);
    return 0;
}
