// The named handler registries: adding, counting, removing and finding names.
#include "objects/HandlerRegistry.h"

#include "foundation/Allocation.h"

#include <memory>

ZQCBool ZQCHandlerRegistry::Add(const ZQCStringRef& name, ZQCHandlerFactory factory)
{
    if (ZQCHandlerRegistryEntry* entry = FindEntry(name)) {
        ++entry->m_Count;
        return true;
    }
    // A new entry starts with a count of 1, its first registration; a null one, when memory runs
    // out, is caught before the list is touched.
    std::unique_ptr<ZQCHandlerRegistryEntry> entry = zq::MakeNoThrow<ZQCHandlerRegistryEntry>(name, factory);
    return entry != nullptr && m_Entries.Prepend(std::move(entry));
}

ZQCBool ZQCHandlerRegistry::Remove(const ZQCStringRef& name)
{
    ZQCHandlerRegistryEntry* entry = FindEntry(name);
    if (entry == nullptr)
        return false;
    // A name added three times survives two removals and goes with the third.
    if (--entry->m_Count <= 0)
        m_Entries.Take(entry);
    return true;
}

ZQCHandlerRegistryEntry* ZQCHandlerRegistry::FindEntry(const ZQCStringRef& name) const
{
    // The stored name is wrapped so that the comparison is ZQCStringRef's own; Add, Remove and
    // Find all match names through this one test.
    return m_Entries.FindFirst([&](const ZQCHandlerRegistryEntry& entry) { return ZQCStringRef(entry.m_Name) == name; });
}

ZQCHandlerFactory ZQCHandlerRegistry::Find(const ZQCStringRef& name) const
{
    const ZQCHandlerRegistryEntry* entry = FindEntry(name);
    return entry != nullptr ? entry->m_Factory : nullptr;
}
