// An index of the objects of a list by a 32-bit id, so that a title's templates and a template's
// panel definitions are found in constant time instead of by walking the list.
#pragma once

#include "foundation/Allocation.h"
#include "foundation/ZQCList.h"

#include <cstdint>
#include <memory>

namespace zq {

// An open-addressed hash table of the list's objects. The first object of the list with each id
// wins, as a walk from the head would find it. The index is built once the list is complete and
// knows nothing of objects added to the list later; it does not own the objects.
template <typename T>
class IdIndex {
public:
    // Indexes the list's objects by the member id. False, with the index left unbuilt, when memory
    // runs out; callers then walk the list.
    bool Build(const ZQCList& list, std::int32_t T::*id)
    {
        m_Built = false;
        m_Slots.reset();
        m_Shift = 32;
        const std::int32_t count = list.GetCount();
        if (count > 0) {
            // At most half full, so that a search meets an empty slot within a few probes.
            int bits = 3;
            while ((1 << bits) < 2 * count)
                ++bits;
            m_Slots = zq::MakeArrayNoThrow<Slot>(std::size_t { 1 } << bits, zq::ArrayStart::Zeroed);
            if (m_Slots == nullptr)
                return false;
            m_Shift = 32 - bits;
        }
        for (const ZQCListNode* node = list.GetHeadNode(); node != nullptr; node = node->m_Next) {
            T* item = static_cast<T*>(static_cast<ZQCObject*>(node->m_Item));
            Slot& slot = Probe(item->*id);
            if (slot.item == nullptr)
                slot = Slot { item->*id, item };
        }
        m_Built = true;
        return true;
    }

    bool IsBuilt() const { return m_Built; }

    // The first object with the id, or null.
    T* Find(std::int32_t id) const { return m_Slots != nullptr ? Probe(id).item : nullptr; }

private:
    struct Slot {
        std::int32_t id;
        // Null: an empty slot.
        T* item;
    };

    // The slot holding the id, or the empty slot where it would go.
    Slot& Probe(std::int32_t id) const
    {
        const std::size_t mask = (std::size_t { 1 } << (32 - m_Shift)) - 1;
        // Fibonacci hashing spreads runs of consecutive ids over the whole table.
        std::size_t at = (static_cast<std::uint32_t>(id) * 2654435769u) >> m_Shift;
        while (m_Slots[at].item != nullptr && m_Slots[at].id != id)
            at = (at + 1) & mask;
        return m_Slots[at];
    }

    std::unique_ptr<Slot[]> m_Slots;
    int m_Shift { 32 };
    bool m_Built { false };
};

}
