// Pictures made by other tools: the 8-bit and RLE8 pictures of the BMP suite against its reference
// renderings, the first frame of every GIF of the GIF suite against its reference frame, and every
// picture of the PNG suite (the corrupt ones refused cleanly). Decoded pixels are palette indices;
// the tests map them through the file's own colour table to compare colours.
#include "tests/support/Corpus.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tools/driver/IndexedPng.h"

#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GifDecoder.h"
#include "graphics/PictureLoading.h"
#include "graphics/PngLoading.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using zqtest::GraphicsTest;
using Colour = std::array<BYTE, 3>;

std::vector<BYTE> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<BYTE>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The pixel indices of a DIB section, top row first, whatever its row order.
struct SectionPixels {
    int width = 0;
    int height = 0;
    std::vector<BYTE> indices;
    BYTE At(int x, int y) const { return indices[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]; }
};

SectionPixels ReadSection(const ZQCDibBitmap& bitmap)
{
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, &header));
    SectionPixels pixels;
    pixels.width = header.biWidth;
    pixels.height = std::abs(header.biHeight);
    const std::size_t stride = static_cast<std::size_t>(DibStride(header));
    for (int y = 0; y < pixels.height; ++y) {
        const BYTE* row = bits + static_cast<std::size_t>(header.biHeight < 0 ? y : pixels.height - 1 - y) * stride;
        pixels.indices.insert(pixels.indices.end(), row, row + pixels.width);
    }
    return pixels;
}

// "(x, y) index i", naming a pixel that differs.
std::string Where(int x, int y, int index)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%d, %d) index %d", x, y, index);
    return text;
}

// Counts the pixels whose colour differs from the reference's; the first one is described.
int CountDifferences(const SectionPixels& decoded, const std::vector<Colour>& table, const zq::driver::RgbaImage& reference,
    std::string& first)
{
    int differences = 0;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            const BYTE index = decoded.At(x, y);
            const Colour colour = index < table.size() ? table[index] : Colour {};
            const BYTE* expected = reference.At(x, y);
            if (colour[0] != expected[0] || colour[1] != expected[1] || colour[2] != expected[2]) {
                if (differences++ == 0)
                    first = Where(x, y, index);
            }
        }
    return differences;
}

// Loads a corpus BMP as the program does: the file's packed DIB, then the gate and conversion.
ZQCDibBitmap LoadCorpusBmp(const std::string& relative)
{
    OFSTRUCT info {};
    const HFILE file = OpenFile(zq::test::CorpusWindowsPath(relative).c_str(), &info, OF_READ);
    if (file == HFILE_ERROR) {
        ADD_FAILURE() << relative << " does not open";
        return {};
    }
    int errorCode = 0;
    HGLOBAL dib = LoadBmpFile(file, relative.c_str(), errorCode);
    _lclose(file);
    if (dib == nullptr)
        return {};
    ZQCDibBitmap bitmap = DibHandleToBitmap(dib, zq::GetCurrentPalette(), relative.c_str());
    GlobalFree(dib);
    return bitmap;
}

using PictureCorpus = GraphicsTest;

TEST_F(PictureCorpus, EightBitAndRle8BmpSuitePicturesMatchTheirReferences)
{
    ASSERT_TRUE(zq::test::MapCorpusDrive("bmp"));
    struct Case {
        const char* file;
        // The reference rendering, or none for a picture the loader refuses.
        const char* reference;
    };
    const Case cases[] = {
        { "g/pal8.bmp", "pal8.png" },
        { "g/pal8-0.bmp", "pal8.png" },
        { "g/pal8gs.bmp", "pal8gs.png" },
        { "g/pal8nonsquare.bmp", "pal8nonsquare-e.png" },
        { "g/pal8rle.bmp", "pal8.png" },
        { "g/pal8topdown.bmp", "pal8.png" },
        { "g/pal8v4.bmp", "pal8.png" },
        { "g/pal8v5.bmp", "pal8.png" },
        { "g/pal8w124.bmp", "pal8w124.png" },
        { "g/pal8w125.bmp", "pal8w125.png" },
        { "g/pal8w126.bmp", "pal8w126.png" },
        { "q/pal8os2v2.bmp", "pal8.png" },
        { "q/pal8os2v2-sz.bmp", "pal8.png" },
        { "q/pal8os2v2-40sz.bmp", "pal8.png" },
        // Runs that skip pixels leave them at index 0.
        { "q/pal8rlecut.bmp", "pal8rlecut-0.png" },
        { "q/pal8rletrns.bmp", "pal8rletrns-0.png" },
        // OS/2 core headers are not the DIB header the program reads; 300 colours do not fit.
        { "g/pal8os2.bmp", nullptr },
        { "q/pal8os2-hs.bmp", nullptr },
        { "q/pal8os2-sz.bmp", nullptr },
        { "q/pal8os2sp.bmp", nullptr },
        { "q/pal8os2v2-16.bmp", nullptr },
        { "q/pal8oversizepal.bmp", nullptr },
    };
    for (const Case& c : cases) {
        const ZQCDibBitmap bitmap = LoadCorpusBmp(std::string("bmp/") + c.file);
        if (c.reference == nullptr) {
            EXPECT_TRUE(bitmap.IsNull()) << c.file << " is refused";
            if (!bitmap.IsNull())
                DeleteObject(bitmap.m_Bitmap);
            continue;
        }
        ASSERT_FALSE(bitmap.IsNull()) << c.file;
        const std::optional<zq::driver::RgbaImage> reference = zq::driver::ReadRgbaPng((zq::test::CorpusFolder() / "bmp/expected" / c.reference).string());
        ASSERT_TRUE(reference.has_value()) << c.reference;
        const SectionPixels decoded = ReadSection(bitmap);
        EXPECT_EQ(decoded.width, reference->width) << c.file;
        EXPECT_EQ(decoded.height, reference->height) << c.file;
        // The file's colour table, after its header.
        const std::vector<BYTE> bytes = ReadBytes(zq::test::CorpusFolder() / "bmp" / c.file);
        const BITMAPINFOHEADER header = ReadDibHeader(bytes.data() + 14);
        std::vector<Colour> table(header.biClrUsed != 0 ? header.biClrUsed : 256);
        for (std::size_t i = 0; i < table.size(); ++i) {
            const BYTE* quad = bytes.data() + 14 + header.biSize + i * 4;
            table[i] = Colour { quad[2], quad[1], quad[0] };
        }
        if (decoded.width == reference->width && decoded.height == reference->height) {
            std::string first;
            EXPECT_EQ(CountDifferences(decoded, table, *reference, first), 0) << c.file << ", first at " << first;
        }
        DeleteObject(bitmap.m_Bitmap);
    }
}

TEST_F(PictureCorpus, TheFilePixelOffsetIsNotUsed)
{
    // pal8offs.bmp puts 100 bytes between its colour table and its pixels; the loader reads the
    // pixels from right after the colour table all the same.
    ASSERT_TRUE(zq::test::MapCorpusDrive("bmp"));
    const ZQCDibBitmap bitmap = LoadCorpusBmp("bmp/q/pal8offs.bmp");
    ASSERT_FALSE(bitmap.IsNull());
    const std::vector<BYTE> bytes = ReadBytes(zq::test::CorpusFolder() / "bmp/q/pal8offs.bmp");
    const BITMAPINFOHEADER header = ReadDibHeader(bytes.data() + 14);
    const BYTE* stored = bytes.data() + 14 + header.biSize + header.biClrUsed * 4;
    const SectionPixels decoded = ReadSection(bitmap);
    const std::size_t stride = (static_cast<std::size_t>(decoded.width) + 3) & ~static_cast<std::size_t>(3);
    // Stored rows run bottom up.
    for (const auto& [x, y] : { std::pair { 0, 0 }, { 5, 10 }, { 126, 63 } })
        EXPECT_EQ(decoded.At(x, y), stored[static_cast<std::size_t>(decoded.height - 1 - y) * stride + static_cast<std::size_t>(x)]) << x << "," << y;
    DeleteObject(bitmap.m_Bitmap);
}

// What the test needs to know of a GIF to compare its first frame: the global colour table, the
// first image's place and interlacing, and the transparent index of its graphic control.
struct GifFacts {
    std::vector<Colour> table;
    int left = 0;
    int top = 0;
    bool interlaced = false;
    int transparent = -1;
};

GifFacts ReadGifFacts(const std::vector<BYTE>& d)
{
    GifFacts facts;
    std::size_t i = 13;
    if (d[10] & 0x80) {
        const std::size_t count = std::size_t { 2 } << (d[10] & 7);
        for (std::size_t c = 0; c < count; ++c)
            facts.table.push_back(Colour { d[13 + c * 3], d[14 + c * 3], d[15 + c * 3] });
        i += 3 * count;
    }
    while (i < d.size()) {
        const BYTE introducer = d[i++];
        if (introducer == 0x21) {
            const BYTE label = d[i++];
            if (label == 0xF9 && (d[i + 1] & 1))
                facts.transparent = d[i + 4];
            while (d[i] != 0)
                i += d[i] + 1u;
            ++i;
        } else if (introducer == 0x2C) {
            facts.left = d[i] | d[i + 1] << 8;
            facts.top = d[i + 2] | d[i + 3] << 8;
            facts.interlaced = (d[i + 8] & 0x40) != 0;
            break;
        } else {
            break;
        }
    }
    return facts;
}

// The picture row that stored row k of an interlaced image of that height shows.
int InterlacedRow(int k, int height)
{
    const int passes[4][2] = { { 0, 8 }, { 4, 8 }, { 2, 4 }, { 1, 2 } };
    for (const auto& [start, step] : passes) {
        const int rows = start < height ? (height - start + step - 1) / step : 0;
        if (k < rows)
            return start + k * step;
        k -= rows;
    }
    return -1;
}

TEST_F(PictureCorpus, EveryGifDecodesItsFirstFrame)
{
    ASSERT_TRUE(zq::test::MapCorpusDrive("gif"));
    const std::vector<std::string> names = zq::test::CorpusFiles("gif", ".gif");
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        const std::string stem = name.substr(0, name.size() - 4);
        std::filesystem::path frame = zq::test::CorpusFolder() / "gif/frames" / (stem + "-0.png");
        if (!std::filesystem::exists(frame))
            frame = zq::test::CorpusFolder() / "gif/frames" / (stem + ".png");
        const std::optional<zq::driver::RgbaImage> reference = zq::driver::ReadRgbaPng(frame.string());
        ASSERT_TRUE(reference.has_value()) << frame;
        const GifFacts facts = ReadGifFacts(ReadBytes(zq::test::CorpusFolder() / "gif" / name));

        OFSTRUCT info {};
        const std::string path = zq::test::CorpusWindowsPath("gif/" + name);
        const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
        ASSERT_NE(file, HFILE_ERROR) << name;
        int errorCode = -1;
        ZQCBool useFile = false;
        const ZQCDibBitmap bitmap = LoadGifBitmap(file, path.c_str(), errorCode, useFile);
        _lclose(file);
        ASSERT_FALSE(bitmap.IsNull()) << name;
        EXPECT_EQ(errorCode, kGifNoReadFailure) << name;
        EXPECT_TRUE(bitmap.m_TopDown) << name;
        const SectionPixels decoded = ReadSection(bitmap);
        int compared = 0;
        int differences = 0;
        std::string first;
        for (int y = 0; y < decoded.height; ++y) {
            // Interlaced rows stay in stored order: stored row y shows picture row InterlacedRow(y).
            const int pictureRow = facts.interlaced ? InterlacedRow(y, decoded.height) : y;
            for (int x = 0; x < decoded.width; ++x) {
                const int canvasX = facts.left + x;
                const int canvasY = facts.top + pictureRow;
                if (canvasX >= reference->width || canvasY >= reference->height)
                    continue;
                const BYTE index = decoded.At(x, y);
                const BYTE* expected = reference->At(canvasX, canvasY);
                bool same;
                if (expected[3] == 0) {
                    // Transparency is not applied: the transparent index is drawn as it is.
                    same = index == facts.transparent;
                } else {
                    const Colour colour = index < facts.table.size() ? facts.table[index] : Colour {};
                    same = colour[0] == expected[0] && colour[1] == expected[1] && colour[2] == expected[2];
                }
                ++compared;
                if (!same && differences++ == 0)
                    first = Where(x, y, index);
            }
        }
        EXPECT_EQ(differences, 0) << name << ", first at " << first;
        if (facts.left < reference->width) {
            EXPECT_GT(compared, 0) << name;
        }
        DeleteObject(bitmap.m_Bitmap);
    }
}

TEST_F(PictureCorpus, PngSuitePicturesLoadAndCorruptOnesFailCleanly)
{
    ASSERT_TRUE(zq::test::MapCorpusDrive("png"));
    const std::vector<std::string> names = zq::test::CorpusFiles("png", ".png");
    ASSERT_FALSE(names.empty());
    int loaded = 0;
    for (const std::string& name : names) {
        const std::string host = (zq::test::CorpusFolder() / "png" / name).string();
        const std::optional<zq::driver::RgbaImage> reference = zq::driver::ReadRgbaPng(host);
        OFSTRUCT info {};
        const HFILE file = OpenFile(zq::test::CorpusWindowsPath("png/" + name).c_str(), &info, OF_READ);
        ASSERT_NE(file, HFILE_ERROR) << name;
        ZQCDibBitmap bitmap;
        const int code = LoadPngBitmap(file, name.c_str(), bitmap);
        _lclose(file);
        const bool corrupt = name[0] == 'x';
        if (corrupt || !reference.has_value()) {
            EXPECT_NE(code, 0) << name << " is refused";
            EXPECT_TRUE(bitmap.IsNull()) << name;
            EXPECT_TRUE(corrupt) << name << ": libpng refuses a picture of the suite that is not marked corrupt";
        } else {
            EXPECT_EQ(code, 0) << name;
            ASSERT_FALSE(bitmap.IsNull()) << name;
            EXPECT_EQ(GetBitmapWidth(bitmap), reference->width) << name;
            EXPECT_EQ(GetBitmapHeight(bitmap), reference->height) << name;
            ++loaded;
        }
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    }
    EXPECT_GT(loaded, 100);
}

TEST_F(PictureCorpus, PngIndicesAndGreyLevelsGoOutUnchanged)
{
    // Every pixel of every row, stored in passes or not, expanded from fewer bits, stripped of
    // alpha or of its low byte: the loader fills its section itself, so a pixel it left unwritten
    // would show here.
    ASSERT_TRUE(zq::test::MapCorpusDrive("png"));
    struct Case {
        const char* file;
        // Palette indices come out as stored, as the 8-bit palette file without passes holds them;
        // grey levels (none named here) become indices.
        const char* indexedTwin;
    };
    const Case cases[] = {
        { "basn3p08.png", "basn3p08.png" }, { "basi3p08.png", "basn3p08.png" }, { "basn0g01.png", nullptr }, { "basi0g02.png", nullptr },
        { "basn0g04.png", nullptr }, { "basn0g08.png", nullptr }, { "basi0g08.png", nullptr }, { "basn0g16.png", nullptr },
        { "basi0g16.png", nullptr }, { "basn4a08.png", nullptr }, { "basi4a16.png", nullptr },
    };
    for (const Case& c : cases) {
        OFSTRUCT info {};
        const HFILE file = OpenFile(zq::test::CorpusWindowsPath(std::string("png/") + c.file).c_str(), &info, OF_READ);
        ASSERT_NE(file, HFILE_ERROR) << c.file;
        ZQCDibBitmap bitmap;
        ASSERT_EQ(LoadPngBitmap(file, c.file, bitmap), 0) << c.file;
        _lclose(file);
        const SectionPixels decoded = ReadSection(bitmap);
        DeleteObject(bitmap.m_Bitmap);
        std::function<BYTE(int, int)> expected;
        std::optional<zq::driver::IndexedImage> indexed;
        std::optional<zq::driver::RgbaImage> rgba;
        if (c.indexedTwin != nullptr) {
            // The indexed reader takes no files stored in passes.
            indexed = zq::driver::ReadIndexedPng((zq::test::CorpusFolder() / "png" / c.indexedTwin).string());
            ASSERT_TRUE(indexed.has_value()) << c.file;
            expected = [&indexed](int x, int y) { return indexed->At(x, y); };
        } else {
            rgba = zq::driver::ReadRgbaPng((zq::test::CorpusFolder() / "png" / c.file).string());
            ASSERT_TRUE(rgba.has_value()) << c.file;
            expected = [&rgba](int x, int y) { return rgba->At(x, y)[0]; };
        }
        ASSERT_EQ(decoded.width, 32) << c.file;
        ASSERT_EQ(decoded.height, 32) << c.file;
        int differences = 0;
        for (int y = 0; y < decoded.height; ++y)
            for (int x = 0; x < decoded.width; ++x)
                differences += decoded.At(x, y) != expected(x, y) ? 1 : 0;
        EXPECT_EQ(differences, 0) << c.file;
    }
}

}
