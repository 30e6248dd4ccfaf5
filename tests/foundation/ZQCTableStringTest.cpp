// The name pool: its own list before the page store is in use, the store's names after.
#include "foundation/ZQCTableString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Passing back the name just returned walks on by the cursor. The literal lookups below carry
    // other addresses, so they go by a case-free match instead.
    name = pool.Next(name);
    EXPECT_EQ(Text(name), "Beta");
    EXPECT_EQ(Text(pool.Next(ZQCStringRef("GAMMA"))), "") << "a case-free match at the end";
    EXPECT_EQ(Text(pool.Next(ZQCStringRef("alpha"))), "Beta") << "searched from the head";
    EXPECT_EQ(Text(pool.Next(ZQCStringRef("Delta"))), "") << "a missing name";

    ZQCString copy("Alpha");
    EXPECT_EQ(Text(pool.Next(copy)), "Beta") << "the pool keeps its own copies";
}

namespace {

// Names kept in one block, each with its zero byte, found by where their texts start.
class BlockNames final : public ZQCNameSource {
public:
    // Starts are kept as offsets, because m_Block may move as it grows. For "one", "LAST", "two",
    // "last" they are 0, 4, 9 and 13, with 18 as the end.
    explicit BlockNames(std::vector<std::string> names)
    {
        for (const std::string& name : names) {
            m_Starts.push_back(static_cast<std::int32_t>(m_Block.size()));
            m_Block.insert(m_Block.end(), name.begin(), name.end());
            m_Block.push_back('\0');
        }
        // The extra end offset is why GetNameCount subtracts one; with no names the count is 0.
        m_Starts.push_back(static_cast<std::int32_t>(m_Block.size()));
    }
    std::int32_t GetNameCount() const override { return static_cast<std::int32_t>(m_Starts.size()) - 1; }
    // The result points into m_Block, which does not change after construction, so it is good for
    // the life of this object.
    ZQCStringRef GetName(std::int32_t index) const override
    {
        if (index < 0 || index >= GetNameCount())
            return ZQCStringRef();
        return ZQCStringRef(m_Block.data() + m_Starts[static_cast<std::size_t>(index)]);
    }
    // Compares addresses, not characters: "LAST" and "last" have different positions, and an equal
    // text stored elsewhere gives -1.
    std::int32_t IndexOfNameText(const char* text) const override
    {
        for (std::int32_t i = 0; i < GetNameCount(); ++i) {
            if (m_Block.data() + m_Starts[static_cast<std::size_t>(i)] == text)
                return i;
        }
        return -1;
    }

private:
    std::vector<char> m_Block;
    std::vector<std::int32_t> m_Starts;
};

}

TEST(ZQCTableString, StoreModeAnswersFromTheStoreNamesByPosition)
{
    // The last name's text equals an earlier one's; the walk must still visit every name.
    const BlockNames names({ "one", "LAST", "two", "last" });
    ZQCTableString pool;
    EXPECT_TRUE(pool.add("list entry"));
    pool.SetNamesFromStore(true);
    pool.SetStoreNames(&names);

    EXPECT_EQ(pool.GetAt(0).GetText(), names.GetName(0).GetText()) << "the name itself, not a copy";
    EXPECT_EQ(Text(pool.GetAt(4)), "") << "past the names";
    EXPECT_EQ(Text(pool.GetAt(-1)), "");

    std::string walk;
    // The walk ends at the first empty name. Matching case-free from the head would take "last"
    // for "LAST" at index 1 and go on to "two" without end.
    for (ZQCStringRef name = pool.First(); name.GetLength() != 0; name = pool.Next(name))
        walk += Text(name) + ",";
    EXPECT_EQ(walk, "one,LAST,two,last,");

    EXPECT_EQ(Text(pool.Next(names.GetName(3))), "") << "the last name ends the walk";
    EXPECT_EQ(Text(pool.Next(names.GetName(1))), "two") << "a name out of order";
    // An array of its own, so its address lies outside the names' block although the characters
    // equal the first name.
    const char notAName[] = "one";
    EXPECT_EQ(Text(pool.Next(ZQCStringRef(notAName))), "") << "a text that is not one of the names";

    // Store mode stays on without a store, and the pool answers empty instead of falling back to
    // its list.
    pool.SetStoreNames(nullptr);
    EXPECT_EQ(Text(pool.First()), "") << "no names yet";
    EXPECT_EQ(Text(pool.GetAt(0)), "");

    pool.SetNamesFromStore(false);
    EXPECT_EQ(Text(pool.First()), "list entry") << "the list form is kept";
}
