// Lists: the cursor walk, removal through the cursor, node moves between lists, ownership by the
// list's type, and the walk that holds up while each visit changes the list.
#include "foundation/ZQCList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// An item that counts its own destructions, so tests see whether a list deleted it.
class Counted : public ZQCObject {
public:
    explicit Counted(int* deaths) : m_Deaths(deaths) { }
    ~Counted() override { ++*m_Deaths; }

private:
    // Points at the test's own counter, which must outlive the item because the destructor writes
    // through it.
    int* m_Deaths;
};

// A few plain items a non-owning list can point at.
struct Items {
    // Plain members, not heap objects, so a list that deletes what it holds must never be given
    // one of these.
    ZQCObject a, b, c, d;
};

// Collects the items through First and Next, which move the list's own cursor. A test that depends
// on the cursor's place must set it again after calling this, since a finished walk leaves it
// null.
template <class List>
std::vector<ZQCObject*> Walk(List& list)
{
    std::vector<ZQCObject*> seen;
    for (ZQCObject* item = list.First(); item != nullptr; item = list.Next(item))
        seen.push_back(item);
    return seen;
}

}

TEST(ZQCList, EmptyAndIndexEdges)
{
    ZQCRefList list;
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    EXPECT_EQ(list.GetAt(0), nullptr);
    EXPECT_EQ(list.GetAt(-1), nullptr) << "a negative index on an empty list has no first item";
    EXPECT_TRUE(list.IsEmpty());

    Items it;
    EXPECT_TRUE(list.Append(&it.a));
    EXPECT_TRUE(list.Append(&it.b));
    EXPECT_EQ(list.GetAt(-1), &it.a) << "a negative index gives the first item";
    EXPECT_EQ(list.GetAt(1), &it.b);
    EXPECT_EQ(list.GetAt(2), nullptr) << "GetAt(count) is past the end";
    EXPECT_EQ(list.GetCount(), 2);
}

TEST(ZQCList, WalkEndsWithANullCursorAndRestartsFromTheHead)
{
    ZQCRefList list;
    Items it;
    EXPECT_TRUE(list.Append(&it.a));
    EXPECT_TRUE(list.Append(&it.b));
    EXPECT_TRUE(list.Append(&it.c));
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.a, &it.b, &it.c }));
    // Walk has left the cursor null here, so Next has to look the item up before it can step on.
    EXPECT_EQ(list.Next(&it.c), nullptr) << "the walk has ended";
    EXPECT_EQ(list.Next(&it.a), &it.b) << "Next of the first item searches from the head again";
    EXPECT_EQ(list.Prev(&it.b), &it.a);
    EXPECT_EQ(list.Last(), &it.c);
    // Last has put the cursor on c, and Prev steps back from there.
    EXPECT_EQ(list.Prev(&it.c), &it.b);
    EXPECT_EQ(list.Next(&it.d), nullptr) << "a missing item";
    // The failed search for d must not spoil the next call, which again finds a from the head.
    EXPECT_EQ(list.Next(&it.a), &it.b) << "a missing item leaves the cursor null, not stuck";
}

TEST(ZQCList, RemovingTheCursorItemEndsTheWalk)
{
    ZQCRefList list;
    Items it;
    EXPECT_TRUE(list.Append(&it.a));
    EXPECT_TRUE(list.Append(&it.b));
    EXPECT_TRUE(list.Append(&it.c));
    EXPECT_EQ(list.First(), &it.a);
    EXPECT_EQ(list.Next(&it.a), &it.b);
    // The cursor stands on b at this point, so its own node is the one taken away.
    EXPECT_TRUE(list.Remove(&it.b));
    // With b gone there is no place left to step from. A First and Next loop that removes its
    // current item therefore stops early; ZQCListWalk is the walk that goes on.
    EXPECT_EQ(list.Next(&it.b), nullptr);
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.a, &it.c }));
    EXPECT_FALSE(list.Remove(&it.b)) << "already gone";
}

TEST(ZQCList, DuplicateRemovalPrefersTheCursorNode)
{
    ZQCRefList list;
    Items it;
    EXPECT_TRUE(list.Append(&it.a)); // node 0
    EXPECT_TRUE(list.Append(&it.b));
    EXPECT_TRUE(list.Append(&it.a)); // node 2
    EXPECT_TRUE(list.Append(&it.c));

    // The cursor on the second node holding a: that node goes, the first stays.
    list.Last();
    // Last sets the cursor on c and Prev moves it to node 2, the second node that holds a.
    EXPECT_EQ(list.Prev(&it.c), &it.a);
    EXPECT_TRUE(list.Remove(&it.a));
    // Had node 0 gone instead, the order would be b, a, c.
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.a, &it.b, &it.c }));

    // Without the cursor on it, the first node from the head goes.
    EXPECT_TRUE(list.Append(&it.a));
    list.First();
    // Moves the cursor off the first a and on to b, so the removal below has to search from the
    // head. It takes the leading a from a, b, c, a and leaves the one at the end.
    list.Next(&it.a);
    EXPECT_TRUE(list.Remove(&it.a));
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.b, &it.c, &it.a }));
}

TEST(ZQCList, InsertBefore)
{
    ZQCRefList list;
    Items it;
    EXPECT_TRUE(list.Append(&it.a));
    // d was never listed, so b has no place to go before and lands at the end.
    list.InsertBefore(&it.d, &it.b);
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.a, &it.b })) << "a missing existing item appends";
    list.InsertBefore(&it.a, &it.c);
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.c, &it.a, &it.b })) << "before the head";
    list.InsertBefore(&it.b, &it.d);
    EXPECT_EQ(Walk(list), (std::vector<ZQCObject*> { &it.c, &it.a, &it.d, &it.b }));
    // Walk follows only the forward links, so the tail and one backward step are checked
    // separately.
    EXPECT_EQ(list.Last(), &it.b);
    EXPECT_EQ(list.Prev(&it.b), &it.d) << "back links follow the insertions";
    EXPECT_TRUE(list.Prepend(&it.a));
    EXPECT_EQ(list.First(), &it.a);
    // a is listed twice now, as a, c, a, d, b: adding an item that is already there makes another
    // node, not a move.
    EXPECT_EQ(list.GetCount(), 5);
}

TEST(ZQCList, NodesMoveBetweenListsOnlyFromTheirOwnList)
{
    ZQCRefList from;
    ZQCRefList to;
    Items it;
    EXPECT_TRUE(from.Append(&it.a));
    EXPECT_TRUE(from.Append(&it.b));
    EXPECT_TRUE(to.Append(&it.c));

    // The node is the link that holds the item. Moving it carries the item from one list to the
    // other without making a new link.
    ZQCListNode* node = from.FindNode(&it.b);
    ASSERT_NE(node, nullptr);
    // The list has to check that the node is its own. Unlinking a stranger would lower the wrong
    // count and leave the real list's ends and count out of step, hence the two counts below.
    EXPECT_FALSE(to.UnlinkNode(node)) << "a node of another list";
    EXPECT_EQ(from.GetCount(), 2);
    EXPECT_EQ(to.GetCount(), 1);
    EXPECT_FALSE(to.UnlinkNode(nullptr));

    // The node must leave its old list before it joins the new one; between the two calls it is in
    // neither.
    EXPECT_TRUE(from.UnlinkNode(node));
    to.AppendNode(node);
    EXPECT_EQ(Walk(from), (std::vector<ZQCObject*> { &it.a }));
    EXPECT_EQ(Walk(to), (std::vector<ZQCObject*> { &it.c, &it.b }));
    EXPECT_TRUE(to.ContainsNode(node));
    EXPECT_FALSE(from.ContainsNode(node));
}

TEST(ZQCList, OwnershipFollowsTheListType)
{
    int deaths = 0;
    {
        // The inner scope ends the list's life before the counter is read, so the two deaths come
        // from its destructor.
        ZQCList list;
        EXPECT_TRUE(list.Append(std::make_unique<Counted>(&deaths)));
        EXPECT_TRUE(list.Append(std::make_unique<Counted>(&deaths)));
    }
    EXPECT_EQ(deaths, 2) << "a plain list owns its items";

    deaths = 0;
    // The unique pointers keep ownership throughout, so a deletion by the list would show up in
    // the counter.
    auto kept1 = std::make_unique<Counted>(&deaths);
    auto kept2 = std::make_unique<Counted>(&deaths);
    {
        ZQCRefList refs;
        EXPECT_TRUE(refs.Append(kept1.get()));
        EXPECT_TRUE(refs.Append(kept2.get()));
        // Takes the list through single removal, RemoveAll and, with kept2 listed again,
        // destruction. None of the three may delete an item.
        EXPECT_TRUE(refs.Remove(kept1.get()));
        EXPECT_TRUE(refs.Append(kept1.get()));
        refs.RemoveAll();
        EXPECT_TRUE(refs.Append(kept2.get()));
    }
    EXPECT_EQ(deaths, 0) << "a list of references leaves its items alive";
    // No reference to an owning list can name a list of references, so none removes its items by
    // the owning list's rules.
    static_assert(!std::is_convertible_v<ZQCRefList*, ZQCList*>);
    static_assert(!std::is_convertible_v<ZQCRefList&, ZQCList&>);

    // The counter is still 0 here, because kept1 and kept2 live until the end of the test.
    ZQCList list;
    auto made = std::make_unique<Counted>(&deaths);
    // The address is taken before the move, which leaves made null.
    Counted* removed = made.get();
    EXPECT_TRUE(list.Append(std::move(made)));
    EXPECT_TRUE(list.Append(std::make_unique<Counted>(&deaths)));
    EXPECT_TRUE(list.Remove(removed));
    EXPECT_EQ(deaths, 1);
    list.RemoveAll();
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(list.Last(), nullptr);
    // The object has been deleted, so the pointer serves only as an address to look for and must
    // not be followed.
    EXPECT_FALSE(list.Remove(removed)) << "an item no longer listed";
}

TEST(ZQCList, ReleasedItemsGoToTheCaller)
{
    int deaths = 0;
    ZQCList list;
    auto first = std::make_unique<Counted>(&deaths);
    auto second = std::make_unique<Counted>(&deaths);
    Counted* firstItem = first.get();
    Counted* secondItem = second.get();
    EXPECT_TRUE(list.Append(std::move(first)));
    EXPECT_TRUE(list.Append(std::move(second)));
    // Release unlinks the item without deleting it, so from here on nobody owns it until the
    // caller takes it back.
    EXPECT_TRUE(list.Release(firstItem));
    // The unique pointer was emptied by the move, so this takes the item back without deleting
    // anything. Without it the item would leak.
    first.reset(firstItem);
    EXPECT_FALSE(list.Release(firstItem)) << "already gone";
    EXPECT_EQ(list.GetCount(), 1);
    // Drops every link at once and reports no items, so the caller must already hold their
    // addresses, as secondItem does here.
    list.ReleaseAll();
    second.reset(secondItem);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.First(), nullptr);
    EXPECT_EQ(deaths, 0) << "the owning list freed nothing it released";
}

TEST(ZQCOwningList, TakesItemsInAndHandsThemBack)
{
    int deaths = 0;
    {
        ZQCOwningList<Counted> list;
        auto item = std::make_unique<Counted>(&deaths);
        // Remembers the address, since the unique pointer is empty once the list has the item.
        Counted* first = item.get();
        ASSERT_TRUE(list.Append(std::move(item)));
        EXPECT_EQ(item, nullptr) << "the list has taken the item over";
        ASSERT_TRUE(list.Prepend(std::make_unique<Counted>(&deaths)));
        Counted* head = list.First();
        // The order is now head, the new item, first, so GetAt(1) below is the item inserted here.
        ASSERT_TRUE(list.InsertBefore(first, std::make_unique<Counted>(&deaths)));
        ASSERT_EQ(list.GetCount(), 3);
        EXPECT_EQ(list.Next(head), list.GetAt(1));
        EXPECT_EQ(list.Last(), first);
        EXPECT_EQ(list.Prev(first), list.GetAt(1));
        EXPECT_TRUE(list.Contains(first));

        // Unlike Remove, Take gives ownership back: the item stays alive until taken lets it go.
        std::unique_ptr<Counted> taken = list.Take(first);
        ASSERT_EQ(taken.get(), first);
        EXPECT_FALSE(list.Contains(first));
        // first is still a live object here, held by taken, so the null answer comes only from its
        // not being listed.
        EXPECT_EQ(list.Take(first), nullptr) << "an item no longer listed";
        EXPECT_EQ(deaths, 0);
        taken.reset();
        EXPECT_EQ(deaths, 1);

        // Remove deletes the item at once, which makes the second death. The inserted item is left
        // for the destructor to count as the third.
        EXPECT_TRUE(list.Remove(head));
        EXPECT_EQ(deaths, 2);
        EXPECT_EQ(list.GetCount(), 1);
    }
    EXPECT_EQ(deaths, 3) << "the last item goes with the list";
}

// The integers are no objects: nothing that frees through the owning list's interface may reach
// them, so the list does not convert to one.
static_assert(!std::is_convertible_v<ZQCIntList*, ZQCList*>);
static_assert(!std::is_convertible_v<ZQCIntList&, ZQCList&>);
static_assert(!std::is_convertible_v<ZQCIntList*, ZQCObject*>);

TEST(ZQCIntList, FreesItsIntegersAsPlainValues)
{
    // AddressSanitizer reports a mismatched or missing free here.
    ZQCIntList list;
    auto owned = std::make_unique<int>(1);
    // Kept to name the item later, as the list finds items by address and not by the number they
    // hold.
    int* first = owned.get();
    ASSERT_TRUE(list.Append(std::move(owned)));
    EXPECT_TRUE(list.Append(std::make_unique<int>(2)));
    EXPECT_TRUE(list.Append(std::make_unique<int>(3)));
    EXPECT_EQ(*list.GetAt(1), 2);
    EXPECT_EQ(*list.Next(first), 2);
    EXPECT_TRUE(list.Remove(first));
    EXPECT_EQ(*list.First(), 2);
    list.RemoveAll();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_TRUE(list.Append(std::make_unique<int>(4))); // left for the destructor
}

TEST(ZQCPointList, AssignmentCopiesIntoNewPoints)
{
    ZQCPointList source;
    EXPECT_TRUE(source.Append(std::make_unique<ZQCPoint>(1, 2)));
    EXPECT_TRUE(source.Append(std::make_unique<ZQCPoint>(-3, 4)));
    ZQCPoint* original = source.First();

    // Assigning through a reference keeps compilers from warning about a plain self-assignment.
    ZQCPointList& self = source;
    // Clearing the target first would destroy the very points to be copied. The unchanged first
    // address below shows that they weren't even recreated.
    source = self;
    ASSERT_EQ(source.GetCount(), 2);
    EXPECT_EQ(source.First(), original) << "self-assignment changes nothing";

    ZQCPointList copy;
    // A point already in the target must go on assignment, so the count below is 2 and not 3.
    EXPECT_TRUE(copy.Append(std::make_unique<ZQCPoint>(9, 9)));
    copy = source;
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_NE(copy.GetAt(0), source.GetAt(0)) << "copies, not shared points";
    EXPECT_TRUE(*copy.GetAt(0) == ZQCPoint(1, 2));
    EXPECT_TRUE(*copy.GetAt(1) == ZQCPoint(-3, 4));

    const ZQCPointList constructed(source);
    EXPECT_TRUE(*constructed.GetAt(1) == ZQCPoint(-3, 4));
}

namespace {

// Named items for the walk's table: a..e in a non-owning list.
struct NamedItem : ZQCObject {
    explicit NamedItem(char name) : m_Name(name) { }
    char m_Name;
};

}

TEST(ZQCListWalk, VisitsWhatIsStillThereWhateverEachVisitChanges)
{
    struct Case {
        const char* name;
        // Runs at the visit of the item; gets the list and the five items.
        std::function<void(char visited, ZQCRefList& list, std::vector<NamedItem>& items)> visit;
        // The names in the order the walk must give them, with a repeat where an item is visited
        // twice.
        std::string visited;
    };
    // Turns a name into its place in the vector, so 'c' gives items[2]. This holds only while the
    // items are stored in the order a to e.
    const auto at = [](std::vector<NamedItem>& items, char name) { return &items[static_cast<std::size_t>(name - 'a')]; };
    const Case cases[] = {
        { "nothing changes", [](char, ZQCRefList&, std::vector<NamedItem>&) { }, "abcde" },
        { "each item removes itself", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) { (void)l.Remove(at(i, v)); }, "abcde" },
        { "b removes the next two", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              // Both go before the walk reaches them, so e follows b directly.
              if (v == 'b') {
                  EXPECT_TRUE(l.Remove(at(i, 'c')));
                  EXPECT_TRUE(l.Remove(at(i, 'd')));
              } }, "abe" },
        { "c removes itself and the one before", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              // b has been visited and c is being visited, so nothing is lost and the walk goes on
              // with d.
              if (v == 'c') {
                  EXPECT_TRUE(l.Remove(at(i, 'b')));
                  EXPECT_TRUE(l.Remove(at(i, 'c')));
              } }, "abcde" },
        { "c removes everything before it and itself", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              if (v == 'c') {
                  // The walk's own item goes first and its earlier neighbours after it, so the
                  // place to resume must survive removals made once the current item is gone.
                  for (char n : { 'c', 'a', 'b' })
                      EXPECT_TRUE(l.Remove(at(i, n)));
              }
          }, "abcde" },
        { "a moves c to the end", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              // c leaves its place ahead of the walk and returns behind e, so it is visited once,
              // at the end.
              if (v == 'a') {
                  EXPECT_TRUE(l.Remove(at(i, 'c')));
                  EXPECT_TRUE(l.Append(at(i, 'c')));
              } }, "abdec" },
        { "d empties the list and e comes back", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              // The list is emptied under the walk and then holds e alone. The walk must pick up e
              // instead of ending.
              if (v == 'd') {
                  l.RemoveAll();
                  EXPECT_TRUE(l.Append(at(i, 'e')));
              } }, "abcde" },
        { "e appends a, once", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              // The walk looks for a next item only when asked, so one appended during the last
              // visit is still found and a comes up twice. The count is 5 only before the append,
              // which keeps it to one.
              if (v == 'e' && l.GetCount() == 5) {
                  EXPECT_TRUE(l.Append(at(i, 'a')));
              }
          }, "abcdea" },
        { "b puts a before itself", [&](char v, ZQCRefList& l, std::vector<NamedItem>& i) {
              // a returns as a node in front of b, behind the walk's place, so it is not visited
              // again.
              if (v == 'b') {
                  EXPECT_TRUE(l.Remove(at(i, 'a')));
                  l.InsertBefore(at(i, 'b'), at(i, 'a'));
              } }, "abcde" },
    };
    for (const Case& c : cases) {
        // All items are in the vector before their addresses are listed below, because a growing
        // vector may move its elements and leave the list with stale pointers.
        std::vector<NamedItem> items;
        for (char name : std::string("abcde"))
            items.emplace_back(name);
        ZQCRefList list;
        for (NamedItem& item : items)
            EXPECT_TRUE(list.Append(&item));
        std::string visited;
        // Declared after the list, so it is destroyed before it.
        ZQCListWalk walk(list);
        while (NamedItem* item = walk.Next<NamedItem>()) {
            visited += item->m_Name;
            c.visit(item->m_Name, list, items);
        }
        EXPECT_EQ(visited, c.visited) << c.name;
    }
}

TEST(ZQCListWalk, EndsWhenItsListIsDestroyedAndNestedWalksKeepTheirPlaces)
{
    std::vector<NamedItem> items { NamedItem('a'), NamedItem('b'), NamedItem('c') };
    // Held on the heap so that the test can destroy it in the middle of a walk.
    auto list = std::make_unique<ZQCRefList>();
    for (NamedItem& item : items)
        EXPECT_TRUE(list->Append(&item));
    ZQCListWalk outer(*list);
    std::string visited;
    while (NamedItem* item = outer.Next<NamedItem>()) {
        visited += item->m_Name;
        if (item->m_Name == 'b') {
            ZQCListWalk inner(*list);
            while (NamedItem* other = inner.Next<NamedItem>()) {
                // The inner walk records capitals, 'b' becoming 'B', so the string shows which
                // walk made each visit.
                visited += static_cast<char>(other->m_Name - 'a' + 'A');
                if (other->m_Name == 'b') {
                    // Both walks stand on b when it goes. The inner one continues with C and the
                    // outer one then with c.
                    EXPECT_TRUE(list->Remove(other));
                }
            }
        }
        if (item->m_Name == 'c')
            list.reset();
    }
    EXPECT_EQ(visited, "abABCc") << "both walks step past b when it goes; the outer one ends with its list";
    // A walk that has ended keeps answering null, even with its list gone.
    EXPECT_EQ(outer.NextItem(), nullptr);
}
