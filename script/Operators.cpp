// The script operators: the type pairing every two-operand operator tests first, the rules of each
// left type, and negate and not. Arithmetic on numbers wraps as 32-bit two's complement, and no
// division or remainder traps.
#include "script/ZQCOperand.h"

#include "foundation/ErrorReporting.h"
#include "foundation/Messages.h"
#include "pages/ZQCDisplayObject.h"
#include "script/ZQCVariable.h"

#include <cstdint>

namespace {

using namespace zq::value;
using namespace zq::operand;

// The longest text a concatenation makes; a longer one fails the operator, so a script that keeps
// doubling a text stops there instead of exhausting memory.
constexpr std::int32_t MaxJoinedText = 65535;

// The operator codes.
constexpr std::int32_t Equal = 1, Less = 2, Greater = 3, NotEqual = 4, LessOrEqual = 5, GreaterOrEqual = 6;
constexpr std::int32_t Plus = 7, Minus = 8, Or = 9, Times = 10, Divide = 11, Remainder = 12, And = 13;
constexpr std::int32_t Negate = 15, Contains = 16, Inside = 17;

// The six comparison codes are the unbroken run 1 to 6, so a range test is enough. A new code must
// not be placed within that run unless Compare handles it.
bool IsComparison(std::int32_t code) { return code >= Equal && code <= GreaterOrEqual; }

// The default branch stands for GreaterOrEqual, so callers test IsComparison first; any other code
// would silently be answered as >=. With reals, a NaN on either side makes NotEqual true and the
// other five false.
template <typename T>
bool Compare(std::int32_t code, T left, T right)
{
    switch (code) {
    case Equal:
        return left == right;
    case Less:
        return left < right;
    case Greater:
        return left > right;
    case NotEqual:
        return left != right;
    case LessOrEqual:
        return left <= right;
    default:
        return left >= right;
    }
}

// Sums, differences and products are formed in unsigned arithmetic, where overflow is defined to
// wrap, and turned back to signed here: 2147483647 + 1 becomes 0x80000000, which reads as
// -2147483648.
std::int32_t Wrapped(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// Divide and remainder of 32-bit numbers: a right operand of 0 counts as 1, and the one quotient
// that does not fit (the most negative number by -1) wraps to itself, with remainder 0.
std::int32_t DivideNumbers(std::int32_t left, std::int32_t right, bool remainder)
{
    if (right == 0)
        right = 1;
    // Taking -1 apart keeps the most negative number away from the / and % below, where the
    // quotient 2147483648 would overflow. For other numbers negation is the same as dividing by
    // -1: 7 gives -7 with remainder 0.
    if (right == -1)
        return remainder ? 0 : Wrapped(0u - static_cast<std::uint32_t>(left));
    // C++ truncates the quotient toward zero and gives the remainder the sign of the left operand:
    // -7 by 2 is -3 with remainder -1.
    return remainder ? left % right : left / right;
}

// Returning false lets an operator branch report the unsupported code and fail in one statement.
bool ReportBadOperand(const char* typeName, std::int32_t code)
{
    OhNoItsAnError(zq::msg::kBadOperand, typeName, static_cast<int>(code));
    return false;
}

// Coordinates are 16 bits: a shift is added (or taken away) modulo 2^16.
std::int16_t Shift(std::int32_t value, bool subtract)
{
    // The value is widened to 64 bits before the sign change because the most negative 32-bit
    // number has no 32-bit opposite. The cast then keeps the low 16 bits: 70000 becomes 4464.
    const std::int64_t signedValue = subtract ? -static_cast<std::int64_t>(value) : value;
    return static_cast<std::int16_t>(signedValue);
}

ZQCPoint OffsetPoint(const ZQCPoint& point, std::int16_t dx, std::int16_t dy)
{
    return ZQCPoint(point.m_X + dx, point.m_Y + dy);
}

// The rect comes in by value, so Offset moves a copy and the caller's rect keeps its edges.
ZQCRect OffsetRect(ZQCRect rect, std::int16_t dx, std::int16_t dy)
{
    rect.Offset(dx, dy);
    return rect;
}

// Shared edges count as contained, so a rect contains itself: 0,0,10,10 contains 0,0,10,10 but not
// 0,0,11,10.
bool RectContainsRect(const ZQCRect& outer, const ZQCRect& inner)
{
    return inner.m_Left >= outer.m_Left && inner.m_Top >= outer.m_Top && inner.m_Right <= outer.m_Right
        && inner.m_Bottom <= outer.m_Bottom;
}

}

// Decides on the pair of types, with Real folded into Number by Paired; the unfolded right type is
// kept for the one rule that must tell a real from a number. A refusal here is silent, while
// ApplyBinary reports most operators that a type does not know.
ZQCBool ZQCOperand::IsCompatible(const ZQCOperand& right, std::int32_t code, ZQCEventObject* context) const
{
    const std::int32_t leftType = Paired(GetType(context));
    const std::int32_t rightRaw = right.GetType(context);
    const std::int32_t rightType = Paired(rightRaw);
    // A point or rect plus or minus a real would pass as a number but has no value to compute
    // with; contains reads the real as a number.
    if ((leftType == Point || leftType == Rect) && rightRaw == Real && (code == Plus || code == Minus))
        return false;
    // Equal types pass whatever the code is. Whether the type knows the operator is settled by its
    // branch in ApplyBinary: two strings with Times pass here and fail there with a message.
    if (leftType == rightType)
        return true;
    // This holds in one direction: a number takes a logical on its right as 1 or 0, but a logical
    // with a number on its right is refused below.
    if (leftType == Number && rightType == Logical)
        return true;
    // Contains shares this flag with plus and minus because the rect and point pairs below admit
    // the same three codes.
    const bool shift = code == Plus || code == Minus || code == Contains;
    if (leftType == Rect && (rightType == Point || rightType == Number))
        return shift;
    // A point meets a rect for Inside and nothing else; the reverse pair, rect with point, was
    // handled above and allows shifting and Contains.
    if (leftType == Point && rightType == Rect)
        return code == Inside;
    if (leftType == Point && rightType == Number)
        return shift;
    return false;
}

// The left operand is this object and is overwritten with the result; the right one is just read.
// Arithmetic branches store their value and return at once, while comparisons and tests set
// logical and truth, break out, and are stored together at the end. False means the operator did
// not apply, and the caller must then not use the operand as a result.
ZQCBool ZQCOperand::ApplyBinary(const ZQCOperand& right, std::int32_t code, ZQCEventObject* context)
{
    if (!IsCompatible(right, code, context))
        return false;
    const std::int32_t leftType = GetType(context);
    const std::int32_t rightType = right.GetType(context);
    bool logical = false;
    bool truth = false;

    // One real makes the whole operation real, so a number with a real on its right leaves the
    // integer rules here. A point or rect on the left stays in the switch even when the right
    // operand is real.
    if ((leftType == Number && rightType == Real) || leftType == Real) {
        const double left = GetReal(context);
        const double value = rightType == Logical ? (right.GetLogical(context) ? 1.0 : 0.0) : right.GetReal(context);
        if (IsComparison(code)) {
            logical = true;
            truth = Compare(code, left, value);
        } else if (code == Plus || code == Minus || code == Times || code == Divide) {
            // A zero divisor counts as 1, as in DivideNumbers: 5.0 / 0 gives 5.0. The substitute
            // is used by Divide alone; the other operators take the value itself.
            const double divisor = value == 0.0 ? 1.0 : value;
            SetReal(code == Plus ? left + value : code == Minus ? left - value : code == Times ? left * value : left / divisor);
            return true;
        } else {
            // Remainder has no real form, so it ends here with the logical and containment codes.
            return ReportBadOperand("reals", code);
        }
    } else {
        switch (leftType) {
        case Number: {
            const std::int32_t left = GetNumber(context);
            const std::int32_t value = rightType == Logical ? (right.GetLogical(context) ? 1 : 0) : right.GetNumber(context);
            // The unsigned copies serve the wrapping operators. Comparisons and division keep the
            // signed values, since -1 read as unsigned would be the largest number.
            const auto a = static_cast<std::uint32_t>(left);
            const auto b = static_cast<std::uint32_t>(value);
            if (IsComparison(code)) {
                logical = true;
                truth = Compare(code, left, value);
                break;
            }
            switch (code) {
            case Plus:
                SetNumber(Wrapped(a + b));
                return true;
            case Minus:
                SetNumber(Wrapped(a - b));
                return true;
            case Times:
                SetNumber(Wrapped(a * b));
                return true;
            case Divide:
            case Remainder:
                SetNumber(DivideNumbers(left, value, code == Remainder));
                return true;
            default:
                return ReportBadOperand("numbers", code);
            }
        }
        case Logical: {
            // Both sides are read before the operator is looked at, so Or and And do not
            // short-circuit: reading the right operand happens even when the left one decides the
            // answer.
            const bool left = static_cast<bool>(GetLogical(context));
            const bool value = static_cast<bool>(right.GetLogical(context));
            logical = true;
            if (code == Equal)
                truth = left == value;
            else if (code == NotEqual)
                truth = left != value;
            else if (code == Or)
                truth = left || value;
            else if (code == And)
                truth = left && value;
            else
                return ReportBadOperand("logical", code);
            break;
        }
        case String: {
            const ZQCString left = GetString(context);
            const ZQCString value = right.GetString(context);
            if (code == Equal || code == NotEqual) {
                logical = true;
                // One test serves both codes by comparing the outcome with what was asked. For "a"
                // NotEqual "b" the texts differ (false) and the code is not Equal (false), and
                // false == false gives true. Points, rects and objects use the same form.
                truth = static_cast<bool>(left == value) == (code == Equal);
            } else if (code == Plus) {
                // The right length is taken from the limit instead of adding the two lengths,
                // which keeps the sum from overflowing. With 40000 and 30000 the test is 40000 >
                // 35535, so the join fails, and without a message.
                if (left.GetLength() > MaxJoinedText - value.GetLength())
                    return false;
                SetString(left + value);
                return true;
            } else if (code == Minus) {
                // Accepted; the left text stays.
                SetString(left);
                return true;
            } else if (code == Contains) {
                logical = true;
                // An empty text is found in any text but the empty one.
                truth = !left.IsEmpty() && (value.IsEmpty() || left.FindString(value.GetText()) != nullptr);
            } else {
                return ReportBadOperand("strings", code);
            }
            break;
        }
        case Point: {
            const ZQCPoint left = GetPoint(context);
            if (code == Equal || code == NotEqual) {
                const ZQCPoint value = right.GetPoint(context);
                logical = true;
                truth = (left.m_X == value.m_X && left.m_Y == value.m_Y) == (code == Equal);
            } else if (code == Plus || code == Minus) {
                const bool subtract = code == Minus;
                if (Paired(rightType) == Number) {
                    // A number shifts both coordinates alike: (10, 20) minus 3 gives (7, 17). A
                    // real cannot arrive here, because IsCompatible refuses it for plus and minus.
                    const std::int16_t value = Shift(right.GetNumber(context), subtract);
                    SetPoint(OffsetPoint(left, value, value));
                } else {
                    const ZQCPoint value = right.GetPoint(context);
                    SetPoint(OffsetPoint(left, Shift(value.m_X, subtract), Shift(value.m_Y, subtract)));
                }
                return true;
            } else if (code == Contains) {
                // The point as an inclusive range from x to y; a point contains no point.
                logical = true;
                // Paired lets a real through as well, read by GetNumber. The point (3, 8) contains
                // 3, 5 and 8 but not 9; when x is greater than y no number fits and the answer is
                // false.
                if (Paired(rightType) == Number) {
                    const std::int32_t value = right.GetNumber(context);
                    truth = left.m_X <= value && value <= left.m_Y;
                }
            } else if (code == Inside) {
                logical = true;
                // Two points pass IsCompatible as equal types, so the right type is tested before
                // its rect is read; point inside point answers false rather than failing.
                truth = rightType == Rect && static_cast<bool>(right.GetRect(context).Contains(left));
            } else {
                return ReportBadOperand("points", code);
            }
            break;
        }
        case Rect: {
            const ZQCRect left = GetRect(context);
            if (code == Equal || code == NotEqual) {
                const ZQCRect value = right.GetRect(context);
                logical = true;
                truth = (left.m_Left == value.m_Left && left.m_Top == value.m_Top && left.m_Right == value.m_Right
                            && left.m_Bottom == value.m_Bottom)
                    == (code == Equal);
            } else if (code == Plus || code == Minus) {
                const bool subtract = code == Minus;
                if (Paired(rightType) == Number) {
                    const std::int16_t value = Shift(right.GetNumber(context), subtract);
                    SetRect(OffsetRect(left, value, value));
                } else if (rightType == Point) {
                    const ZQCPoint value = right.GetPoint(context);
                    SetRect(OffsetRect(left, Shift(value.m_X, subtract), Shift(value.m_Y, subtract)));
                } else {
                    // Rect with rect: accepted; the left rect stays.
                    SetRect(left);
                }
                return true;
            } else if (code == Contains) {
                logical = true;
                // A number on the right is admitted by IsCompatible but matches neither branch, so
                // truth keeps its initial false: a rect contains no number.
                if (rightType == Point)
                    truth = static_cast<bool>(left.Contains(right.GetPoint(context)));
                else if (rightType == Rect)
                    truth = RectContainsRect(left, right.GetRect(context));
            } else if (code == Inside) {
                logical = true;
                // The right operand is a rect here, since IsCompatible admits points and numbers
                // for plus, minus and Contains alone. The answer comes from Intersects, not
                // RectContainsRect, so this is not Contains with the sides exchanged.
                truth = static_cast<bool>(left.Intersects(right.GetRect(context)));
            } else {
                return ReportBadOperand("rects", code);
            }
            break;
        }
        case Object: {
            // Other operators on objects fail without a message, unlike those of the value types.
            if (code != Equal && code != NotEqual && code != Contains)
                return false;
            logical = true;
            const ZQCVariable* variable = m_State == VariableRef ? FindVariable() : nullptr;
            // A left operand that is not a variable of kind Object has no name to compare. Truth
            // stays false, so Equal and NotEqual both answer false in that case.
            if (variable == nullptr || variable->GetKind() != Object)
                break;
            const std::int32_t* held = variable->GetObjectNameId(Subscripts());
            std::int32_t id = -1, panelId = -1, pageId = -1;
            right.GetObjectPath(id, panelId, pageId);
            if (code == Contains) {
                ZQCEventObject* outer = held != nullptr ? FindObjectByName(context, *held) : nullptr;
                ZQCEventObject* inner = FindObjectByName(context, id);
                // The order of these tests matters: both pointers and both kinds are checked
                // before the static_casts, which are valid for display objects only.
                truth = outer != nullptr && inner != nullptr && outer->Kind() == EventObjectKind::DisplayObject
                    && inner->Kind() == EventObjectKind::DisplayObject
                    && RectContainsRect(static_cast<ZQCDisplayObject*>(outer)->GetRect(), static_cast<ZQCDisplayObject*>(inner)->GetRect());
            } else {
                // -1 stands for no object on either side, so a left variable holding no name
                // equals a right operand whose id stays at the preset -1. The panel and page ids
                // take no part in the comparison.
                const std::int32_t heldId = held != nullptr ? *held : -1;
                truth = (heldId == id) == (code == Equal);
            }
            break;
        }
        default:
            OhNoItsAnError(zq::msg::kArgumentWithoutType);
            return false;
        }
    }
    // The store waits until the operands have been read, because it overwrites the left one.
    if (logical)
        SetLogical(truth);
    return true;
}

// Works in place on the operand. Codes other than Negate are treated as not, which turns the value
// into a logical whatever its type was.
void ZQCOperand::ApplyUnary(ZQCEventObject* context, std::int32_t code)
{
    if (code != Negate) {
        SetLogical(!ToLogical(context));
        return;
    }
    // The value must be in the operand's own fields before the switch, which reads m_Type and
    // changes those fields directly.
    Dereference(context);
    switch (m_Type) {
    case Number:
        // The most negative number has no positive counterpart and stays itself.
        m_Number = Wrapped(0u - static_cast<std::uint32_t>(m_Number));
        break;
    case Logical:
        m_Logical = !m_Logical;
        break;
    case Point:
        m_Point = ZQCPoint(-m_Point.m_X, -m_Point.m_Y);
        break;
    case Rect:
        m_Rect = ZQCRect(-m_Rect.m_Left, -m_Rect.m_Top, -m_Rect.m_Right, -m_Rect.m_Bottom);
        break;
    case Real:
        m_Real = -m_Real;
        break;
    default:
        // There is no failure to return, so after the message the expression carries on with the
        // operand.
        OhNoItsAnError(zq::msg::kBadOperand, "NOT strings", 0);
        break;
    }
    // Marks the value field as the operand's value, so that later reads use the negated value
    // instead of looking a name up again.
    m_State = Literal;
}
