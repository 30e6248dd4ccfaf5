// The script holder of an event object (its variables and functions) and the one global chain of
// the scopes that are visible, as far as the event objects use them.
#pragma once

#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

class ZQCEventObject;

// A scope; owned by its event object, or by the scope list while it is registered there.
class ZQCScope : public ZQCObject {
public:
    ZQCScope() = default;
    ~ZQCScope() override = default;

    void SetOwner(ZQCEventObject* owner) { m_Owner = owner; }
    ZQCEventObject* GetOwner() const { return m_Owner; }

    // Reads the scope's stored record: its variable list, then its function list.
    // FIXME: the variable and function records are not read yet, so every stored script holder
    // is refused and the record that carries it fails to read.
    virtual ZQCBool Read(ZQCBinaryReader& reader);

private:
    ZQCEventObject* m_Owner { nullptr };
};

// The scopes that are visible, searched from the last to the first: the two global scopes, made
// with the list, then the scopes of the event objects in the order they were read. It owns the
// scopes registered in it: removing one deletes it.
class ZQCScopeList : public ZQCList {
public:
    // Made with global scopes 0 and 1.
    ZQCScopeList();
    ~ZQCScopeList() override = default;

    ZQCBool Add(ZQCScope* scope) { return ZQCList::Append(scope); }
    // Removes and deletes a registered scope; false when the scope is not in the list.
    ZQCBool Remove(ZQCScope* scope) { return ZQCList::Remove(scope); }
    ZQCScope* GetAt(std::int32_t index) const { return static_cast<ZQCScope*>(static_cast<ZQCObject*>(ItemAt(index))); }
    // Removes and deletes the two global scopes.
    void RemoveGlobalScopes();
    // True when the scope is registered.
    bool Contains(const ZQCScope* scope) const { return FindNode(scope) != nullptr; }

private:
    ZQCScope* m_GlobalScopes[2] { };
};

// The run's one scope list, made with the engine floor's state.
ZQCScopeList& TheScopeList();
