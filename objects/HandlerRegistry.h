// The registries that turn the handler names a collage record gives (its layout, or style,
// handler and its data handler) into new handler objects, and the registration objects through
// which the floors that offer handlers add their names while they are running.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>

// Makes a new handler; the collage that asked owns it. Null when memory runs out.
using ZQCHandlerFactory = std::unique_ptr<ZQCObject> (*)();

// One registered name: a copy of the name, its factory and the number of registrations of the
// name not yet removed.
class ZQCHandlerRegistryEntry : public ZQCObject {
public:
    ZQCHandlerRegistryEntry(const ZQCStringRef& name, ZQCHandlerFactory factory) : m_Name(name), m_Factory(factory) { }

    ZQCString m_Name;
    ZQCHandlerFactory m_Factory;
    std::int32_t m_Count { 1 };
};

// A list of names and factories, newest name first. Names compare without regard to the case of
// A to Z; lists hold a handful of entries, so lookups walk the whole list.
class ZQCHandlerRegistry {
public:
    ZQCHandlerRegistry() = default;
    ~ZQCHandlerRegistry() = default;
    ZQCHandlerRegistry(const ZQCHandlerRegistry&) = delete;
    ZQCHandlerRegistry& operator=(const ZQCHandlerRegistry&) = delete;

    // A name already held counts one more registration and keeps its first factory; a new name
    // goes in at the head. False only when no entry can be made.
    ZQCBool Add(const ZQCStringRef& name, ZQCHandlerFactory factory);
    // One registration of the name less; the last one's removal deletes the entry. False, with
    // nothing changed, for a name no entry holds.
    ZQCBool Remove(const ZQCStringRef& name);
    ZQCHandlerRegistryEntry* FindEntry(const ZQCStringRef& name) const;
    // The factory of the name; null for a name no entry holds.
    ZQCHandlerFactory Find(const ZQCStringRef& name) const;

private:
    // Newest first; owns the entries.
    ZQCOwningList<ZQCHandlerRegistryEntry> m_Entries;
};

// The layout handlers a collage names ("Regular" and the like) and its data handlers.
class ZQCStyleHandlerRegistry : public ZQCHandlerRegistry { };
class ZQCDataHandlerRegistry : public ZQCHandlerRegistry { };

// Holds one registration of a name for as long as it lives: its construction adds the name to
// the registry, its end removes it again; a name that could not be added is not removed, so the end
// takes no registration another holder made. The registry must outlive it.
template <class Registry>
class ZQCHandlerRegistration {
public:
    ZQCHandlerRegistration(Registry& registry, const ZQCStringRef& name, ZQCHandlerFactory factory)
        : m_Registry(registry), m_Name(name), m_Factory(factory)
    {
        m_Added = static_cast<bool>(m_Registry.Add(m_Name, m_Factory));
    }
    ~ZQCHandlerRegistration()
    {
        if (m_Added)
            (void)m_Registry.Remove(m_Name);
    }
    ZQCHandlerRegistration(const ZQCHandlerRegistration&) = delete;
    ZQCHandlerRegistration& operator=(const ZQCHandlerRegistration&) = delete;

private:
    Registry& m_Registry;
    ZQCString m_Name;
    ZQCHandlerFactory m_Factory;
    bool m_Added { false };
};

using ZQCStyleHandlerRegistration = ZQCHandlerRegistration<ZQCStyleHandlerRegistry>;
using ZQCDataHandlerRegistration = ZQCHandlerRegistration<ZQCDataHandlerRegistry>;
