// Whether a list's entry points take items over or only point at them, asked of the list's type:
// an owning list takes its items in only as unique_ptr, and a list of references only as bare
// pointers, so that no caller hands an item over by a pointer that says nothing of who frees it.
#pragma once

#include <memory>
#include <utility>

namespace zqtest {

template <class List, class Item>
concept TakesBarePointers = requires(List& list, Item* item) { list.Append(item); }
    || requires(List& list, Item* item) { list.Prepend(item); }
    || requires(List& list, Item* item) { list.InsertBefore(item, item); }
    || requires(List& list, Item* item) { list.InsertByLayer(item); }
    || requires(List& list, Item* item) { list.AddBinding(item); }
    || requires(List& list, Item* item) { list.Add(item); };

template <class List, class Item>
concept TakesItemsOver = requires(List& list, std::unique_ptr<Item> item) { list.Append(std::move(item)); }
    || requires(List& list, std::unique_ptr<Item> item) { list.InsertByLayer(std::move(item)); }
    || requires(List& list, std::unique_ptr<Item> item) { list.Add(std::move(item)); };

}
