// The name pool: its own list before the page store is in use, the store's name records after.
#include "foundation/ZQCTableString.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Text(const ZQCStringRef& s)
{
    return s.GetText() != nullptr ? std::string(s.GetText()) : std::string();
}

}

TEST(ZQCTableString, ListFormWalksFromTheCursorOrAnEqualName)
{
    ZQCTableString pool;
    EXPECT_EQ(Text(pool.First()), "");
    EXPECT_TRUE(pool.add("Alpha"));
    EXPECT_TRUE(pool.add("Beta"));
    EXPECT_TRUE(pool.add("Gamma"));

    EXPECT_EQ(Text(pool.GetAt(1)), "Beta");
    EXPECT_EQ(Text(pool.GetAt(3)), "");
    EXPECT_EQ(Text(pool.GetAt(-1)), "");

    ZQCStringRef name = pool.First();
    EXPECT_EQ(Text(name), "Alpha");
    name = pool.Next(name);
    EXPECT_EQ(Text(name), "Beta");
    EXPECT_EQ(Text(pool.Next(ZQCStringRef("GAMMA"))), "") << "a case-free match at the end";
    EXPECT_EQ(Text(pool.Next(ZQCStringRef("alpha"))), "Beta") << "searched from the head";
    EXPECT_EQ(Text(pool.Next(ZQCStringRef("Delta"))), "") << "a missing name";

    ZQCString copy("Alpha");
    EXPECT_EQ(Text(pool.Next(copy)), "Beta") << "the pool keeps its own copies";
}

TEST(ZQCTableString, StoreModeAnswersFromTheRecordsByPosition)
{
    // The last record's text equals an earlier one's; the walk must still visit every record.
    const ZQCStringRef records[] = { "one", "LAST", "two", "last" };
    ZQCTableString pool;
    EXPECT_TRUE(pool.add("list entry"));
    pool.SetNamesFromStore(true);
    pool.SetStoreNames(records, 4);

    EXPECT_EQ(pool.GetAt(0).GetText(), records[0].GetText()) << "the record itself, not a copy";
    EXPECT_EQ(Text(pool.GetAt(4)), "") << "past the records";
    EXPECT_EQ(Text(pool.GetAt(-1)), "");

    std::string walk;
    for (ZQCStringRef name = pool.First(); name.GetLength() != 0; name = pool.Next(name))
        walk += Text(name) + ",";
    EXPECT_EQ(walk, "one,LAST,two,last,");

    EXPECT_EQ(Text(pool.Next(records[3])), "") << "the last record ends the walk";
    EXPECT_EQ(Text(pool.Next(records[1])), "two") << "the record itself, out of order";
    const char notARecord[] = "one";
    EXPECT_EQ(Text(pool.Next(ZQCStringRef(notARecord))), "") << "a text that is not a record";

    pool.SetStoreNames(nullptr, 0);
    EXPECT_EQ(Text(pool.First()), "") << "no records yet";
    EXPECT_EQ(Text(pool.GetAt(0)), "");

    pool.SetNamesFromStore(false);
    EXPECT_EQ(Text(pool.First()), "list entry") << "the list form is kept";
}
