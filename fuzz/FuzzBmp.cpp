// The BMP and RLE8 loader on any bytes: the file header, the packed DIB's gate and its decoding
// into a section.
// With ZQ_BMP_SEEDS naming a folder, files whose headers claim the largest picture are first
// written there as seeds.
#include "fuzz/FuzzHarness.h"
#include "fuzz/LargestClaims.h"

#include "graphics/Dib.h"
#include "graphics/PictureLoading.h"
#include "platform/win32/Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    static const bool s_Seeded = [] {
        zq::fuzz::WriteSeedsNamedBy("ZQ_BMP_SEEDS", zq::fuzz::LargestBmps());
        return true;
    }();
    (void)s_Seeded;
    zq::fuzz::InputStream stream(data, size);
    if (HGLOBAL dib = LoadBmpFromStream(stream, "fuzz.bmp")) {
        const ZQCDibBitmap bitmap = DibHandleToBitmap(dib, zq::GetCurrentPalette(), "fuzz.bmp");
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
        GlobalFree(dib);
    }
    return 0;
}
