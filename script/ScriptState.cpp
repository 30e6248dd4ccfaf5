// Making and destroying the script floor's state, and the watches of running procedures.
#include "script/ScriptState.h"

#include "engine/ZQCEventObject.h"

namespace zq {

ScriptState::ScriptState() = default;
ScriptState::~ScriptState() = default;

ScriptState& ScriptFloor()
{
    return RunningSlot<ScriptState>::Get();
}

ProcedureWatch::ProcedureWatch(ZQCEventObject& procedure, ZQCEventObject* context)
    : m_Procedure(procedure.m_Handlers)
    , m_Outer(ScriptFloor().currentRun)
{
    if (context != nullptr)
        m_Context.emplace(context->m_Handlers);
    ScriptFloor().currentRun = this;
}

ProcedureWatch::~ProcedureWatch()
{
    ScriptFloor().currentRun = m_Outer;
    // The context's watch goes first: watches of one list end in the order they were made.
    m_Context.reset();
}

bool RunningProcedureEnded()
{
    const ProcedureWatch* run = ScriptFloor().currentRun;
    return run != nullptr && run->Ended();
}

}
