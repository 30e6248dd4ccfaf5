// The engine's entry points that take an item over as unique_ptr leave it with the caller when no
// node can be made, an item of a type derived from the one they hold included, which no converted
// temporary frees on the way.
#include "engine/PageLists.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCBinding.h"
#include "engine/ZQCIdleScheduler.h"
#include "engine/ZQCPackedResourceStore.h"
#include "tests/support/EnginePageStubs.h"
#include "tests/support/FailingAllocations.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

using zqtest::HandOverWithoutNode;
using zqtest::RefusedHandOver;

class QuietAction : public ZQCAction {
public:
    ZQCBool Execute() override { return true; }
};

TEST(OwningEntryPoints, AnItemRefusedForWantOfANodeStaysWithTheCaller)
{
    zq::PageLists pages;
    ZQCBindingList bindings;
    ZQCStoreItemList storeItems;
    ZQCActionQueue queue;
    struct Case {
        const char* name;
        std::function<RefusedHandOver()> handOver;
    };
    const Case cases[] = {
        { "an open page", [&] { return HandOverWithoutNode<zqtest::StubPage>([&](auto&& page) { return pages.AddOpenPage(std::move(page)); }); } },
        { "a binding", [&] {
             return HandOverWithoutNode<ZQCBinding>([&](auto&& binding) { return bindings.Append(std::move(binding)); },
                 true, ZQCTypeId(1), std::int16_t { 0 }, nullptr, nullptr);
         } },
        { "a store entry", [&] { return HandOverWithoutNode<ZQCStoreItem>([&](auto&& item) { return storeItems.Add(std::move(item)); }); } },
        { "a copy at the back of a queue", [&] { return HandOverWithoutNode<QuietAction>([&](auto&& copy) { return queue.Append(std::move(copy)); }); } },
        { "a copy at the front of a queue", [&] { return HandOverWithoutNode<QuietAction>([&](auto&& copy) { return queue.Prepend(std::move(copy)); }); } },
    };
    for (const Case& c : cases) {
        const RefusedHandOver refused = c.handOver();
        EXPECT_FALSE(refused.taken) << c.name;
        EXPECT_TRUE(refused.kept) << c.name;
        EXPECT_EQ(refused.freed, 0) << c.name;
    }
    EXPECT_EQ(pages.CountOpenPages(), 0);
    EXPECT_TRUE(bindings.IsEmpty());
    EXPECT_TRUE(storeItems.IsEmpty());
    EXPECT_EQ(queue.GetCount(), 0);
}

}
