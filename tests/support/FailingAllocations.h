// Low memory on demand: the program's coming nothrow allocations (list nodes, objects made by
// zq::MakeNoThrow) answer null, as when memory runs out; and what an entry point that takes an
// item over does with an item of a derived type then.
#pragma once

#include <memory>
#include <utility>

namespace zqtest {

// The next count nothrow allocations of the process fail; zero lets them all through again.
void FailNextNothrowAllocations(int count);

// The next passing nothrow allocations succeed and the failing ones after them fail, for a test
// that knows which allocation of a call it means.
void FailNothrowAllocationsAfter(int passing, int failing);

// How many of the failures asked for are still to come: none once the call under test has made
// every allocation it failed, more when it made fewer than were counted on.
int NothrowFailuresLeft();

// While it lives, the next count nothrow allocations of the process fail; leaving the scope ends
// the failures that are left.
class FailingNothrowAllocations {
public:
    explicit FailingNothrowAllocations(int count);
    ~FailingNothrowAllocations();
    FailingNothrowAllocations(const FailingNothrowAllocations&) = delete;
    FailingNothrowAllocations& operator=(const FailingNothrowAllocations&) = delete;
};

// An item of a type derived from Base that counts its deletions.
template <class Base>
class CountedItem : public Base {
public:
    template <class... Args>
    explicit CountedItem(int& freed, Args&&... args)
        : Base(std::forward<Args>(args)...)
        , m_Freed(freed)
    {
    }
    ~CountedItem() override { ++m_Freed; }

private:
    int& m_Freed;
};

// What became of an item handed over while no node could be made.
struct RefusedHandOver {
    bool taken;
    // The caller's pointer still holds the item.
    bool kept;
    // Deletions of the item before the caller let it go.
    int freed;
};

// Hands a new CountedItem<Base>, made from the arguments, to add as a unique_ptr of the derived
// type while the first nothrow allocation fails, then frees it if the caller still holds it.
template <class Base, class Add, class... Args>
RefusedHandOver HandOverWithoutNode(Add&& add, Args&&... args)
{
    int freed = 0;
    auto item = std::make_unique<CountedItem<Base>>(freed, std::forward<Args>(args)...);
    bool taken = true;
    {
        const FailingNothrowAllocations noNode(1);
        taken = static_cast<bool>(add(std::move(item)));
    }
    const RefusedHandOver result { taken, item != nullptr, freed };
    item.reset();
    return result;
}

}
