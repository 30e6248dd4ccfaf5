// The script language's registration with the engine.
#include "script/ScriptKinds.h"

#include "script/ScriptState.h"
#include "script/ZQCProcedure.h"
#include "script/ZQCScope.h"

void RegisterScriptKinds(zq::KindRegistry& kinds)
{
    TheScopeList().SetScopeMaker(zq::MakeScriptScope);
    kinds.SetProcedureMaker(zq::MakeKind<zq::ProcedureBase, ZQCProcedure>);
    kinds.SetLibraryScriptReader(zq::ReadLibraryScripts);
}

namespace zq {

ZQCBool ReadLibraryScripts(ZQCBinaryReader& reader)
{
    ZQCScopeList& scopes = TheScopeList();
    scopes.RestoreGlobalScopes();
    // The casts check that both scopes are the script's own type; a missing scope gives null as
    // well and fails the read.
    auto* variables = dynamic_cast<ZQCScope*>(scopes.GetGlobalScope(0));
    auto* functions = dynamic_cast<ZQCScope*>(scopes.GetGlobalScope(1));
    if (variables == nullptr || functions == nullptr)
        return false;
    ZQCBuiltinFunctionList& builtins = ScriptFloor().builtins;
    // Reading appends, and lookup takes the first match, so old records left here would hide the
    // new ones.
    builtins.RemoveAll();
    // The && chain fixes the reading order and stops at the first failure; lists read before it
    // stay filled.
    return variables->m_Variables.Read(reader) && functions->m_Variables.Read(reader) && functions->m_Functions.Read(reader, nullptr)
        && builtins.Read(reader);
}

}
