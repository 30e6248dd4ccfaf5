// The script holder and the global scope list.
#include "engine/ZQCScope.h"

#include "engine/EngineState.h"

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

ZQCScopeList& TheScopeList() { return *zq::EngineFloor().scopes; }
