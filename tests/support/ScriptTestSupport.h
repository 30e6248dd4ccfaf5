// The script language's test bench: records made by the script writers read through the real
// readers, literal operands in a word, scopes of the test's own on the scope list, and the
// evaluation of an expression with what it left on the value stack.
#pragma once

#include "engine/ZQCScope.h"
#include "foundation/ZQCBinaryStream.h"
#include "script/ScriptState.h"
#include "script/ZQCExpression.h"
#include "script/ZQCOperand.h"
#include "script/ZQCScope.h"
#include "script/ZQCVariable.h"
#include "tools/writers/ScriptWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zqtest {

using zq::writers::BigEndianBytes;

// The bytes a writer call makes.
template <typename Write>
std::vector<std::uint8_t> Written(Write write)
{
    BigEndianBytes out;
    write(out);
    return out.Get();
}

inline ZQCBinaryReader ReaderOf(const std::vector<std::uint8_t>& bytes)
{
    return ZQCBinaryReader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
}

// Literal operands.
inline ZQCOperand Num(std::int32_t value) { ZQCOperand o; o.SetNumber(value); return o; }
inline ZQCOperand Real(double value) { ZQCOperand o; o.SetReal(value); return o; }
inline ZQCOperand Logic(bool value) { ZQCOperand o; o.SetLogical(value); return o; }
inline ZQCOperand Text(const char* value) { ZQCOperand o; o.SetString(value); return o; }
inline ZQCOperand Pt(int x, int y) { ZQCOperand o; o.SetPoint(ZQCPoint(x, y)); return o; }
inline ZQCOperand Rc(int left, int top, int right, int bottom) { ZQCOperand o; o.SetRect(ZQCRect(left, top, right, bottom)); return o; }

// A variable read from its record; null when the record is refused.
inline std::unique_ptr<ZQCVariable> ReadVariable(const zq::writers::VariableSpec& spec)
{
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteVariable(out, spec); });
    ZQCBinaryReader reader = ReaderOf(bytes);
    auto variable = std::make_unique<ZQCVariable>();
    return variable->Read(reader) ? std::move(variable) : nullptr;
}

// A scope of the test's own, read from a scope record and put on the scope list as an object's
// scope is (owner optional); it takes itself off when the test drops it.
inline std::unique_ptr<ZQCScope> RegisteredScope(const zq::writers::ScopeSpec& spec, ZQCEventObject* owner = nullptr)
{
    auto scope = std::make_unique<ZQCScope>();
    scope->SetOwner(owner);
    EXPECT_TRUE(TheScopeList().Add(scope.get()));
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteScope(out, spec); });
    ZQCBinaryReader reader = ReaderOf(bytes);
    EXPECT_TRUE(scope->Read(reader));
    return scope;
}

// An expression read from its record, its references resolved against the scopes there are now.
inline std::unique_ptr<ZQCExpression> ReadExpression(const zq::writers::ExpressionSpec& spec)
{
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteExpression(out, spec); });
    ZQCBinaryReader reader = ReaderOf(bytes);
    auto expression = std::make_unique<ZQCExpression>();
    EXPECT_TRUE(expression->Read(reader));
    expression->ResolveOperands();
    return expression;
}

// What an evaluation gave: its answer, the result operand and how many operands it left.
struct Evaluated {
    bool ok { false };
    ZQCOperand result;
    std::int32_t left { 0 };
};

// Evaluates the expression on the value stack, dereferenced, then empties what it left.
inline Evaluated Evaluate(const zq::writers::ExpressionSpec& spec, ZQCEventObject* context = nullptr)
{
    std::unique_ptr<ZQCExpression> expression = ReadExpression(spec);
    ZQCOperandList& stack = GetValueStack();
    const std::int32_t start = stack.GetCount();
    Evaluated evaluated;
    evaluated.ok = static_cast<bool>(expression->Evaluate(context, evaluated.result, true));
    evaluated.left = stack.GetCount() - start;
    stack.Truncate(start);
    return evaluated;
}

// The tokens of the operators and the push and call tokens, by name.
namespace token {
inline constexpr int Equal = 1, Less = 2, Greater = 3, NotEqual = 4, LessOrEqual = 5, GreaterOrEqual = 6, Plus = 7, Minus = 8,
                     Or = 9, Times = 10, Divide = 11, Remainder = 12, And = 13, Not = 14, Negate = 15, Contains = 16,
                     Inside = 17, Push = 18, Call = 23, Subscript = 25;
}

// The text of a value for a failing row's message: "type:value".
inline std::string Describe(const ZQCOperand& operand)
{
    switch (operand.m_Type) {
    case 1:
        return "number:" + std::to_string(operand.m_Number);
    case 2:
        return std::string("logical:") + (operand.m_Logical ? "true" : "false");
    case 3:
        return std::string("string:") + (operand.m_String.GetText() ? operand.m_String.GetText() : "");
    case 4:
        return "point:" + std::to_string(operand.m_Point.m_X) + "," + std::to_string(operand.m_Point.m_Y);
    case 5:
        return "rect:" + std::to_string(operand.m_Rect.m_Left) + "," + std::to_string(operand.m_Rect.m_Top) + ","
            + std::to_string(operand.m_Rect.m_Right) + "," + std::to_string(operand.m_Rect.m_Bottom);
    case 7:
        return "real:" + std::to_string(operand.m_Real);
    default:
        return "type" + std::to_string(operand.m_Type);
    }
}

}
