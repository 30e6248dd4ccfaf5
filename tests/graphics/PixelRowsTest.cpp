// The run decoders, the BI_RLE8 decoder and the row copiers: the stored formats' byte vectors,
// and hostile data that must stop at the end of either buffer.
#include "graphics/PixelRows.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

constexpr BYTE Unset = 0xEE;

// Output with a guard zone behind it, so a write past the end shows.
struct Output {
    explicit Output(std::size_t length) : bytes(length + 16, Unset), length(length) { }
    BYTE* data() { return bytes.data(); }
    Bytes Written() const { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(length)); }
    bool GuardIntact() const
    {
        for (std::size_t i = length; i < bytes.size(); ++i)
            if (bytes[i] != Unset)
                return false;
        return true;
    }
    Bytes bytes;
    std::size_t length;
};

TEST(RunDecoders, DecodeTheStoredRunFormat)
{
    struct Case {
        const char* name;
        Bytes runs;
        std::size_t length;
        Bytes expected;
    };
    const Case cases[] = {
        { "literal then repeat stop at the output length", { 0x83, 1, 2, 3, 0x04, 9 }, 7, { 1, 2, 3, 9, 9, 9, 9 } },
        { "a repeat of 3", { 0x03, 5 }, 3, { 5, 5, 5 } },
        { "0x01 repeats once", { 0x01, 7, 0x81, 8 }, 2, { 7, 8 } },
        { "0x00 and 0x80 are empty runs", { 0x00, 7, 0x80, 0x82, 4, 5 }, 2, { 4, 5 } },
        { "a run past the end is cut", { 0x7F, 3 }, 4, { 3, 3, 3, 3 } },
        { "a literal past the end is cut", { 0x85, 1, 2, 3, 4, 5 }, 3, { 1, 2, 3 } },
        { "truncated literal writes what is there", { 0x84, 1, 2 }, 4, { 1, 2, Unset, Unset } },
        { "repeat without its value writes nothing", { 0x82, 1, 2, 0x05 }, 4, { 1, 2, Unset, Unset } },
        { "no runs write nothing", {}, 2, { Unset, Unset } },
    };
    for (const Case& c : cases) {
        Output out(c.length);
        DecodeRuns(c.runs.data(), c.runs.size(), c.length, out.data());
        EXPECT_EQ(out.Written(), c.expected) << c.name;
        EXPECT_TRUE(out.GuardIntact()) << c.name;
    }
}

TEST(RunDecoders, PaddedRowsStepOverOrFillThePadding)
{
    // Rows of 3 pixels and 2 padding bytes: the repeat crosses the row end and fills the padding;
    // the literal that ends the second row leaves its padding alone.
    Output out(10);
    const Bytes runs { 0x05, 7, 0x81, 9 };
    DecodeRunsPadded(runs.data(), runs.size(), 10, out.data(), 3);
    EXPECT_EQ(out.Written(), (Bytes { 7, 7, 7, 7, 7, 7, 7, 9, Unset, Unset }));
    EXPECT_TRUE(out.GuardIntact());

    // A literal spanning a row end steps over the padding.
    Output literal(10);
    const Bytes literalRuns { 0x86, 1, 2, 3, 4, 5, 6 };
    DecodeRunsPadded(literalRuns.data(), literalRuns.size(), 10, literal.data(), 3);
    EXPECT_EQ(literal.Written(), (Bytes { 1, 2, 3, Unset, Unset, 4, 5, 6, Unset, Unset }));

    // A repeat far longer than the output is cut at its end, padding included.
    Output longRun(10);
    const Bytes longRuns { 0x7F, 4 };
    DecodeRunsPadded(longRuns.data(), longRuns.size(), 10, longRun.data(), 3);
    EXPECT_EQ(longRun.Written(), Bytes(10, 4));
    EXPECT_TRUE(longRun.GuardIntact());

    Output zeroWidth(4);
    DecodeRunsPadded(longRuns.data(), longRuns.size(), 4, zeroWidth.data(), 0);
    EXPECT_EQ(zeroWidth.Written(), Bytes(4, Unset));
}

TEST(RunDecoders, TransparentVariantsLeaveKeyedPixels)
{
    Output out(9);
    const Bytes runs { 0x83, 5, 0, 6, 0x06, 0 };
    DecodeRunsTransparent(runs.data(), runs.size(), 9, out.data(), 0);
    EXPECT_EQ(out.Written(), (Bytes { 5, Unset, 6, Unset, Unset, Unset, Unset, Unset, Unset }));

    // Padded: the skipped repeat still steps over the padding of the row end it crosses.
    Output padded(10);
    const Bytes paddedRuns { 0x04, 0, 0x82, 1, 2 };
    DecodeRunsTransparentPadded(paddedRuns.data(), paddedRuns.size(), 10, padded.data(), 3, 0);
    EXPECT_EQ(padded.Written(), (Bytes { Unset, Unset, Unset, Unset, Unset, Unset, 1, 2, Unset, Unset }));
    EXPECT_TRUE(padded.GuardIntact());
}

// A 4 x 3 section (stride 4) and BI_RLE8 data decoded into it.
struct Rle8Case {
    const char* name;
    Bytes data;
    bool topDown;
    Bytes expected;
};

TEST(DecodeRle8, DecodesAndStaysInsideTheImage)
{
    constexpr BYTE U = Unset;
    const Rle8Case cases[] = {
        { "three pixels then end of bitmap", { 0x03, 0x07, 0x00, 0x00, 0x00, 0x01 }, false, { 7, 7, 7, U, U, U, U, U, U, U, U, U } },
        { "rows go up in memory order", { 0x04, 1, 0, 0, 0x04, 2, 0, 1 }, false, { 1, 1, 1, 1, 2, 2, 2, 2, U, U, U, U } },
        { "top-down starts at the last row", { 0x04, 1, 0, 0, 0x04, 2, 0, 1 }, true, { U, U, U, U, 2, 2, 2, 2, 1, 1, 1, 1 } },
        { "odd literal skips its pad byte", { 0, 3, 4, 5, 6, 0xFF, 0x01, 9, 0, 1 }, false, { 4, 5, 6, 9, U, U, U, U, U, U, U, U } },
        { "move by dx and dy", { 0, 2, 1, 1, 0x01, 8, 0, 1 }, false, { U, U, U, U, U, 8, U, U, U, U, U, U } },
        { "a run past the row end is cut", { 0xFF, 3, 0, 1 }, false, { 3, 3, 3, 3, U, U, U, U, U, U, U, U } },
        { "a literal past the row end is cut", { 0, 6, 1, 2, 3, 4, 5, 6, 0, 1 }, false, { 1, 2, 3, 4, U, U, U, U, U, U, U, U } },
        { "a move past the last row ends", { 0, 2, 0, 200, 0x04, 5 }, false, Bytes(12, U) },
        { "a row advance past the last row ends", { 0, 0, 0, 0, 0x04, 5, 0, 0, 0x04, 6 }, false,
            { U, U, U, U, U, U, U, U, 5, 5, 5, 5 } },
        { "data ends mid-literal", { 0, 5, 1, 2 }, false, { 1, 2, U, U, U, U, U, U, U, U, U, U } },
        { "data ends mid-pair", { 0x02, 3, 0x02 }, false, { 3, 3, U, U, U, U, U, U, U, U, U, U } },
        { "no end of bitmap stops at the data's end", { 0x01, 3 }, false, { 3, U, U, U, U, U, U, U, U, U, U, U } },
    };
    BITMAPINFOHEADER header {};
    header.biWidth = 4;
    header.biHeight = 3;
    for (const Rle8Case& c : cases) {
        Output out(12);
        // The data sits at the end of its own block, so a read past it shows under ASan.
        std::vector<BYTE> block(c.data);
        DecodeRle8(header, out.data(), block.data(), block.size(), 12, c.topDown);
        EXPECT_EQ(out.Written(), c.expected) << c.name;
        EXPECT_TRUE(out.GuardIntact()) << c.name;
    }
}

// Decoding a part gives exactly that rectangle of the whole decode, wherever the part lies and
// whatever the data does at its edges: runs and literals across them, moves into and out of it.
TEST(DecodeRle8, APartIsThatRectangleOfTheWholePicture)
{
    constexpr int kWidth = 9;
    constexpr int kRows = 6;
    constexpr std::size_t kStride = 12;
    const Bytes data {
        0x05, 1, 0, 3, 2, 3, 4, 0, 0x02, 5, 0, 0, // row 0: a run, an odd literal, a run; end of row
        0, 2, 2, 1, // a move along and up into row 2
        0x0C, 6, 0, 0, // a run past the row's end; end of row
        0, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0, // row 3: a literal of the whole row; end of row
        0, 2, 3, 1, // a move along and up into row 5
        0x03, 7, 0, 1, // a run, then the end
    };
    BITMAPINFOHEADER header {};
    header.biWidth = kWidth;
    header.biHeight = kRows;
    Bytes whole(kStride * kRows, Unset);
    DecodeRle8(header, whole.data(), data.data(), data.size(), whole.size(), false);
    struct Case {
        const char* name;
        std::size_t left, right, firstRow, endRow;
    };
    const Case cases[] = {
        { "the whole picture", 0, kWidth, 0, kRows },
        { "a middle part", 2, 7, 1, 4 },
        { "one column", 4, 5, 0, kRows },
        { "one row", 0, kWidth, 2, 3 },
        { "the top right corner", 6, kWidth, 4, kRows },
        { "the bottom left corner", 0, 3, 0, 2 },
    };
    for (const Case& c : cases) {
        const std::size_t width = c.right - c.left;
        const std::size_t stride = (width + 3) & ~std::size_t { 3 };
        Output part(stride * (c.endRow - c.firstRow));
        DecodeRle8Part(data.data(), data.size(), c.left, c.right, c.firstRow, c.endRow, part.data(), stride);
        EXPECT_TRUE(part.GuardIntact()) << c.name;
        for (std::size_t row = c.firstRow; row < c.endRow; ++row)
            for (std::size_t x = c.left; x < c.right; ++x)
                EXPECT_EQ(part.bytes[(row - c.firstRow) * stride + (x - c.left)], whole[row * kStride + x]) << c.name << " at " << x << ", " << row;
    }
}

TEST(CopyRows, CopiesPlainKeyedAndFlipped)
{
    const Bytes source { 1, 2, 3, 0, 4, 0, 6, 0 };
    Bytes plain(8, 0xAA);
    CopyRows(plain.data(), 4, source.data(), 4, 3, 2, false);
    EXPECT_EQ(plain, (Bytes { 1, 2, 3, 0xAA, 4, 0, 6, 0xAA }));

    Bytes flipped(8, 0xAA);
    CopyRows(flipped.data(), 4, source.data(), 4, 3, 2, true);
    EXPECT_EQ(flipped, (Bytes { 4, 0, 6, 0xAA, 1, 2, 3, 0xAA })) << "the first source row lands last";

    Bytes keyed(8, 0xAA);
    CopyRowsTransparent(keyed.data(), 4, source.data(), 4, 4, 2, false, 0);
    EXPECT_EQ(keyed, (Bytes { 1, 2, 3, 0xAA, 4, 0xAA, 6, 0xAA }));

    Bytes untouched(8, 0xAA);
    CopyRows(untouched.data(), 4, source.data(), 4, 0, 2, false);
    CopyRows(untouched.data(), 4, source.data(), 4, 3, 0, false);
    EXPECT_EQ(untouched, Bytes(8, 0xAA));
}

}
