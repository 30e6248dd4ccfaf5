// Procedures: the opcodes and their operand words, loops and their exits, statements that leave
// the value stack as they found it, assignments by type, conditions, locals resolved once the whole
// procedure is read, the step budget, and the copy a Command runs.
#include "engine/TypeRegistry.h"
#include "foundation/ErrorReporting.h"
#include "script/ZQCProcedure.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using namespace zqtest;
using namespace zqtest::token;
using zq::writers::AssignmentSpec;
using zq::writers::ConditionSpec;
using zq::writers::ExpressionSpec;
using zq::writers::NameOperand;
using zq::writers::NumberOperand;
using zq::writers::ProcedureSpec;

// Name ids as the records store them. They have to differ, because the locals are found by name,
// and Total serves again below for an object's variable that a local of the same name hides.
constexpr int Counter = 30;
constexpr int Total = 31;

// counter < limit, as a test condition.
ConditionSpec CounterBelow(int limit)
{
    // Expressions are written in postfix order, and each Push takes the next operand from the
    // second list while Less takes none. So three opcodes need two operands here: the counter,
    // then the limit.
    return { 1, { { Push, Push, Less }, { NameOperand(Counter), NumberOperand(limit) } } };
}

// name := name + step.
AssignmentSpec Increment(int name, int step)
{
    // The first expression names the target and the second gives the value. The name stands in
    // both, so the step is added to what the variable holds at that moment.
    return { { { Push }, { NameOperand(name) } }, { { Push, Push, Plus }, { NameOperand(name), NumberOperand(step) } } };
}

// The bytes and the reader end with this function while the procedure lives on, so the procedure
// must keep nothing that points into them. A failed read is reported with EXPECT_TRUE, since
// ASSERT_TRUE cannot be used in a function that returns a value.
std::unique_ptr<ZQCProcedure> ReadProcedure(const ProcedureSpec& spec)
{
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteProcedure(out, spec); });
    ZQCBinaryReader reader = ReaderOf(bytes);
    auto procedure = std::make_unique<ZQCProcedure>();
    EXPECT_TRUE(procedure->Read(reader, nullptr));
    return procedure;
}

// Reads a local from the procedure's own scope, without going through the scope list. A missing
// scope or name gives -999, which no test here expects, so a lost local cannot pass for one that
// is still 0.
std::int32_t Local(ZQCProcedure& procedure, int name)
{
    auto* locals = dynamic_cast<ZQCScope*>(procedure.GetScript());
    return locals != nullptr && locals->m_Variables.FindByName(name) != nullptr ? locals->m_Variables.FindByName(name)->GetScalarNumber() : -999;
}

// A procedure with the counter and total as locals (both 0) and the given code.
ProcedureSpec Counting(std::vector<int> code)
{
    // The operand words in the tests' code are indexes into these lists. Condition 0 is counter <
    // 3, 1 is the result total * 2, and 2 is total > 100; assignment 0 adds 1 to the counter and 1
    // adds 5 to the total; statement 0 leaves two values behind. Changing their order changes what
    // the code words below mean.
    return ProcedureSpec {
        .code = std::move(code),
        .conditions = { CounterBelow(3), { 2, { { Push, Push, Times }, { NameOperand(Total), NumberOperand(2) } } },
            { 1, { { Push, Push, Greater }, { NameOperand(Total), NumberOperand(100) } } } },
        .assignments = { Increment(Counter, 1), Increment(Total, 5) },
        .statements = { { { Push, Push }, { NumberOperand(1), NumberOperand(2) } } },
        .hasLocals = true,
        .locals = { zq::writers::NumberVariable(Counter, 0), zq::writers::NumberVariable(Total, 0) },
    };
}

// Code is a flat row of words, each opcode followed by its operands, with targets counted in words
// from 0. In these cases 9 takes a condition and an exit, 11 and 10 the word where the loop
// starts, 2 a condition and a target, 3 a target, and 4, 6, 7 and 8 an index of an assignment,
// action, statement or result condition.
TEST(Procedures, OpcodesAndTheirOperandWords)
{
    struct Case {
        const char* name;
        std::vector<int> code;
        bool result;
        std::int32_t total;
    };
    // In the first case the loop at word 0 adds 5 in three passes, giving 15, and leaves for word
    // 9, just past the last word. With exit 8 the run lands on the last operand word instead and
    // fails, though the total is already 15. A break reads the exit two words after the loop's
    // opcode: in { 10, 3, 0, 9 } word 3 is a 9, but there is no word 5.
    const Case cases[] = {
        { "a loop runs while its condition holds and exits past the end", { 9, 0, 9, 4, 0, 4, 1, 11, 0 }, true, 15 },
        { "an exit word inside the code reaches a word 0, no opcode", { 9, 0, 8, 4, 0, 4, 1, 11, 0 }, false, 15 },
        { "break jumps to the exit of the loop at h", { 9, 0, 9, 4, 1, 10, 0, 11, 0, 4, 1 }, true, 10 },
        { "a test that fails skips to its target", { 2, 2, 5, 4, 1 }, true, 0 },
        { "a test that holds runs on after its target word", { 4, 1, 2, 0, 7, 4, 1 }, true, 10 },
        { "a jump past the end ends with true", { 3, 100, 4, 1 }, true, 0 },
        { "a jump below the start ends with true", { 3, -5, 4, 1 }, true, 0 },
        { "an expression statement", { 7, 0, 4, 1 }, true, 5 },
        { "an empty code runs nothing", {}, true, 0 },
        { "opcode 5 is none", { 5, 0 }, false, 0 },
        { "a test without its target word", { 2, 0 }, false, 0 },
        { "an assignment that is not there", { 4, 7 }, false, 0 },
        { "an action that is not there", { 6, 0 }, false, 0 },
        { "a negative action index", { 6, -1 }, false, 0 },
        { "a statement without its index", { 7 }, false, 0 },
        { "break to a word that is no loop", { 4, 1, 10, 0 }, false, 5 },
        { "break whose loop has no exit word", { 10, 3, 0, 9 }, false, 0 },
        { "break to an exit outside the code ends with true", { 9, 0, 50, 10, 0 }, true, 0 },
        { "a result condition ends the run with its result", { 4, 1, 8, 1, 4, 1 }, true, 5 },
    };
    for (const Case& c : cases) {
        // A new procedure for each case starts both locals at 0 again, so the expected totals do
        // not depend on the order of the cases.
        std::unique_ptr<ZQCProcedure> procedure = ReadProcedure(Counting(c.code));
        EXPECT_EQ(static_cast<bool>(procedure->HasCode()), !c.code.empty()) << c.name;
        EXPECT_EQ(static_cast<bool>(procedure->Run(nullptr)), c.result) << c.name;
        // The total is checked after failed runs as well: assignments made before the failing word
        // stay made, as in the break to a word that is no loop, which fails with 5.
        EXPECT_EQ(Local(*procedure, Total), c.total) << c.name;
        // The stack is shared by all runs, so a value left by one case, failed or not, would show
        // up in the next.
        EXPECT_EQ(GetValueStack().GetCount(), 0) << c.name;
    }
}

TEST(Procedures, ResultsStayForCallsAndRunsLeaveTheStackLevel)
{
    // Two additions bring the total to 10, and result condition 1 doubles it to 20.
    std::unique_ptr<ZQCProcedure> procedure = ReadProcedure(Counting({ 4, 1, 4, 1, 8, 1 }));
    ZQCOperandList& stack = GetValueStack();
    // This value belongs to the caller and lies below the run. It shows that a run goes back to
    // the depth it found, not to an empty stack.
    ASSERT_TRUE(stack.Push(Num(-1)));
    EXPECT_TRUE(procedure->RunForCall(nullptr));
    ASSERT_EQ(stack.GetCount(), 2) << "the result condition's one value stays for the caller";
    EXPECT_EQ(Describe(*stack.Top()), "number:20");
    // Takes off the call's result but keeps the caller's -1, so the next run starts at depth 1.
    stack.Truncate(1);
    EXPECT_TRUE(procedure->Run(nullptr));
    EXPECT_EQ(stack.GetCount(), 1) << "a run not started by a call restores the depth it began with";
    stack.Truncate(0);

    // Statements that leave two values each, a thousand times: the stack never grows.
    ProcedureSpec leaving = Counting({ 9, 0, 9, 7, 0, 4, 0, 11, 0 });
    // The limit rises from 3 to 1000. The loop's statement leaves two values per pass, so without
    // the clean-up 2000 of them would have piled up by the end.
    leaving.conditions[0] = CounterBelow(1000);
    std::unique_ptr<ZQCProcedure> loop = ReadProcedure(leaving);
    EXPECT_TRUE(loop->Run(nullptr));
    EXPECT_EQ(Local(*loop, Counter), 1000);
    EXPECT_EQ(stack.GetCount(), 0);
}

TEST(Procedures, AssignmentsByTargetType)
{
    using zq::writers::VariableSpec;
    // The scope has to outlive the whole test: the assignments reach these variables by name
    // through the scope list, and the final check reads variable 44 from it.
    const std::unique_ptr<ZQCScope> scope = RegisteredScope({ .variables = {
                                                                  VariableSpec { .nameId = 40, .kind = 2, .logicals = { false } },
                                                                  zq::writers::NumberVariable(41, 0),
                                                                  VariableSpec { .nameId = 42, .kind = 7, .reals = { 0.0 } },
                                                                  VariableSpec { .nameId = 43, .kind = 4, .points = { { 1, 1 } } },
                                                                  zq::writers::ObjectVariable(44, -1),
                                                                  zq::writers::TextVariable(45, ""),
                                                              } });
    struct Case {
        const char* name;
        AssignmentSpec assignment;
        bool executes;
        int variable;
        std::string value;
    };
    // Builds a target from a variable's name; a property other than 0 picks a member of the value,
    // such as member 1 of a point for its x.
    const auto to = [](int name, int property = 0) { return ExpressionSpec { { Push }, { NameOperand(name, property) } }; };
    const auto value = [](zq::writers::OperandSpec operand) { return ExpressionSpec { { Push }, { operand } }; };
    // The cases share one set of variables, so their order matters. Variable 41 starts at 0, the
    // refused text leaves it there, and 2.7 makes it 2; the later cases that expect number:2
    // thereby show that 41 was left alone. Likewise the point goes from 1,1 to 9,1 before it
    // becomes 4,5.
    const Case cases[] = {
        { "5 to a logical is its truth", { to(40), value(NumberOperand(5)) }, true, 40, "logical:true" },
        { "a text to a number is refused", { to(41), value(zq::writers::TextOperand("7")) }, false, 41, "number:0" },
        { "2.7 to a number truncates", { to(41), value(zq::writers::RealOperand(2.7)) }, true, 41, "number:2" },
        { "3 to a real", { to(42), value(NumberOperand(3)) }, true, 42, "real:3.000000" },
        { "a number to member 1 of a point sets x", { to(43, 1), value(NumberOperand(9)) }, true, 43, "point:9,1" },
        { "a point to a point", { to(43), value(zq::writers::PointOperand(4, 5)) }, true, 43, "point:4,5" },
        { "a text to a text", { to(45), value(zq::writers::TextOperand("abc")) }, true, 45, "string:abc" },
        { "to a literal is no effect", { value(NumberOperand(1)), value(NumberOperand(2)) }, true, 41, "number:2" },
        { "a target that does not evaluate has no type", { { { Plus } }, value(NumberOperand(2)) }, false, 41, "number:2" },
        { "an untyped value to a target that does not evaluate", { { { Plus } }, value(zq::writers::OperandSpec {}) }, true, 41, "number:2" },
        { "a value that does not evaluate", { to(41), { { Plus } } }, false, 41, "number:2" },
    };
    for (const Case& c : cases) {
        ZQCAssignment assignment;
        const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) {
            zq::writers::WriteExpression(out, c.assignment.target);
            zq::writers::WriteExpression(out, c.assignment.value);
        });
        ZQCBinaryReader reader = ReaderOf(bytes);
        ASSERT_TRUE(assignment.Read(reader)) << c.name;
        // There is no procedure around this assignment to resolve its names once reading is done,
        // so the test does it by hand for both sides before executing.
        assignment.m_Target.ResolveOperands();
        assignment.m_Value.ResolveOperands();
        EXPECT_EQ(static_cast<bool>(assignment.Execute(nullptr)), c.executes) << c.name;
        EXPECT_EQ(GetValueStack().GetCount(), 0) << c.name;
        // Reads the variable back through an expression of its own, so a refused assignment is
        // checked for the value it must have kept.
        ZQCOperand read = Evaluate({ { Push }, { NameOperand(c.variable) } }).result;
        EXPECT_EQ(Describe(read), c.value) << c.name;
    }

    // An object reference is stored into an object variable as its path, without a lookup.
    ZQCAssignment store;
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) {
        zq::writers::WriteExpression(out, to(44));
        zq::writers::WriteExpression(out, value(zq::writers::ObjectOperand(12, 0, 6, 3, 77)));
    });
    ZQCBinaryReader reader = ReaderOf(bytes);
    ASSERT_TRUE(store.Read(reader));
    // Just the target holds a name to resolve; the value is an object reference written out in the
    // operand.
    store.m_Target.ResolveOperands();
    EXPECT_TRUE(store.Execute(nullptr));
    std::int32_t id = 0, panel = 0, page = 0;
    // The variable began with id -1. The operand's id 12, panel 3 and page 77 must all arrive,
    // although no such page is open here.
    scope->m_Variables.FindByName(44)->GetObjectPath(id, panel, page, {});
    EXPECT_EQ(std::vector<int>({ id, panel, page }), std::vector<int>({ 12, 3, 77 }));
}

TEST(Procedures, LocalsAreFoundFirstWhileTheProcedureRuns)
{
    // Registered before the procedure runs, with the same name as one of its locals, so the lookup
    // has two candidates to choose from.
    const std::unique_ptr<ZQCScope> object = RegisteredScope({ .variables = { zq::writers::NumberVariable(Total, 100) } });
    // The statements come before the locals in the record; their references still reach them.
    std::unique_ptr<ZQCProcedure> procedure = ReadProcedure(Counting({ 4, 1 }));
    // Assignment 1 adds to the total. Its target must already be a variable reference after
    // reading, before the first run.
    EXPECT_EQ(procedure->m_Assignments.GetAt(1)->m_Target.m_Operands.GetAt(0)->m_State, zq::operand::VariableRef);
    EXPECT_TRUE(procedure->Run(nullptr));
    // The local goes from 0 to 5. Had the addition reached the object's variable, that would hold
    // 105 and the local would still be 0.
    EXPECT_EQ(Local(*procedure, Total), 5) << "the local hides the object's variable";
    EXPECT_EQ(object->m_Variables.FindByName(Total)->GetScalarNumber(), 100);
    EXPECT_EQ(TheScopeList().FindVariable(Total, -1, -1)->GetScalarNumber(), 100) << "afterwards the object's is found again";
}

TEST(Procedures, ARunawayLoopStopsWithAMessage)
{
    zq::test::ProgramFolder folder;
    // Error logging is switched on in a program folder of the test's own, since the message is
    // looked for in its error.log.
    folder.ReadSettings("LogErrors=1\n");
    SetMainStarted();
    zq::ScriptFloor().stepBudget = 1000;
    // Word 2 jumps back to word 0 with no condition between, so nothing but the budget can end
    // this run.
    std::unique_ptr<ZQCProcedure> forever = ReadProcedure(Counting({ 4, 1, 3, 0 }));
    EXPECT_FALSE(forever->Run(nullptr));
    EXPECT_NE(folder.Read("error.log").find("ran more than 1000 steps"), std::string::npos) << folder.Read("error.log");
    EXPECT_EQ(GetValueStack().GetCount(), 0);
    // One assignment fits easily within 1000 steps. If the count were carried over from the
    // stopped run, this one would fail at once.
    EXPECT_TRUE(ReadProcedure(Counting({ 4, 1 }))->Run(nullptr)) << "the next run has a budget of its own";
}

TEST(Procedures, ALoopThatDoublesATextStopsAtTheLongestJoin)
{
    // text := text + text, for ever: the join that would pass 65535 bytes fails and ends the run,
    // long before the step budget would, and before the text could exhaust memory.
    constexpr int Doubled = 32;
    // Starting from two bytes, fourteen doublings give 32768. The fifteenth would need 65536, one
    // more than the limit, so that join fails.
    ProcedureSpec doubling {
        .code = { 4, 0, 3, 0 },
        .assignments = { { { { Push }, { NameOperand(Doubled) } },
            { { Push, Push, Plus }, { NameOperand(Doubled), NameOperand(Doubled) } } } },
        .hasLocals = true,
        .locals = { zq::writers::TextVariable(Doubled, "ab") },
    };
    std::unique_ptr<ZQCProcedure> procedure = ReadProcedure(doubling);
    EXPECT_FALSE(procedure->Run(nullptr));
    auto* locals = dynamic_cast<ZQCScope*>(procedure->GetScript());
    ASSERT_NE(locals, nullptr);
    // The failed join must leave the last good text in place, neither cut short nor emptied.
    EXPECT_EQ(locals->m_Variables.FindByName(Doubled)->GetString({}).GetLength(), 32768);
    EXPECT_EQ(GetValueStack().GetCount(), 0);
}

TEST(Procedures, ACopyRunsWithLocalsOfItsOwn)
{
    // The original is only read, not run, so its total must still be 0 after the copy has counted
    // to 15.
    std::unique_ptr<ZQCProcedure> original = ReadProcedure(Counting({ 9, 0, 9, 4, 0, 4, 1, 11, 0 }));
    ZQCProcedure copy;
    copy.CopyFrom(*original);
    EXPECT_TRUE(copy.HasCode());
    EXPECT_TRUE(copy.Run(nullptr));
    EXPECT_EQ(Local(copy, Total), 15);
    EXPECT_EQ(Local(*original, Total), 0) << "the original's locals are untouched";
    // The copy has already run, so its total of 15 tells whether its locals survived. Clearing the
    // target before copying from it would lose them here.
    copy.CopyFrom(copy);
    EXPECT_EQ(Local(copy, Total), 15) << "a copy onto itself changes nothing";
}

}

namespace {

TEST(Procedures, RecordsThatDoNotReadFail)
{
    const std::vector<std::uint8_t> whole = Written([](BigEndianBytes& out) { zq::writers::WriteProcedure(out, Counting({ 9, 0, 9, 4, 0, 4, 1, 11, 0 })); });
    // Tries each length from 0 to one byte short of the whole record. Wherever the record breaks
    // off, in a count, an expression or the locals, Read has to report it.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // The reader is given the shorter length over the same bytes, so the record itself is not
        // changed between cuts.
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        ZQCProcedure procedure;
        EXPECT_FALSE(procedure.Read(reader, nullptr)) << "cut at " << cut;
    }
    ProcedureSpec unknownAction = Counting({ 6, 0 });
    // The action bytes are written out as they stand, so the count has to be set to match them by
    // hand.
    unknownAction.actionCount = 1;
    unknownAction.actions = Written([](BigEndianBytes& out) { out.Be16(zq::act::Back.Get()); });
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteProcedure(out, unknownAction); });
    ZQCBinaryReader reader = ReaderOf(bytes);
    ZQCProcedure procedure;
    // The failure must come from Read, before the code could run and reach action 0.
    EXPECT_FALSE(procedure.Read(reader, nullptr)) << "an action no kind serves";
}

}
