// The PNG loader on any bytes, read from a file as the program reads it.
// With ZQ_PNG_SEEDS naming a folder, files whose headers claim the largest picture are first
// written there as seeds.
#include "fuzz/FuzzHarness.h"
#include "fuzz/LargestClaims.h"

#include "graphics/PngLoading.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Files.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// The host file every input is written to, on drive F: of the layer.
std::string InputFile()
{
    static const std::string folder = [] {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / ("zq-fuzz-png-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        if (!plat::MapDrive('F', path.string()))
            std::abort();
        return path.string();
    }();
    return folder + "/input.png";
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    zq::fuzz::EnsureHarness();
    static const bool s_Seeded = [] {
        zq::fuzz::WriteSeedsNamedBy("ZQ_PNG_SEEDS", zq::fuzz::LargestPngs());
        return true;
    }();
    (void)s_Seeded;
    {
        std::ofstream out(InputFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    OFSTRUCT info {};
    const HFILE file = OpenFile("F:\\input.png", &info, OF_READ);
    if (file == HFILE_ERROR)
        std::abort();
    ZQCDibBitmap bitmap;
    if (LoadPngBitmap(file, "input.png", bitmap) == 0 && !bitmap.IsNull())
        DeleteObject(bitmap.m_Bitmap);
    _lclose(file);
    return 0;
}
