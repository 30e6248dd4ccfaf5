// The row steps of the pixel loops work a 64-pixel block, a vector or a word at a time and finish
// pixel by pixel: every length and starting offset must give what one pixel at a time gives, and no
// byte outside the row may change. Rows past 256 pixels hold every pixel value.
#include "platform/core/layer/PixelRow.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr BYTE Key = 7;
constexpr std::size_t Guard = 40;
constexpr BYTE GuardByte = 0xEE;

// A source row of length pixels at offset into its buffer, where every third pixel is the key.
std::vector<BYTE> SourceBuffer(std::size_t length)
{
    std::vector<BYTE> buffer(length + 2 * Guard, GuardByte);
    for (std::size_t i = 0; i < length; ++i)
        buffer[Guard + i] = i % 3 == 1 ? Key : static_cast<BYTE>(i * 29 + 1);
    return buffer;
}

std::vector<BYTE> DestinationBuffer(std::size_t length)
{
    std::vector<BYTE> buffer(length + 2 * Guard, GuardByte);
    for (std::size_t i = 0; i < length; ++i)
        buffer[Guard + i] = static_cast<BYTE>(200 + i);
    return buffer;
}

TEST(PixelRow, EveryLengthAndOffsetMatchesThePixelRule)
{
    BYTE table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<BYTE>(i * 5 + 3);
    for (std::size_t offset = 0; offset < 3; ++offset) {
        for (std::size_t length = 0; length <= 300; ++length) {
            const std::vector<BYTE> source = SourceBuffer(length + offset);
            const BYTE* from = source.data() + Guard + offset;
            const std::vector<BYTE> before = DestinationBuffer(length + offset);

            std::vector<BYTE> copied = before;
            plat::CopyPixelRow(copied.data() + Guard + offset, from, length);
            std::vector<BYTE> keyed = before;
            plat::CopyPixelRowKeyed(keyed.data() + Guard + offset, from, length, Key);
            std::vector<BYTE> mapped = before;
            plat::MapPixelRow(mapped.data() + Guard + offset, from, length, table);
            std::vector<BYTE> mappedInPlace = source;
            plat::MapPixelRow(mappedInPlace.data() + Guard + offset, from, length, table);

            std::vector<BYTE> wantCopied = before;
            std::vector<BYTE> wantKeyed = before;
            std::vector<BYTE> wantMapped = before;
            std::vector<BYTE> wantInPlace = source;
            for (std::size_t i = 0; i < length; ++i) {
                const std::size_t at = Guard + offset + i;
                wantCopied[at] = source[at];
                if (source[at] != Key)
                    wantKeyed[at] = source[at];
                wantMapped[at] = table[source[at]];
                wantInPlace[at] = table[source[at]];
            }
            EXPECT_EQ(copied, wantCopied) << "copy, length " << length << ", offset " << offset;
            EXPECT_EQ(keyed, wantKeyed) << "keyed copy, length " << length << ", offset " << offset;
            EXPECT_EQ(mapped, wantMapped) << "mapping, length " << length << ", offset " << offset;
            EXPECT_EQ(mappedInPlace, wantInPlace) << "mapping in place, length " << length << ", offset " << offset;
        }
    }
}

// A block of rows goes between bitmaps stored alike and stored in opposite orders, at widths
// around the vector steps: each row lands where its pitch puts it, and the bytes between rows and
// around the block stay as they were.
TEST(PixelRow, BlockOfRowsLandsRowForRowInEitherOrder)
{
    struct Case {
        const char* name;
        std::size_t width;
        std::size_t rows;
        bool opposite;
    };
    const Case cases[] = {
        { "no pixels", 0, 3, false },
        { "one pixel, opposite orders", 1, 3, true },
        { "under one vector", 31, 4, false },
        { "a vector and a pixel, opposite orders", 33, 4, true },
        { "four vectors and a pixel", 129, 2, false },
        { "three vectors and five pixels, opposite orders", 101, 3, true },
        { "a screen row, opposite orders", 640, 5, true },
        { "a screen row, one row", 640, 1, false },
    };
    for (const Case& c : cases) {
        // Both bitmaps keep a gap after each row; the destination's pitch differs from the source's.
        const long sourcePitch = static_cast<long>(c.width) + 3;
        const long destinationPitch = static_cast<long>(c.width) + 7;
        std::vector<BYTE> source(Guard * 2 + static_cast<std::size_t>(sourcePitch) * c.rows);
        for (std::size_t i = 0; i < source.size(); ++i)
            source[i] = static_cast<BYTE>(i * 13 + 5);
        const std::vector<BYTE> before(Guard * 2 + static_cast<std::size_t>(destinationPitch) * c.rows, GuardByte);
        std::vector<BYTE> want = before;
        for (std::size_t row = 0; row < c.rows; ++row) {
            const std::size_t to = c.opposite ? c.rows - 1 - row : row;
            for (std::size_t x = 0; x < c.width; ++x)
                want[Guard + to * static_cast<std::size_t>(destinationPitch) + x] = source[Guard + row * static_cast<std::size_t>(sourcePitch) + x];
        }
        std::vector<BYTE> copied = before;
        BYTE* first = copied.data() + Guard + (c.opposite ? (c.rows - 1) * static_cast<std::size_t>(destinationPitch) : 0);
        plat::CopyPixelRows(first, c.opposite ? -destinationPitch : destinationPitch, source.data() + Guard, sourcePitch, c.width, c.rows);
        EXPECT_EQ(copied, want) << c.name;
    }
}

}
