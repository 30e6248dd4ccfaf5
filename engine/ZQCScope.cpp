// The script holder and the global scope list.
#include "engine/ZQCScope.h"

namespace {

ZQCScopeList g_ScopeList;

}

ZQCBool ZQCScope::Read(ZQCBinaryReader&)
{
    return false;
}

ZQCScopeList::ZQCScopeList()
{
    for (ZQCScope*& scope : m_GlobalScopes) {
        scope = new ZQCScope;
        Add(scope);
    }
}

void ZQCScopeList::RemoveGlobalScopes()
{
    for (ZQCScope*& scope : m_GlobalScopes) {
        if (scope != nullptr)
            Remove(scope);
        scope = nullptr;
    }
}

ZQCScopeList& TheScopeList() { return g_ScopeList; }
