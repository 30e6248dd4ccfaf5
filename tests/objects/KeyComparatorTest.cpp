// Item keys and key comparators: the byte-wise order, the counts of shared collations through
// copies, assignments and temporaries, and the handles that hold them.
#include "objects/ZQCKeyComparator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how comparators order keys and how they share counted collations. Backwards and FortyTwo
// give answers that plain byte order would not, which shows that the installed function was really
// called. CountOf answers -1 where there is no collation, so a missing one cannot pass for a
// count. The last test leaves comparators aside and follows ZQCRefHandle through ProbeCounted,
// which reports each deletion to an int in the test.
int Backwards(const char* first, const char* second)
{
    return -CompareBytes(first, second);
}

// Given equal keys, 42 would show any reduction to a sign or any fallback to the bytes.
int FortyTwo(const char*, const char*)
{
    return 42;
}

std::int32_t CountOf(const ZQCKeyComparator& comparator)
{
    return comparator.GetCompareObject().IsSet() ? comparator.GetCompareObject().Get()->GetRefCount() : -1;
}

int Compare(const ZQCKeyComparator& comparator, const char* first, const char* second)
{
    return comparator.Compare(ZQCItemKey(ZQCStringRef(first)), ZQCItemKey(ZQCStringRef(second)));
}

TEST(KeyComparator, CompareBytesOrdersUnsignedBytesAndPutsPrefixesFirst)
{
    struct Case { const char* first; const char* second; int expected; };
    // Byte 0xE9 is 233 and sorts after 'z' at 122; as a signed char it would be negative and sort
    // first. 'Z' at 90 precedes 'a' at 97, and null counts as empty.
    const Case cases[] = {
        { "apple", "apples", -1 }, { "Zebra", "apple", -1 }, { "\xE9t\xE9", "zoo", 1 },
        { "same", "same", 0 }, { "", "", 0 }, { nullptr, "", 0 }, { "b", "a", 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareBytes(c.first, c.second), c.expected) << (c.first ? c.first : "(null)") << " / " << c.second;
}

TEST(KeyComparator, CopiesShareOneCollationAndTheLastOneDeletesIt)
{
    ZQCKeyComparator data(CompareBytes);
    ASSERT_TRUE(data.GetCompareObject().IsSet());
    EXPECT_TRUE(data.GetCompareObject().Get()->IsOnHeap());
    EXPECT_EQ(CountOf(data), 1) << "the temporary handle of the construction is gone";

    ZQCKeyComparator other(CompareBytes);
    EXPECT_NE(other.GetCompareObject().Get(), data.GetCompareObject().Get()) << "one function, two collations";

    {
        ZQCKeyComparator copy(data);
        EXPECT_EQ(copy.GetCompareObject().Get(), data.GetCompareObject().Get());
        EXPECT_EQ(CountOf(data), 2);
        copy = data;
        EXPECT_EQ(CountOf(data), 2) << "assigning what is already shared changes no count";
        const ZQCKeyComparator& self = copy;
        // A release without its matching count would show here as 1.
        copy = self;
        EXPECT_EQ(CountOf(data), 2) << "nor does assigning to itself";
    }
    EXPECT_EQ(CountOf(data), 1);

    // Installing a sort function: a temporary comparator assigned, then destroyed.
    data = ZQCKeyComparator(Backwards);
    // The temporary shared the new collation until it was destroyed, leaving data as its one
    // holder.
    EXPECT_EQ(CountOf(data), 1);
    EXPECT_GT(Compare(data, "a", "b"), 0) << "the new function compares";
}

TEST(KeyComparator, CompareAnswersTheFunctionUnchangedOrBytesWithoutOne)
{
    EXPECT_EQ(Compare(ZQCKeyComparator(FortyTwo), "a", "a"), 42) << "no further level on any answer";
    EXPECT_LT(Compare(ZQCKeyComparator(), "a", "b"), 0) << "no collation: the bytes decide";
    EXPECT_EQ(Compare(ZQCKeyComparator(CompareBytes), "", "x"), -1);
}

// A counted object whose clones and deletions the test sees.
class ProbeCounted : public ZQCRefCounted {
public:
    explicit ProbeCounted(int& deleted, bool canClone = true) : m_Deleted(deleted), m_CanClone(canClone) { }
    ~ProbeCounted() override { ++m_Deleted; }
    // A heap object answers itself, so further handles share it; a local one answers a new heap
    // copy, or null when cloning is barred.
    ZQCRefCounted* Clone() override
    {
        if (IsOnHeap())
            return this;
        if (!m_CanClone)
            return nullptr;
        auto* copy = new ProbeCounted(m_Deleted);
        // Without the mark, the copy's own Clone would copy again instead of returning itself.
        copy->MarkOnHeap();
        return copy;
    }

private:
    // Clones get the same int, so it counts the deletions of originals and copies alike.
    int& m_Deleted;
    bool m_CanClone;
};

TEST(RefHandle, HandlesHoldHeapCopiesOnlyAndDeleteThemWithTheLastCount)
{
    // Declared before the probes so that it outlives them, as their destructors still write to it.
    int deleted = 0;
    ProbeCounted local(deleted);
    EXPECT_FALSE(local.Release()) << "an object that is no heap copy is never released";
    {
        ZQCRefHandle first = local.MakeHandle();
        ASSERT_TRUE(first.IsSet());
        EXPECT_NE(first.Get(), &local) << "a handle never holds an object of the stack";
        EXPECT_EQ(first.Get()->GetRefCount(), 1);
        ZQCRefHandle second = first.Get()->MakeHandle();
        EXPECT_EQ(second.Get(), first.Get()) << "a heap copy is counted, not copied again";
        EXPECT_EQ(first.Get()->GetRefCount(), 2);
        // The count falls from 2 to 1, so nothing is deleted yet.
        second.Release();
        EXPECT_FALSE(second.IsSet());
        EXPECT_EQ(deleted, 0);
    }
    EXPECT_EQ(deleted, 1) << "the last handle deleted the heap copy, not the local";

    ProbeCounted cannot(deleted, false);
    EXPECT_FALSE(cannot.MakeHandle().IsSet()) << "no clone: an empty handle";
}

}
