// A fuzz target of the script records: the first byte chooses a record (operand, expression,
// condition, assignment, expression statement, procedure, scope, function, variable), the rest is
// read through the real reader, and what reads is evaluated or run for no context, with no script
// function in scope and a small step budget. Afterwards the value stack must be empty and the
// scope list back to its two global scopes. The seeds are records the script writers make.
#include "tests/fuzz/ScriptRecordsFuzz.h"

#include "actions/ActionKinds.h"
#include "engine/EngineState.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCScope.h"
#include "foundation/FoundationState.h"
#include "graphics/GraphicsState.h"
#include "media/MediaState.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "platform/core/layer/Platform.h"
#include "script/ScriptKinds.h"
#include "script/ScriptState.h"
#include "script/ZQCFunction.h"
#include "script/ZQCScope.h"
#include "script/ZQCStatement.h"
#include "tools/harness/HeadlessLayer.h"
#include "tools/writers/ScriptWriter.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using zq::writers::BigEndianBytes;

// The floors a script needs, made once for the whole run.
struct FuzzFloors {
    // The state members are constructed before this body runs, so they exist when the type ids are
    // numbered and the kinds registered.
    FuzzFloors()
    {
        NumberTypeIds();
        RegisterPageKinds(zq::Kinds());
        RegisterObjectKinds(zq::Kinds());
        RegisterActionKinds(zq::Kinds());
        RegisterScriptKinds(zq::Kinds());
        // Mutated code can loop; the budget makes such an input end.
        script.stepBudget = 2000;
    }
    // Runs before the members are destroyed, so the type tables are freed while the states still
    // exist.
    ~FuzzFloors() { FreeTypeTables(); }

    zq::FoundationState foundation;
    zq::GraphicsState graphics;
    zq::EngineState engine;
    zq::MediaState media;
    zq::ScriptState script;
};

// Held by pointer so that its life is set by calls: made after the layer starts and destroyed
// before the platform shuts down, not at static destruction.
std::unique_ptr<FuzzFloors> g_Floors;

// The order gives the choosing byte its meaning, so changing it makes saved inputs reach other
// records. Count must stay last, as it is the modulus that maps the byte.
enum class Record { Operand, Expression, Condition, Assignment, Statement, Procedure, Scope, Function, Variable, Count };

// reader and data cover the same bytes, those after the choosing byte. A record that fails to read
// is not evaluated, and the null passed on is the missing context.
void Exercise(Record record, ZQCBinaryReader& reader, const std::uint8_t* data, std::size_t size)
{
    switch (record) {
    case Record::Operand: {
        ZQCOperand operand;
        if (!operand.Read(reader))
            return;
        (void)operand.GetType(nullptr);
        (void)operand.GetNumber(nullptr);
        (void)operand.GetReal(nullptr);
        (void)operand.GetString(nullptr);
        (void)operand.GetRect(nullptr);
        (void)operand.ToLogical(nullptr);
        // Both sides are the same value, so operators meet matching kinds. The operator number is
        // taken from the first data byte and held to 0 to 19: 25 gives 5.
        ZQCOperand right = operand;
        (void)operand.ApplyBinary(right, size > 0 ? data[0] % 20 : 1, nullptr);
        operand.ApplyUnary(nullptr, 15);
        operand.Dereference(nullptr);
        return;
    }
    case Record::Expression: {
        ZQCExpression expression;
        if (!expression.Read(reader))
            return;
        expression.ResolveOperands();
        ZQCOperand result;
        (void)expression.Evaluate(nullptr, result, true);
        // An evaluation may leave values behind, so the stack is cleared for the check after the
        // call. Assignments, statements and procedures get no such clearing and have to balance
        // the stack themselves.
        GetValueStack().Truncate(0);
        return;
    }
    case Record::Condition: {
        ZQCCondition condition;
        if (condition.Read(reader)) {
            condition.m_Expression.ResolveOperands();
            (void)condition.Evaluate(nullptr);
            GetValueStack().Truncate(0);
        }
        return;
    }
    case Record::Assignment: {
        ZQCAssignment assignment;
        if (assignment.Read(reader)) {
            assignment.m_Target.ResolveOperands();
            assignment.m_Value.ResolveOperands();
            (void)assignment.Execute(nullptr);
        }
        return;
    }
    case Record::Statement: {
        ZQCExpressionStatement statement;
        if (statement.Read(reader)) {
            statement.m_Expression.ResolveOperands();
            (void)statement.Execute(nullptr);
        }
        return;
    }
    case Record::Procedure: {
        ZQCProcedure procedure;
        if (procedure.Read(reader, nullptr))
            (void)procedure.Run(nullptr);
        return;
    }
    case Record::Scope: {
        // The scope may be read part way and fail; it is destroyed at the end of this case, before
        // the scope list is counted.
        ZQCScope scope;
        (void)scope.Read(reader);
        return;
    }
    case Record::Function: {
        ZQCFunction function;
        if (function.Read(reader, nullptr))
            (void)function.Call(nullptr);
        GetValueStack().Truncate(0);
        return;
    }
    case Record::Variable: {
        ZQCVariable variable;
        if (!variable.Read(reader))
            return;
        // The bytes after the record, two at a time, are subscripts to try.
        const std::int32_t at = reader.Tell();
        // The bound i + 1 < size keeps both bytes of a pair inside the data. Bytes are read as
        // signed, so 0xFF tries subscript -1.
        for (std::size_t i = static_cast<std::size_t>(at); i + 1 < size; i += 2) {
            const int subscripts[] = { static_cast<std::int8_t>(data[i]), static_cast<std::int8_t>(data[i + 1]) };
            // Tries no subscript, one and both, so that a count that does not fit the variable's
            // dimensions is met too.
            for (std::size_t count = 0; count <= 2; ++count) {
                const ZQCSubscripts some(subscripts, count);
                (void)variable.ToLogical(some);
                (void)variable.GetString(some);
                variable.SetNumber(7, some, 43);
                std::int32_t member = 0;
                (void)variable.GetMember(subscripts[0], &member, some);
            }
        }
        return;
    }
    case Record::Count:
        return;
    }
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    zq::harness::StartHeadlessLayer();
    g_Floors = std::make_unique<FuzzFloors>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Count is 9, so byte 10 chooses 10 % 9 = 1, an expression. Every byte value maps to a record,
    // so no input is lost on an unknown choice.
    const auto record = static_cast<Record>(data[0] % static_cast<std::uint8_t>(Record::Count));
    ZQCBinaryReader reader(data + 1, static_cast<std::int32_t>(size - 1));
    Exercise(record, reader, data + 1, size - 1);
    // The states live on from one input to the next, so a leftover would disturb later inputs and
    // hide which one caused it; abort stops at the input at fault.
    if (GetValueStack().GetCount() != 0 || TheScopeList().GetCount() != 2)
        std::abort();
    return 0;
}

void FinishScriptFuzzing()
{
    // The floors go first, while the platform they were built on is still running.
    g_Floors.reset();
    plat::Shutdown();
}

std::vector<std::vector<std::uint8_t>> ScriptFuzzSeeds()
{
    using namespace zq::writers;
    // The enum value is written as the choosing byte; it is below 9, so the modulo in
    // LLVMFuzzerTestOneInput gives it back unchanged.
    const auto seed = [](Record record, const std::function<void(BigEndianBytes&)>& write) {
        BigEndianBytes out;
        out.Bytes({ static_cast<std::uint8_t>(record) });
        write(out);
        return out.Get();
    };
    // In these expressions the code list has as many 18s as there are operands, five here; keep
    // the two lists in step when editing a seed.
    const ExpressionSpec arithmetic { { 18, 18, 7, 18, 10, 18, 18, 25, 16 },
        { NumberOperand(3), RealOperand(0.5), NumberOperand(2), NameOperand(5), NumberOperand(1) } };
    const ExpressionSpec texts { { 18, 18, 7, 18, 16, 14 }, { TextOperand("ab"), TextOperand("cd"), TextOperand("bc") } };
    const ExpressionSpec points { { 18, 18, 8, 18, 17, 15 }, { PointOperand(2, 9), NumberOperand(1), RectOperand(0, 0, 10, 10) } };
    // One procedure with conditions, assignments, a statement and locals, used as a seed by itself
    // and again as the body of function, which the scope seed then nests once more.
    const ProcedureSpec loop {
        .code = { 9, 0, 9, 4, 0, 7, 0, 11, 0, 8, 1 },
        .conditions = { { 1, { { 18, 18, 2 }, { NameOperand(1), NumberOperand(3) } } }, { 2, arithmetic } },
        .assignments = { { { { 18 }, { NameOperand(1) } }, { { 18, 18, 7 }, { NameOperand(1), NumberOperand(1) } } } },
        .statements = { texts },
        .hasLocals = true,
        .locals = { NumberVariable(1, 0), NumberArray(5, { 2, 3 }) },
    };
    const FunctionSpec function { .id = 9, .paramCount = 1, .parameters = { NumberVariable(2, 0) }, .body = loop };
    return {
        seed(Record::Operand, [](BigEndianBytes& out) { WriteOperand(out, TextOperand("seed")); }),
        seed(Record::Operand, [](BigEndianBytes& out) { WriteOperand(out, ObjectOperand(3, 28, 1, 2, 7)); }),
        seed(Record::Expression, [&](BigEndianBytes& out) { WriteExpression(out, arithmetic); }),
        seed(Record::Expression, [&](BigEndianBytes& out) { WriteExpression(out, points); }),
        seed(Record::Condition, [&](BigEndianBytes& out) { out.Be16(2); WriteExpression(out, texts); }),
        seed(Record::Assignment, [&](BigEndianBytes& out) { WriteExpression(out, { { 18 }, { NameOperand(4, 1) } }); WriteExpression(out, points); }),
        seed(Record::Statement, [&](BigEndianBytes& out) { WriteExpression(out, { { 18, 18, 18, 23 }, { NumberOperand(1), NumberOperand(2), NumberOperand(3) }, { 9 } }); }),
        seed(Record::Procedure, [&](BigEndianBytes& out) { WriteProcedure(out, loop); }),
        seed(Record::Scope, [&](BigEndianBytes& out) { WriteScope(out, { .variables = { TextVariable(3, "x"), ObjectVariable(4, 1) }, .functions = { function } }); }),
        seed(Record::Function, [&](BigEndianBytes& out) { WriteFunction(out, function); }),
        seed(Record::Variable, [](BigEndianBytes& out) {
            // Two words follow the record so that Exercise finds bytes left over: they give the
            // subscript pairs 1, 2 and 2, 3.
            WriteVariable(out, VariableSpec { .nameId = 1, .kind = 5, .dimensions = { 2, 2 }, .rects = { { 1, 2, 3, 4 } } });
            out.Be16(0x0102).Be16(0x0203);
        }),
    };
}
