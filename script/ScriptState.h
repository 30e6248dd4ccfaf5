// The script language's part of the program state: the one value stack, the built-in function
// table, and the bounds of the procedure runs in progress, in one object that start-up makes and
// shutdown destroys.
#pragma once

#include "foundation/RunningSlot.h"
#include "script/ZQCFunction.h"
#include "script/ZQCOperand.h"

#include <cstdint>

namespace zq {

class ScriptState {
public:
    // How deep script functions may call each other; beyond it the run stops with a message and a
    // failure.
    static constexpr std::int32_t MaxCallDepth = 64;

    // Becomes the running script state; one runs at a time.
    ScriptState();
    ~ScriptState();
    ScriptState(const ScriptState&) = delete;
    ScriptState& operator=(const ScriptState&) = delete;

    ZQCOperandList valueStack;
    // Filled by the template library's reader.
    ZQCBuiltinFunctionList builtins;
    // Procedure runs in progress (nested through function calls) and calls in progress.
    std::int32_t runDepth { 0 };
    std::int32_t callDepth { 0 };
    // The opcodes one outermost run may execute; beyond them it stops with a message and a failure.
    std::int64_t stepBudget { 1000000 };
    // What the outermost run may still execute, and whether its stop has been reported.
    std::int64_t stepsLeft { 0 };
    bool stopReported { false };

private:
    RunningSlot<ScriptState> m_Running { this };
};

// The running script state. Using the script language while none runs is a fault of the caller and
// stops the run.
ScriptState& ScriptFloor();

}
