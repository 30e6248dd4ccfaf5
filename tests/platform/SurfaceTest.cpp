// Eight-bit DIB sections in memory DCs: row order, colour tables, and BitBlt clipping between
// sections and the screen.
#include "platform/core/gdi/SectionToFill.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Screen.h"
#include "platform/testing/LayerHooks.h"
#include "platform/testing/MemoryFaults.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"
#include "tests/support/ChildPeakMemory.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// A BITMAPINFO block for an 8-bit DIB with a 256-entry grey colour table.
std::vector<unsigned char> GreyInfo(LONG width, LONG height)
{
    // The vector starts zeroed, so fields not set below, such as biSizeImage and biClrUsed, stay
    // 0; for 8 bits a biClrUsed of 0 means a full table of 256 entries. The block is 40 + 256 * 4
    // = 1064 bytes.
    std::vector<unsigned char> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    // Width and height go in unchecked and with their signs, because tests pass zero, negative and
    // enormous values through here and need them to reach the call under test. A negative height
    // asks for top-down rows.
    info->bmiHeader.biWidth = width;
    info->bmiHeader.biHeight = height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = 8;
    info->bmiHeader.biCompression = BI_RGB;
    // Entry i is grey i, so drawing RGB(v, v, v) into a section with this table stores the byte v.
    // The pixel tests rely on that to read a colour back as a plain number.
    for (int i = 0; i < 256; ++i)
        info->bmiColors[i] = RGBQUAD { static_cast<BYTE>(i), static_cast<BYTE>(i), static_cast<BYTE>(i), 0 };
    return block;
}

// A memory DC holding a new section; the fixture deletes both.
struct Section {
    // Nothing is asserted here, since a fatal gtest assertion cannot be used in a constructor; a
    // test that needs to know the section was made checks bitmap itself. The grey header block
    // lives only until the constructor ends.
    Section(LONG width, LONG height)
    {
        const std::vector<unsigned char> info = GreyInfo(width, height);
        bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        dc = CreateCompatibleDC(nullptr);
        // SelectObject answers the bitmap the DC held before, which is kept so that the destructor
        // can put it back.
        old = SelectObject(dc, bitmap);
    }
    ~Section()
    {
        // The order matters: Win32 does not delete a bitmap while a DC holds it, so the old one
        // goes back in first, then the DC goes, then the section.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    HBITMAP bitmap = nullptr;
    // Belongs to the section and goes with it when the bitmap is deleted, so it is not freed
    // separately.
    void* bits = nullptr;
    HDC dc = nullptr;
    HGDIOBJ old = nullptr;
    // Bytes in memory order, not picture order. With a row pitch p, pixel (x, y) is at y * p + x
    // when the height was negative, and at (height - 1 - y) * p + x when it was positive.
    BYTE* Bytes() const { return static_cast<BYTE*>(bits); }
};

}

TEST(DibSection, RowOrderFollowsTheSignOfTheHeight)
{
    // offsetOfOrigin is the byte offset of pixel (0, 0). Three rows of 8 bytes make 24, so the
    // last row in memory begins at 2 * 8 = 16.
    struct Case { const char* name; LONG height; std::size_t offsetOfOrigin; };
    // 5 pixels wide pads to 8 bytes a row; 3 rows.
    const Case cases[] = {
        { "top-down: pixel (0,0) starts the bits", -3, 0 },
        { "bottom-up: pixel (0,0) starts the last row", 3, 16 },
    };
    for (const Case& c : cases) {
        Section section(5, c.height);
        ASSERT_NE(section.bitmap, nullptr) << c.name;
        // SetPixel answers the colour that was really drawn. The grey table holds this one
        // exactly, so it comes back unchanged.
        EXPECT_EQ(SetPixel(section.dc, 0, 0, RGB(200, 200, 200)), RGB(200, 200, 200)) << c.name;
        EXPECT_EQ(SetPixel(section.dc, 4, 2, RGB(7, 7, 7)), RGB(7, 7, 7)) << c.name;
        EXPECT_EQ(section.Bytes()[c.offsetOfOrigin], 200) << c.name;
        // Pixel (4, 2) is in the picture's last row, at the other end of memory from the origin:
        // byte 16 - 0 + 4 = 20 when top-down, 16 - 16 + 4 = 4 when bottom-up.
        EXPECT_EQ(section.Bytes()[16 - c.offsetOfOrigin + 4], 7) << c.name;
        DIBSECTION info {};
        ASSERT_EQ(GetObjectA(section.bitmap, sizeof info, &info), static_cast<int>(sizeof info)) << c.name;
        EXPECT_EQ(info.dsBm.bmWidthBytes, 8) << c.name;
        // The two halves of DIBSECTION differ on purpose: the bitmap half gives the number of
        // rows, 3 for both cases, while the header half keeps the sign the section was made with.
        EXPECT_EQ(info.dsBm.bmHeight, 3) << c.name;
        EXPECT_EQ(info.dsBmih.biHeight, c.height) << c.name;
        // The header passed in had biSizeImage 0; the answer is worked out from the padded rows, 8
        // * 3 = 24.
        EXPECT_EQ(info.dsBmih.biSizeImage, 24u) << c.name;
        // Column 5 has a byte in memory, as rows are padded from 5 to 8, but it is not a pixel.
        // The bounds test must therefore use the width and not the row pitch.
        EXPECT_EQ(GetPixel(section.dc, 5, 0), CLR_INVALID) << c.name << ": right edge is outside";
    }
}

TEST(DibSection, ASectionToFillClearsThePaddingAfterEachRow)
{
    // Its maker writes every pixel; the bytes after each row, which nothing writes, read 0 as in
    // a section made cleared, whichever way its rows run.
    for (const LONG height : { -3L, 3L }) {
        const std::vector<unsigned char> info = GreyInfo(5, height);
        void* bits = nullptr;
        HBITMAP section = plat::CreateDIBSectionToFill(nullptr, reinterpret_cast<const BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits);
        ASSERT_NE(section, nullptr) << height;
        ASSERT_NE(bits, nullptr) << height;
        const auto* bytes = static_cast<const BYTE*>(bits);
        // Rows are counted as they lie in memory, so the same offsets serve both signs of the
        // height: bytes 5 to 7, 13 to 15 and 21 to 23. The pixel bytes before them are left
        // unread, since their content before filling is not part of what is checked.
        for (int row = 0; row < 3; ++row)
            for (int x = 5; x < 8; ++x)
                EXPECT_EQ(bytes[row * 8 + x], 0) << height << ": row " << row << ", byte " << x;
        DIBSECTION described {};
        ASSERT_EQ(GetObjectA(section, sizeof described, &described), static_cast<int>(sizeof described));
        EXPECT_EQ(described.dsBmih.biHeight, height);
        // The description must point at the same memory the maker handed back, or code that finds
        // the bits through GetObjectA would write elsewhere.
        EXPECT_EQ(described.dsBm.bmBits, bits);
        DeleteObject(section);
    }
}

TEST(DibSection, BadHeadersAreRefused)
{
    // Each row spoils one thing in an otherwise valid header, apart from the absurd size, which
    // spoils both sides. The most negative height has no positive counterpart in a 32-bit LONG, so
    // negating it to count rows would overflow; rounding a width of 0x7FFFFFFF up to a multiple of
    // 4 would overflow too.
    struct Case { const char* name; LONG width, height; WORD bits; DWORD compression; };
    const Case cases[] = {
        { "zero width", 0, 4, 8, BI_RGB },
        { "zero height", 4, 0, 8, BI_RGB },
        { "negative width", -4, 4, 8, BI_RGB },
        { "24-bit is not provided", 4, 4, 24, BI_RGB },
        { "compressed", 4, 4, 8, BI_RLE8 },
        { "absurd size", 0x7FFFFFFF, 0x7FFFFFFF, 8, BI_RGB },
        { "most negative height", 4, static_cast<LONG>(0x80000000u), 8, BI_RGB },
    };
    // Capture stays on while the refusals below are provoked. The captured text is taken and
    // capture switched off at the end, so that neither carries over into the next test.
    plat::CaptureLog(true);
    HDC screen = GetDC(nullptr);
    // A valid 4 x 4 header for the device bitmap itself. With it, a refusal from CreateDIBitmap
    // can come only from the header that describes the incoming bits.
    const std::vector<unsigned char> good = GreyInfo(4, 4);
    const auto& goodHeader = reinterpret_cast<const BITMAPINFO*>(good.data())->bmiHeader;
    for (const Case& c : cases) {
        std::vector<unsigned char> block = GreyInfo(c.width, c.height);
        auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
        info->bmiHeader.biBitCount = c.bits;
        info->bmiHeader.biCompression = c.compression;
        // Starts as a non-null marker, so the null check after the call proves that a refusal
        // writes null to the caller's pointer and does not merely leave it alone.
        void* bits = reinterpret_cast<void*>(1);
        EXPECT_EQ(CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr) << c.name;
        EXPECT_EQ(bits, nullptr) << c.name;
        // The same header describing the bits of a new device bitmap is refused as well.
        BYTE pixels[64] {};
        // CBM_INIT is what makes the call use the pixels and their header; without it the bad
        // header would have no part in making the bitmap.
        EXPECT_EQ(CreateDIBitmap(screen, &goodHeader, CBM_INIT, pixels, info, DIB_RGB_COLORS), nullptr) << c.name;
    }
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
    plat::TakeCapturedLog();
    plat::CaptureLog(false);
}

// A side may be as long as a 16-bit coordinate reaches, and within that a bitmap is bounded only by
// the memory it takes, for sections and device bitmaps alike: one whose memory cannot be had is
// refused with ERROR_NOT_ENOUGH_MEMORY. The machine's own shortage is stood in for by a limit on
// bitmap memory, which keeps the test's allocations to some tens of megabytes.
TEST(DibSection, EverySizeUpTo32767ASideIsMadeWhileItsMemoryCanBeHad)
{
    // made is the outcome expected of the section and of the device bitmap alike. error is
    // compared only when made is false, so the 0 in the other rows is a filler and says nothing
    // about the last error after success.
    struct Case {
        const char* name;
        LONG width, height;
        bool made;
        DWORD error;
    };
    // The sizes straddle the limit set below. 2,100 x 32,767 takes 68,810,700 bytes, over 64 MiB
    // but under 256 MiB; the 32,767 square takes 32,768 * 32,767 bytes, just under 1 GiB, and is
    // refused for memory. The last case needs a mere 131,072 bytes and is refused for its side
    // alone, hence the different error.
    const Case cases[] = {
        { "16,385 rows", 40, 16385, true, 0 },
        { "32,767 rows", 40, 32767, true, 0 },
        { "32,767 rows top-down", 40, -32767, true, 0 },
        { "32,767 columns", 32767, 8, true, 0 },
        { "2,100 x 32,767, more than 64 MiB", 2100, 32767, true, 0 },
        { "32,767 square, whose memory cannot be had", 32767, 32767, false, ERROR_NOT_ENOUGH_MEMORY },
        { "32,768 rows", 4, 32768, false, ERROR_INVALID_PARAMETER },
    };
    plat::CaptureLog(true);
    // 256 * 2^20 = 268,435,456 bytes. The limit outlives this call, so it is set back to 0 after
    // the loop to keep it from reaching later tests.
    plat::RefuseBitmapsOver(std::size_t { 256 } << 20);
    HDC screen = GetDC(nullptr);
    for (const Case& c : cases) {
        const std::vector<unsigned char> block = GreyInfo(c.width, c.height);
        void* bits = nullptr;
        // Cleared first so that an error code found after a refusal was set by this call and not
        // by an earlier case.
        SetLastError(0);
        HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        EXPECT_EQ(section != nullptr, c.made) << c.name;
        if (!c.made) {
            EXPECT_EQ(GetLastError(), c.error) << c.name;
            EXPECT_EQ(bits, nullptr) << c.name;
        }
        if (section != nullptr) {
            // The last row is there to be written.
            const std::size_t stride = (static_cast<std::size_t>(c.width) + 3) / 4 * 4;
            // The offset uses the padded row and the count of rows without its sign: 40 * 32,766 =
            // 1,310,640 for the tall cases, and 32,767 columns pad to 32,768. Writing there shows
            // that the whole length was provided and not just its start.
            static_cast<BYTE*>(bits)[stride * static_cast<std::size_t>(std::labs(c.height) - 1)] = 7;
            DeleteObject(section);
        }
        SetLastError(0);
        // A compatible bitmap has no top-down form, so the sign of the height is dropped; the
        // top-down case therefore asks for the same device bitmap as the one before it.
        HBITMAP device = CreateCompatibleBitmap(screen, static_cast<int>(c.width), static_cast<int>(std::labs(c.height)));
        EXPECT_EQ(device != nullptr, c.made) << c.name << ": a device bitmap";
        if (!c.made) {
            EXPECT_EQ(GetLastError(), c.error) << c.name << ": a device bitmap";
        }
        if (device != nullptr)
            DeleteObject(device);
    }
    plat::RefuseBitmapsOver(0);
    ReleaseDC(nullptr, screen);
    plat::TakeCapturedLog();
    plat::CaptureLog(false);
}

// The largest section costs what its rows written cost, whichever way the run is built: made,
// written on its first and last rows and deleted, it leaves next to nothing resident, so that a
// reader given a claim of that size over a few bytes spends no time on the rest. Under a memory
// checker, heap bits of that size would have had their whole shadow written when they were freed.
TEST(DibSection, TheLargestSectionMadeWrittenAndDeletedLeavesNextToNothingResident)
{
    for (const LONG height : { 32767, -32767 }) {
        // Peak resident memory is a high-water mark that does not fall when memory is freed.
        // Measured in the test process, a peak left by earlier tests could hide the growth, so
        // each height gets a child of its own.
        const zqtest::ChildPeak<int> peak = zqtest::RunInChild<int>([height] {
            const std::vector<unsigned char> block = GreyInfo(32767, height);
            void* bits = nullptr;
            HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
            if (section == nullptr)
                return 0;
            auto* bytes = static_cast<BYTE*>(bits);
            const std::size_t stride = 32768;
            // A byte in the middle row, at offset 536,870,989, far from both rows written below.
            // It is read before they are written, and its value decides the result code.
            const BYTE unwritten = bytes[stride * 16384 + 77];
            std::memset(bytes, 1, 32767);
            // Row 32,766 is the last one. Together the two rows write 65,534 bytes out of nearly 1
            // GiB, so memory that becomes resident only when touched should hardly grow.
            std::memset(bytes + stride * 32766, 2, 32767);
            DeleteObject(section);
            // The result codes tell the failures apart in the parent: 0 for a section that was not
            // made, 1 for success, 2 for an unwritten byte that did not read zero.
            return unwritten == 0 ? 1 : 2;
        });
        // Checked first and fatally, since the result and the growth mean nothing unless the child
        // ran.
        ASSERT_TRUE(peak.ran) << height;
        EXPECT_EQ(peak.result, 1) << height << ": made, and reading zero where nothing was written";
        // The bound is 16 MiB, while the section's full size is 32,768 * 32,767 bytes or 1,048,544
        // KB. Touching even a fiftieth of it would fail the test.
        EXPECT_LT(peak.grownKilobytes, 16 * 1024) << height << ": peak resident memory grew by " << peak.grownKilobytes << " KB";
    }
}

// A pixel loop that runs past the last byte of a large section stops the run where it starts to,
// and so does one that runs back before the first.
TEST(DibSection, ALargeSectionStopsAWritePastEitherEnd)
{
    // In this style the child of a death test starts the program afresh and runs this test again
    // up to the EXPECT_DEATH, so the section it writes past is one it made itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The width is a multiple of 4, so rows have no padding, and the size is exactly 8 MiB. The
    // byte after the last pixel is therefore the first one outside the section, with no slack in
    // between.
    const std::vector<unsigned char> block = GreyInfo(4096, 2048);
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    // volatile keeps the compiler from dropping stores whose values are never read; without it the
    // writes past the ends could vanish and nothing would stop.
    volatile BYTE* bytes = static_cast<BYTE*>(bits);
    const std::size_t size = std::size_t { 4096 } * 2048;
    // The first and last bytes must take a write. That pins the stops below to the exact ends of
    // the section.
    bytes[0] = 1;
    bytes[size - 1] = 1;
    // The write happens in a child process, so the parent's section is untouched and the next
    // check and the deletion still run.
    EXPECT_DEATH(bytes[size] = 1, "");
    EXPECT_DEATH(bytes[-1] = 1, "");
    DeleteObject(section);
}

TEST(DibSection, ColourTableDecidesHowColoursDraw)
{
    Section section(4, -4);
    // Index 17 becomes pure red; a red brush must land on it.
    const RGBQUAD red { 0, 0, 255, 0 };
    // RGBQUAD runs blue, green, red, so the 255 in third place is red. The call answers how many
    // entries it set.
    EXPECT_EQ(SetDIBColorTable(section.dc, 17, 1, &red), 1u);
    RGBQUAD back[2] {};
    // Five entries are asked for from 254 on, but only 254 and 255 exist, so two are answered and
    // the array needs no more room than that. back[1] is entry 255, still the grey from GreyInfo.
    EXPECT_EQ(GetDIBColorTable(section.dc, 254, 5, back), 2u) << "clipped to 256 entries";
    EXPECT_EQ(back[1].rgbRed, 255);
    // This red is not in the table. Entry 17, now (255, 0, 0), is five away in one channel, while
    // any grey is far off in at least one, so the brush must settle on index 17 and not on a grey.
    HBRUSH brush = CreateSolidBrush(RGB(250, 0, 0));
    const RECT rc { 0, 0, 4, 4 };
    // FillRect leaves out the right and bottom edges, so this rectangle covers exactly the 4 x 4
    // pixels.
    FillRect(section.dc, &rc, brush);
    EXPECT_EQ(section.Bytes()[0], 17);
    EXPECT_EQ(SetDIBColorTable(GetDC(nullptr), 0, 1, &red), 0u) << "the screen DC has no section";
    DeleteObject(brush);
}

TEST(DibSection, ColourTableFollowsTheHeadersThatExistAndOtherSizesAreRefused)
{
    // The colour table starts right after the header; only the header sizes that exist are
    // taken, so a made-up size can never move the table read past the caller's block.
    struct Case {
        const char* name;
        DWORD headerSize;
        bool accepted;
    };
    const Case cases[] = {
        { "basic header", 40, true },
        { "version 4 header", 108, true },
        { "version 5 header", 124, true },
        { "core header", 12, false },
        { "52 bytes", 52, false },
        { "huge size", 0x7FFFFFF0, false },
    };
    plat::CaptureLog(true);
    for (const Case& c : cases) {
        // Room for the largest accepted header and a full table, 124 + 1024 bytes, so every
        // accepted case can be read to its end. Bytes not filled below stay zero.
        std::vector<unsigned char> block(124 + 256 * sizeof(RGBQUAD));
        BITMAPINFOHEADER header {};
        header.biSize = c.headerSize;
        header.biWidth = 2;
        header.biHeight = 2;
        header.biPlanes = 1;
        header.biBitCount = 8;
        header.biCompression = BI_RGB;
        std::memcpy(block.data(), &header, sizeof header);
        const RGBQUAD first { 10, 20, 30, 0 };
        // The first colour goes where the claimed header size says the table starts, for example
        // byte 108. Reading 10, 20, 30 back proves the size was honoured: a reader that assumed 40
        // would find zeros in the two longer headers. Refused sizes are skipped because the huge
        // one would put this write far outside the block.
        if (c.accepted)
            std::memcpy(block.data() + c.headerSize, &first, sizeof first);

        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!c.accepted) {
            EXPECT_EQ(bitmap, nullptr) << c.name;
            // A refusal made no bitmap, so there is nothing to select, read or delete.
            continue;
        }
        ASSERT_NE(bitmap, nullptr) << c.name;
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        RGBQUAD read {};
        ASSERT_EQ(GetDIBColorTable(dc, 0, 1, &read), 1u) << c.name;
        EXPECT_EQ(read.rgbBlue, 10) << c.name;
        EXPECT_EQ(read.rgbGreen, 20) << c.name;
        EXPECT_EQ(read.rgbRed, 30) << c.name;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    plat::TakeCapturedLog();
    plat::CaptureLog(false);
}

TEST(DibSection, ABitmapSitsInOneDcAtATime)
{
    Section section(2, 2);
    HDC other = CreateCompatibleDC(nullptr);
    // The bitmap is still held by the section's own DC, so selecting it here answers null and
    // changes nothing; other keeps its default bitmap and can be deleted straight away.
    EXPECT_EQ(SelectObject(other, section.bitmap), nullptr);
    EXPECT_FALSE(SelectObject(GetDC(nullptr), section.bitmap)) << "bitmaps go only into memory DCs";
    DeleteDC(other);
}

TEST(BitBlt, ClipsAtSurfaceEdges)
{
    struct Case {
        const char* name;
        int x, y, width, height, srcX, srcY;
        RECT changed;     // destination pixels that receive the source, right/bottom excluded
        BYTE firstValue;  // value at changed's top-left corner
    };
    // Source pixel (x, y) holds 10 * y + x; destination is 8 x 6 filled with 255.
    const Case cases[] = {
        { "inside", 1, 1, 2, 2, 0, 0, { 1, 1, 3, 3 }, 0 },
        { "negative destination x and y skip source columns and rows", -2, -1, 4, 3, 0, 0, { 0, 0, 2, 2 }, 12 },
        { "width past the destination edge", 6, 0, 5, 1, 0, 0, { 6, 0, 8, 1 }, 0 },
        { "negative source x and y leave those destination pixels", 0, 0, 3, 3, -1, -2, { 1, 2, 3, 3 }, 0 },
        { "source past its edge", 0, 0, 4, 4, 4, 3, { 0, 0, 1, 1 }, 34 },
        { "nothing meets", 0, 0, 2, 2, 10, 10, { 0, 0, 0, 0 }, 0 },
        { "huge extent from an inner source corner", 0, 0, INT_MAX, INT_MAX, 2, 1, { 0, 0, 3, 3 }, 12 },
        { "huge extent from a negative destination", -2, -1, INT_MAX, INT_MAX, 0, 0, { 0, 0, 3, 3 }, 12 },
    };
    // Take the case at (-2, -1), 4 x 3: it ends at column 2 and row 2, and target pixel (0, 0)
    // gets source pixel (2, 1), which is 10 * 1 + 2 = 12. In the huge cases with a source corner
    // of (2, 1), adding the corner to INT_MAX would overflow an int, yet the 3 x 3 pixels that
    // exist must still arrive.
    for (const Case& c : cases) {
        // The source is bottom-up and the target top-down, so each case also crosses row orders.
        // Filling through SetPixel keeps the source's memory layout out of the test.
        Section source(5, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                SetPixel(source.dc, x, y, RGB(10 * y + x, 10 * y + x, 10 * y + x));
        Section target(8, -6);
        // Rows of 8 need no padding, so 48 bytes are the whole target. The largest source value is
        // 34, so 255 can only mean a pixel that was left alone.
        std::memset(target.bits, 255, 8 * 6);
        // Clipping is not a failure: the call answers TRUE even when source and target do not meet
        // at all.
        EXPECT_TRUE(BitBlt(target.dc, c.x, c.y, c.width, c.height, source.dc, c.srcX, c.srcY, SRCCOPY)) << c.name;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= c.changed.left && x < c.changed.right && y >= c.changed.top && y < c.changed.bottom;
                const int sx = x - c.x + c.srcX;
                const int sy = y - c.y + c.srcY;
                // sx and sy are the source pixel that lands on (x, y). Outside the changed
                // rectangle they may lie off the source, so the formula is used only for pixels
                // inside it.
                const int expected = inside ? 10 * sy + sx : 255;
                ASSERT_EQ(target.Bytes()[y * 8 + x], expected) << c.name << " at " << x << "," << y;
            }
        // An empty rectangle has no corner to look at. For the others firstValue is a number
        // worked out by hand, so a mistake shared by the formula above and the copy would still
        // show.
        if (c.changed.right > c.changed.left) {
            EXPECT_EQ(target.Bytes()[c.changed.top * 8 + c.changed.left], c.firstValue) << c.name;
        }
    }
}

TEST(BitBlt, CopiesIndicesOntoTheScreenAndMarksItDirty)
{
    plat::InitialiseScreen(640, 480);
    // Whatever earlier drawing marked is taken and dropped first, so that the rectangle read after
    // the blit belongs to that blit alone.
    RECT dirty;
    (void)plat::TakeScreenDirty(dirty);
    Section source(4, 4);
    std::memset(source.bits, 42, 16);
    HDC screen = GetDC(nullptr);
    // Four by four at (638, 478) hangs over the corner of the 640 x 480 screen; two columns and
    // two rows fit. The dirty rectangle must be that clipped part, 638 to 640 by 478 to 480, and
    // not the block asked for.
    EXPECT_TRUE(BitBlt(screen, 638, 478, 4, 4, source.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(plat::GetScreen().Row(479)[639], 42) << "indices are copied, not colours";
    ASSERT_TRUE(plat::TakeScreenDirty(dirty));
    EXPECT_EQ(dirty.left, 638);
    EXPECT_EQ(dirty.top, 478);
    EXPECT_EQ(dirty.right, 640);
    EXPECT_EQ(dirty.bottom, 480);

    // Screen to screen with overlap keeps the source rows intact while copying.
    for (int y = 0; y < 4; ++y)
        std::memset(plat::GetScreen().Row(y), y + 1, 4);
    // Rows 0 to 2 hold 1, 2, 3 and move down by one. Copied from the top downwards in place, row 1
    // would become 1 before it was read and the 1 would spread into every row after it.
    EXPECT_TRUE(BitBlt(screen, 0, 1, 4, 3, screen, 0, 0, SRCCOPY));
    EXPECT_EQ(plat::GetScreen().Row(1)[0], 1);
    EXPECT_EQ(plat::GetScreen().Row(2)[0], 2);
    EXPECT_EQ(plat::GetScreen().Row(3)[0], 3);
    ReleaseDC(nullptr, screen);
}

TEST(BitBlt, WindowOriginMovesTheLogicalCoordinates)
{
    Section target(4, 4);
    std::memset(target.bits, 0, 16);
    POINT previous {};
    // Device y is logical y minus the window origin, so an origin of -2 puts logical row 0 on
    // device row 0 - (-2) = 2.
    EXPECT_TRUE(OffsetWindowOrgEx(target.dc, 0, -2, &previous));
    EXPECT_EQ(SetPixel(target.dc, 1, 0, RGB(9, 9, 9)), RGB(9, 9, 9));
    // Bottom-up: logical (1, 0) is device (1, 2), which is memory row 1.
    EXPECT_EQ(target.Bytes()[1 * 4 + 1], 9);
}

TEST(BitBlt, RasterOperationsReadTheSourceAsItWasWhenBlocksOverlap)
{
    // The plain case: 1 2 4 8 combined with itself one pixel to the right.
    {
        Section row(5, -1);
        const BYTE start[5] { 1, 2, 4, 8, 0 };
        std::memcpy(row.bits, start, 5);
        // Each target is combined with the source as it was before the call: 2 ^ 1 = 3, 4 ^ 2 = 6,
        // 8 ^ 4 = 12, 0 ^ 8 = 8. Working left to right in place would use the new 3 for the next
        // pixel and give 4 ^ 3 = 7.
        EXPECT_TRUE(BitBlt(row.dc, 1, 0, 4, 1, row.dc, 0, 0, SRCINVERT));
        EXPECT_EQ(std::vector<BYTE>(row.Bytes(), row.Bytes() + 5), (std::vector<BYTE> { 1, 3, 6, 12, 8 }));
    }

    // combine states the expected byte for one pixel. It works on palette indices, not on colours,
    // as the blit itself is expected to.
    struct Rop { const char* name; DWORD rop; BYTE (*combine)(BYTE d, BYTE s); };
    const Rop rops[] = {
        { "SRCCOPY", SRCCOPY, [](BYTE, BYTE s) { return s; } },
        { "SRCAND", SRCAND, [](BYTE d, BYTE s) { return static_cast<BYTE>(d & s); } },
        { "SRCPAINT", SRCPAINT, [](BYTE d, BYTE s) { return static_cast<BYTE>(d | s); } },
        { "SRCINVERT", SRCINVERT, [](BYTE d, BYTE s) { return static_cast<BYTE>(d ^ s); } },
    };
    struct Move { const char* name; int dx, dy; };
    const Move moves[] = {
        { "one right", 1, 0 }, { "three right", 3, 0 }, { "one left", -1, 0 }, { "two left", -2, 0 }, { "one down", 0, 1 },
        { "two up", 0, -2 }, { "down and right", 2, 1 }, { "up and left", -1, -2 }, { "up and right", 1, -1 },
    };
    constexpr int Width = 12;
    constexpr int Height = 8;
    // The block covers columns 3 to 7 and rows 3 to 5. Every move in the table leaves it inside
    // the 12 x 8 area, so no clipping takes part, and is shorter than the block, so source and
    // target always overlap.
    constexpr int BlockX = 3, BlockY = 3, BlockWidth = 5, BlockHeight = 3;
    Section topDown(Width, -Height);
    Section bottomUp(Width, Height);
    HDC screenDc = GetDC(nullptr);
    // at gives the byte behind a picture pixel whatever the row order, so one loop can serve all
    // the surfaces. The two section accessors hold references to the sections above, which must
    // outlive this table.
    struct Target { const char* name; HDC dc; std::function<BYTE&(int x, int y)> at; };
    const Target targets[] = {
        { "top-down section", topDown.dc, [&](int x, int y) -> BYTE& { return topDown.Bytes()[y * Width + x]; } },
        { "bottom-up section", bottomUp.dc, [&](int x, int y) -> BYTE& { return bottomUp.Bytes()[(Height - 1 - y) * Width + x]; } },
        { "screen", screenDc, [](int x, int y) -> BYTE& { return plat::GetScreen().Row(y)[x]; } },
    };
    for (const Target& t : targets)
        for (const Rop& r : rops)
            for (const Move& m : moves) {
                // Filled anew for each combination, since the blit before it changed the surface.
                // The same assignment writes the pattern to the surface and to this copy, from
                // which both operands of the expected value are taken.
                BYTE before[Height][Width];
                for (int y = 0; y < Height; ++y)
                    for (int x = 0; x < Width; ++x)
                        before[y][x] = t.at(x, y) = static_cast<BYTE>(x * 29 + y * 71 + 5);
                EXPECT_TRUE(BitBlt(t.dc, BlockX + m.dx, BlockY + m.dy, BlockWidth, BlockHeight, t.dc, BlockX, BlockY, r.rop));
                for (int y = 0; y < Height; ++y)
                    for (int x = 0; x < Width; ++x) {
                        // Undoes the move to find the source of (x, y): for one right, target (4,
                        // 3) comes from (3, 3).
                        const int sx = x - m.dx;
                        const int sy = y - m.dy;
                        const bool inBlock = sx >= BlockX && sx < BlockX + BlockWidth && sy >= BlockY && sy < BlockY + BlockHeight;
                        const BYTE expected = inBlock ? r.combine(before[y][x], before[sy][sx]) : before[y][x];
                        ASSERT_EQ(t.at(x, y), expected) << t.name << ", " << r.name << ", " << m.name << " at " << x << "," << y;
                    }
            }
    ReleaseDC(nullptr, screenDc);
}

TEST(BitBlt, BlocksBetweenSectionsOfEitherRowOrderLandInPlace)
{
    // Rows of two sections go in whichever order suits their layout in memory; every pair of row
    // orders, a copy and a raster operation, and blocks of the whole width (rows packed and rows
    // padded), a column short, moved sideways, narrow, and cut by the right edge, all land where
    // they are sent.
    struct Block { const char* name; int width, toX, fromX; };
    const Block blocks[] = {
        { "the whole width", 40, 0, 0 }, { "a column short", 39, 0, 0 }, { "moved right", 39, 1, 0 },
        { "moved left", 39, 0, 1 }, { "narrow", 13, 17, 5 }, { "cut by the right edge", 40, 3, 0 },
    };
    struct Rop { const char* name; DWORD rop; BYTE (*combine)(BYTE d, BYTE s); };
    const Rop rops[] = {
        { "SRCCOPY", SRCCOPY, [](BYTE, BYTE s) { return s; } },
        { "SRCINVERT", SRCINVERT, [](BYTE d, BYTE s) { return static_cast<BYTE>(d ^ s); } },
    };
    constexpr int Height = 7;
    // Rows 1 to 4 go to rows 2 to 5 of 7, so nothing is clipped vertically, and the differing
    // start rows expose a row order applied to the wrong side.
    constexpr int ToY = 2, FromY = 1, Rows = 4;
    for (const int width : { 40, 37 })
        for (const bool fromBottomUp : { false, true })
            for (const bool toBottomUp : { false, true })
                for (const Block& b : blocks)
                    for (const Rop& r : rops) {
                        Section source(width, fromBottomUp ? Height : -Height);
                        Section target(width, toBottomUp ? Height : -Height);
                        // Rounds up to a multiple of 4: both 40 and 37 give 40. Hence the same
                        // blocks run over packed rows at one width and over rows with three spare
                        // bytes at the other.
                        const int pitch = (width + 3) & ~3;
                        const auto at = [&](const Section& s, bool bottomUp, int x, int y) -> BYTE& {
                            return s.Bytes()[(bottomUp ? Height - 1 - y : y) * pitch + x];
                        };
                        BYTE before[Height][40];
                        for (int y = 0; y < Height; ++y)
                            for (int x = 0; x < width; ++x) {
                                at(source, fromBottomUp, x, y) = static_cast<BYTE>(x * 7 + y * 61 + 1);
                                before[y][x] = at(target, toBottomUp, x, y) = static_cast<BYTE>(x * 13 + y * 37 + 200);
                            }
                        const std::string name = std::string(fromBottomUp ? "bottom-up" : "top-down") + " into "
                            + (toBottomUp ? "bottom-up" : "top-down") + ", " + std::to_string(width) + " wide, " + b.name + ", " + r.name;
                        EXPECT_TRUE(BitBlt(target.dc, b.toX, ToY, b.width, Rows, source.dc, b.fromX, FromY, r.rop)) << name;
                        // Mismatches are counted and reported once, so a broken combination gives
                        // one message and not up to 40 * 7 = 280. There are 96 combinations.
                        int wrong = 0;
                        for (int y = 0; y < Height; ++y)
                            for (int x = 0; x < width; ++x) {
                                const int sx = x - b.toX + b.fromX;
                                const int sy = y - ToY + FromY;
                                // The block is cut by the source's right edge as well as the
                                // target's. At 37 wide, "moved left" would fetch target column 36
                                // from source column 37, which does not exist, so that column
                                // keeps its old value. The source is read only when this is true,
                                // which keeps sx in range.
                                const bool inBlock = x >= b.toX && x < b.toX + b.width && sx < width && y >= ToY && y < ToY + Rows;
                                const BYTE expected = inBlock ? r.combine(before[y][x], at(source, fromBottomUp, sx, sy)) : before[y][x];
                                wrong += at(target, toBottomUp, x, y) != expected ? 1 : 0;
                            }
                        EXPECT_EQ(wrong, 0) << name;
                    }
}
