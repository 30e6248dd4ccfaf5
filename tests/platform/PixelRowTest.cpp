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

}
