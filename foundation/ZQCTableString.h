// The engine's name pool. Until the packed page store is in use it is its own list of owned string
// copies; in store mode it answers from the store's name records, which it points at but does not own.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCString.h"

#include <cstdint>

class ZQCTableString : public ZQCList {
public:
    ZQCTableString() = default;
    ~ZQCTableString() override = default;

    // Switches between the list form (false, the initial state) and store mode (true).
    void SetNamesFromStore(ZQCBool fromStore) { m_NamesFromStore = fromStore; }
    ZQCBool IsNamesFromStore() const { return m_NamesFromStore; }
    // Points the pool at the store's name records, which must stay valid while the pool uses them.
    // Each record's text ends with a zero byte.
    void SetStoreNames(const ZQCStringRef* records, std::int32_t count);

    // Appends a new heap copy of the name (list form). False when the copy cannot be allocated.
    ZQCBool add(const ZQCStringRef& name);
    // The entry at a 0-based index; the empty string for an index outside the pool.
    ZQCStringRef GetAt(std::int32_t index) const;
    // The first entry, or the empty string when the pool is empty; the cursor moves to it.
    ZQCStringRef First();
    // The entry after name, or the empty string at the end or when name is not in the pool.
    // In store mode name must be one of the records (it is found by its text pointer) and the walk
    // ends at the last record by position. In list form the cursor's item is used when it equals
    // name (case-free), otherwise the first equal item from the head.
    ZQCStringRef Next(const ZQCStringRef& name);

private:
    static ZQCStringRef ItemText(const void* item);
    std::int32_t StoreIndexOf(const ZQCStringRef& name) const;

    ZQCBool m_NamesFromStore { false };
    const ZQCStringRef* m_StoreNames { nullptr };
    std::int32_t m_StoreCount { 0 };
    std::int32_t m_StoreCursor { -1 };
};
