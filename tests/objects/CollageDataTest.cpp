// Collage data: the one-cell-per-item defaults, the binary searches over item ends and over sorted
// names, the cursor that passes its item (-1 included) to the handler's callbacks while it holds
// the handler's use count, and the default callbacks a new handler starts with.
#include "objects/ZQCCollageData.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// A handler over a fixed list of items, each with a name and the cell position after it.
class ListData : public ZQCCollageData {
public:
    ListData(std::vector<std::string> names, std::vector<std::int32_t> ends)
        : m_Names(std::move(names))
        , m_Ends(std::move(ends))
    {
        // Counts m_Names and not the parameter, which was emptied by the move above. The searches
        // take their upper bound from this count.
        SetCount(static_cast<std::int32_t>(m_Names.size()));
        // Replaces the default of one cell per item: the end of an item now comes from the list,
        // and the binary search asks for it through EndOf.
        SetCellCallbacks(EndOf, SearchItemAtCell);
        SetNameCallbacks(NameOf, SearchItemByName);
    }

private:
    // The callbacks are static and get the handler as a base pointer. The cast holds because the
    // constructor installs them on a ListData and nowhere else.
    static ListData& Of(ZQCSortedData* handler) { return *static_cast<ListData*>(handler); }
    // at throws outside the list, so a search that probes an item below 0 or past the count fails
    // the test and does not read stray memory.
    static std::int32_t EndOf(ZQCCollageData* handler, std::int32_t item) { return Of(handler).m_Ends.at(static_cast<std::size_t>(item)); }
    static ZQCString NameOf(ZQCCollageCursor& cursor)
    {
        return ZQCString(Of(cursor.GetOwner()).m_Names.at(static_cast<std::size_t>(cursor.GetItem())).c_str());
    }

    std::vector<std::string> m_Names;
    // Must rise from item to item for the binary search. With 2, 5 and 6, item 0 covers cells 0
    // and 1, item 1 covers 2 to 4 and item 2 covers cell 5.
    std::vector<std::int32_t> m_Ends;
};

int CompareIgnoringCase(const char* first, const char* second)
{
    return strcasecmp(first, second);
}

}

TEST(CollageData, EachItemCoversOneCellByDefault)
{
    ZQCCollageData data;
    data.SetCount(5);
    EXPECT_EQ(data.ItemEnd(1), 2);
    EXPECT_EQ(data.ItemEnd(2), 3) << "item 2 covers cell 2 only";
    struct Case {
        std::int32_t position, item;
    };
    // Position 5 equals the count and is already past the last item. Negative positions give -1
    // here, while the search in the next test gives item 0 for them.
    for (const Case c : { Case { 0, 0 }, Case { 4, 4 }, Case { 5, -1 }, Case { -1, -1 }, Case { -7, -1 } })
        EXPECT_EQ(data.ItemAtCell(c.position), c.item) << "position " << c.position;
}

TEST(CollageData, TheCellSearchFindsTheItemWhoseEndLiesAfterThePosition)
{
    ListData data({ "one", "two", "three" }, { 2, 5, 6 });
    struct Case {
        std::int32_t position, item;
    };
    // Position 4 is not before item 0's end, 2, but is before item 1's, 5, so the answer is 1. At
    // 6 no end lies after the position, which gives -1; at -3 the first end already does, which
    // gives 0.
    const Case cases[] = { { -3, 0 }, { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 }, { 4, 1 }, { 5, 2 }, { 6, -1 }, { 100, -1 } };
    for (const Case& c : cases)
        EXPECT_EQ(data.ItemAtCell(c.position), c.item) << "position " << c.position;
    ListData empty({}, {});
    EXPECT_EQ(empty.ItemAtCell(0), -1);
}

TEST(CollageData, TheNameSearchFindsTheFirstItemAtOrAfterTheText)
{
    ListData data({ "Ant", "Bee", "Cat" }, { 1, 2, 3 });
    struct Case {
        const char* text;
        std::int32_t item;
    };
    // "Bz" sorts after "Bee", so it gives "Cat". "Zebra" is past every name and gives the last
    // item, not -1. "bee" does too, since small letters come after capitals in byte order.
    const Case byteOrder[] = { { "B", 1 }, { "Bee", 1 }, { "A", 0 }, { "", 0 }, { "Bz", 2 }, { "Zebra", 2 }, { "bee", 2 } };
    for (const Case& c : byteOrder)
        EXPECT_EQ(data.FindItemByName(ZQCString(c.text)), c.item) << c.text;

    // With case ignored, "bee" now equals "Bee" and gives item 1 where byte order gave 2.
    data.SetSortFunction(CompareIgnoringCase);
    EXPECT_EQ(data.FindItemByName(ZQCString("bee")), 1) << "the handler's own order";
    EXPECT_EQ(data.GetUse().GetCount(), 0) << "every probe's cursor was dropped";

    ListData empty({}, {});
    EXPECT_EQ(empty.FindItemByName(ZQCString("Ant")), -1);
    // The search takes the base type, so it can be handed a handler that is not collage data; it
    // must answer -1 without looking for a count.
    ZQCSortedData sorted;
    EXPECT_EQ(ZQCCollageData::SearchItemByName(&sorted, ZQCString("Ant")), -1) << "sorted data without a count";
}

TEST(CollageData, ACursorHandsItsItemToTheCallbacksAndHoldsTheHandler)
{
    // 99 is no item used here, so a callback that did not run cannot be mistaken for one that was
    // given -1.
    struct Seen {
        std::int32_t item = 99;
        std::int32_t argument = 0;
    };
    // Static so that the lambda below can reach it without a capture. It keeps its value between
    // runs of the test, which is why it is reset on the next line.
    static Seen seen;
    seen = Seen {};
    ZQCCollageData data;
    // Activate and AcceptPoint answer false here and the default callbacks answer true, so the
    // results show whose callbacks ran. Select adds its arguments, giving 3 + 4 = 7.
    data.SetItemHandlers(
        [](ZQCCollageCursor&, const ZQCRect&, ZQCSlate*, ZQCBool) { return ZQCBool(true); },
        [](ZQCCollageCursor& cursor, std::int32_t argument) {
            seen.item = cursor.GetItem();
            seen.argument = argument;
            return ZQCBool(false);
        },
        [](ZQCCollageCursor&, const ZQCRect&, const ZQCPoint&) { return ZQCBool(false); },
        [](ZQCCollageCursor&) { }, [](ZQCCollageCursor&, std::int32_t code, std::int32_t old) { return code + old; });
    {
        ZQCCollageCursor cursor(&data, -1);
        EXPECT_EQ(data.GetUse().GetCount(), 1);
        EXPECT_FALSE(cursor.Activate(7));
        EXPECT_EQ(seen.item, -1) << "no item goes to the handler as it is";
        EXPECT_EQ(seen.argument, 7);
        EXPECT_FALSE(cursor.AcceptPoint(ZQCRect(0, 0, 10, 10), ZQCPoint(1, 1)));
        EXPECT_EQ(cursor.Select(3, 4), 7);
        // The default end is the item plus one, which for -1 comes to 0.
        EXPECT_EQ(cursor.ItemEnd(), 0);
    }
    EXPECT_EQ(data.GetUse().GetCount(), 0);

    ZQCCollageData defaults;
    defaults.SetCount(3);
    ZQCCollageCursor cursor(&defaults, 2);
    // The point lies outside the rectangle and is still accepted: the default does not compare the
    // two.
    EXPECT_TRUE(cursor.AcceptPoint(ZQCRect(0, 0, 10, 10), ZQCPoint(50, 50)));
    EXPECT_TRUE(cursor.DrawItem(ZQCRect(0, 0, 10, 10), nullptr, true));
    EXPECT_TRUE(cursor.Activate(0));
    cursor.SetItemCursor();
    EXPECT_EQ(cursor.Select(1, 0), 2) << "the default selects the item asked about";
    EXPECT_EQ(cursor.GetItemName().GetLength(), 0);
    // The handler has a count of 3 but no name callbacks were set, and the default search finds
    // nothing.
    EXPECT_EQ(defaults.FindItemByName(ZQCString("x")), -1);
    // In byte order "a" (97) comes after "B" (66), which gives 1; an order that ignored case would
    // put it first.
    EXPECT_EQ(defaults.GetComparator().Compare(ZQCItemKey(ZQCStringRef("a")), ZQCItemKey(ZQCStringRef("B"))), 1)
        << "names start in byte order";
}
