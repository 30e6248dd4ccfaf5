// The BMP and RLE8 loader on any bytes: the file header, the packed DIB's gate and its decoding
// into a section.
#include "fuzz/FuzzHarness.h"

#include "graphics/Dib.h"
#include "graphics/PictureLoading.h"
#include "platform/win32/Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    zq::fuzz::InputStream stream(data, size);
    if (HGLOBAL dib = LoadBmpFromStream(stream, "fuzz.bmp")) {
        const ZQCDibBitmap bitmap = DibHandleToBitmap(dib, zq::GetCurrentPalette(), "fuzz.bmp");
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
        GlobalFree(dib);
    }
    return 0;
}
