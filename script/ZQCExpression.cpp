// Expressions: their stored form and their evaluation.
#include "script/ZQCExpression.h"

#include "engine/ZQCScope.h"
#include "foundation/ZQCBinaryStream.h"
#include "script/ZQCFunction.h"

#include <new>

namespace {

// Restores the stack's floor when an evaluation ends, whichever way.
class FloorGuard {
public:
    explicit FloorGuard(ZQCOperandList& stack)
        : m_Stack(stack)
        , m_Outer(stack.GetFloor())
    {
        // What is already on the stack belongs to outer evaluations. ZQCFunction::Call counts its
        // arguments from this floor, so a call inside this expression cannot consume them. Saving
        // the outer floor lets evaluations nest.
        stack.SetFloor(stack.GetCount());
    }
    ~FloorGuard() { m_Stack.SetFloor(m_Outer); }
    FloorGuard(const FloorGuard&) = delete;
    FloorGuard& operator=(const FloorGuard&) = delete;

private:
    ZQCOperandList& m_Stack;
    std::int32_t m_Outer;
};

void CopyInts(ZQCArray<int>& to, const ZQCArray<int>& from)
{
    if (&to != &from)
        to.Copy(from);
}

}

ZQCExpression& ZQCExpression::operator=(const ZQCExpression& other)
{
    if (&other == this)
        return *this;
    CopyInts(m_Tokens, other.m_Tokens);
    m_Operands = other.m_Operands;
    CopyInts(m_FunctionRefs, other.m_FunctionRefs);
    return *this;
}

ZQCBool ZQCExpression::Read(ZQCBinaryReader& reader)
{
    if (!reader.ReadField([&] { m_Tokens.Read(reader); }))
        return false;
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    ZQCOperand operand;
    for (std::int32_t i = 0; i < count; ++i)
        if (!operand.ReadRecord(reader) || !m_Operands.Push(operand))
            return false;
    return reader.ReadField([&] { m_FunctionRefs.Read(reader); });
}

void ZQCExpression::ResolveOperands()
{
    for (std::int32_t i = 0; i < m_Operands.GetCount(); ++i)
        m_Operands.GetAt(i)->Resolve();
}

ZQCBool ZQCExpression::Evaluate(ZQCEventObject* context, ZQCOperand& result, ZQCBool dereference)
{
    ZQCOperandList& stack = GetValueStack();
    const std::int32_t start = stack.GetCount();
    if (!EvaluateOnStack(context, dereference))
        return false;
    if (stack.GetCount() > start)
        result = *stack.Top();
    return true;
}

ZQCBool ZQCExpression::EvaluateOnStack(ZQCEventObject* context, ZQCBool dereference)
{
    ZQCOperandList& stack = GetValueStack();
    const FloorGuard floor(stack);
    const std::int32_t start = stack.GetCount();
    std::int32_t nextOperand = 0;
    std::int32_t nextFunction = 0;
    // Operands precede their operator, so no precedence is needed here: 2 + 3 * 4 is stored as
    // push, push, push, Times, Plus, and the stack goes from 2 3 4 to 2 12 to 14. Push and call
    // tokens carry no index; the two counters must advance in step with them.
    for (std::int32_t i = 0; i < m_Tokens.GetSize(); ++i) {
        const std::int32_t token = m_Tokens.GetAt(i);
        // Recounted for each token because calls also move the stack: they remove their arguments
        // and may push a result.
        const std::int32_t above = stack.GetCount() - start;
        switch (token) {
        case TokenPush: {
            const ZQCOperand* operand = m_Operands.GetAt(nextOperand++);
            if (operand == nullptr || !stack.Push(*operand))
                return false;
            break;
        }
        case TokenNot:
        case TokenNegate:
            if (above < 1)
                return false;
            stack.Top()->ApplyUnary(context, token);
            break;
        case TokenSubscript: {
            if (above < 2)
                return false;
            // This refers to the stack's top slot, so AddSubscript has to use it before the
            // Truncate below removes it.
            const ZQCOperand& index = *stack.Top();
            // A subscript on a value that is no variable is ignored.
            (void)stack.GetAt(stack.GetCount() - 2)->AddSubscript(index, context);
            stack.Truncate(stack.GetCount() - 1);
            break;
        }
        case TokenCall: {
            if (nextFunction >= m_FunctionRefs.GetSize())
                return false;
            ZQCFunction* function = TheScopeList().FindFunction(m_FunctionRefs.GetAt(nextFunction++));
            // The call runs on this same stack, taking its arguments from the operands the earlier
            // tokens left there.
            if (function == nullptr || !function->Call(context))
                return false;
            break;
        }
        default: {
            if (above < 2)
                return false;
            const std::int32_t top = stack.GetCount();
            // The reference points into the stack, and ApplyBinary writes its result into that
            // slot. Dropping the right operand is then enough to leave the result on top.
            ZQCOperand& left = *stack.GetAt(top - 2);
            const bool applied = static_cast<bool>(left.ApplyBinary(*stack.GetAt(top - 1), token, context));
            // The right operand goes either way; the left one holds the result, or is consumed too.
            stack.Truncate(applied ? top - 1 : top - 2);
            if (!applied)
                return false;
            break;
        }
        }
    }
    // The count test covers an expression that leaves nothing behind, where the top would be an
    // operand of the caller or no operand at all.
    if (dereference && stack.GetCount() > start)
        stack.Top()->Dereference(context);
    return true;
}
