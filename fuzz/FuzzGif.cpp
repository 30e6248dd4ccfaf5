// The GIF decoder on any bytes, through a memory copy of the item and straight from the stream.
#include "fuzz/FuzzHarness.h"

#include "graphics/GifDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    for (bool fromStream : { false, true }) {
        zq::fuzz::InputStream stream(data, size);
        ZQCBool useFile = fromStream;
        const ZQCDibBitmap bitmap = LoadGifFromStream(&stream, useFile);
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    }
    return 0;
}
