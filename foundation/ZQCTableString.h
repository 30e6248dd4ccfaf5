// The engine's name pool. Until the packed page store is in use it is its own list of owned string
// copies; in store mode it answers from the store's names, which it points at but does not own.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCString.h"

#include <cstdint>

// Names kept elsewhere that the pool answers from in store mode, each a view valid while the
// source lives; an index outside them gives the empty string.
class ZQCNameSource {
public:
    virtual ~ZQCNameSource() = default;
    virtual std::int32_t GetNameCount() const = 0;
    virtual ZQCStringRef GetName(std::int32_t index) const = 0;
    // The index of the name whose text starts at the pointer; -1 for a text that is not one.
    virtual std::int32_t IndexOfNameText(const char* text) const = 0;
};

class ZQCTableString : public ZQCList {
public:
    ZQCTableString() = default;
    ~ZQCTableString() override = default;

    // Switches between the list form (false, the initial state) and store mode (true).
    void SetNamesFromStore(ZQCBool fromStore) { m_NamesFromStore = fromStore; }
    ZQCBool IsNamesFromStore() const { return m_NamesFromStore; }
    // Points the pool at the store's names (null: none), which must stay valid while the pool
    // uses them. Each name's text ends with a zero byte.
    void SetStoreNames(const ZQCNameSource* names);

    // Appends a new heap copy of the name (list form). False when the copy cannot be allocated.
    ZQCBool add(const ZQCStringRef& name);
    // The entry at a 0-based index; the empty string for an index outside the pool.
    ZQCStringRef GetAt(std::int32_t index) const;
    // The first entry, or the empty string when the pool is empty; the cursor moves to it.
    ZQCStringRef First();
    // The entry after name, or the empty string at the end or when name is not in the pool.
    // In store mode name must be one of the store's names (it is found by its text pointer) and
    // the walk ends at the last name by position. In list form the cursor's item is used when it equals
    // name (case-free), otherwise the first equal item from the head.
    ZQCStringRef Next(const ZQCStringRef& name);

private:
    static ZQCStringRef ItemText(const void* item);
    std::int32_t StoreIndexOf(const ZQCStringRef& name) const;

    ZQCBool m_NamesFromStore { false };
    const ZQCNameSource* m_StoreNames { nullptr };
    std::int32_t m_StoreCount { 0 };
    std::int32_t m_StoreCursor { -1 };
};
