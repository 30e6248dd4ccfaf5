// The named handler registries: adding, counting, removing and finding names.
#include "objects/HandlerRegistry.h"

#include <new>

ZQCHandlerRegistry::~ZQCHandlerRegistry()
{
    while (ZQCHandlerRegistryEntry* entry = m_Head) {
        m_Head = entry->m_Next;
        delete entry;
    }
}

ZQCBool ZQCHandlerRegistry::Add(const ZQCStringRef& name, ZQCHandlerFactory factory)
{
    if (ZQCHandlerRegistryEntry* entry = FindEntry(name)) {
        ++entry->m_Count;
        return true;
    }
    auto* entry = new (std::nothrow) ZQCHandlerRegistryEntry(name, factory);
    if (entry == nullptr)
        return false;
    entry->m_Next = m_Head;
    if (m_Head != nullptr)
        m_Head->m_Previous = entry;
    m_Head = entry;
    return true;
}

ZQCBool ZQCHandlerRegistry::Remove(const ZQCStringRef& name)
{
    ZQCHandlerRegistryEntry* entry = FindEntry(name);
    if (entry == nullptr)
        return false;
    if (--entry->m_Count > 0)
        return true;
    if (entry->m_Previous != nullptr)
        entry->m_Previous->m_Next = entry->m_Next;
    else
        m_Head = entry->m_Next;
    if (entry->m_Next != nullptr)
        entry->m_Next->m_Previous = entry->m_Previous;
    delete entry;
    return true;
}

ZQCHandlerRegistryEntry* ZQCHandlerRegistry::FindEntry(const ZQCStringRef& name) const
{
    for (ZQCHandlerRegistryEntry* entry = m_Head; entry != nullptr; entry = entry->m_Next) {
        if (ZQCStringRef(entry->m_Name) == name)
            return entry;
    }
    return nullptr;
}

ZQCHandlerFactory ZQCHandlerRegistry::Find(const ZQCStringRef& name) const
{
    const ZQCHandlerRegistryEntry* entry = FindEntry(name);
    return entry != nullptr ? entry->m_Factory : nullptr;
}
