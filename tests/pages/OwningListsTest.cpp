// Who frees a listed item follows from the list's type: an owning list takes its items in only as
// unique_ptr, so no caller hands one over by a bare pointer that says nothing of who frees it, and
// a list of references takes bare pointers and never an item handed over.
#include "engine/PageBases.h"
#include "engine/ZQCCursorManager.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCList.h"
#include "media/ZQCMedia.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPanel.h"
#include "tests/support/FailingAllocations.h"
#include "tests/support/ListOwnership.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

using zqtest::TakesBarePointers;
using zqtest::TakesItemsOver;

struct ListCase {
    const char* name;
    bool owning;
    bool takesBarePointers;
    bool takesItemsOver;
};

template <class List, class Item>
constexpr ListCase Case(const char* name, bool owning)
{
    return { name, owning, TakesBarePointers<List, Item>, TakesItemsOver<List, Item> };
}

TEST(OwningLists, TakeTheirItemsInOnlyAsUniquePtrAndListsOfReferencesNever)
{
    const ListCase cases[] = {
        Case<ZQCList, ZQCObject>("the general list", true),
        Case<ZQCActionSequence, ZQCAction>("a handler's actions", true),
        Case<ZQCHandlerList, ZQCEventHandler>("an object's handlers", true),
        Case<ZQCBindingList, ZQCBinding>("a table's bindings", true),
        Case<ZQCPageList, zq::PageWindowBase>("the open pages", true),
        Case<ZQCMediaList, ZQCMedia>("the live media", true),
        Case<ZQCPanelList, ZQCPanel>("a page's panels", true),
        Case<ZQCDisplayObjectList, ZQCDisplayObject>("a panel's objects", true),
        Case<ZQCRefList, ZQCObject>("the list of references", false),
        Case<ZQCBindingRefList, ZQCBinding>("an action's remembered bindings", false),
        Case<ZQCPendingPageList, zq::PageWindowBase>("the pages waiting for a pop-up", false),
    };
    for (const ListCase& c : cases) {
        EXPECT_EQ(c.takesItemsOver, c.owning) << c.name;
        EXPECT_EQ(c.takesBarePointers, !c.owning) << c.name;
    }
}

// An object leaves a panel's list the way it came in: one the list took over by Remove, which
// frees it, or Take, which hands it back; one the list only shows by TakeOut, which never frees
// it. A call of the other kind is refused and leaves the object listed.
TEST(OwningLists, APanelsObjectsAreFreedWhenTheListTookThemOverAndNeverWhenItOnlyShowsThem)
{
    int ownedFreed = 0;
    int shownFreed = 0;
    auto shown = std::make_unique<zqtest::CountedItem<ZQCDisplayObject>>(shownFreed);
    auto owned = std::make_unique<zqtest::CountedItem<ZQCDisplayObject>>(ownedFreed);
    ZQCDisplayObject* ownedObject = owned.get();
    {
        ZQCDisplayObjectList list;
        ASSERT_TRUE(list.InsertByLayer(std::move(owned)));
        ASSERT_TRUE(list.InsertHeldByLayer(*shown));
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.Take(shown.get()), nullptr) << "only what the list took over is handed back";
        EXPECT_FALSE(list.Remove(shown.get())) << "an object shown for another owner is not the list's to remove";
        EXPECT_FALSE(list.TakeOut(ownedObject)) << "an object the list took over does not leave as a shown one";
        EXPECT_EQ(list.GetCount(), 2);
        EXPECT_EQ(ownedFreed, 0);
        EXPECT_TRUE(list.TakeOut(shown.get()));
        EXPECT_EQ(shownFreed, 0);
        EXPECT_FALSE(list.Contains(shown.get()));
        EXPECT_FALSE(list.TakeOut(shown.get()));
        ASSERT_TRUE(list.InsertHeldByLayer(*shown));
        list.RemoveAll();
        EXPECT_EQ(shownFreed, 0);
        EXPECT_EQ(ownedFreed, 1);
        EXPECT_TRUE(list.IsEmpty());

        auto again = std::make_unique<zqtest::CountedItem<ZQCDisplayObject>>(ownedFreed);
        ownedObject = again.get();
        ASSERT_TRUE(list.InsertBefore(nullptr, std::move(again)));
        ASSERT_TRUE(list.InsertHeldByLayer(*shown));
        EXPECT_EQ(list.First(), ownedObject) << "equal Z Orders keep the order they came in";
    }
    EXPECT_EQ(ownedFreed, 2) << "the list frees what it took over when it goes";
    EXPECT_EQ(shownFreed, 0) << "and leaves what it only showed to its owner";
}

// A list of references is no owning list: no parameter that takes an owning list's items over
// (the panels a page's building appends to, a table's bindings, the open pages) accepts one.
template <class References, class Owning>
constexpr bool IsApart = !std::is_convertible_v<References&, Owning&> && !std::is_convertible_v<Owning&, References&>;

static_assert(IsApart<ZQCRefList, ZQCList>);
static_assert(IsApart<ZQCBindingRefList, ZQCBindingList>);
static_assert(IsApart<ZQCBindingRefList, ZQCList>);
static_assert(IsApart<ZQCPendingPageList, ZQCPageList>);
static_assert(IsApart<ZQCPendingPageList, ZQCList>);
static_assert(IsApart<ZQCIdleHandlerList, ZQCList>);
static_assert(IsApart<ZQCCursorManager, ZQCList>);
static_assert(std::is_same_v<decltype(&ZQCEngine::CreatePanelFromDefinition),
    ZQCBool (ZQCEngine::*)(const ZQCPanelDefinition&, ZQCList&, zq::PageContentsBase*)>,
    "a page's panels are built into an owning list");

// The owning lists take their items in through the one owning list of their item type.
static_assert(std::is_base_of_v<ZQCOwningList<ZQCAction>, ZQCActionSequence>);
static_assert(std::is_base_of_v<ZQCOwningList<ZQCEventHandler>, ZQCHandlerList>);
static_assert(std::is_base_of_v<ZQCOwningList<ZQCBinding>, ZQCBindingList>);
static_assert(std::is_base_of_v<ZQCOwningList<zq::PageWindowBase>, ZQCPageList>);
static_assert(std::is_base_of_v<ZQCOwningList<ZQCMedia>, ZQCMediaList>);
static_assert(std::is_base_of_v<ZQCOwningList<ZQCPanel>, ZQCPanelList>);

}
