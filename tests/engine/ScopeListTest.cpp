// The scope list: registered scopes and their removal, taking a running routine's scope out,
// scopes that are deleted while registered, the global scopes made again by an installed maker,
// and that the list frees no scope but its own global ones.
#include "engine/ZQCEventObject.h"
#include "engine/ZQCScope.h"
#include "foundation/ZQCBinaryStream.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

namespace {

// A scope that counts its deletions, so a double delete shows.
class CountedScope : public ZQCScopeBase {
public:
    // The counter is held by reference and raised in the destructor, so a test has to declare it
    // before the scope that counts into it.
    explicit CountedScope(int& deleted) : m_Deleted(deleted) { }
    ~CountedScope() override { ++m_Deleted; }

private:
    int& m_Deleted;
};

TEST(ScopeList, RemovingAndTakingOutDeleteNothing)
{
    ZQCScopeList& scopes = TheScopeList();
    // The later counts build on these two: adding one scope twice gives 4, as the list keeps an
    // entry for every Add and does not merge repeats.
    EXPECT_EQ(scopes.GetCount(), 2) << "made with the two global scopes";
    int deleted = 0;
    auto held = std::make_unique<CountedScope>(deleted);
    CountedScope* scope = held.get();
    ASSERT_TRUE(scopes.Add(scope));
    ASSERT_TRUE(scopes.Add(scope)) << "a recursive call puts its scope on again";
    EXPECT_EQ(scopes.GetCount(), 4);
    // TakeOut drops one entry a call, as a returning call in a recursion needs: two Adds take two
    // calls, and the third finds nothing.
    EXPECT_TRUE(scopes.TakeOut(scope));
    EXPECT_TRUE(scopes.Contains(scope)) << "one entry stays";
    EXPECT_TRUE(scopes.TakeOut(scope));
    EXPECT_FALSE(scopes.Contains(scope));
    EXPECT_FALSE(scopes.TakeOut(scope));
    EXPECT_EQ(deleted, 0);

    ASSERT_TRUE(scopes.Add(scope));
    ASSERT_TRUE(scopes.Add(scope));
    EXPECT_TRUE(scopes.Remove(scope)) << "every entry goes";
    EXPECT_EQ(deleted, 0) << "the scope stays with its owner";
    EXPECT_EQ(scopes.GetCount(), 2);
    EXPECT_FALSE(scopes.Remove(scope));
    int other = 0;
    // This scope is a local object, so a Remove that deleted its argument would free memory that
    // was not allocated with new.
    CountedScope absent(other);
    EXPECT_FALSE(scopes.Remove(&absent)) << "false, deleting nothing, for a scope that is not there";
}

TEST(ScopeList, AScopeDeletedWhileRegisteredTakesItselfOff)
{
    ZQCScopeList& scopes = TheScopeList();
    {
        ZQCEventObject owner;
        int deleted = 0;
        auto* scope = new CountedScope(deleted);
        scope->SetOwner(&owner);
        ASSERT_TRUE(scopes.Add(scope));
        ASSERT_TRUE(scopes.Add(scope));
        // The scope is on the list twice, so its destructor has to clear both entries (4 back to
        // 2); one left behind would be a dangling pointer for the next walk.
        delete scope;
        EXPECT_EQ(scopes.GetCount(), 2);
        EXPECT_EQ(scopes.FindVariable(1, -1, -1), nullptr) << "the walk meets no node of it";
    }
}

TEST(ScopeList, AnInstalledMakerMakesTheGlobalScopesAgainInPlace)
{
    ZQCScopeList& scopes = TheScopeList();
    int deleted = 0;
    auto held = std::make_unique<CountedScope>(deleted);
    CountedScope* object = held.get();
    ASSERT_TRUE(scopes.Add(object));
    // Installing a maker replaces the two global scopes at once. The count stays 3 and the added
    // scope stays at index 2, so the new ones take over the old places.
    scopes.SetScopeMaker([]() -> std::unique_ptr<ZQCScopeBase> {
        class Made : public ZQCScopeBase {
        public:
            ZQCBool Read(ZQCBinaryReader&) override { return true; }
        };
        return std::make_unique<Made>();
    });
    EXPECT_EQ(scopes.GetCount(), 3);
    EXPECT_EQ(scopes.GetAt(0), scopes.GetGlobalScope(0));
    EXPECT_EQ(scopes.GetAt(1), scopes.GetGlobalScope(1));
    EXPECT_EQ(scopes.GetAt(2), object) << "the list keeps its order";
    // C++ has no arrays of length zero, so the array has one byte and the reader is told there are
    // 0.
    const BYTE none[] = { 0 };
    ZQCBinaryReader reader(none, 0);
    EXPECT_TRUE(scopes.GetGlobalScope(0)->Read(reader)) << "made by the maker";

    scopes.RemoveGlobalScopes();
    EXPECT_EQ(scopes.GetGlobalScope(0), nullptr);
    EXPECT_EQ(scopes.GetCount(), 1);
    // The added scope is alone at index 0 by now; restoring puts two scopes in front and moves it
    // back to index 2.
    scopes.RestoreGlobalScopes();
    EXPECT_EQ(scopes.GetCount(), 3);
    EXPECT_EQ(scopes.GetAt(0), scopes.GetGlobalScope(0)) << "the restored global scopes come first";
    EXPECT_EQ(scopes.GetAt(2), object);
    EXPECT_TRUE(scopes.Remove(object));
    EXPECT_EQ(deleted, 0);
}

TEST(ScopeList, TheListFreesNoScopeButItsGlobalOnes)
{
    int ownerless = 0;
    int owned = 0;
    ZQCEventObject owner;
    auto withOwner = std::make_unique<CountedScope>(owned);
    withOwner->SetOwner(&owner);
    auto withoutOwner = std::make_unique<CountedScope>(ownerless);
    {
        ZQCScopeList list;
        ASSERT_TRUE(list.Add(withOwner.get()));
        ASSERT_TRUE(list.Add(withoutOwner.get()));
        // Registered twice, so a list that freed its entries would delete this scope two times.
        ASSERT_TRUE(list.Add(withoutOwner.get()));
    }
    EXPECT_EQ(owned, 0) << "a scope belongs to whoever holds it, owner or not";
    EXPECT_EQ(ownerless, 0);
    // The list is already gone here, so the destructors must not reach back into it to take the
    // scopes off.
    withOwner.reset();
    withoutOwner.reset();
    EXPECT_EQ(owned, 1) << "a scope outlives the list it was on";
    EXPECT_EQ(ownerless, 1);
    // The list's type says what it frees: it is no list that owns its items, so no caller can
    // empty it by the owning list's rules.
    static_assert(!std::is_convertible_v<ZQCScopeList*, ZQCList*>);
    static_assert(!std::is_convertible_v<ZQCScopeList*, ZQCLinkedList*>);
}

}
