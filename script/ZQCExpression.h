// A compiled script expression: postfix tokens, the operands its push tokens take in turn and the
// function ids its call tokens take in turn, evaluated over the one value stack.
#pragma once

#include "foundation/ZQCArray.h"
#include "foundation/ZQCObject.h"
#include "script/ZQCOperand.h"

#include <cstdint>

class ZQCEventObject;

class ZQCExpression : public ZQCEngineObject {
public:
    // The token codes that are not two-operand operators.
    static constexpr std::int32_t TokenNot = 14;
    static constexpr std::int32_t TokenNegate = 15;
    static constexpr std::int32_t TokenPush = 18;
    static constexpr std::int32_t TokenCall = 23;
    static constexpr std::int32_t TokenSubscript = 25;

    ZQCExpression() = default;
    ZQCExpression(const ZQCExpression&) = delete;
    ~ZQCExpression() override = default;
    // Replaces tokens, operands (copies) and function ids by the other expression's.
    ZQCExpression& operator=(const ZQCExpression& other);

    // Reads the stored form: BE16 token count and tokens, BE16 operand count and operand records,
    // BE16 function count and ids. The operands are not resolved here (ResolveOperands). False
    // when a field or an operand record does not read; the operands read so far stay.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Resolves every operand that is still unresolved against the scopes registered now.
    void ResolveOperands();

    // Runs the tokens for the context over the value stack; every other code than 14, 15, 18, 23
    // and 25 is a two-operand operator. The evaluation takes no operand below the depth the stack
    // had when it started: a step that finds too few fails it. When the stack has grown, its top
    // (dereferenced in place when asked) is copied into the result; otherwise the result is left
    // untouched. The value stays on the stack for the caller. On failure the operands the failing
    // step took are gone and the rest stay.
    ZQCBool Evaluate(ZQCEventObject* context, ZQCOperand& result, ZQCBool dereference);
    // The same without the copy: the caller finds the value on top of the stack, when it grew.
    ZQCBool EvaluateOnStack(ZQCEventObject* context, ZQCBool dereference);

    ZQCArray<int> m_Tokens;
    ZQCOperandList m_Operands;
    // Function ids, in the order the call tokens take them.
    ZQCArray<int> m_FunctionRefs;
};
