// Handing an item of a derived type to an entry point that takes its base type over, without a
// converted temporary that would free the item when the entry point refuses it.
#pragma once

#include <concepts>
#include <memory>
#include <utility>

namespace zq {

// Calls take with the item as a unique_ptr of its base type. The taker either moves it out (the
// item is taken over) or leaves it there (a failure); what it leaves goes back to the caller's own
// pointer, so the item stays with the caller as the entry point promises. Answers take's result.
template <class Base, std::derived_from<Base> T, class Take>
auto HandOverAsBase(std::unique_ptr<T>& item, Take&& take)
{
    std::unique_ptr<Base> passed(std::move(item));
    auto taken = std::forward<Take>(take)(passed);
    if (passed != nullptr)
        item.reset(static_cast<T*>(passed.release()));
    return taken;
}

}
