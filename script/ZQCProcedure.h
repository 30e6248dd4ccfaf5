// A compiled script body: opcodes with their operand words that sequence conditions, assignments,
// expression statements and the actions of an action sequence, run for a context object. Sprite
// event procedures, the Command action's body and script functions' bodies are procedures.
#pragma once

#include "engine/ProcedureBase.h"
#include "engine/ZQCAction.h"
#include "foundation/ZQCArray.h"
#include "foundation/ZQCGeometry.h"
#include "foundation/ZQCString.h"
#include "script/ZQCStatement.h"

#include <cstdint>

class ZQCScopeBase;

class ZQCProcedure : public zq::ProcedureBase {
public:
    // The opcodes.
    static constexpr std::int32_t OpTest = 2;
    static constexpr std::int32_t OpJump = 3;
    static constexpr std::int32_t OpAssign = 4;
    static constexpr std::int32_t OpFire = 6;
    static constexpr std::int32_t OpStatement = 7;
    static constexpr std::int32_t OpResult = 8;
    static constexpr std::int32_t OpLoop = 9;
    static constexpr std::int32_t OpBreak = 10;
    static constexpr std::int32_t OpLoopBack = 11;

    ZQCProcedure() = default;
    ~ZQCProcedure() override = default;

    // Reads the stored record, then resolves its references with its scope of locals in place.
    ZQCBool Read(ZQCBinaryReader& reader, ZQCEventObject* owner) override;
    // Reads the stored record only: event id, name, region, trigger value, flags, code, the three
    // statement lists, the script holder (the scope of locals, not registered) and the actions,
    // whose reader gets owner. A statement that does not read is deleted and the read stops with
    // false.
    ZQCBool ReadRecord(ZQCBinaryReader& reader, ZQCEventObject* owner);
    // Resolves the unresolved references of every statement once, with the outer scope (a
    // function's parameters; may be null) and then the scope of locals on the scope list.
    void ResolveReferences(ZQCScopeBase* outer);

    // Runs the opcodes for the context and answers the run's result; the value stack ends as deep
    // as it began. A run stops with false at a statement that fails, an unknown opcode, an operand
    // word that names nothing, when its context object is closed by something it ran, or when it
    // runs past the step budget (message 1410). A jump outside the code ends it with true. The run
    // is a dispatch: what it closes, the procedure's owner included, is freed after it has returned.
    ZQCBool Run(ZQCEventObject* context) override;
    // The same for the body of a function: a result condition's value stays on the stack.
    ZQCBool RunForCall(ZQCEventObject* context);

    // Copies the event id, the code and the statements, a copy of the scope of locals, and the
    // actions one by one; when an action cannot be copied the copying stops there and the flags,
    // name, region and trigger value are not taken. Nothing for itself, or for another kind.
    void CopyFrom(const zq::ProcedureBase& other) override;
    ZQCProcedure& operator=(const ZQCProcedure& other);

    ZQCBool HasCode() const override { return m_Code.GetSize() > 0; }
    ZQCArray<int> m_Code;
    ZQCConditionList m_Conditions;
    ZQCAssignmentList m_Assignments;
    ZQCExpressionStatementList m_Statements;
    ZQCActionSequence m_Actions;
    ZQCString m_Name;

private:
    ZQCBool RunCode(ZQCEventObject* context, bool keepResult);
};
