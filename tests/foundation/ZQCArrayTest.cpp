// Value arrays: exact and stepped growth, zeroed new elements, insertion past the end, copying, and
// the stream form against short and negative counts.
#include "foundation/ZQCArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Copies the elements into a vector, so that one comparison checks both size and contents and a
// failure prints them all.
template <typename T>
std::vector<T> Values(const ZQCArray<T>& array)
{
    std::vector<T> values;
    for (std::int32_t i = 0; i < array.m_Size; ++i)
        values.push_back(array.GetAt(i));
    return values;
}

// Appends through Add, so an array with step 0 ends with a capacity equal to its size. The test of
// shrinking counts on that.
ZQCArray<int>* Fill(ZQCArray<int>& array, const std::vector<int>& values)
{
    for (int v : values)
        array.Add(v);
    return &array;
}

}

TEST(ZQCArray, GrowsExactlyByDefaultAndByTheStepWhenSet)
{
    ZQCArray<int> array;
    for (int i = 1; i <= 3; ++i) {
        // Add returns the new size and not the index of the element: the first call gives 1.
        EXPECT_EQ(array.Add(i * 10), i);
        EXPECT_EQ(array.m_Capacity, i) << "step 0 grows to exactly the size asked for";
    }

    ZQCArray<int> stepped;
    // The first block is exactly the size asked for, 5, although a step of 10 is set. The step
    // takes effect when a block in use has to grow: asking for 6 then gives 5 + 10 = 15.
    EXPECT_TRUE(stepped.SetSize(5, 10));
    EXPECT_EQ(stepped.m_Capacity, 5);
    EXPECT_EQ(Values(stepped), (std::vector<int> { 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(stepped.SetSize(6, -1));
    EXPECT_EQ(stepped.m_Capacity, 15);
    EXPECT_EQ(stepped.m_GrowBy, 10) << "-1 keeps the step";
}

TEST(ZQCArray, ShrinkingKeepsTheBlockAndRegrowingZeroes)
{
    ZQCArray<int> array;
    Fill(array, { 1, 2, 3, 4, 5 });
    // Only the size drops; the block still has room for 5.
    EXPECT_TRUE(array.SetSize(2, -1));
    EXPECT_EQ(array.m_Capacity, 5);
    EXPECT_EQ(Values(array), (std::vector<int> { 1, 2 }));
    // Growing back within the block needs no new memory, yet the old 3 and 4 are still lying
    // there. They must be cleared before they count as elements again.
    EXPECT_TRUE(array.SetSize(4, -1));
    EXPECT_EQ(Values(array), (std::vector<int> { 1, 2, 0, 0 }));
    // Size 0 is the exception to keeping the block: it is released and the capacity returns to 0.
    EXPECT_TRUE(array.SetSize(0, -1));
    EXPECT_EQ(array.m_Data, nullptr);
    EXPECT_EQ(array.m_Capacity, 0);
}

TEST(ZQCArray, InsertAtAndSetAtGrow)
{
    struct Case { const char* name; std::vector<int> start; int index; int value; int count; std::vector<int> expected; };
    // Inserting shifts the tail up by count and repeats the value. An index past the end first
    // fills the gap with zeros: index 5 in three elements gives size 6 with zeros at 3 and 4. A
    // count of 0 changes nothing.
    const Case cases[] = {
        { "inside", { 1, 2, 3 }, 1, 7, 2, { 1, 7, 7, 2, 3 } },
        { "at the front", { 1, 2, 3 }, 0, 9, 1, { 9, 1, 2, 3 } },
        { "at the end", { 1, 2, 3 }, 3, 9, 1, { 1, 2, 3, 9 } },
        { "past the end", { 1, 2, 3 }, 5, 9, 1, { 1, 2, 3, 0, 0, 9 } },
        { "into an empty array", {}, 0, 4, 3, { 4, 4, 4 } },
        { "count 0", { 1 }, 0, 9, 0, { 1 } },
    };
    for (const Case& c : cases) {
        ZQCArray<int> array;
        Fill(array, c.start);
        array.InsertAt(c.index, c.value, c.count);
        EXPECT_EQ(Values(array), c.expected) << c.name;
    }

    ZQCArray<int> grown;
    // Setting index 4 of an empty array makes five elements, four of them zero. Index 1 then lies
    // inside and is simply overwritten.
    grown.SetAtGrow(4, 8);
    EXPECT_EQ(Values(grown), (std::vector<int> { 0, 0, 0, 0, 8 }));
    grown.SetAtGrow(1, 5);
    EXPECT_EQ(Values(grown), (std::vector<int> { 0, 5, 0, 0, 8 }));
    // Index INT32_MAX would need a size of one more, which a 32-bit signed size cannot hold. The
    // array has to stay as it was.
    grown.SetAtGrow(INT32_MAX, 6);
    EXPECT_EQ(Values(grown), (std::vector<int> { 0, 5, 0, 0, 8 })) << "an index the size cannot reach is ignored";
}

TEST(ZQCArray, CopyIsExactAndAnEmptySourceFreesTheBlock)
{
    ZQCArray<int> source;
    EXPECT_TRUE(source.SetSize(2, 10));
    source.SetAt(0, 3);
    source.SetAt(1, 4);
    // This growth takes the source's capacity to 2 + 10 = 12 for three elements. The target's
    // capacity of 3 below therefore shows that elements are copied and spare room is not.
    EXPECT_TRUE(source.SetSize(3, -1));

    ZQCArray<int> target;
    EXPECT_TRUE(target.SetSize(1, 7));
    target.Copy(source);
    EXPECT_EQ(Values(target), (std::vector<int> { 3, 4, 0 }));
    EXPECT_EQ(target.m_Capacity, 3) << "a block of exactly the source's size";
    EXPECT_EQ(target.m_GrowBy, 7) << "the step stays";

    // Copying onto itself must not release the block before its elements have been read.
    target.Copy(target);
    EXPECT_EQ(Values(target), (std::vector<int> { 3, 4, 0 }));

    const ZQCArray<int> empty;
    target.Copy(empty);
    EXPECT_EQ(target.m_Size, 0);
    EXPECT_EQ(target.m_Data, nullptr);
}

TEST(ZQCArray, ValueKindsHoldTheirValues)
{
    ZQCArray<ZQCRect> rects;
    rects.SetAtGrow(1, ZQCRect(1, 2, 3, 4));
    EXPECT_EQ(rects.GetAt(0).m_Right, 0) << "added rectangles start empty";
    // ElementAt gives access to the stored element itself, so the change is visible through GetAt.
    rects.ElementAt(1)->m_Left = -5;
    EXPECT_EQ(rects.GetAt(1).m_Left, -5);
    EXPECT_EQ(rects.GetAt(1).m_Bottom, 4);

    ZQCArray<long> longs;
    // The value has a bit above the low 32. Storage keeps four bytes per element, so only the 5
    // remains, the same width the stream form uses for these elements.
    longs.Add(0x1'0000'0005L);
    EXPECT_EQ(longs.GetAt(0), 5) << "long elements keep 32 bits";
    EXPECT_EQ(sizeof(*longs.ElementAt(0)), 4u);
}

TEST(ZQCArray, StreamForm)
{
    struct Case { const char* name; std::vector<std::uint8_t> bytes; std::vector<int> expected; };
    // A big-endian signed 16-bit count comes first, then the elements. 80 00 is therefore -32768
    // and empties the array. A count of 4 with one whole value behind it still gives size 4: the
    // single byte left over makes no element, and the rest stay zero.
    const Case cases[] = {
        { "two BE16 values", { 0x00, 0x02, 0xFF, 0xFE, 0x00, 0x05 }, { -2, 5 } },
        { "count 0 empties", { 0x00, 0x00 }, {} },
        { "negative count empties", { 0x80, 0x00, 0x00, 0x01 }, {} },
        { "count beyond the data leaves zeros", { 0x00, 0x04, 0x00, 0x07, 0x00 }, { 7, 0, 0, 0 } },
        { "no count keeps the old contents", { 0x00 }, { 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        ZQCArray<int> array;
        // The old contents show whether a read replaced them. Only when the count itself cannot be
        // read do they survive.
        Fill(array, { 1, 2, 3 });
        ZQCBinaryReader reader(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        array.Read(reader);
        EXPECT_EQ(Values(array), c.expected) << c.name;
    }

    // Each flag takes two bytes, and a value other than 0 is stored as 1: 00 02 reads back as 1,
    // not 2.
    const std::uint8_t bools[] = { 0x00, 0x02, 0x00, 0x02, 0x00, 0x00 };
    ZQCArray<ZQCBool> boolArray;
    ZQCBinaryReader boolReader(bools, sizeof bools);
    boolArray.Read(boolReader);
    ASSERT_EQ(boolArray.m_Size, 2);
    EXPECT_EQ(boolArray.GetAt(0).Get(), 1) << "00 02 is true";
    EXPECT_EQ(boolArray.GetAt(1).Get(), 0);

    const std::uint8_t mixed[] = { 0x00, 0x01, 0xFF, 0xFF, 0xFF, 0xFE, 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x00, 0x04 };
    ZQCArray<long> longArray;
    // Six bytes are one count and one element of four bytes, FF FF FF FE, which is -2. Integers
    // declared as int take two bytes each in the same form.
    ZQCBinaryReader longReader(mixed, 6);
    longArray.Read(longReader);
    ASSERT_EQ(longArray.m_Size, 1);
    EXPECT_EQ(longArray.GetAt(0), -2);

    // After the count, four signed 16-bit values follow in the order left, top, right, bottom: 10,
    // -10, 20, 30.
    const std::uint8_t rect[] = { 0x00, 0x01, 0x00, 0x0A, 0xFF, 0xF6, 0x00, 0x14, 0x00, 0x1E };
    ZQCArray<ZQCRect> rectArray;
    ZQCBinaryReader rectReader(rect, sizeof rect);
    rectArray.Read(rectReader);
    ASSERT_EQ(rectArray.m_Size, 1);
    EXPECT_EQ(rectArray.GetAt(0).m_Left, 10);
    EXPECT_EQ(rectArray.GetAt(0).m_Top, -10);
    EXPECT_EQ(rectArray.GetAt(0).m_Bottom, 30);

    // 3F F8 followed by six zero bytes is the big-endian IEEE double 1.5.
    const std::uint8_t real[] = { 0x00, 0x01, 0x3F, 0xF8, 0, 0, 0, 0, 0, 0 };
    ZQCArray<double> doubleArray;
    ZQCBinaryReader doubleReader(real, sizeof real);
    doubleArray.Read(doubleReader);
    ASSERT_EQ(doubleArray.m_Size, 1);
    EXPECT_EQ(doubleArray.GetAt(0), 1.5);
}

// A record whose reader refused an over-long string before the array: the array still reads its
// elements, so the field after it comes from the right offset.
TEST(ZQCArray, StreamReadIsNotStoppedByAnEarlierRefusedField)
{
    std::vector<std::uint8_t> record { 0x02, 0x58 }; // a string of 600 bytes, longer than any stored one
    record.insert(record.end(), 600, 'x');
    // A count of 2, the values 7 and -3, then CA FE as the field that follows the array.
    const std::vector<std::uint8_t> rest { 0x00, 0x02, 0x00, 0x07, 0xFF, 0xFD, 0xCA, 0xFE };
    record.insert(record.end(), rest.begin(), rest.end());
    ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
    ZQCString text;
    reader.ReadString(text);
    ASSERT_TRUE(StreamFailed(reader)) << "the string is refused";
    ZQCArray<int> array;
    // Reading has to begin behind the 600 refused bytes and ignore the failure already recorded.
    // If it stopped at that failure, the next field would be read from the array's count and give
    // 2 in place of 0xCAFE.
    array.Read(reader);
    EXPECT_EQ(Values(array), (std::vector<int> { 7, -3 }));
    std::uint16_t trailing = 0;
    // ReadField reports on this one read, so it succeeds although the reader as a whole still
    // counts as failed.
    EXPECT_TRUE(reader.ReadField([&] { reader.ReadUShort(trailing); }));
    EXPECT_EQ(trailing, 0xCAFE);
    EXPECT_TRUE(StreamFailed(reader)) << "the refused field stays recorded";
}
