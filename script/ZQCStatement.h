// The three kinds of statement a compiled procedure sequences: expression statements, assignments
// and conditions, with the lists of them a procedure indexes.
#pragma once

#include "foundation/Allocation.h"
#include "foundation/ZQCObject.h"
#include "script/ZQCExpression.h"

#include <cstdint>
#include <memory>
#include <vector>

class ZQCEventObject;

// Each statement leaves the value stack as deep as it found it, except a result condition, which
// leaves its one value for the function whose body runs.

// An expression evaluated for its effect, typically a function call.
class ZQCExpressionStatement : public ZQCEngineObject {
public:
    ZQCBool Read(ZQCBinaryReader& reader) { return m_Expression.Read(reader); }
    // Evaluates the expression (dereferenced) and drops what it left; the evaluation's result.
    ZQCBool Execute(ZQCEventObject* context);
    ZQCExpressionStatement& operator=(const ZQCExpressionStatement& other);

    ZQCExpression m_Expression;
};

// A target expression that yields a reference (a variable, an element, a member, an object
// variable's element, a display object's property) and the value expression it takes.
class ZQCAssignment : public ZQCEngineObject {
public:
    // The target expression, then (only when it was read) the value expression.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Stores the value into the target when their types pair (a logical target takes the truth of
    // any value; number and real pair). False when the value does not evaluate, the types do not
    // pair, the target's object is missing or refuses the property, or the run's procedure or
    // context object is gone.
    ZQCBool Execute(ZQCEventObject* context);
    ZQCAssignment& operator=(const ZQCAssignment& other);

    ZQCExpression m_Target;
    ZQCExpression m_Value;
};

class ZQCCondition : public ZQCObject {
public:
    static constexpr std::int32_t Test = 1;
    static constexpr std::int32_t Result = 2;

    // A BE16 mode, then the expression.
    ZQCBool Read(ZQCBinaryReader& reader);
    // Test: the truth of the value (false when the evaluation fails); Result: true, keeping the one
    // value on the stack, or false when the evaluation fails; any other mode: the evaluation's
    // result.
    ZQCBool Evaluate(ZQCEventObject* context);
    ZQCCondition& operator=(const ZQCCondition& other);

    std::int32_t m_Mode { Test };
    ZQCExpression m_Expression;
};

// The statements of one procedure, owned, addressed by 0-based index in constant time.
template <class Statement>
class ZQCStatementList {
public:
    ZQCStatementList() = default;
    ZQCStatementList(const ZQCStatementList&) = delete;
    // Replaces the statements by copies of the other list's; stops when memory runs out.
    ZQCStatementList& operator=(const ZQCStatementList& other)
    {
        if (&other == this)
            return *this;
        m_Items.clear();
        for (const std::unique_ptr<Statement>& item : other.m_Items) {
            std::unique_ptr<Statement> copy = zq::MakeNoThrow<Statement>();
            if (copy == nullptr)
                break;
            *copy = *item;
            m_Items.push_back(std::move(copy));
        }
        return *this;
    }

    // Takes the statement over.
    void Append(std::unique_ptr<Statement> statement) { m_Items.push_back(std::move(statement)); }
    // The statement at the index, or null outside the list.
    Statement* GetAt(std::int32_t index) const
    {
        return index >= 0 && static_cast<std::size_t>(index) < m_Items.size() ? m_Items[static_cast<std::size_t>(index)].get() : nullptr;
    }
    std::int32_t GetCount() const { return static_cast<std::int32_t>(m_Items.size()); }

    // A BE16 count (none when 0 or below) and that many records. A record that does not read is
    // deleted and the read stops with false.
    ZQCBool Read(ZQCBinaryReader& reader);

private:
    std::vector<std::unique_ptr<Statement>> m_Items;
};

using ZQCConditionList = ZQCStatementList<ZQCCondition>;
using ZQCAssignmentList = ZQCStatementList<ZQCAssignment>;
using ZQCExpressionStatementList = ZQCStatementList<ZQCExpressionStatement>;

namespace zq {

// Sets the display object's property from the value with the target type: numbers, logicals and
// texts through the property interface; points and rects only on a SpriteObject (position, frame
// loads, location, boundary, clip rectangle). False when the property is refused.
ZQCBool SetScriptProperty(ZQCEventObject& object, std::int32_t id, std::int32_t type, const ZQCOperand& value,
    ZQCEventObject* context);

}
