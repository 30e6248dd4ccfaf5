// Procedures: their stored record, the resolving of their references, their runs and their copies.
#include "script/ZQCProcedure.h"

#include "engine/DeferredFrees.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCScope.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "foundation/ZQCBinaryStream.h"
#include "script/ScriptState.h"
#include "script/ZQCScope.h"

#include <memory>
#include <new>

namespace {

// Counts a run as the script state's while it lasts; the outermost one gets the step budget.
class RunCount {
public:
    // The reset hangs on the depth before the increment: depth 0 starts a fresh budget, while a
    // run started inside another one finds depth 1 or more and goes on spending what its caller
    // left. Without that, a procedure calling itself would refill the budget at each level and
    // never be stopped by it.
    explicit RunCount(zq::ScriptState& state)
        : m_State(state)
    {
        if (state.runDepth++ == 0) {
            state.stepsLeft = state.stepBudget;
            state.stopReported = false;
        }
    }
    // Done in the destructor so that the depth falls again however the run ends; a depth left at 1
    // would keep the next outermost run from getting its budget.
    ~RunCount() { --m_State.runDepth; }
    RunCount(const RunCount&) = delete;
    RunCount& operator=(const RunCount&) = delete;

private:
    zq::ScriptState& m_State;
};

}

// For a procedure without an outer scope, hence the null. One that needs a function's parameters
// in view goes through ReadRecord and calls ResolveReferences itself with that scope.
ZQCBool ZQCProcedure::Read(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    if (!ReadRecord(reader, owner))
        return false;
    ResolveReferences(nullptr);
    return true;
}

ZQCBool ZQCProcedure::ReadRecord(ZQCBinaryReader& reader, ZQCEventObject* owner)
{
    std::int32_t eventId = 0, trigger = 0, flags = 0;
    ZQCString name;
    ZQCRect region;
    // The header fields go into locals first, so a header that fails to read leaves the members as
    // they were.
    if (!reader.ReadField([&] { reader.ReadInt16(eventId).ReadString(name).ReadRect(region).ReadInt16(trigger).ReadInt16(flags); }))
        return false;
    m_EventId = eventId;
    m_Name = static_cast<ZQCString&&>(name);
    m_Region = region;
    m_TriggerValue = trigger;
    m_Flags = flags;
    // The chain follows the stored order and stops at the first part that fails; the parts read
    // before it stay filled, so a procedure that answered false is only partly read.
    return reader.ReadField([&] { m_Code.Read(reader); }) && m_Conditions.Read(reader) && m_Assignments.Read(reader)
        && m_Statements.Read(reader) && ReadScript(reader) && m_Actions.ReadFromStore(reader, owner);
}

// Operands look their names up in whatever scopes are listed at that moment, so the two scopes are
// listed just for this pass. The resolved state sticks: an operand that misses its variable here
// becomes an object reference and is not looked up again.
void ZQCProcedure::ResolveReferences(ZQCScopeBase* outer)
{
    ZQCScopeList& scopes = TheScopeList();
    // The answer of Add is remembered so that the end takes out only the scopes this call itself
    // put on the list.
    const bool outerAdded = outer != nullptr && scopes.Add(outer);
    const bool localsAdded = m_Script != nullptr && scopes.Add(m_Script.get());
    for (std::int32_t i = 0; i < m_Conditions.GetCount(); ++i)
        m_Conditions.GetAt(i)->m_Expression.ResolveOperands();
    for (std::int32_t i = 0; i < m_Assignments.GetCount(); ++i) {
        m_Assignments.GetAt(i)->m_Target.ResolveOperands();
        m_Assignments.GetAt(i)->m_Value.ResolveOperands();
    }
    for (std::int32_t i = 0; i < m_Statements.GetCount(); ++i)
        m_Statements.GetAt(i)->m_Expression.ResolveOperands();
    if (localsAdded)
        (void)scopes.TakeOut(m_Script.get());
    if (outerAdded)
        (void)scopes.TakeOut(outer);
}

ZQCBool ZQCProcedure::Run(ZQCEventObject* context) { return RunCode(context, false); }
// The result is left above the depth at which the run began, so the caller has to take it off the
// stack.
ZQCBool ZQCProcedure::RunForCall(ZQCEventObject* context) { return RunCode(context, true); }

// Interprets m_Code as a row of words: an opcode, then its operand words, which are indexes into
// the statement lists or positions in the code. Each case sets the next position itself, and a
// false result or a position outside the code ends the loop.
ZQCBool ZQCProcedure::RunCode(ZQCEventObject* context, bool keepResult)
{
    zq::ScriptState& state = zq::ScriptFloor();
    ZQCOperandList& stack = state.valueStack;
    const std::int32_t start = stack.GetCount();
    // The run is a dispatch of its own: a call made while it runs (an action that acts at once, a
    // handler that closes a page) may close its context object or the owner of the procedure,
    // and neither is freed before the run has returned.
    const zq::DispatchScope dispatch;
    const RunCount counted(state);
    ZQCScopeBase* locals = m_Script.get();
    // A run that did not add the locals itself must not take them out at the end, since whoever
    // listed them may still need them there.
    const bool localsAdded = locals != nullptr && TheScopeList().Add(locals);

    bool result = true;
    std::int32_t position = 0;
    while (result && position >= 0 && position < m_Code.GetSize()) {
        // One step is counted per opcode, nested runs included. With a budget of 3, three opcodes
        // run and the fourth attempt brings the counter to -1 and stops the run.
        if (--state.stepsLeft < 0) {
            // The counter stays below zero, so enclosing runs stop at their next opcode too; the
            // flag keeps them from repeating the message.
            if (!state.stopReported)
                OhNoItsAnError(zq::msg::kTooManySteps, static_cast<int>(state.stepBudget));
            state.stopReported = true;
            result = false;
            break;
        }
        const std::int32_t size = m_Code.GetSize();
        // The operand words the opcode needs; a missing one ends the run with false.
        const auto word = [&](std::int32_t offset, std::int32_t& value) {
            if (position + offset >= size)
                return false;
            value = m_Code.GetAt(position + offset);
            return true;
        };
        std::int32_t first = 0, second = 0;
        switch (m_Code.GetAt(position)) {
        case OpTest:
        // Three words: opcode, condition index, position to take when false. With 2, 0, 7 at
        // position 10, a true condition 0 continues at 13 and a false one at 7. A loop differs
        // only in its opcode, which OpBreak looks for.
        case OpLoop: {
            ZQCCondition* condition = word(1, first) && word(2, second) ? m_Conditions.GetAt(first) : nullptr;
            if (condition == nullptr) {
                result = false;
                break;
            }
            const bool truth = static_cast<bool>(condition->Evaluate(context));
            position = truth ? position + 3 : second;
            break;
        }
        // The target is not checked here: one outside the code fails the loop's own test, and the
        // run ends with its result still true.
        case OpJump:
        case OpLoopBack:
            if (!word(1, first))
                result = false;
            else
                position = first;
            break;
        case OpAssign: {
            ZQCAssignment* assignment = word(1, first) ? m_Assignments.GetAt(first) : nullptr;
            result = assignment != nullptr && assignment->Execute(context);
            position += 2;
            break;
        }
        case OpFire: {
            ZQCAction* action = word(1, first) && first >= 0 ? m_Actions.GetAt(first) : nullptr;
            // An action whose id is blocked is skipped and counts as done, so the run carries on
            // with the next opcode; an action that fires and fails ends it.
            result = action != nullptr && (IsActionIdBlocked(action->GetId()) || action->Fire());
            position += 2;
            break;
        }
        case OpStatement: {
            ZQCExpressionStatement* statement = word(1, first) ? m_Statements.GetAt(first) : nullptr;
            result = statement != nullptr && statement->Execute(context);
            position += 2;
            break;
        }
        // Ends the run by moving to -1, with the condition's answer as the result. A condition of
        // mode Result also leaves its value on the stack, which the code after the loop keeps or
        // drops.
        case OpResult: {
            ZQCCondition* condition = word(1, first) ? m_Conditions.GetAt(first) : nullptr;
            result = condition != nullptr && condition->Evaluate(context);
            position = -1;
            break;
        }
        // The operand is the position h of the loop's opcode, not of its end. With h = 4, word 4
        // must be OpLoop and word 6 holds the position to continue at, the same one a false loop
        // condition takes.
        case OpBreak:
            // The exit word of the loop whose opcode 9 stands at h.
            if (!word(1, first) || first < 0 || first + 2 >= size || m_Code.GetAt(first) != OpLoop)
                result = false;
            else
                position = m_Code.GetAt(first + 2);
            break;
        default:
            result = false;
            break;
        }
        // A context closed by what the statement ran acts no more.
        if (context != nullptr && context->IsDead())
            result = false;
    }
    if (localsAdded)
        (void)TheScopeList().TakeOut(locals);
    // Drops what a Result condition left behind when nobody is waiting for the value.
    if (!keepResult)
        stack.Truncate(start);
    return result;
}

void ZQCProcedure::CopyFrom(const zq::ProcedureBase& other)
{
    if (const auto* procedure = dynamic_cast<const ZQCProcedure*>(&other))
        *this = *procedure;
}

ZQCProcedure& ZQCProcedure::operator=(const ZQCProcedure& other)
{
    // Needed because the steps below destroy this procedure's locals and actions before copying;
    // on itself that would destroy the source.
    if (&other == this)
        return *this;
    m_EventId = other.m_EventId;
    m_Code.Copy(other.m_Code);
    m_Conditions = other.m_Conditions;
    m_Assignments = other.m_Assignments;
    m_Statements = other.m_Statements;
    // The copy runs with locals of its own, as the original has them.
    m_Script.reset();
    if (const auto* locals = dynamic_cast<const ZQCScope*>(other.m_Script.get())) {
        if (std::unique_ptr<ZQCScope> copy = zq::MakeNoThrow<ZQCScope>()) {
            // CopyFrom leaves a scope's owner alone, so it is set here to the copy and not to the
            // procedure copied from.
            copy->SetOwner(this);
            (void)copy->CopyFrom(*locals);
            m_Script = std::move(copy);
        }
    }
    m_Actions.RemoveAll();
    const ZQCActionSequence& actions = other.m_Actions;
    for (std::int32_t i = 0; i < actions.GetCount(); ++i) {
        // The sequence owns its actions, so each one is cloned and the clone handed over, never
        // shared between two procedures.
        std::unique_ptr<ZQCAction> clone = CloneAction(*actions.GetAt(i));
        if (clone == nullptr || !m_Actions.Append(std::move(clone)))
            return *this;
    }
    m_Flags = other.m_Flags;
    m_Name = other.m_Name;
    m_Region = other.m_Region;
    m_TriggerValue = other.m_TriggerValue;
    return *this;
}
