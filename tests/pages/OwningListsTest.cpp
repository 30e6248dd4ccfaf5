// Who frees a listed item follows from the list's type: an owning list takes its items in only as
// unique_ptr, so no caller hands one over by a bare pointer that says nothing of who frees it, and
// a list of references takes bare pointers and never an item handed over.
#include "engine/PageBases.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCEventHandler.h"
#include "foundation/ZQCList.h"
#include "media/ZQCMedia.h"
#include "pages/ZQCDisplayObject.h"
#include "pages/ZQCPanel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

template <class List, class Item>
concept TakesBarePointers = requires(List& list, Item* item) { list.Append(item); }
    || requires(List& list, Item* item) { list.Prepend(item); }
    || requires(List& list, Item* item) { list.InsertBefore(item, item); }
    || requires(List& list, Item* item) { list.InsertByLayer(item); }
    || requires(List& list, Item* item) { list.AddBinding(item); };

template <class List, class Item>
concept TakesItemsOver = requires(List& list, std::unique_ptr<Item> item) { list.Append(std::move(item)); }
    || requires(List& list, std::unique_ptr<Item> item) { list.InsertByLayer(std::move(item)); };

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

}
