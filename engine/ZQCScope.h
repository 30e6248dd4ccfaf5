// The script holder of an event object as the engine sees it, and the one global chain of the
// scopes that are visible. The script language derives its scopes (variables and functions) from
// the holder and installs their maker; until it does, a stored holder is refused.
#pragma once

#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCList.h"
#include "foundation/ZQCObject.h"

#include <cstdint>
#include <memory>

class ZQCEventObject;
class ZQCFunction;
class ZQCScopeList;
class ZQCVariable;

// A scope: owned by its event object, which deletes it; a scope deleted while it is on the scope
// list takes itself off first.
class ZQCScopeBase : public ZQCObject {
public:
    ZQCScopeBase() = default;
    ~ZQCScopeBase() override;
    ZQCScopeBase(const ZQCScopeBase&) = delete;
    ZQCScopeBase& operator=(const ZQCScopeBase&) = delete;

    void SetOwner(ZQCEventObject* owner) { m_Owner = owner; }
    ZQCEventObject* GetOwner() const { return m_Owner; }
    // Reads the scope's stored record; the base has none and refuses it.
    virtual ZQCBool Read(ZQCBinaryReader& reader);
    // Takes over the other scope's owner.
    virtual void Assign(const ZQCScopeBase& other) { m_Owner = other.m_Owner; }
    bool operator==(const ZQCScopeBase& other) const { return m_Owner == other.m_Owner; }
    // The variable of the name that this scope holds, when a lookup with these panel and page ids
    // (-1 for none) accepts the scope's owner; null in the base.
    virtual ZQCVariable* FindVisibleVariable(std::int32_t nameId, std::int32_t panelId, std::int32_t pageId);
    // The scope's function of the id; null in the base.
    virtual ZQCFunction* FindFunction(std::int32_t functionId);
    // Stores the point in the scope's first variable; false, with nothing stored, when the scope
    // has none (always in the base). Sprite panels tell scripts the mouse position this way.
    virtual ZQCBool SetFirstVariablePoint(const ZQCPoint&) { return false; }

protected:
    // Takes every entry of the scope off the list it is on; a derived scope does so first thing
    // in its destructor, before its contents go.
    void TakeOffList();

    // The event object the scope belongs to; null for a global scope.
    ZQCEventObject* m_Owner { nullptr };

private:
    friend class ZQCScopeList;
    // The list the scope is on and how many times (a running function's scope may be on it more
    // than once).
    ZQCScopeList* m_List { nullptr };
    std::int32_t m_Entries { 0 };
};

// Makes an empty script holder; null when memory runs out.
using ScopeMaker = std::unique_ptr<ZQCScopeBase> (*)();

// The scopes that are visible, searched from the last to the first: the two global scopes, made
// with the list, then the scopes of the event objects in the order they were read, then the
// scopes of the procedures and functions that run. The list only points at the scopes registered
// in it: an event object owns its scope, which takes itself off when it goes. The list owns its
// two global scopes alone, and holds them apart from the list of references.
class ZQCScopeList : private ZQCRefList {
public:
    // Made with global scopes 0 and 1, made by the base until a scope maker is installed.
    ZQCScopeList();
    // Takes each scope off, then frees the global scopes.
    ~ZQCScopeList() override;

    using ZQCRefList::GetCount;
    using ZQCRefList::IsEmpty;

    // Appends the scope (again, when it is there already). False when no node can be made.
    ZQCBool Add(ZQCScopeBase* scope);
    // Takes every entry of the scope off, freeing nothing; false when the scope is not on the list.
    ZQCBool Remove(ZQCScopeBase* scope);
    // Takes the scope's last entry off; false when it is not on the list.
    ZQCBool TakeOut(ZQCScopeBase* scope);
    ZQCScopeBase* GetAt(std::int32_t index) const { return ToScope(ItemAt(index)); }
    ZQCScopeBase* First() { return ToScope(FirstItem()); }
    ZQCScopeBase* Last() { return ToScope(LastItem()); }
    ZQCScopeBase* Next(ZQCScopeBase* scope) { return ToScope(NextItem(static_cast<ZQCObject*>(scope))); }
    ZQCScopeBase* Prev(ZQCScopeBase* scope) { return ToScope(PrevItem(static_cast<ZQCObject*>(scope))); }
    // Global scope 0 or 1 while the list has it; null after RemoveGlobalScopes.
    ZQCScopeBase* GetGlobalScope(int index) const { return index == 0 || index == 1 ? m_GlobalScopes[index].get() : nullptr; }
    // Takes the two global scopes off and frees them.
    void RemoveGlobalScopes();
    // Makes a global scope that is gone anew, at the head of the list, so a template library read
    // after another's destruction has its scopes again.
    void RestoreGlobalScopes();
    // True when the scope is registered.
    bool Contains(const ZQCScopeBase* scope) const { return FindItemNode(static_cast<const ZQCObject*>(scope)) != nullptr; }

    // From now on script holders are made by the maker, and the two global scopes, still empty,
    // are made again by it.
    void SetScopeMaker(ScopeMaker maker);
    // A new, empty script holder; null when memory runs out.
    std::unique_ptr<ZQCScopeBase> MakeScope();

    // The variable of the name in the most recent scope that holds it and accepts the ids; null
    // when none does. The walk allocates nothing and moves no cursor.
    ZQCVariable* FindVariable(std::int32_t nameId, std::int32_t panelId, std::int32_t pageId) const;
    // The function of the id in the most recent scope that holds one; null when none does.
    ZQCFunction* FindFunction(std::int32_t functionId) const;

private:
    friend class ZQCScopeBase;
    // Takes every entry of the scope off, deleting nothing.
    void Forget(ZQCScopeBase* scope);
    static ZQCScopeBase* ToScope(void* item) { return static_cast<ZQCScopeBase*>(static_cast<ZQCObject*>(item)); }

    // Puts a global scope just made on the list at the head (or the tail) and keeps it; nothing,
    // and the scope freed, when no node can be made.
    void KeepGlobalScope(std::unique_ptr<ZQCScopeBase> made, int index, bool atHead);

    std::unique_ptr<ZQCScopeBase> m_GlobalScopes[2];
    ScopeMaker m_Maker { nullptr };
};

// The run's one scope list, made with the engine floor's state.
ZQCScopeList& TheScopeList();
