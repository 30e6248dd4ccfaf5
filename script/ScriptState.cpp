// Making and destroying the script floor's state.
#include "script/ScriptState.h"

namespace zq {

ScriptState::ScriptState() = default;
ScriptState::~ScriptState() = default;

ScriptState& ScriptFloor()
{
    return RunningSlot<ScriptState>::Get();
}

}
