// Pointer arrays: the adaptive growth sequences, slot clearing by SetSize, removal bounds, owned
// deletion, and the stream form against short data.
#include "foundation/ZQCPtrArray.h"

#include "foundation/ZQCBinaryStream.h"
#include "platform/win32/Memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace z_q_c_ptr_array_tests {

namespace {

class Counted : public ZQCObject {
public:
    explicit Counted(int* deaths) : m_Deaths(deaths) { }
    ~Counted() override { ++*m_Deaths; }

private:
    // Counts in the test's own variable, which must outlive each item.
    int* m_Deaths;
};

// The capacities an array passes through while pointers are appended one at a time.
std::vector<std::uint32_t> CapacitySteps(ZQCPtrArray<int>& array, int appends)
{
    // Every slot gets the address of this one static integer, so the array passed in must not own
    // its elements.
    static int target;
    std::vector<std::uint32_t> steps;
    for (int i = 0; i < appends; ++i) {
        const std::uint32_t before = array.GetCapacity();
        // Append answers the index of the new element, which equals i only if the array starts
        // empty.
        EXPECT_EQ(array.Append(&target), i);
        if (array.GetCapacity() != before)
            steps.push_back(array.GetCapacity());
    }
    return steps;
}

}

TEST(ZQCPtrArray, DefaultGrowthDoublesItsStepAdaptively)
{
    ZQCPtrArray<int> array;
    // The first append makes one slot. The step is then 64 twice, 128 three times, 256 four times,
    // 512 five times, and 1024 from 4097 to 5121.
    const std::vector<std::uint32_t> expected { 1, 65, 129, 257, 385, 513, 769, 1025, 1281, 1537, 2049, 2561,
        3073, 3585, 4097, 5121 };
    EXPECT_EQ(CapacitySteps(array, 5000), expected);
    EXPECT_EQ(array.GetGrowBy(), 1024);
    EXPECT_EQ(array.GetGrowShift(), 6);
    EXPECT_EQ(array.GetCount(), 5000u);
}

TEST(ZQCPtrArray, CapacityConstructorGrowsBy16Then32Then64)
{
    ZQCPtrArray<int> array(10, 16);
    EXPECT_EQ(array.GetCapacity(), 10u);
    // From 10 the array grows by 16 three times to 58, by 32 five times to 218, and the 219th
    // append needs the first step of 64, to 282.
    const std::vector<std::uint32_t> expected { 26, 42, 58, 90, 122, 154, 186, 218, 282 };
    EXPECT_EQ(CapacitySteps(array, 219), expected);
}

TEST(ZQCPtrArray, StepStopsDoublingAt16384)
{
    ZQCPtrArray<int> array;
    // Starts at the limit, so one more doubling in any of the calls below would show.
    array.SetGrowBy(16384);
    for (int i = 0; i < 40; ++i)
        array.GrowStep();
    EXPECT_EQ(array.GetGrowBy(), 16384);
}

TEST(ZQCPtrArray, SetSizeWithStepZeroMakesNullSlotsAndExactGrowth)
{
    int value = 0;
    ZQCPtrArray<int> array;
    // SetSize provides slots but no elements: the capacity is 3 while the count stays 0, and the
    // free slots can already be read through GetAt.
    ASSERT_TRUE(array.SetSize(3, 0));
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetCapacity(), 3u);
    EXPECT_EQ(array.GetGrowBy(), 0);
    for (std::uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(*array.GetAt(i), nullptr) << "slot " << i;

    // Appending goes by the count, not the capacity, so it fills slot 0 first.
    EXPECT_EQ(array.Append(&value), 0);
    EXPECT_EQ(*array.GetAt(0), &value);
    array.Append(&value);
    array.Append(&value);
    // The three slots are full here and the step is 0, so each append makes room for exactly one
    // more, giving 4, 5, 6 and 7.
    for (std::uint32_t capacity = 4; capacity < 8; ++capacity) {
        array.Append(&value);
        EXPECT_EQ(array.GetCapacity(), capacity) << "each append past the capacity adds one slot";
    }
}

TEST(ZQCPtrArray, SetSizeBelowTheCountKeepsEverything)
{
    int a = 1, b = 2;
    ZQCPtrArray<int> array;
    EXPECT_TRUE(array.SetSize(8, 0));
    array.Append(&a);
    array.Append(&b);
    *array.GetAt(5) = &a; // a stray pointer in a free slot

    // A size below the count of 2 neither drops elements nor shrinks the block.
    ASSERT_TRUE(array.SetSize(1, 0));
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(array.GetCapacity(), 8u);
    EXPECT_EQ(*array.GetAt(1), &b);

    // Slots 2 to 5 lie between the count and the new size, so the stray pointer in slot 5 is
    // cleared while the two elements stay.
    ASSERT_TRUE(array.SetSize(6, 0));
    EXPECT_EQ(*array.GetAt(5), nullptr) << "slots from the count up to the size are cleared";
    EXPECT_EQ(*array.GetAt(1), &b);
    EXPECT_EQ(array.GetCount(), 2u);
}

TEST(ZQCPtrArray, RemoveAtChecksTheRangeAgainstTheCount)
{
    int v[4] = { 0, 1, 2, 3 };
    ZQCPtrArray<int> array;
    for (int& x : v)
        array.Append(&x);

    // 2 + 3 passes the count of 4, so nothing is removed, not even the two elements within range.
    // The answer is true either way, so callers must look at the count to see whether anything
    // went.
    EXPECT_TRUE(array.RemoveAt(2, 3)) << "past the count still answers true";
    EXPECT_EQ(array.GetCount(), 4u);
    EXPECT_TRUE(array.RemoveAt(-1, 1));
    EXPECT_EQ(array.GetCount(), 4u) << "a negative index changes nothing";

    // Takes out v[1] and v[2], and v[3] moves down to index 1.
    EXPECT_TRUE(array.RemoveAt(1, 2));
    ASSERT_EQ(array.GetCount(), 2u);
    EXPECT_EQ(*array.GetAt(0), &v[0]);
    EXPECT_EQ(*array.GetAt(1), &v[3]);

    // 1 + 1 equals the count of 2, which is still within range.
    EXPECT_TRUE(array.RemoveAt(1, 1));
    EXPECT_EQ(array.GetCount(), 1u) << "removing the last element";
}

TEST(ZQCPtrArray, OwningArraysDeleteOnClearAndDestruction)
{
    int deaths = 0;
    {
        ZQCPtrArray<Counted> array;
        array.SetOwnsElements();
        array.Append(new Counted(&deaths));
        // An owning array may hold null slots, which count as elements but have nothing to delete.
        array.Append(nullptr);
        array.Append(new Counted(&deaths));
        // Size 0 deletes the owned elements and gives up the block too, so the capacity falls to
        // 0.
        ASSERT_TRUE(array.SetSize(0, -1));
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(array.GetCapacity(), 0u);
        EXPECT_EQ(array.GetCount(), 0u);
        // Ownership outlasts the clearing: this element is deleted by the destructor.
        array.Append(new Counted(&deaths));
    }
    EXPECT_EQ(deaths, 3) << "the destructor clears an owning array";

    deaths = 0;
    // A local object, which the array must not delete. Its own death comes after the check below.
    Counted kept(&deaths);
    {
        ZQCPtrArray<Counted> array;
        array.Append(&kept);
    }
    EXPECT_EQ(deaths, 0) << "a new array does not own";
}

TEST(ZQCPtrArray, FailedBlockLeavesTheArrayAsItWas)
{
    int value = 0;
    ZQCPtrArray<int> array;
    array.Append(&value);
    // The single slot is taken, so the next append must allocate, and that request is the one made
    // to fail.
    plat::FailGlobalAllocations(1);
    EXPECT_EQ(array.Append(&value), -1);
    EXPECT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array.GetCapacity(), 1u);
    EXPECT_EQ(*array.GetAt(0), &value);

    // The constructor has no result to report a failure with, so the array just starts with
    // capacity 0. Only one request fails, and the append below succeeds.
    plat::FailGlobalAllocations(1);
    ZQCPtrArray<int> unallocated(10, 16);
    EXPECT_EQ(unallocated.GetCapacity(), 0u);
    EXPECT_EQ(unallocated.Append(&value), 0) << "a later append allocates";
}

TEST(ZQCPtrArray, StreamFormReadsWhatTheDataHolds)
{
    struct Case { const char* name; std::vector<std::uint8_t> bytes; std::vector<std::int32_t> shorts; };
    const Case cases[] = {
        { "two values, FFFF is -1", { 0, 0, 0, 2, 0xFF, 0xFF, 0x01, 0x02 }, { -1, 0x102 } },
        { "count 0 appends nothing", { 0, 0, 0, 0, 0x12, 0x34 }, {} },
        { "count beyond the data keeps what was read", { 0, 0, 0, 9, 0x00, 0x07, 0x00 }, { 7 } },
        { "huge count, no data", { 0xFF, 0xFF, 0xFF, 0xFF }, {} },
        { "truncated count", { 0, 0 }, {} },
    };
    // The data is big-endian, a 32-bit count before 16-bit values, so 01 02 reads as 0x102. A
    // count of 9 with three bytes left yields the 7 and drops the odd byte.
    for (const Case& c : cases) {
        ZQCShortPtrArray array;
        // Read creates the elements on the heap, so the array has to own them or they would leak.
        array.SetOwnsElements();
        ZQCBinaryReader reader(c.bytes.data(), static_cast<std::int32_t>(c.bytes.size()));
        array.Read(reader);
        std::vector<std::int32_t> read;
        for (std::uint32_t i = 0; i < array.GetCount(); ++i)
            read.push_back(**array.GetAt(i));
        EXPECT_EQ(read, c.shorts) << c.name;
    }

    const std::uint8_t longs[] = { 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE };
    ZQCLongPtrArray longArray;
    longArray.SetOwnsElements();
    ZQCBinaryReader longReader(longs, sizeof longs);
    longArray.Read(longReader);
    ASSERT_EQ(longArray.GetCount(), 1u);
    EXPECT_EQ(**longArray.GetAt(0), -2);

    // Announces three strings: "hi" with length 2, an empty one, and one of length 5 with a single
    // byte left.
    const std::uint8_t strings[] = { 0, 0, 0, 3, 0, 2, 'h', 'i', 0, 0, 0, 5, 'a' };
    ZQCStringArray stringArray;
    stringArray.SetOwnsElements();
    // Takes index 0, so the strings read from the data start at index 1.
    stringArray.Append(new ZQCString("kept"));
    ZQCBinaryReader stringReader(strings, sizeof strings);
    stringArray.Read(stringReader);
    ASSERT_EQ(stringArray.GetCount(), 3u) << "reading appends; the cut-off third string is dropped";
    EXPECT_STREQ((*stringArray.GetAt(1))->CStr(), "hi");
    EXPECT_EQ((*stringArray.GetAt(2))->GetLength(), 0);
}

// A record whose reader refused an over-long string before the arrays: each array still reads
// its own elements, so the field after them comes from the right offset.
TEST(ZQCPtrArray, StreamReadIsNotStoppedByAnEarlierRefusedField)
{
    // 0x0258 is 600, the length that goes before the text.
    std::vector<std::uint8_t> record { 0x02, 0x58 }; // a string of 600 bytes, longer than any stored one
    record.insert(record.end(), 600, 'x');
    const std::vector<std::uint8_t> rest {
        0, 0, 0, 2, 0, 2, 'h', 'i', 0, 1, 'c', // two strings
        0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE,    // one long
        0xCA, 0xFE,                            // the record's next field
    };
    record.insert(record.end(), rest.begin(), rest.end());
    ZQCBinaryReader reader(record.data(), static_cast<std::int32_t>(record.size()));
    ZQCString text;
    reader.ReadString(text);
    ASSERT_TRUE(StreamFailed(reader)) << "the string is refused";

    ZQCStringArray strings;
    strings.SetOwnsElements();
    // The reader still carries the failure from the refused string, so the array must judge its
    // own fields and not that state.
    strings.Read(reader);
    ASSERT_EQ(strings.GetCount(), 2u);
    EXPECT_STREQ((*strings.GetAt(0))->CStr(), "hi");
    EXPECT_STREQ((*strings.GetAt(1))->CStr(), "c");
    ZQCLongPtrArray longs;
    longs.SetOwnsElements();
    longs.Read(reader);
    ASSERT_EQ(longs.GetCount(), 1u);
    EXPECT_EQ(**longs.GetAt(0), -2);
    std::uint16_t trailing = 0;
    // ReadField answers for this one field alone, so it is true in spite of the earlier failure.
    EXPECT_TRUE(reader.ReadField([&] { reader.ReadUShort(trailing); }));
    // This value comes out only if the refused string and both arrays used up exactly their own
    // bytes.
    EXPECT_EQ(trailing, 0xCAFE);
}

}
