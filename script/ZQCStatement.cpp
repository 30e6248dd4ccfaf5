// Expression statements, assignments, conditions and the property setting of assignments.
#include "script/ZQCStatement.h"

#include "engine/ZQCEventObject.h"
#include "foundation/ZQCBinaryStream.h"
#include "objects/ObjectKinds.h"
#include "script/ZQCVariable.h"

namespace {

using namespace zq::value;
using namespace zq::operand;

// Whether a value of type value may be stored into a target of type target.
bool TypesPair(std::int32_t target, std::int32_t value)
{
    // A logical target takes a value of any type, because it stores the truth value. Number and
    // real take each other, so 2.7 stored into a number gives 2. Other mixtures are refused, such
    // as a logical into a number.
    return target == Logical || target == value || (target == Number && value == Real) || (target == Real && value == Number);
}

// True once the context a statement runs for was closed by what its evaluation ran (a function
// whose body closes the page): the statement then ends without acting on it. The procedure run
// is a dispatch, so a closed context is dead, not freed.
bool ContextDead(const ZQCEventObject* context)
{
    return context != nullptr && context->IsDead();
}

// The operand on top of the stack when it grew past depth; none otherwise.
const ZQCOperand& ValueAbove(ZQCOperandList& stack, std::int32_t depth, const ZQCOperand& none)
{
    // Returns a reference to a stack slot or to the caller's none, so none must outlive the result
    // and the slot must not be dropped while it is used.
    return stack.GetCount() > depth ? *stack.Top() : none;
}

}

template <class Statement>
ZQCBool ZQCStatementList<Statement>::Read(ZQCBinaryReader& reader)
{
    std::int32_t count = 0;
    if (!reader.ReadField([&] { reader.ReadInt16(count); }))
        return false;
    // A count of zero or less reads nothing and succeeds. Statements read before a failing one
    // stay in the list.
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<Statement> statement = zq::MakeNoThrow<Statement>();
        if (statement == nullptr || !statement->Read(reader))
            return false;
        Append(std::move(statement));
    }
    return true;
}

// The member template is defined in this source file, so the three list kinds are instantiated
// here for the other files to link against; a new kind of statement needs its own line.
template class ZQCStatementList<ZQCCondition>;
template class ZQCStatementList<ZQCAssignment>;
template class ZQCStatementList<ZQCExpressionStatement>;

ZQCBool ZQCExpressionStatement::Execute(ZQCEventObject* context)
{
    ZQCOperandList& stack = GetValueStack();
    const std::int32_t depth = stack.GetCount();
    const ZQCBool evaluated = m_Expression.EvaluateOnStack(context, true);
    // Cuts the stack back after a failure as well, since an evaluation that stopped midway may
    // have left operands behind.
    stack.Truncate(depth);
    return evaluated;
}

ZQCExpressionStatement& ZQCExpressionStatement::operator=(const ZQCExpressionStatement& other)
{
    m_Expression = other.m_Expression;
    return *this;
}

ZQCBool ZQCAssignment::Read(ZQCBinaryReader& reader)
{
    return m_Target.Read(reader) && m_Value.Read(reader);
}

ZQCAssignment& ZQCAssignment::operator=(const ZQCAssignment& other)
{
    m_Target = other.m_Target;
    m_Value = other.m_Value;
    return *this;
}

// Evaluates the value, then the target, checks that their types pair, and stores through the
// object or the variable the target refers to. A false answer ends the procedure's run.
ZQCBool ZQCAssignment::Execute(ZQCEventObject* context)
{
    ZQCOperandList& stack = GetValueStack();
    const std::int32_t depth = stack.GetCount();
    // Both values stay on the stack while the assignment works with them; it ends as deep as it
    // began.
    struct Restore {
        ZQCOperandList& stack;
        std::int32_t depth;
        // The destructor covers every return below, so none of them has to tidy the stack.
        ~Restore() { stack.Truncate(depth); }
    } restore { stack, depth };

    // The value goes first, so a function called in it has done its work before the target and its
    // subscripts are evaluated.
    if (!m_Value.EvaluateOnStack(context, true) || ContextDead(context))
        return false;
    const ZQCOperand none;
    // The target is looked for above the value. Starting at depth 4, the value makes it 5 and the
    // target 6; if the target pushes nothing, the depth stays 5 and it reads as none instead of
    // being mistaken for the value.
    const std::int32_t valueDepth = stack.GetCount();
    const ZQCOperand& value = ValueAbove(stack, depth, none);
    // A target that does not evaluate has no type, and the type rule below decides.
    (void)m_Target.EvaluateOnStack(context, false);
    if (ContextDead(context))
        return false;
    const ZQCOperand& target = ValueAbove(stack, valueDepth, none);

    const std::int32_t targetType = target.GetType(context);
    if (!TypesPair(targetType, value.GetType(context)))
        return false;
    // The target was evaluated with false, unlike the value, because the reference itself is
    // needed from here on: its state, ids, property and subscripts say where to store.
    if (target.m_State == ObjectRef) {
        ZQCEventObject* object = target.ResolveObject(context);
        return object != nullptr && zq::SetScriptProperty(*object, target.m_PropertyId, targetType, value, context);
    }
    if (target.m_State != VariableRef)
        return true;
    ZQCVariable* variable = target.FindVariable();
    if (variable == nullptr)
        return true;
    const ZQCSubscripts subscripts = target.Subscripts();
    // Two cases share an object variable: an object reference as the value makes the element name
    // that object, while other values go to a property of the object the element already names.
    if (variable->GetKind() == Object) {
        if (value.m_Type == Object && value.m_State == ObjectRef) {
            variable->SetObjectPath(value.m_NameId, value.m_PanelId, value.m_PageId, subscripts);
            return true;
        }
        ZQCEventObject* object = variable->ResolveObject(context, subscripts);
        return object != nullptr && zq::SetScriptProperty(*object, target.m_PropertyId, targetType, value, context);
    }
    // The target's type picks the getter, which converts the value. Only the number case passes
    // the property id, because a member of a point or rect has the type number.
    switch (targetType) {
    case Number:
        variable->SetNumber(value.GetNumber(context), subscripts, target.m_PropertyId);
        break;
    case Logical:
        variable->SetLogical(value.ToLogical(context), subscripts);
        break;
    case String:
        variable->SetString(value.GetString(context), subscripts);
        break;
    case Point:
        variable->SetPoint(value.GetPoint(context), subscripts);
        break;
    case Rect:
        variable->SetRect(value.GetRect(context), subscripts);
        break;
    case Real:
        variable->SetReal(value.GetReal(context), subscripts);
        break;
    default:
        break;
    }
    return true;
}

ZQCBool ZQCCondition::Read(ZQCBinaryReader& reader)
{
    std::uint16_t mode = 0;
    if (!reader.ReadField([&] { reader.ReadUShort(mode); }))
        return false;
    m_Mode = mode;
    return m_Expression.Read(reader);
}

ZQCCondition& ZQCCondition::operator=(const ZQCCondition& other)
{
    m_Mode = other.m_Mode;
    m_Expression = other.m_Expression;
    return *this;
}

// Mode Result leaves the value on the stack for the caller, mode Test answers its truth, and any
// other mode answers only whether the evaluation succeeded. A failed evaluation gives false in
// each mode.
ZQCBool ZQCCondition::Evaluate(ZQCEventObject* context)
{
    ZQCOperandList& stack = GetValueStack();
    const std::int32_t depth = stack.GetCount();
    const bool evaluated = static_cast<bool>(m_Expression.EvaluateOnStack(context, true)) && !ContextDead(context);
    // If the evaluation began at depth 3 and left 5 operands, the top one moves to index 3 and the
    // depth becomes 4. A failed evaluation skips this and is cut back to 3 below.
    if (m_Mode == Result && evaluated) {
        // The value stays, alone, for the function whose body runs.
        stack.KeepOnlyTop(depth);
        return true;
    }
    bool truth = evaluated;
    if (m_Mode == Test) {
        const ZQCOperand none;
        truth = evaluated && static_cast<bool>(ValueAbove(stack, depth, none).ToLogical(context));
    }
    stack.Truncate(depth);
    return truth;
}

namespace zq {

// The type is the target's, not the value's, so the value is converted on reading. For number,
// logical and string the object's own answer is dropped, and a property it does not take does not
// end the script's run.
ZQCBool SetScriptProperty(ZQCEventObject& object, std::int32_t id, std::int32_t type, const ZQCOperand& value,
    ZQCEventObject* context)
{
    switch (type) {
    case Number:
        (void)object.SetIntProperty(id, value.GetNumber(context));
        return true;
    case Logical:
        (void)object.SetBoolProperty(id, value.ToLogical(context));
        return true;
    case String:
        (void)object.SetStringProperty(id, value.GetString(context));
        return true;
    case Point: {
        // Point and rect properties exist only on a true sprite; for another object the false
        // answer makes the assignment fail and so ends the run.
        ZQCSpriteObject* sprite = AsScriptSprite(&object);
        if (sprite == nullptr)
            return false;
        const ZQCPoint point = value.GetPoint(context);
        switch (id) {
        case property::Position:
            sprite->MoveTo(point);
            return true;
        case property::FrameRange:
            // For a sprite of 12 frames, (1, 12) is accepted, while (0, 5) and (3, 13) are refused
            // before anything is loaded.
            if (point.m_X <= 0 || point.m_Y > sprite->GetFrameCount())
                return false;
            (void)sprite->LoadFrames(point.m_X, point.m_Y);
            return true;
        // Here the outcome of loading is the answer, so a failed load ends the run, whereas
        // FrameRange ignores it once the range has passed its check.
        case property::LoadFrames:
            return sprite->LoadFrames(point.m_X, point.m_Y);
        case property::UnloadFrames:
            return sprite->FreeFrames(point.m_X, point.m_Y);
        case property::Location:
            sprite->SetLocation(point);
            return true;
        default:
            return true;
        }
    }
    case Rect: {
        ZQCSpriteObject* sprite = AsScriptSprite(&object);
        if (sprite == nullptr)
            return false;
        // Other rect ids change nothing and still count as success, like unknown point ids above.
        if (id == property::Boundary)
            sprite->SetBoundary(value.GetRect(context));
        else if (id == property::ClipRect)
            sprite->SetClipRect(value.GetRect(context));
        return true;
    }
    default:
        return true;
    }
}

}
