// The script holder base and the global scope list.
#include "engine/ZQCScope.h"

#include "engine/EngineState.h"
#include "foundation/Allocation.h"

#include <memory>
#include <new>

// Keeps the chain of visible scopes and answers variable and function lookups by walking it from
// tail to head, so a later entry hides an earlier one. Each scope carries a back pointer to its
// list and a count of its entries, which adding and removing keep in step with the nodes. Through
// that pointer a scope being deleted takes its own entries off. The two global scopes are owned in
// a separate array, while the chain merely points at them.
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
    for (int index = 0; index < 2; ++index)
        KeepGlobalScope(MakeScope(), index, false);
}

ZQCScopeList::~ZQCScopeList()
{
    // Every scope leaves before the global scopes go, so none takes itself off a list that is
    // going; the scopes of event objects stay with their objects.
    while (m_Head != nullptr) {
        ZQCScopeBase* scope = ToScope(m_Head->m_Item);
        (void)DropNode(m_Head);
        if (scope != nullptr) {
            // With the back pointer cleared, the global scopes, freed after this body as members,
            // no longer call into the list.
            scope->m_List = nullptr;
            scope->m_Entries = 0;
        }
    }
}

void ZQCScopeList::KeepGlobalScope(std::unique_ptr<ZQCScopeBase> made, int index, bool atHead)
{
    auto* item = static_cast<ZQCObject*>(made.get());
    // On failure the scope is freed on return; its back pointer is still null, so its destructor
    // leaves the list alone.
    if (made == nullptr || !(atHead ? PrependItem(item) : AppendItem(item)))
        return;
    made->m_List = this;
    made->m_Entries = 1;
    m_GlobalScopes[index] = std::move(made);
}

ZQCBool ZQCScopeList::Add(ZQCScopeBase* scope)
{
    // A scope has a single back pointer, so one that is on another list is refused. Items are
    // stored as ZQCObject pointers, the form that searches compare and ToScope casts back.
    if (scope == nullptr || (scope->m_List != nullptr && scope->m_List != this) || !AppendItem(static_cast<ZQCObject*>(scope)))
        return false;
    scope->m_List = this;
    ++scope->m_Entries;
    return true;
}

void ZQCScopeList::Forget(ZQCScopeBase* scope)
{
    while (DropItem(static_cast<ZQCObject*>(scope))) {
    }
    scope->m_List = nullptr;
    scope->m_Entries = 0;
}

ZQCBool ZQCScopeList::Remove(ZQCScopeBase* scope)
{
    if (scope == nullptr || scope->m_List != this)
        return false;
    Forget(scope);
    return true;
}

ZQCBool ZQCScopeList::TakeOut(ZQCScopeBase* scope)
{
    if (scope == nullptr || scope->m_List != this)
        return false;
    // Searching from the tail takes off the newest entry: with A, B, A on the list, taking out A
    // leaves A, B and an entry count of 1.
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
    for (std::unique_ptr<ZQCScopeBase>& global : m_GlobalScopes) {
        if (global == nullptr)
            continue;
        Forget(global.get());
        global.reset();
    }
}

void ZQCScopeList::RestoreGlobalScopes()
{
    // Scope 1 first, so scope 0 ends up at the head before it.
    for (int index = 1; index >= 0; --index)
        if (m_GlobalScopes[index] == nullptr)
            KeepGlobalScope(MakeScope(), index, true);
}

void ZQCScopeList::SetScopeMaker(ScopeMaker maker)
{
    // Set before the loop, because MakeScope uses it for the replacements.
    m_Maker = maker;
    for (std::unique_ptr<ZQCScopeBase>& global : m_GlobalScopes) {
        std::unique_ptr<ZQCScopeBase> made = MakeScope();
        if (made == nullptr || global == nullptr)
            continue;
        // In the old scope's place, so the order of the list stays.
        ZQCListNode* node = FindItemNode(static_cast<ZQCObject*>(global.get()));
        // Just one node is redirected, so a scope with more entries is kept; its other nodes would
        // point at a freed object.
        if (node == nullptr || global->m_Entries != 1)
            continue;
        node->m_Item = static_cast<ZQCObject*>(made.get());
        made->m_List = this;
        made->m_Entries = 1;
        // Detached before the assignment below deletes it, so its destructor does not search the
        // list.
        global->m_List = nullptr;
        global->m_Entries = 0;
        global = std::move(made);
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
