// Seeds whose headers claim the largest pictures the readers take, 32767 pixels a side, over a few
// bytes of data. A reader may reserve such a picture's section, but one that writes memory for the
// claim before its data arrives passes the fuzz run's limit on resident memory.
#pragma once

#include "tools/writers/PictureWriters.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace zq::fuzz {

using Seeds = std::vector<std::pair<std::string, zq::writers::Bytes>>;

inline constexpr int LargestSide = 32767;

// Writes each seed under its name into the folder the environment variable names, when it names
// one.
inline void WriteSeedsNamedBy(const char* variable, const Seeds& seeds)
{
    const char* folder = std::getenv(variable);
    if (folder == nullptr)
        return;
    std::filesystem::create_directories(folder);
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(std::filesystem::path(folder) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
}

namespace detail {

inline void PutLe(zq::writers::Bytes& bytes, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void PutBe32(zq::writers::Bytes& bytes, std::uint32_t value)
{
    for (int i = 3; i >= 0; --i)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A PNG chunk: length, type, data and the CRC of type and data.
inline void PutPngChunk(zq::writers::Bytes& png, const char* type, const zq::writers::Bytes& data)
{
    PutBe32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    PutBe32(png, static_cast<std::uint32_t>(crc32(0, png.data() + start, static_cast<uInt>(png.size() - start))));
}

}

// GIFs whose image claims the largest width, height or both, with three pixels of LZW data.
inline Seeds LargestGifs()
{
    const zq::writers::Bytes data = zq::writers::SubBlocks(zq::writers::PackCodes(zq::writers::LzwCodes({ 1, 2, 3 }, 2)));
    Seeds seeds;
    const std::pair<int, int> sizes[] = { { LargestSide, LargestSide }, { LargestSide, 1 }, { 1, LargestSide } };
    for (const auto& [width, height] : sizes)
        seeds.emplace_back("largest-" + std::to_string(width) + "x" + std::to_string(height) + ".gif",
            zq::writers::GifFile().Header("GIF89a", width, height, 1).Image(width, height, 2, data).Trailer().Get());
    return seeds;
}

// RLE8 BMP files of the largest size, bottom-up and top-down, whose few runs hold a move, a row's
// end and the picture's end.
inline Seeds LargestBmps()
{
    const zq::writers::Bytes runs = { 3, 7, 0, 2, 10, 200, 2, 9, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1 };
    Seeds seeds;
    for (const int height : { LargestSide, -LargestSide }) {
        zq::writers::Bytes dib;
        detail::PutLe(dib, 40, 4);
        detail::PutLe(dib, LargestSide, 4);
        detail::PutLe(dib, static_cast<std::uint32_t>(height), 4);
        detail::PutLe(dib, 1, 2);
        detail::PutLe(dib, 8, 2);
        detail::PutLe(dib, 1, 4);
        detail::PutLe(dib, static_cast<std::uint32_t>(runs.size()), 4);
        detail::PutLe(dib, 0, 4);
        detail::PutLe(dib, 0, 4);
        detail::PutLe(dib, 2, 4);
        detail::PutLe(dib, 0, 4);
        detail::PutLe(dib, 0x00000000, 4);
        detail::PutLe(dib, 0x00FFFFFF, 4);
        dib.insert(dib.end(), runs.begin(), runs.end());
        seeds.emplace_back(height > 0 ? "largest-rle8.bmp" : "largest-rle8-top-down.bmp", zq::writers::BmpFile(dib));
    }
    return seeds;
}

// A paletted PNG of the largest size whose image data holds one row's start.
inline Seeds LargestPngs()
{
    zq::writers::Bytes png = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    zq::writers::Bytes header;
    detail::PutBe32(header, LargestSide);
    detail::PutBe32(header, LargestSide);
    header.insert(header.end(), { 8, 3, 0, 0, 0 });
    detail::PutPngChunk(png, "IHDR", header);
    detail::PutPngChunk(png, "PLTE", { 0, 0, 0, 255, 255, 255 });
    const zq::writers::Bytes row = { 0, 1, 0, 1 };
    zq::writers::Bytes packed(compressBound(static_cast<uLong>(row.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    if (compress(packed.data(), &packedSize, row.data(), static_cast<uLong>(row.size())) == Z_OK) {
        packed.resize(packedSize);
        detail::PutPngChunk(png, "IDAT", packed);
    }
    detail::PutPngChunk(png, "IEND", {});
    return { { "largest.png", png } };
}

}
