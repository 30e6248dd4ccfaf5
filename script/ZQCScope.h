// The script holder of an event object: its variables and script functions, and which lookups may
// find its variables.
#pragma once

#include "engine/ZQCScope.h"
#include "script/ZQCFunction.h"
#include "script/ZQCVariable.h"

class ZQCScope : public ZQCScopeBase {
public:
    ZQCScope() = default;
    // Takes itself off the scope list before its variables and functions go.
    ~ZQCScope() override;

    // The variable list, then the function list (the functions take the scope's owner). False when
    // either fails: the stream position is then unknown, and the owner's record unreadable.
    ZQCBool Read(ZQCBinaryReader& reader) override;
    // Copies of the other scope's variables and functions; the owner stays. False when memory
    // runs out.
    ZQCBool CopyFrom(const ZQCScope& other);

    // Accepts the variable of the name when the scope has no owner, when no ids are given, when
    // only the page id is given and the owner is a page window or page contents of that page, or
    // when the panel id is given and the owner is the panel of that definition id (on the page of
    // the page id, when one is given).
    ZQCVariable* FindVisibleVariable(std::int32_t nameId, std::int32_t panelId, std::int32_t pageId) override;
    ZQCFunction* FindFunction(std::int32_t functionId) override { return m_Functions.FindById(functionId); }
    ZQCBool SetFirstVariablePoint(const ZQCPoint& point) override;

    ZQCVariableList m_Variables;
    ZQCFunctionList m_Functions;
};

namespace zq {

// The script language's maker of script holders, installed in the scope list.
std::unique_ptr<ZQCScopeBase> MakeScriptScope();

}
