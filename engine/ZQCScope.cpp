// The script holder base and the global scope list.
#include "engine/ZQCScope.h"

#include "engine/EngineState.h"
#include "foundation/Allocation.h"

#include <memory>
#include <new>

ZQCScopeBase::~ZQCScopeBase()
{
    TakeOffList();
}

void ZQCScopeBase::TakeOffList()
{
    if (m_List != nullptr)
        m_List->Forget(this);
}

ZQCBool ZQCScopeBase::Read(ZQCBinaryReader&) { return false; }
ZQCVariable* ZQCScopeBase::FindVisibleVariable(std::int32_t, std::int32_t, std::int32_t) { return nullptr; }
ZQCFunction* ZQCScopeBase::FindFunction(std::int32_t) { return nullptr; }

ZQCScopeList::ZQCScopeList()
{
    for (ZQCScopeBase*& scope : m_GlobalScopes) {
        std::unique_ptr<ZQCScopeBase> made = MakeScope();
        // The list owns its global scopes.
        if (made != nullptr && Add(made.get()))
            scope = made.release();
    }
}

ZQCScopeList::~ZQCScopeList()
{
    // Each node goes before its scope, so the scope's own taking-off finds nothing more to do. A
    // scope with an owner belongs to that event object, which deletes it; the others (the global
    // scopes) go with the list.
    while (m_Head != nullptr) {
        ZQCScopeBase* scope = ToScope(m_Head->m_Item);
        (void)DropNode(m_Head);
        if (scope != nullptr && --scope->m_Entries == 0) {
            scope->m_List = nullptr;
            if (scope->GetOwner() == nullptr) {
                const std::unique_ptr<ZQCScopeBase> ownerless(scope);
            }
        }
    }
}

ZQCBool ZQCScopeList::Add(ZQCScopeBase* scope)
{
    if (scope == nullptr || (scope->m_List != nullptr && scope->m_List != this) || !AppendItem(static_cast<ZQCObject*>(scope)))
        return false;
    scope->m_List = this;
    ++scope->m_Entries;
    return true;
}

void ZQCScopeList::Forget(ZQCScopeBase* scope)
{
    while (Release(scope)) {
    }
    scope->m_List = nullptr;
    scope->m_Entries = 0;
    for (ZQCScopeBase*& global : m_GlobalScopes)
        if (global == scope)
            global = nullptr;
}

ZQCBool ZQCScopeList::Remove(ZQCScopeBase* scope)
{
    if (scope == nullptr || scope->m_List != this)
        return false;
    Forget(scope);
    // The list owns what it removes.
    const std::unique_ptr<ZQCScopeBase> removed(scope);
    return true;
}

ZQCBool ZQCScopeList::TakeOut(ZQCScopeBase* scope)
{
    if (scope == nullptr || scope->m_List != this)
        return false;
    for (ZQCListNode* node = m_Tail; node != nullptr; node = node->m_Prev) {
        if (node->m_Item != static_cast<ZQCObject*>(scope))
            continue;
        (void)DropNode(node);
        if (--scope->m_Entries == 0)
            scope->m_List = nullptr;
        return true;
    }
    return false;
}

void ZQCScopeList::RemoveGlobalScopes()
{
    for (ZQCScopeBase*& scope : m_GlobalScopes) {
        ZQCScopeBase* global = scope;
        scope = nullptr;
        if (global != nullptr)
            (void)Remove(global);
    }
}

void ZQCScopeList::RestoreGlobalScopes()
{
    // Scope 1 first, so scope 0 ends up at the head before it.
    for (int index = 1; index >= 0; --index) {
        ZQCScopeBase*& scope = m_GlobalScopes[index];
        if (scope != nullptr)
            continue;
        std::unique_ptr<ZQCScopeBase> made = MakeScope();
        if (made == nullptr || !PrependItem(static_cast<ZQCObject*>(made.get())))
            continue;
        made->m_List = this;
        made->m_Entries = 1;
        scope = made.release();
    }
}

void ZQCScopeList::SetScopeMaker(ScopeMaker maker)
{
    m_Maker = maker;
    for (ZQCScopeBase*& scope : m_GlobalScopes) {
        std::unique_ptr<ZQCScopeBase> made = MakeScope();
        if (made == nullptr || scope == nullptr)
            continue;
        // In the old scope's place, so the order of the list stays.
        ZQCListNode* node = FindItemNode(static_cast<ZQCObject*>(scope));
        if (node == nullptr || scope->m_Entries != 1)
            continue;
        node->m_Item = static_cast<ZQCObject*>(made.get());
        made->m_List = this;
        made->m_Entries = 1;
        const std::unique_ptr<ZQCScopeBase> old(scope);
        old->m_List = nullptr;
        old->m_Entries = 0;
        scope = made.release();
    }
}

std::unique_ptr<ZQCScopeBase> ZQCScopeList::MakeScope()
{
    return m_Maker != nullptr ? m_Maker() : zq::MakeNoThrow<ZQCScopeBase>();
}

ZQCVariable* ZQCScopeList::FindVariable(std::int32_t nameId, std::int32_t panelId, std::int32_t pageId) const
{
    for (const ZQCListNode* node = m_Tail; node != nullptr; node = node->m_Prev)
        if (ZQCVariable* variable = ToScope(node->m_Item)->FindVisibleVariable(nameId, panelId, pageId))
            return variable;
    return nullptr;
}

ZQCFunction* ZQCScopeList::FindFunction(std::int32_t functionId) const
{
    for (const ZQCListNode* node = m_Tail; node != nullptr; node = node->m_Prev)
        if (ZQCFunction* function = ToScope(node->m_Item)->FindFunction(functionId))
            return function;
    return nullptr;
}

ZQCScopeList& TheScopeList() { return *zq::EngineFloor().scopes; }
