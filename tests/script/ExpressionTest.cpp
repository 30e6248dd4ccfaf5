// Expressions: postfix evaluation over the value stack, the rule that an evaluation takes nothing
// below where it started, subscripts, the result copy, and records that do not read.
#include "tests/support/ScriptTestSupport.h"

namespace {

using namespace zqtest;
using namespace zqtest::token;
using zq::writers::ExpressionSpec;
using zq::writers::NameOperand;
using zq::writers::NumberOperand;

TEST(Expressions, PostfixTokensRunOverTheStack)
{
    struct Case {
        const char* name;
        ExpressionSpec spec;
        bool ok;
        std::string result;
    };
    // Push takes the next operand from the list, and an operator works on what is already on the
    // stack. For (2 + 3) * 4 the stack holds 2 and 3, then 5, then 5 and 4, then 20. The third
    // list of a spec holds the function ids that Call takes.
    const Case cases[] = {
        { "3 + 4", { { Push, Push, Plus }, { NumberOperand(3), NumberOperand(4) } }, true, "number:7" },
        { "(2 + 3) * 4", { { Push, Push, Plus, Push, Times }, { NumberOperand(2), NumberOperand(3), NumberOperand(4) } }, true, "number:20" },
        { "not (1 < 2)", { { Push, Push, Less, Not }, { NumberOperand(1), NumberOperand(2) } }, true, "logical:false" },
        { "-(5) - 1", { { Push, Negate, Push, Minus }, { NumberOperand(5), NumberOperand(1) } }, true, "number:-6" },
        { "a subscript on a literal leaves it", { { Push, Push, Subscript }, { NumberOperand(8), NumberOperand(1) } }, true, "number:8" },
        { "more pushes than operands", { { Push, Push }, { NumberOperand(1) } }, false, "" },
        { "an unknown code is an operator no type takes", { { Push, Push, 30 }, { NumberOperand(1), NumberOperand(1) } }, false, "" },
        { "a call with no function id", { { Call } }, false, "" },
        { "a call to a function no scope holds", { { Call }, {}, { 77 } }, false, "" },
    };
    for (const Case& c : cases) {
        const Evaluated evaluated = Evaluate(c.spec);
        EXPECT_EQ(evaluated.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(Describe(evaluated.result), c.result) << c.name;
            // A successful evaluation ends with one value left over, its result, however many
            // operands went in.
            EXPECT_EQ(evaluated.left, 1) << c.name;
        }
    }
}

TEST(Expressions, AnEvaluationTakesNothingBelowWhereItStarted)
{
    // An outer evaluation's values lie on the stack; each of these asks for more than it pushed.
    const ExpressionSpec shortOnes[] = {
        { { Plus } },
        { { Push, Plus }, { NumberOperand(1) } },
        { { Not } },
        { { Negate } },
        { { Subscript } },
        { { Push, Subscript }, { NumberOperand(1) } },
    };
    ZQCOperandList& stack = GetValueStack();
    for (const ExpressionSpec& spec : shortOnes) {
        // With 10 and 20 already there, a lone Plus could find two operands and answer 30. It must
        // fail instead, because neither value was pushed by this evaluation.
        ASSERT_TRUE(stack.Push(Num(10)));
        ASSERT_TRUE(stack.Push(Num(20)));
        std::unique_ptr<ZQCExpression> expression = ReadExpression(spec);
        ZQCOperand result = Text("untouched");
        EXPECT_FALSE(expression->Evaluate(nullptr, result, true)) << spec.tokens.size() << " tokens";
        EXPECT_STREQ(result.m_String.GetText(), "untouched");
        // The count may be higher than 2, since a failed evaluation may leave values of its own on
        // top. What matters is that the two beneath are unchanged.
        ASSERT_GE(stack.GetCount(), 2);
        EXPECT_EQ(stack.GetAt(0)->m_Number, 10);
        EXPECT_EQ(stack.GetAt(1)->m_Number, 20) << "the outer values are the outer evaluation's";
        // The stack is shared between evaluations, so it is emptied before the next record starts.
        stack.Truncate(0);
    }

    // An empty token list succeeds and leaves the result as it was.
    std::unique_ptr<ZQCExpression> empty = ReadExpression({});
    ZQCOperand result = Text("untouched");
    // The outer value is there to be ignored: copying the top of the stack without checking for
    // growth would put 10 into the result.
    ASSERT_TRUE(stack.Push(Num(10)));
    EXPECT_TRUE(empty->Evaluate(nullptr, result, true));
    EXPECT_STREQ(result.m_String.GetText(), "untouched") << "the stack did not grow, so nothing is copied";
    stack.Truncate(0);
}

TEST(Expressions, SubscriptsAddressElementsAndResultsAreDereferenced)
{
    const std::unique_ptr<ZQCScope> scope = RegisteredScope({ .variables = { zq::writers::NumberArray(3, { 2, 3 }) } });
    // Subscripts count from 1, so (2,3) is the last element of the 2 x 3 array.
    scope->m_Variables.FindByName(3)->SetNumber(42, std::vector<int> { 2, 3 }, 0);
    // Each Subscript adds one index to the reference beneath it: variable 3 is pushed, then 2 is
    // applied, then 3, which gives element (2,3).
    const ExpressionSpec element { { Push, Push, Subscript, Push, Subscript }, { NameOperand(3), NumberOperand(2), NumberOperand(3) } };
    const Evaluated evaluated = Evaluate(element);
    ASSERT_TRUE(evaluated.ok);
    EXPECT_EQ(Describe(evaluated.result), "number:42");
    EXPECT_EQ(evaluated.result.m_State, zq::operand::Literal) << "dereferenced";

    std::unique_ptr<ZQCExpression> reference = ReadExpression(element);
    ZQCOperand target;
    // The last argument decides whether the result is the element's value or a reference to it.
    // The reference carries both subscripts, so it still tells which element is meant.
    ASSERT_TRUE(reference->Evaluate(nullptr, target, false));
    GetValueStack().Truncate(0);
    EXPECT_EQ(target.m_State, zq::operand::VariableRef) << "without dereferencing a reference stays one";
    EXPECT_EQ(target.m_Subscripts.GetSize(), 2);

    // Column 4 is past the row's end. Reading it yields 0 and doesn't run on into the next row.
    const ExpressionSpec pastDimension { { Push, Push, Subscript, Push, Subscript }, { NameOperand(3), NumberOperand(1), NumberOperand(4) } };
    EXPECT_EQ(Describe(Evaluate(pastDimension).result), "number:0") << "(1,4) of a 2 x 3 array is outside";
}

TEST(Expressions, RecordsThatDoNotReadFail)
{
    const std::vector<std::uint8_t> whole = Written([](BigEndianBytes& out) {
        zq::writers::WriteExpression(out, { { Push, Push, Plus }, { NumberOperand(1), NumberOperand(2) }, { 5 } });
    });
    // Tries each proper prefix, the empty one included, by giving the reader a shorter length over
    // the same bytes. A fresh expression each time keeps one failed read from affecting the next.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        ZQCExpression expression;
        EXPECT_FALSE(expression.Read(reader)) << "cut at " << cut;
    }
    // The complete record reads, so the failures above come from the cuts and not from the record
    // itself.
    ZQCBinaryReader reader = ReaderOf(whole);
    ZQCExpression expression;
    EXPECT_TRUE(expression.Read(reader));
    EXPECT_EQ(expression.m_Operands.GetCount(), 2);
    EXPECT_EQ(expression.m_FunctionRefs.GetSize(), 1);
}

}
