// The GIF decoder on any bytes, through a memory copy of the item and straight from the stream.
// With ZQ_GIF_SEEDS naming a folder, files whose headers claim the largest picture are first
// written there as seeds.
#include "fuzz/FuzzHarness.h"
#include "fuzz/LargestClaims.h"

#include "graphics/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    static const bool s_Seeded = [] {
        zq::fuzz::WriteSeedsNamedBy("ZQ_GIF_SEEDS", zq::fuzz::LargestGifs());
        return true;
    }();
    (void)s_Seeded;
    for (bool fromStream : { false, true }) {
        zq::fuzz::InputStream stream(data, size);
        ZQCBool useFile = fromStream;
        const ZQCDibBitmap bitmap = LoadGifFromStream(&stream, useFile);
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    }
    return 0;
}
