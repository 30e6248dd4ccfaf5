// The GIF decoder on GIFs built to the byte: versions, colour tables and extensions read past, the
// first image only, rows in stored order, the LZW edges (the first code, codes not yet in the
// table, data that ends early or yields too much) and every refusal.
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tools/writers/PictureWriters.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScratchDrive.h"

#include "foundation/ErrorReporting.h"
#include "graphics/DrawBackend.h"
#include "graphics/GifDecoder.h"
#include "graphics/ZQCImageSource.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zq::writers::Bytes;
using zq::writers::GifCode;
using zq::writers::GifFile;
using zqtest::GraphicsTest;
using zqtest::MemoryItemStream;

// A decoded picture: its size, its row stride and its rows top first; no bitmap when it did not
// decode.
struct Decoded {
    bool ok = false;
    int width = 0;
    int height = 0;
    long stride = 0;
    std::vector<BYTE> rows;

    BYTE At(int x, int y) const { return rows[static_cast<std::size_t>(y * stride + x)]; }
};

Decoded Describe(const ZQCDibBitmap& bitmap)
{
    Decoded d;
    if (bitmap.IsNull())
        return d;
    BITMAPINFOHEADER header {};
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, &header));
    d.ok = true;
    d.width = header.biWidth;
    d.height = -header.biHeight;
    d.stride = static_cast<long>(DibStride(header));
    d.rows.assign(bits, bits + d.stride * d.height);
    EXPECT_LT(header.biHeight, 0) << "GIF sections are top-down";
    DeleteObject(bitmap.m_Bitmap);
    return d;
}

// Decodes through a memory copy of the item, or straight from the item stream.
Decoded DecodeBytes(const Bytes& gif, bool fromStream = false)
{
    MemoryItemStream stream(gif);
    ZQCBool useFile = fromStream;
    return Describe(LoadGifFromStream(&stream, useFile));
}

int DecodeError(const Bytes& gif)
{
    MemoryItemStream stream(gif);
    auto source = std::make_unique<ZQCMemoryImageSource>();
    EXPECT_TRUE(source->LoadFromStream(stream));
    int errorCode = -1;
    const ZQCDibBitmap bitmap = DecodeGif(std::move(source), errorCode);
    if (!bitmap.IsNull())
        DeleteObject(bitmap.m_Bitmap);
    return errorCode;
}

Bytes Ramp(int count)
{
    Bytes pixels;
    for (int i = 0; i < count; ++i)
        pixels.push_back(static_cast<BYTE>((i * 7) % 251));
    return pixels;
}

// The top row's first pixels of a picture decoded in a child process; ok when a picture came.
struct FirstPixels {
    bool ok;
    BYTE pixels[4];
};

FirstPixels DecodeFirstPixels(const Bytes& gif)
{
    MemoryItemStream stream(gif);
    ZQCBool useFile = false;
    const ZQCDibBitmap bitmap = LoadGifFromStream(&stream, useFile);
    FirstPixels seen {};
    if (!bitmap.IsNull()) {
        seen.ok = true;
        const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, nullptr));
        std::copy(bits, bits + sizeof seen.pixels, seen.pixels);
    }
    return seen;
}

using GifDecoder = GraphicsTest;

TEST_F(GifDecoder, VariantsOfTheFileDecodeTheSamePixels)
{
    const Bytes pixels = Ramp(6 * 4);
    struct Case {
        const char* name;
        Bytes gif;
    };
    const Case cases[] = {
        { "GIF87a", GifFile().Header("GIF87a", 6, 4, 8).Image(6, 4, pixels).Trailer().Get() },
        { "GIF89a", GifFile().Header("GIF89a", 6, 4, 8).Image(6, 4, pixels).Trailer().Get() },
        { "any version", GifFile().Header("GIFzz!", 6, 4, 8).Image(6, 4, pixels).Trailer().Get() },
        { "a local table and no global one", GifFile().Header("GIF89a", 6, 4, 0).Image(6, 4, pixels, 8, 8).Trailer().Get() },
        { "extensions before the image",
            GifFile().Header("GIF89a", 6, 4, 2).Comment("made here").GraphicControl(14).Raw({ 0x21, 0xFF, 11 }).Raw(Bytes(11, 'A'))
                .Raw({ 3, 1, 0, 0, 0 }).Raw({ 0x21, 0x01, 12 }).Raw(Bytes(12, 0)).Raw({ 2, 'h', 'i', 0 }).Raw({ 0x21, 0x77, 1, 9, 0 })
                .Image(6, 4, pixels).Trailer().Get() },
        { "a second image is not decoded",
            GifFile().Header("GIF89a", 6, 4, 8).Image(6, 4, pixels).Image(6, 4, Bytes(24, 99)).Trailer().Get() },
        { "no trailer", GifFile().Header("GIF89a", 6, 4, 8).Image(6, 4, pixels).Get() },
        { "a code size of 9", GifFile().Header("GIF89a", 6, 4, 8).Image(6, 4, pixels, 9).Trailer().Get() },
        { "data in sub-blocks of 1 byte",
            GifFile().Header("GIF89a", 6, 4, 8).Image(6, 4, 8, zq::writers::SubBlocks(zq::writers::PackCodes(zq::writers::LzwCodes(pixels, 8)), 1)).Get() },
    };
    for (const Case& c : cases) {
        for (bool fromStream : { false, true }) {
            const Decoded d = DecodeBytes(c.gif, fromStream);
            ASSERT_TRUE(d.ok) << c.name;
            EXPECT_EQ(d.width, 6) << c.name;
            EXPECT_EQ(d.height, 4) << c.name;
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 6; ++x)
                    EXPECT_EQ(d.At(x, y), pixels[static_cast<std::size_t>(y * 6 + x)]) << c.name << " at " << x << "," << y;
        }
    }
}

TEST_F(GifDecoder, RowsLandInStoredOrderWithPaddedStrides)
{
    // A transparent index and the interlace flag change nothing: rows are written as stored.
    Bytes pixels;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 5; ++x)
            pixels.push_back(static_cast<BYTE>(y * 10 + x));
    const Decoded d = DecodeBytes(GifFile().Header("GIF89a", 5, 9, 8).GraphicControl(12).Image(5, 9, pixels, 8, 0, true).Trailer().Get());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.stride, 8) << "a width of 5 gives rows of 8 bytes";
    EXPECT_EQ(d.At(2, 1), 12) << "the transparent index is drawn like any other";
    EXPECT_EQ(d.At(4, 8), 84);
    EXPECT_EQ(d.At(0, 4), 40) << "stored row 4 stays row 4";
}

TEST_F(GifDecoder, TheFirstCodeOfTheDataAddsNoTableEntry)
{
    // Minimum size 2: clear 4, end 5, first free 6. Without a clear code first, codes 1, 1, 6
    // give 1, 1 and the entry made by the second code (1 1): four pixels of 1.
    const std::vector<GifCode> codes = { { 1, 3 }, { 1, 3 }, { 6, 3 }, { 5, 4 } };
    const Decoded d = DecodeBytes(GifFile().Header("GIF89a", 4, 1, 2).Image(4, 1, 2, zq::writers::SubBlocks(zq::writers::PackCodes(codes))).Get());
    ASSERT_TRUE(d.ok);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(d.At(x, 0), 1) << x;
}

TEST_F(GifDecoder, CodesNotYetInTheTableRepeatThePreviousString)
{
    struct Case {
        const char* name;
        std::vector<GifCode> codes;
        std::vector<BYTE> expected;
    };
    const Case cases[] = {
        // The classic case: code 6 arrives as it is being defined, and stands for 2 2 + 2.
        { "the next free code", { { 4, 3 }, { 2, 3 }, { 6, 3 }, { 5, 3 } }, { 2, 2, 2, 0 } },
        // A code past the next free one reads the same way and defines a usable entry.
        { "a code past the next free one", { { 4, 3 }, { 3, 3 }, { 7, 3 }, { 6, 3 }, { 5, 4 } }, { 3, 3, 3, 3, 3 } },
        // After a clear code the first code is written as it is; one not in the table becomes 0.
        { "a first code past the table", { { 4, 3 }, { 7, 3 }, { 1, 3 }, { 5, 3 } }, { 0, 1, 0, 0 } },
        { "clear codes in a row", { { 4, 3 }, { 4, 3 }, { 4, 3 }, { 3, 3 }, { 5, 3 } }, { 3, 0, 0, 0 } },
    };
    for (const Case& c : cases) {
        const int width = static_cast<int>(c.expected.size());
        const Decoded d
            = DecodeBytes(GifFile().Header("GIF89a", width, 1, 2).Image(width, 1, 2, zq::writers::SubBlocks(zq::writers::PackCodes(c.codes))).Get());
        ASSERT_TRUE(d.ok) << c.name;
        for (int x = 0; x < width; ++x)
            EXPECT_EQ(d.At(x, 0), c.expected[static_cast<std::size_t>(x)]) << c.name << " at " << x;
    }
}

TEST_F(GifDecoder, AFullTableKeepsTwelveBitCodesUntilAClearCode)
{
    // Literal codes only, each after the first adding an entry, with no clear code once the
    // table is full: the code size grows at 512, 1024 and 2048 entries and stays at 12 bits.
    std::vector<GifCode> codes = { { 256, 9 } };
    Bytes pixels;
    int size = 9;
    int freeSlot = 258;
    for (int i = 0; i < 5000; ++i) {
        pixels.push_back(static_cast<BYTE>((i * 13) % 256));
        codes.push_back({ pixels.back(), size });
        if (i > 0 && freeSlot < 4096 && ++freeSlot == (1 << size) && size < 12)
            ++size;
    }
    codes.push_back({ 257, size });
    const Decoded d = DecodeBytes(GifFile().Header("GIF89a", 100, 50, 8).Image(100, 50, 8, zq::writers::SubBlocks(zq::writers::PackCodes(codes))).Get());
    ASSERT_TRUE(d.ok);
    int differences = 0;
    for (int i = 0; i < 5000; ++i)
        differences += d.At(i % 100, i / 100) != pixels[static_cast<std::size_t>(i)] ? 1 : 0;
    EXPECT_EQ(differences, 0);
}

TEST_F(GifDecoder, APictureClaimingTheLargestSizeWritesOnlyWhatItsDataHolds)
{
    // 35 bytes claiming 32767 x 32767 pixels, with three of them in the data: the section is
    // reserved whole, but neither it nor the decoder touches a gigabyte before data arrives. The
    // load makes resident little more than reserving the section does.
    const Bytes data = zq::writers::PackCodes(zq::writers::LzwCodes({ 1, 2, 3 }, 2));
    const Bytes gif = GifFile().Header("GIF89a", 32767, 32767, 1).Image(32767, 32767, 2, zq::writers::SubBlocks(data)).Trailer().Get();
    ASSERT_EQ(gif.size(), 35u);
    const zqtest::ChildPeak<FirstPixels> seen = zqtest::RunInChild<FirstPixels>([&] { return DecodeFirstPixels(gif); });
    ASSERT_TRUE(seen.ran);
    ASSERT_TRUE(seen.result.ok);
    EXPECT_EQ(std::vector<BYTE>(seen.result.pixels, seen.result.pixels + 4), (std::vector<BYTE> { 1, 2, 3, 0 }));
    const long reserving = zqtest::ReservingKilobytes(std::size_t { 32768 } * 32767);
    EXPECT_LT(seen.grownKilobytes, reserving + 16 * 1024) << "peak resident memory grew by " << seen.grownKilobytes
                                                          << " KB; reserving the section alone grows it by " << reserving << " KB";
}

TEST_F(GifDecoder, StringsFollowTheRowsAcrossTheirEndsAndLeaveThePaddingAlone)
{
    // Long runs and repeats make strings of hundreds of pixels that start in one row and end in
    // a later one; every width, padded or not, gets the same pixels and zeros in its padding.
    Bytes pixels;
    for (int i = 0; i < 3000; ++i)
        pixels.push_back(static_cast<BYTE>(i % 700 < 400 ? 9 : (i / 3) % 5));
    for (int width : { 1, 3, 4, 5, 17, 31, 64, 639, 640, 641 }) {
        const int height = static_cast<int>(pixels.size()) / width;
        const Bytes used(pixels.begin(), pixels.begin() + width * height);
        const Decoded d = DecodeBytes(GifFile().Header("GIF89a", width, height, 8).Image(width, height, used, 8).Trailer().Get());
        ASSERT_TRUE(d.ok) << width;
        int differences = 0;
        int paddingWritten = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x)
                differences += d.At(x, y) != used[static_cast<std::size_t>(y * width + x)] ? 1 : 0;
            for (int x = width; x < d.stride; ++x)
                paddingWritten += d.At(x, y) != 0 ? 1 : 0;
        }
        EXPECT_EQ(differences, 0) << "width " << width;
        EXPECT_EQ(paddingWritten, 0) << "width " << width;
    }
}

TEST_F(GifDecoder, DataEndingEarlyKeepsTheRowsDecodedAndSurplusIsDropped)
{
    const Bytes pixels = Ramp(8 * 8);
    const Bytes data = zq::writers::PackCodes(zq::writers::LzwCodes(pixels, 8));
    // The first 40 bytes of data in full sub-blocks of 10.
    const Bytes head(data.begin(), data.begin() + 40);
    Bytes blocks = zq::writers::SubBlocks(head, 10);
    blocks.pop_back();
    struct Ending {
        const char* name;
        Bytes blocks;
    };
    Bytes shortBlock = blocks;
    shortBlock.insert(shortBlock.end(), { 200, 1, 2, 3 });
    Bytes terminated = blocks;
    terminated.insert(terminated.end(), { 0, 0x3B, 7, 7, 7, 7, 7, 7 });
    const Ending endings[] = {
        { "a sub-block cut short", shortBlock },
        { "the block terminator while codes are needed", terminated },
        { "the end of the file", blocks },
    };
    // The same pixels in rows of 8 and in rows of 6 padded to 8: every pixel the data reaches is
    // decoded, and every pixel after it, and the padding, stays as a section is made, index 0.
    for (const int width : { 8, 6 }) {
        const int height = 64 / width;
        for (const Ending& e : endings) {
            const std::string name = std::string(e.name) + ", " + std::to_string(width) + " wide";
            const Decoded d = DecodeBytes(GifFile().Header("GIF89a", width, height, 8).Image(width, height, 8, e.blocks).Get());
            ASSERT_TRUE(d.ok) << name;
            int reached = 0;
            while (reached < width * height && d.At(reached % width, reached / width) == pixels[static_cast<std::size_t>(reached)])
                ++reached;
            EXPECT_GT(reached, 19) << name << ": pixels decoded before the end stay";
            EXPECT_LT(reached, width * height) << name;
            int written = 0;
            for (int i = reached; i < width * height; ++i)
                written += d.At(i % width, i / width) != 0 ? 1 : 0;
            for (int y = 0; y < height; ++y)
                for (int x = width; x < d.stride; ++x)
                    written += d.At(x, y) != 0 ? 1 : 0;
            EXPECT_EQ(written, 0) << name << ": pixels after the end and the padding stay as the section was made";
        }
    }

    // Eight rows of data for a picture of three: the rest is dropped.
    const Decoded tall = DecodeBytes(GifFile().Header("GIF89a", 8, 3, 8).Image(8, 3, 8, zq::writers::SubBlocks(data)).Get());
    ASSERT_TRUE(tall.ok);
    EXPECT_EQ(tall.At(7, 2), pixels[23]);
}

TEST_F(GifDecoder, BrokenFilesGiveNoPictureAndTheirErrorCode)
{
    const Bytes pixels = Ramp(4);
    const Bytes good = GifFile().Header("GIF89a", 2, 2, 8).Image(2, 2, pixels).Trailer().Get();
    struct Case {
        const char* name;
        Bytes gif;
        int errorCode;
    };
    const Case cases[] = {
        { "a short header", Bytes(good.begin(), good.begin() + 12), kGifShortRead },
        { "not a GIF", GifFile().Header("GIT89a", 2, 2, 8).Image(2, 2, pixels).Get(), kGifNotAGif },
        { "a short global table", Bytes(good.begin(), good.begin() + 100), kGifShortRead },
        { "a short descriptor", GifFile().Header("GIF89a", 2, 2, 0).Raw({ 0x2C, 0, 0, 0, 0, 2 }).Get(), kGifShortRead },
        { "a short local table", GifFile().Header("GIF89a", 2, 2, 0).Raw({ 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0x87, 1, 2 }).Get(), kGifShortRead },
        { "an extension that runs off the end", GifFile().Header("GIF89a", 2, 2, 0).Raw({ 0x21, 0xFE, 20, 1, 2 }).Get(), kGifShortRead },
        { "a short graphic control", GifFile().Header("GIF89a", 2, 2, 0).Raw({ 0x21, 0xF9, 4, 1 }).Get(), kGifShortRead },
        { "a code size of 1", GifFile().Header("GIF89a", 2, 2, 0).Image(2, 2, 1, Bytes { 1, 0, 0 }).Get(), kGifNoReadFailure },
        { "a code size of 10", GifFile().Header("GIF89a", 2, 2, 0).Image(2, 2, 10, Bytes { 1, 0, 0 }).Get(), kGifNoReadFailure },
        { "no code size", GifFile().Header("GIF89a", 2, 2, 0).Raw({ 0x2C, 0, 0, 0, 0, 2, 0, 2, 0, 0 }).Get(), kGifNoReadFailure },
        { "a width of 0", GifFile().Header("GIF89a", 2, 2, 8).Image(0, 2, pixels).Get(), kGifNoReadFailure },
        { "a height above 32767", GifFile().Header("GIF89a", 2, 2, 8).Image(2, 40000, pixels).Get(), kGifNoReadFailure },
        { "no image at all", GifFile().Header("GIF89a", 2, 2, 8).Trailer().Get(), kGifNoReadFailure },
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeBytes(c.gif).ok) << c.name;
        EXPECT_EQ(DecodeError(c.gif), c.errorCode) << c.name;
    }
}

TEST_F(GifDecoder, WorkTablesThatCannotBeHadDropThePictureWithOneReport)
{
    zq::test::ProgramFolder folder;
    folder.ReadSettings("Developer=1\nLogErrors=1\n");
    SetMainStarted();
    const Bytes gif = GifFile().Header("GIF89a", 4, 4, 8).Image(4, 4, Ramp(16)).Trailer().Get();
    // The memory copy of the file and the section's header block come first; then the string
    // table and the gathered data.
    for (int after : { 2, 3 }) {
        MemoryItemStream stream(gif);
        ZQCBool useFile = false;
        plat::FailGlobalAllocations(1, after);
        const ZQCDibBitmap bitmap = LoadGifFromStream(&stream, useFile);
        plat::FailGlobalAllocations(0);
        EXPECT_TRUE(bitmap.IsNull()) << "allocation " << after;
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    }
    EXPECT_EQ(folder.CountReports(1002), 2);
}

TEST_F(GifDecoder, FilesDecodeFromMemoryOrThroughTheFileSource)
{
    zq::test::ScratchDrive drive;
    const Bytes pixels = Ramp(12);
    drive.WriteFile("leaf.gif", GifFile().Header("GIF89a", 4, 3, 8).Image(4, 3, pixels).Trailer().Get());
    for (bool useFileFirst : { false, true }) {
        OFSTRUCT info {};
        const std::string path = drive.WindowsPath("leaf.gif");
        const HFILE file = OpenFile(path.c_str(), &info, OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        // The file is read from its start wherever the caller left it.
        _llseek(file, 5, FILE_BEGIN);
        int errorCode = -1;
        ZQCBool useFile = useFileFirst;
        const Decoded d = Describe(LoadGifBitmap(file, path.c_str(), errorCode, useFile));
        _lclose(file);
        ASSERT_TRUE(d.ok) << useFileFirst;
        EXPECT_EQ(errorCode, kGifNoReadFailure);
        EXPECT_EQ(d.At(3, 2), pixels[11]) << useFileFirst;
    }
    int errorCode = -1;
    ZQCBool useFile = true;
    EXPECT_TRUE(LoadGifBitmap(HFILE_ERROR, "Q:\\missing.gif", errorCode, useFile).IsNull());
}

}
