// Picture loading: BMP files and store items into packed DIBs and their refusals, the store's
// pictures by name, bitmap resources through the format gate, and the byte sources the GIF
// decoder reads.
#include "tests/support/ChildPeakMemory.h"
#include "tests/support/GraphicsTestSupport.h"
#include "tools/writers/PictureWriters.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScratchDrive.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "graphics/BitmapResources.h"
#include "graphics/Dib.h"
#include "graphics/PictureLoading.h"
#include "graphics/PngLoading.h"
#include "graphics/ZQCImageSource.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/win32/Files.h"
#include "platform/win32/Memory.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

using zq::writers::Bytes;
using zqtest::GraphicsTest;
using zqtest::MemoryItemStream;
using zqtest::PackedDib;

// A 3 x 2 RLE8 picture: a run of two 5s and an end of line, then a literal 7 8 9.
PackedDib SmallRle8()
{
    // The 0 after 7 8 9 pads the odd literal to an even length, and the closing 0 1 ends the
    // picture. The end of line comes after two of three pixels, so the last pixel of the first
    // stored row has no data of its own.
    return PackedDib(3, 2, BI_RLE8, { 2, 5, 0, 0, 0, 3, 7, 8, 9, 0, 0, 1 });
}

// A test with the error log on, so reports can be counted.
class PictureLoading : public GraphicsTest {
protected:
    // The settings go in before a test body runs, because the tests count reports and read
    // error.log through this folder.
    void SetUp() override
    {
        GraphicsTest::SetUp();
        folder.ReadSettings("Developer=1\nLogErrors=1\nUncompressedDibs=1\n");
        SetMainStarted();
    }

    // Loads the bytes as a BMP file from the scratch drive; errorCode as LoadBmpFile set it.
    HGLOBAL LoadFile(const Bytes& bytes, int& errorCode)
    {
        // Each call writes the same file name, so a picture must be loaded and its file closed
        // before the next one is written.
        drive.WriteFile("picture.bmp", bytes);
        OFSTRUCT info {};
        const HFILE file = OpenFile(drive.WindowsPath("picture.bmp").c_str(), &info, OF_READ);
        // This helper returns a value, so it cannot use the ASSERT macros, which return void; a
        // failed open is recorded and the call goes on.
        EXPECT_NE(file, HFILE_ERROR);
        // The loader reads from the start wherever the file stands.
        _llseek(file, 3, FILE_BEGIN);
        // Cleared before the load, so that the 0 a test expects after a success is not left over
        // from an earlier refusal.
        errorCode = 0;
        HGLOBAL dib = LoadBmpFile(file, "picture.bmp", errorCode);
        // The block does not depend on the open file. The caller owns it and frees it with
        // GlobalFree when it is not null.
        _lclose(file);
        return dib;
    }

    zq::test::ProgramFolder folder;
    zq::test::ScratchDrive drive;
};

// Each refusal must show in three places: a null handle, error code 2 and one more file read
// report. A success must leave the code at 0 and give back the DIB byte for byte.
TEST_F(PictureLoading, BmpFilesGiveTheirPackedDibOrARefusal)
{
    const Bytes dib = SmallRle8().bytes;
    struct Case {
        const char* name;
        Bytes file;
        bool loads;
    };
    const Bytes whole = zq::writers::BmpFile(dib);
    // Only the second signature byte differs from the file that loads, so nothing else can cause
    // the refusal.
    Bytes wrongSignature = whole;
    wrongSignature[1] = 'A';
    // The two short files lie on either side of the 14-byte file header: 13 bytes cut it by one,
    // while 14 hold it whole and leave nothing for the DIB.
    const Case cases[] = {
        { "an RLE8 picture", whole, true },
        { "a file that starts with BA", wrongSignature, false },
        { "a header of 13 bytes", Bytes(whole.begin(), whole.begin() + 13), false },
        { "a header and nothing else", Bytes(whole.begin(), whole.begin() + 14), false },
    };
    for (const Case& c : cases) {
        // Reports add up over the cases, so each case compares with the count taken just before
        // its own load.
        const int before = folder.CountReports(zq::msg::kFileReadError.id);
        int errorCode = 0;
        HGLOBAL loaded = LoadFile(c.file, errorCode);
        EXPECT_EQ(loaded != nullptr, c.loads) << c.name;
        if (loaded != nullptr) {
            EXPECT_EQ(GlobalSize(loaded), dib.size()) << c.name << ": the block is the file less its header";
            const auto* bytes = static_cast<const BYTE*>(GlobalLock(loaded));
            EXPECT_TRUE(std::equal(dib.begin(), dib.end(), bytes)) << c.name;
            GlobalUnlock(loaded);
            GlobalFree(loaded);
            EXPECT_EQ(errorCode, 0) << c.name;
        } else {
            EXPECT_EQ(errorCode, 2) << c.name;
            EXPECT_EQ(folder.CountReports(zq::msg::kFileReadError.id), before + 1) << c.name;
        }
    }
}

TEST_F(PictureLoading, NoMemoryForTheDibIsReportedWithTheFreeMemory)
{
    int errorCode = 0;
    // Armed after the fixture is set up, so that the failure falls within the load and not in the
    // settings or the log.
    plat::FailGlobalAllocations(1);
    EXPECT_EQ(LoadFile(zq::writers::BmpFile(SmallRle8().bytes), errorCode), nullptr);
    // The same code 2 as for a damaged file: the code alone does not tell the two apart, the
    // reports do.
    EXPECT_EQ(errorCode, 2);
    // One failed allocation gives two reports, the bitmap memory one and the general read one, but
    // not the low memory one.
    EXPECT_EQ(folder.CountReports(zq::msg::kBitmapMemory.id), 1);
    EXPECT_EQ(folder.CountReports(zq::msg::kFileReadError.id), 1);
    EXPECT_EQ(folder.CountReports(zq::msg::kLowOnMemory.id), 0);
    const std::string log = folder.Read("error.log");
    EXPECT_NE(log.find("picture.bmp"), std::string::npos);
    // The free memory is the host's at the moment of the report, which other processes move: the
    // message carries a figure of at most six digits.
    std::smatch free;
    // An ASSERT, since the next check converts the captured digits and std::stol throws on an
    // empty string. The match points into log, which must therefore outlive it.
    ASSERT_TRUE(std::regex_search(log, free, std::regex("([0-9]+)k free")));
    EXPECT_LE(std::stol(free[1].str()), 999999);
    // The logged figure is a single sample, so the function behind such figures is held to the
    // same limit directly.
    EXPECT_LE(FreeMemoryKilobytes(), 999999);
}

TEST_F(PictureLoading, StorePicturesAreFoundByName)
{
    const Bytes bmp = zq::writers::BmpFile(SmallRle8().bytes);
    const Bytes gif = zq::writers::GifFile().Header("GIF89a", 3, 2, 0).Image(3, 2, Bytes { 1, 2, 3, 4, 5, 6 }).Trailer().Get();
    // At 4 bits a row of two pixels takes one byte, padded to four, so two rows need the 8 bytes
    // given.
    Bytes fourBit = zq::writers::BmpFile(PackedDib(2, 2, BI_RGB, Bytes(8, 0x11), 16, 4).bytes);
    // The eight signature bytes and four zeros, with no header chunk: enough to be known as a PNG,
    // but not a picture that could load.
    const Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 0 };
    const std::map<std::string, Bytes> items
        = { { "pictures\\fern.dib", bmp }, { "pictures\\leaf.gif", gif }, { "pictures\\four.dib", fourBit }, { "pictures\\shell.png", png } };
    // The lookup is exact, in letter case and backslashes too, and null means there is no such
    // item. The lambda refers to the local items, so it may be called only while this test body
    // runs.
    host.openStoreItem = [&](const char* name) -> std::unique_ptr<ZQCItemStreamBase> {
        const auto found = items.find(name);
        if (found == items.end())
            return nullptr;
        return std::make_unique<MemoryItemStream>(found->second);
    };
    // A width of 0 stands for a picture that did not load, and a message of 0 for a case whose
    // reports are not counted one by one.
    struct Case {
        const char* name;
        int width;
        std::int32_t message;
    };
    const Case cases[] = {
        { "pictures\\fern.dib", 3, 0 },
        { "pictures\\leaf.gif", 3, 0 },
        // A refused DIB is reported by the gate and converted no further: no false low memory.
        { "pictures\\four.dib", 0, 1035 },
        { "pictures\\shell.png", 0, 0 },
        { "pictures\\missing.dib", 0, 0 },
    };
    for (const Case& c : cases) {
        const int before = folder.CountReports(c.message);
        const ZQCDibBitmap bitmap = LoadImageFile(c.name);
        EXPECT_EQ(GetBitmapWidth(bitmap), c.width) << c.name;
        if (c.message != 0) {
            EXPECT_EQ(folder.CountReports(c.message), before + 1) << c.name;
        }
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    }
    // Checked once after the loop, so these two counts cover the refused and the missing pictures
    // as well as the loaded ones.
    EXPECT_EQ(folder.CountReports(zq::msg::kLowOnMemory.id), 0);
    EXPECT_EQ(folder.CountReports(zq::msg::kFileReadError.id), 0) << "store items report no file errors";
}

// RLE8 pictures claiming the largest size, with a few bytes of data that stop short of their end:
// the load shows what the data holds, and makes resident little more than reserving the section
// does, whether the rows lie bottom-up or top-down.
TEST_F(PictureLoading, AnRle8PictureClaimingTheLargestSizeWritesOnlyWhatItsDataHolds)
{
    // Carries copies of the pixels out of the child, not a pointer into its section. ok stays
    // false when there is no bitmap or no bits, so the zeros cannot pass for pixels read.
    struct FirstPixels {
        bool ok = false;
        BYTE pixels[4] {};
    };
    struct Case {
        const char* name;
        int height;
        std::vector<BYTE> data;
        std::vector<BYTE> bottomRow;
    };
    // The run 3 7 gives three 7s in each case. The cut literal promises five bytes and holds two,
    // so the fourth pixel becomes 1. The delta 0 2 0 200 moves 200 rows up and writes nothing, so
    // the fourth pixel stays 0. The top-down picture is also judged by its bottom row.
    const Case cases[] = {
        { "bottom-up, ended", 32767, { 3, 7, 0, 1 }, { 7, 7, 7, 0 } },
        { "bottom-up, cut short in a literal", 32767, { 3, 7, 0, 5, 1, 2 }, { 7, 7, 7, 1 } },
        { "bottom-up, a delta far up the picture", 32767, { 3, 7, 0, 2, 0, 200 }, { 7, 7, 7, 0 } },
        { "top-down, ended", -32767, { 3, 7, 0, 1 }, { 7, 7, 7, 0 } },
    };
    // A row of 32767 one-byte pixels is padded to 32768 bytes, so the section takes 32768 x 32767
    // bytes, just under 1 GB. The cost of reserving that much is the baseline for every case.
    const long reserving = zqtest::ReservingKilobytes(std::size_t { 32768 } * 32767);
    for (const Case& c : cases) {
        const Bytes bmp = zq::writers::BmpFile(PackedDib(32767, c.height, BI_RLE8, c.data).bytes);
        // Installed anew for each case, because the lambda refers to the bmp of this pass of the
        // loop.
        host.openStoreItem = [&](const char* name) -> std::unique_ptr<ZQCItemStreamBase> {
            if (std::string(name) != "pictures\\huge.dib")
                return nullptr;
            return std::make_unique<MemoryItemStream>(bmp);
        };
        // A peak never falls again within a process, so each load runs in a child of its own,
        // where an earlier case cannot hide its growth.
        const zqtest::ChildPeak<FirstPixels> seen = zqtest::RunInChild<FirstPixels>([&] {
            FirstPixels first;
            const ZQCDibBitmap bitmap = LoadImageFile("pictures\\huge.dib");
            if (bitmap.IsNull())
                return first;
            BITMAPINFOHEADER header {};
            const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, &header));
            if (bits == nullptr)
                return first;
            // The bottom row of a bottom-up section comes first in memory.
            const long stride = static_cast<long>(DibStride(header));
            // A negative height means the top row comes first. For -32767 the bottom row then
            // starts 32766 strides in, at byte 1,073,676,288.
            const BYTE* bottom = header.biHeight > 0 ? bits : bits + stride * (-header.biHeight - 1);
            first.ok = true;
            std::copy(bottom, bottom + 4, first.pixels);
            return first;
        });
        ASSERT_TRUE(seen.ran) << c.name;
        EXPECT_TRUE(seen.result.ok) << c.name;
        EXPECT_EQ(std::vector<BYTE>(seen.result.pixels, seen.result.pixels + 4), c.bottomRow) << c.name;
        // The margin is 16 MB, while touching the whole section would add about 1,048,544 KB, so a
        // load that clears or fills it all cannot pass unnoticed.
        EXPECT_LT(seen.grownKilobytes, reserving + 16 * 1024) << c.name << ": peak resident memory grew by " << seen.grownKilobytes
                                                              << " KB; reserving the section alone grows it by " << reserving << " KB";
    }
}

// Serves bitmap resources as the program's for the test's lifetime.
class BitmapResources {
public:
    // The three lists run in parallel, one element in each per resource. A null name is kept as an
    // empty string, which Install takes to mean that the resource goes by its id; otherwise the
    // name wins and the id is not used.
    void Add(const char* name, std::uint16_t id, const Bytes& bytes)
    {
        m_Bytes.push_back(bytes);
        m_Names.push_back(name != nullptr ? std::string(name) : std::string());
        m_Ids.push_back(id);
    }
    // Call it once, after the last Add. The entries point into m_Bytes and m_Names, and a later
    // Add could move the names and leave those pointers dangling.
    void Install()
    {
        for (std::size_t i = 0; i < m_Bytes.size(); ++i) {
            const bool named = !m_Names[i].empty();
            m_Entries.push_back(plat::ResourceEntry { { 2, nullptr }, { named ? std::uint16_t(0) : m_Ids[i], named ? m_Names[i].c_str() : nullptr },
                0x409, m_Bytes[i].data(), static_cast<std::uint32_t>(m_Bytes[i].size()) });
        }
        // The program's strings stay, for the messages.
        const plat::ResourceTable& program = zq::ProgramResources();
        // While this table is installed the bitmaps added here are the only resources in its
        // entries; the program's own entries are not carried over.
        m_Table = plat::ResourceTable { m_Entries.data(), m_Entries.size(), program.strings, program.stringCount };
        plat::SetModuleResources(&m_Table);
    }
    // The program's table goes back before the members are destroyed, so the installed pointer
    // does not outlive the entries, even when an ASSERT leaves the test early.
    ~BitmapResources() { plat::SetModuleResources(&zq::ProgramResources()); }

private:
    std::vector<Bytes> m_Bytes;
    std::vector<std::string> m_Names;
    std::vector<std::uint16_t> m_Ids;
    std::vector<plat::ResourceEntry> m_Entries;
    plat::ResourceTable m_Table {};
};

TEST_F(PictureLoading, BitmapResourcesPassTheGateOfPicturesFromOutside)
{
    PackedDib noImageSize = SmallRle8();
    // Offset 20 of the header is biSizeImage. The length of RLE8 data does not follow from width
    // and height, so the gate has nothing to go by when it is 0.
    noImageSize.Set32(20, 0);
    BitmapResources resources;
    resources.Add(nullptr, 10, SmallRle8().bytes);
    resources.Add(nullptr, 11, PackedDib(2, 2, BI_RGB, Bytes(8, 0x11), 16, 4).bytes);
    resources.Add(nullptr, 12, noImageSize.bytes);
    resources.Add("FERN", 0, SmallRle8().bytes);
    resources.Install();
    struct Case {
        const char* name;
        std::function<ZQCDibBitmap()> load;
        bool converts;
        std::int32_t gateMessage;
        int missingMessages;
    };
    // A resource the gate refuses gives two reports, the gate's own and then 1045, as if it were
    // missing. A missing one gives 1045 alone, or nothing when the Ex call is told to be quiet.
    // The lower-case fern finds FERN, and #10 reaches the resource with id 10.
    const Case cases[] = {
        { "an RLE8 resource", [] { return LoadBitmapResource(10); }, true, 0, 0 },
        { "a 4-bit resource", [] { return LoadBitmapResource(11); }, false, 1035, 1 },
        { "an RLE8 resource without an image size", [] { return LoadBitmapResource(12); }, false, 1091, 1 },
        { "quiet about a missing id", [] { return LoadBitmapResourceEx(13, true); }, false, 0, 0 },
        { "by name, any letter case", [] { return LoadNamedBitmapResource("fern"); }, true, 0, 0 },
        { "by name as #id", [] { return LoadNamedBitmapResource("#10"); }, true, 0, 0 },
        { "a missing name", [] { return LoadNamedBitmapResource("moss"); }, false, 0, 1 },
    };
    for (const Case& c : cases) {
        const int gateBefore = folder.CountReports(c.gateMessage);
        const int missingBefore = folder.CountReports(1045);
        const ZQCDibBitmap bitmap = c.load();
        EXPECT_EQ(!bitmap.IsNull(), c.converts) << c.name;
        if (c.gateMessage != 0) {
            EXPECT_EQ(folder.CountReports(c.gateMessage), gateBefore + 1) << c.name;
        }
        EXPECT_EQ(folder.CountReports(1045), missingBefore + c.missingMessages) << c.name;
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
    }
    // This text comes from the moss case, the one request by name here that is expected to fail.
    EXPECT_NE(folder.Read("error.log").find("Cannot find  resource id 0"), std::string::npos) << "a request by name shows 0";
}

TEST_F(PictureLoading, MemorySourcesStayWithinTheirDataAndCountWhatTheyRead)
{
    MemoryItemStream stream(Bytes { 10, 11, 12, 13, 14, 15 });
    ZQCMemoryImageSource source;
    ASSERT_TRUE(source.LoadFromStream(stream));
    // Two back from the end of six bytes is position 4, which holds 14. Once the data is used up
    // ReadByte gives -1, a value no byte can have.
    source.Seek(-2, kSeekFromEnd);
    EXPECT_EQ(source.ReadByte(), 14);
    EXPECT_EQ(source.ReadByte(), 15);
    EXPECT_EQ(source.ReadByte(), -1);
    BYTE buffer[8] {};
    source.Seek(4, kSeekFromStart);
    // Only 14 and 15 are left from position 4, so a request for 8 gives 2.
    EXPECT_EQ(source.ReadBlock(buffer, 8), 2) << "the bytes actually read";
    source.Seek(1000, kSeekFromCurrent);
    EXPECT_EQ(source.ReadByte(), -1) << "a seek past the end stops at the end";
    source.Seek(-1000, kSeekFromCurrent);
    EXPECT_EQ(source.ReadByte(), 10) << "a seek before the start stops at the start";
}

TEST_F(PictureLoading, FileSourcesReadThroughTheirBufferAndCountWhatTheyRead)
{
    Bytes bytes;
    // The pattern repeats every 253 bytes, which divides no power of two, so data read from a
    // buffer offset wrong by such an amount shows as wrong values.
    for (int i = 0; i < 5000; ++i)
        bytes.push_back(static_cast<BYTE>(i % 253));
    drive.WriteFile("bytes.bin", bytes);
    ZQCFileImageSource source;
    EXPECT_FALSE(source.Open(drive.WindowsPath("none.bin").c_str())) << "nothing is created";
    EXPECT_EQ(drive.ReadFile("none.bin").size(), 0u);
    ASSERT_TRUE(source.Open(drive.WindowsPath("bytes.bin").c_str()));
    EXPECT_EQ(source.ReadByte(), 0);
    EXPECT_EQ(source.ReadByte(), 1);
    // A relative move counts from the bytes handed out, not from what was read ahead.
    EXPECT_EQ(source.Seek(10, kSeekFromCurrent), 12);
    EXPECT_EQ(source.ReadByte(), 12);
    std::vector<BYTE> block(6000);
    // Thirteen bytes are used up by now, so 4987 remain. The last of them lands at block[4986] and
    // is file byte 4999, whose value is 4999 % 253 = 192.
    EXPECT_EQ(source.ReadBlock(block.data(), 6000), 5000 - 13);
    EXPECT_EQ(block[0], 13);
    EXPECT_EQ(block[4986], static_cast<BYTE>(4999 % 253));
    EXPECT_EQ(source.ReadByte(), -1);
}

// A PNG of an IHDR chunk, the filtered rows (each led by its filter byte) compressed into one
// IDAT chunk when there are any, and IEND, with the chunks' checksums.
Bytes PngFile(std::uint32_t width, std::uint32_t height, BYTE depth, BYTE colourType, const Bytes& rows = {})
{
    Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
    // Writes the length, the type, the data and the checksum. Numbers go high byte first, as PNG
    // wants them, and the checksum covers type and data but not the length.
    auto chunk = [&](const char* type, const Bytes& data) {
        for (int shift : { 24, 16, 8, 0 })
            png.push_back(static_cast<BYTE>(data.size() >> shift));
        // Four characters are taken, which leaves out the string's terminating null.
        Bytes body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
        for (int shift : { 24, 16, 8, 0 })
            png.push_back(static_cast<BYTE>(crc >> shift));
    };
    Bytes header;
    for (std::uint32_t value : { width, height })
        for (int shift : { 24, 16, 8, 0 })
            header.push_back(static_cast<BYTE>(value >> shift));
    // Depth and colour type, then zeros for compression, filter and interlacing, so rows are
    // stored in order and not in passes. With the two sizes this makes the 13 bytes of an IHDR.
    header.insert(header.end(), { depth, colourType, 0, 0, 0 });
    chunk("IHDR", header);
    if (!rows.empty()) {
        // compressBound gives the most room the result can need; compress then puts the real
        // length into size, and the block is cut to it.
        uLongf size = compressBound(static_cast<uLong>(rows.size()));
        Bytes compressed(size);
        EXPECT_EQ(compress(compressed.data(), &size, rows.data(), static_cast<uLong>(rows.size())), Z_OK);
        compressed.resize(size);
        chunk("IDAT", compressed);
    }
    chunk("IEND", {});
    return png;
}

// A refusal must leave the bitmap null and give a code that is neither success nor lack of memory.
TEST_F(PictureLoading, PngPicturesTheSectionsCannotHoldAreRefused)
{
    struct Case {
        const char* name;
        Bytes png;
    };
    // A text chunk that claims 2 GB, found by fuzzing: it is dropped, not given its memory.
    Bytes hugeText = PngFile(2, 2, 8, 0);
    // Cuts off the IEND chunk, which is 12 bytes: length, type and checksum around no data.
    hugeText.resize(hugeText.size() - 12);
    // The length 7A 00 00 00 is 2,046,820,352 bytes, still within the 2^31 - 1 that PNG allows,
    // yet only the six bytes of Title and its null follow.
    hugeText.insert(hugeText.end(), { 0x7A, 0, 0, 0, 'i', 'T', 'X', 't', 'T', 'i', 't', 'l', 'e', 0 });
    const Case cases[] = {
        { "a width above 32767", PngFile(40000, 1, 8, 3) },
        { "a height above 32767", PngFile(1, 40000, 8, 0) },
        { "no image data", PngFile(2, 2, 8, 0) },
        { "a text chunk claiming 2 GB", hugeText },
    };
    for (const Case& c : cases) {
        drive.WriteFile("picture.png", c.png);
        OFSTRUCT info {};
        const HFILE file = OpenFile(drive.WindowsPath("picture.png").c_str(), &info, OF_READ);
        ASSERT_NE(file, HFILE_ERROR);
        ZQCDibBitmap bitmap;
        const int code = LoadPngBitmap(file, "picture.png", bitmap);
        EXPECT_NE(code, kPngLoaded) << c.name;
        EXPECT_NE(code, kPngNoMemory) << c.name << ": the file is at fault, not memory";
        EXPECT_TRUE(bitmap.IsNull()) << c.name;
        _lclose(file);
    }
}

TEST_F(PictureLoading, APngClaimingTheLargestSizeMakesResidentOnlyWhatItsDataHolds)
{
    // 32767 x 32767 grey pixels over the data of one row: the section is reserved whole and the
    // load then fails, but nothing writes a gigabyte before its rows arrive, neither a clearing of
    // the section nor of the padding after each row.
    Bytes row(1 + 32767, 0);
    // The byte at 0 is the row's filter, 0 for none, so this sets the first pixel. The file holds
    // this one row out of the 32767 its header claims.
    row[1] = 1;
    drive.WriteFile("huge.png", PngFile(32767, 32767, 8, 0, row));
    OFSTRUCT info {};
    const HFILE file = OpenFile(drive.WindowsPath("huge.png").c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    struct Outcome {
        // Starts at -1, so that a code never set is not taken for a success.
        int code = -1;
        bool picture = false;
    };
    const zqtest::ChildPeak<Outcome> seen = zqtest::RunInChild<Outcome>([&] {
        Outcome outcome;
        ZQCDibBitmap bitmap;
        outcome.code = LoadPngBitmap(file, "huge.png", bitmap);
        outcome.picture = !bitmap.IsNull().Get();
        if (!bitmap.IsNull())
            DeleteObject(bitmap.m_Bitmap);
        return outcome;
    });
    // The file is opened before the child runs and is used inside it, so it is closed only once
    // the child is done.
    _lclose(file);
    ASSERT_TRUE(seen.ran);
    EXPECT_EQ(seen.result.code, 2) << "libpng reports the rows that are not there";
    EXPECT_FALSE(seen.result.picture);
    const long reserving = zqtest::ReservingKilobytes(std::size_t { 32768 } * 32767);
    EXPECT_LT(seen.grownKilobytes, reserving + 16 * 1024) << "peak resident memory grew by " << seen.grownKilobytes
                                                          << " KB; reserving the section alone grows it by " << reserving << " KB";
}

TEST_F(PictureLoading, ColourPngsTakeTheEntryThatShowsTheirColour)
{
    // The title palette's first and last ten entries stand for the static colours, which is
    // what the section shows there: pure red and white are static colours, not title ones.
    const PALETTEENTRY title = zqtest::TitleColour(100);
    // One filter byte, then four RGB pixels: red, the title colour, white and black.
    const Bytes rows { 0, 255, 0, 0, title.peRed, title.peGreen, title.peBlue, 255, 255, 255, 0, 0, 0 };
    drive.WriteFile("picture.png", PngFile(4, 1, 8, 2, rows));
    OFSTRUCT info {};
    const HFILE file = OpenFile(drive.WindowsPath("picture.png").c_str(), &info, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    ZQCDibBitmap bitmap;
    ASSERT_EQ(LoadPngBitmap(file, "picture.png", bitmap), 0);
    _lclose(file);
    // The picture is one row high, so the row order does not matter and bits[x] is pixel x.
    const auto* bits = static_cast<const BYTE*>(GetDibSectionBits(bitmap, nullptr));
    HDC dc = CreateCompatibleDC(nullptr);
    // GetDIBColorTable reads the table of the section selected into the DC. The previous bitmap
    // goes back before the DC is deleted, since a bitmap still selected into a DC cannot be
    // deleted.
    HGDIOBJ previous = SelectObject(dc, bitmap.m_Bitmap);
    RGBQUAD shown[256] {};
    ASSERT_EQ(GetDIBColorTable(dc, 0, 256, shown), 256u);
    SelectObject(dc, previous);
    DeleteDC(dc);
    const BYTE expected[4][3] = { { 255, 0, 0 }, { title.peRed, title.peGreen, title.peBlue }, { 255, 255, 255 }, { 0, 0, 0 } };
    // Compares the colours shown and not the indices, so any entry with the right colour passes
    // for red, white and black.
    for (int x = 0; x < 4; ++x) {
        const RGBQUAD& q = shown[bits[x]];
        EXPECT_EQ((std::array<BYTE, 3> { q.rgbRed, q.rgbGreen, q.rgbBlue }), (std::array<BYTE, 3> { expected[x][0], expected[x][1], expected[x][2] }))
            << "pixel " << x << " took index " << int(bits[x]);
    }
    // The title colour must also land on its own entry, 100, the index it was taken from.
    EXPECT_EQ(bits[1], 100);
    DeleteObject(bitmap.m_Bitmap);
}

}
