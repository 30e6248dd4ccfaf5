// The operators by type pair: the pairing test, the result of every pairing a script may write,
// arithmetic that wraps and never traps, the messages of unsupported operators, and negate and
// not.
#include "foundation/ErrorReporting.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptTestSupport.h"

#include <climits>

namespace {

using namespace zqtest;
using namespace zqtest::token;

// Applies operators to pairs and single operands from tables and checks the result together with
// what reaches the error log. ApplyBinary and ApplyUnary write the result into the left or only
// operand, so each row works on a copy. A row in the binary table can be refused in two ways:
// silently, when the types do not pair, or with a logged message, when they pair but the operator
// does not exist for them. IsCompatible is tested separately for the pairing alone. The log grows
// through a test, so rows compare it before and after.
struct BinaryCase {
    const char* name;
    ZQCOperand left;
    int code;
    ZQCOperand right;
    bool applies;
    // The result's "type:value" when it applies; the log's new text must hold message when set.
    std::string result;
    // When null, the row must add nothing to the log at all, even if it is refused.
    const char* message;
};

class Operators : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without error logging the expected messages could not be found in the log.
        m_Folder.ReadSettings("LogErrors=1\n");
        SetMainStarted();
    }
    // The log's text, "" when there is none yet.
    std::string Log() const
    {
        const std::string log = m_Folder.Read("error.log");
        // The placeholder for a missing file must not count as log text: its 9 characters would be
        // taken for a starting length and cut off the front of the first real message.
        return log == "<missing>" ? "" : log;
    }

    zq::test::ProgramFolder m_Folder;
};

// The left operand's type steers the pairing, so order matters: 1 = true works, while true = 1 is
// refused. A point next to a number acts as a range, so (2,9) contains 2 and 9 but not 10, and a
// real is truncated first, so 9.9 counts as 9. Edges belong to a rect, which is why rects that
// only touch are inside each other. Text equality ignores case but Contains does not. The messages
// end with the operator's code, as the row with code 40 shows.
TEST_F(Operators, TwoOperandResultsByTypePair)
{
    // Number arithmetic keeps the low 32 bits: 65536 * 65536 is 2 to the 32nd, which leaves 0, and
    // INT_MIN / -1 gives INT_MIN where plain C++ division would be undefined. A divisor of 0
    // counts as 1, so 7 / 0 is 7 and 7 % 0 is 0. One real operand makes the result real, so
    // INT_MAX * 2.0 does not wrap. Points keep 16 bits per coordinate: 32767 + 1 becomes -32768,
    // and subtracting INT_MIN changes nothing because its low 16 bits are 0. Texts join up to
    // 65535 bytes.
    const BinaryCase cases[] = {
        { "7 / 0 counts 0 as 1", Num(7), Divide, Num(0), true, "number:7", nullptr },
        { "-7 / 2 truncates toward zero", Num(-7), Divide, Num(2), true, "number:-3", nullptr },
        { "-7 % 2 keeps the left sign", Num(-7), Remainder, Num(2), true, "number:-1", nullptr },
        { "remainder by 0 counts 0 as 1", Num(7), Remainder, Num(0), true, "number:0", nullptr },
        { "INT_MIN / -1 wraps to itself", Num(INT_MIN), Divide, Num(-1), true, "number:" + std::to_string(INT_MIN), nullptr },
        { "INT_MIN % -1 is 0", Num(INT_MIN), Remainder, Num(-1), true, "number:0", nullptr },
        { "INT_MAX + 1 wraps", Num(INT_MAX), Plus, Num(1), true, "number:" + std::to_string(INT_MIN), nullptr },
        { "INT_MIN - 1 wraps", Num(INT_MIN), Minus, Num(1), true, "number:" + std::to_string(INT_MAX), nullptr },
        { "a product that overflows wraps", Num(65536), Times, Num(65536), true, "number:0", nullptr },
        { "3 + 0.5 is a real", Num(3), Plus, Real(0.5), true, "real:3.500000", nullptr },
        { "3 = 3.0", Num(3), Equal, Real(3.0), true, "logical:true", nullptr },
        { "7.0 / 0.0 counts 0.0 as 1.0", Real(7.0), Divide, Real(0.0), true, "real:7.000000", nullptr },
        { "a real times a number", Real(1.5), Times, Num(4), true, "real:6.000000", nullptr },
        { "1.5 + true counts true as 1.0", Real(1.5), Plus, Logic(true), true, "real:2.500000", nullptr },
        { "7 / false divides by 0, which counts as 1", Num(7), Divide, Logic(false), true, "number:7", nullptr },
        { "INT_MIN * -1 wraps", Num(INT_MIN), Times, Num(-1), true, "number:" + std::to_string(INT_MIN), nullptr },
        { "a real past the number range stays a real", Num(INT_MAX), Times, Real(2.0), true, "real:4294967294.000000", nullptr },
        { "3 % 2.0 is not a real operator", Num(3), Remainder, Real(2.0), false, "", "Bad operand for reals, 12" },
        { "1 = true counts true as 1", Num(1), Equal, Logic(true), true, "logical:true", nullptr },
        { "2 > false counts false as 0", Num(2), Greater, Logic(false), true, "logical:true", nullptr },
        { "true = 1 is refused silently", Logic(true), Equal, Num(1), false, "", nullptr },
        { "5 or 3 is not a number operator", Num(5), Or, Num(3), false, "", "Bad operand for numbers, 9" },
        { "an unknown code fails for numbers", Num(5), 40, Num(3), false, "", "Bad operand for numbers, 40" },
        { "true or false", Logic(true), Or, Logic(false), true, "logical:true", nullptr },
        { "true and false", Logic(true), And, Logic(false), true, "logical:false", nullptr },
        { "true <> false", Logic(true), NotEqual, Logic(false), true, "logical:true", nullptr },
        { "true < false is not a logical operator", Logic(true), Less, Logic(false), false, "", "Bad operand for logical, 2" },
        { "Abc = aBC ignores case", Text("Abc"), Equal, Text("aBC"), true, "logical:true", nullptr },
        { "\"\" = \"\"", Text(""), Equal, Text(""), true, "logical:true", nullptr },
        { "\"\" <> \"a\"", Text(""), NotEqual, Text("a"), true, "logical:true", nullptr },
        { "concatenation", Text("ab"), Plus, Text("cd"), true, "string:abcd", nullptr },
        { "a join of 65535 bytes", Text(std::string(65534, 'a').c_str()), Plus, Text("b"), true,
            "string:" + std::string(65534, 'a') + "b", nullptr },
        { "a join past 65535 bytes fails", Text(std::string(65535, 'a').c_str()), Plus, Text("b"), false, "", nullptr },
        { "string minus string keeps the left", Text("ab"), Minus, Text("b"), true, "string:ab", nullptr },
        { "Abc contains bc", Text("Abc"), Contains, Text("bc"), true, "logical:true", nullptr },
        { "Abc does not contain BC", Text("Abc"), Contains, Text("BC"), true, "logical:false", nullptr },
        { "x contains the empty text", Text("x"), Contains, Text(""), true, "logical:true", nullptr },
        { "the empty text contains nothing", Text(""), Contains, Text(""), true, "logical:false", nullptr },
        { "strings have no less", Text("a"), Less, Text("b"), false, "", "Bad operand for strings, 2" },
        { "(2,9) contains 2", Pt(2, 9), Contains, Num(2), true, "logical:true", nullptr },
        { "(2,9) contains 9", Pt(2, 9), Contains, Num(9), true, "logical:true", nullptr },
        { "(2,9) does not contain 10", Pt(2, 9), Contains, Num(10), true, "logical:false", nullptr },
        { "(2,9) + 1", Pt(2, 9), Plus, Num(1), true, "point:3,10", nullptr },
        { "(2,9) + (1,1)", Pt(2, 9), Plus, Pt(1, 1), true, "point:3,10", nullptr },
        { "(2,9) - INT_MIN wraps in 16 bits", Pt(2, 9), Minus, Num(INT_MIN), true, "point:2,9", nullptr },
        { "(32767,0) + 1 wraps in 16 bits", Pt(32767, 0), Plus, Num(1), true, "point:-32768,1", nullptr },
        { "(2,9) - (1,1)", Pt(2, 9), Minus, Pt(1, 1), true, "point:1,8", nullptr },
        { "(1,2) = (1,2)", Pt(1, 2), Equal, Pt(1, 2), true, "logical:true", nullptr },
        { "a point contains no point", Pt(1, 5), Contains, Pt(2, 3), true, "logical:false", nullptr },
        { "a point is inside no point", Pt(1, 5), Inside, Pt(2, 3), true, "logical:false", nullptr },
        { "(10,10) inside (0,0,10,10)", Pt(10, 10), Inside, Rc(0, 0, 10, 10), true, "logical:true", nullptr },
        { "(11,10) not inside (0,0,10,10)", Pt(11, 10), Inside, Rc(0, 0, 10, 10), true, "logical:false", nullptr },
        { "a point plus a real is refused", Pt(1, 1), Plus, Real(1.5), false, "", nullptr },
        { "a point minus a real is refused", Pt(1, 1), Minus, Real(1.5), false, "", nullptr },
        { "(2,9) contains 9.9, read as 9", Pt(2, 9), Contains, Real(9.9), true, "logical:true", nullptr },
        { "(2,9) does not contain 1.9, read as 1", Pt(2, 9), Contains, Real(1.9), true, "logical:false", nullptr },
        { "(-1,5) contains -1.5, truncated toward zero", Pt(-1, 5), Contains, Real(-1.5), true, "logical:true", nullptr },
        { "a point is not less", Pt(1, 1), Less, Pt(2, 2), false, "", "Bad operand for points, 2" },
        { "a rect plus a point", Rc(0, 0, 10, 10), Plus, Pt(5, 1), true, "rect:5,1,15,11", nullptr },
        { "a rect minus a number", Rc(0, 0, 10, 10), Minus, Num(2), true, "rect:-2,-2,8,8", nullptr },
        { "rect plus rect keeps the left", Rc(0, 0, 10, 10), Plus, Rc(1, 1, 2, 2), true, "rect:0,0,10,10", nullptr },
        { "a rect plus a real is refused", Rc(0, 0, 10, 10), Plus, Real(1.0), false, "", nullptr },
        { "a rect contains no real", Rc(0, 0, 10, 10), Contains, Real(5.0), true, "logical:false", nullptr },
        { "touching rects are inside each other", Rc(0, 0, 10, 10), Inside, Rc(10, 10, 20, 20), true, "logical:true", nullptr },
        { "a rect contains its corner", Rc(0, 0, 10, 10), Contains, Pt(10, 10), true, "logical:true", nullptr },
        { "a rect contains a rect edge to edge", Rc(0, 0, 10, 10), Contains, Rc(0, 0, 10, 10), true, "logical:true", nullptr },
        { "a rect does not contain a wider rect", Rc(0, 0, 10, 10), Contains, Rc(0, 0, 11, 10), true, "logical:false", nullptr },
        { "a rect contains no number", Rc(0, 0, 10, 10), Contains, Num(5), true, "logical:false", nullptr },
        { "rect equality", Rc(0, 0, 10, 10), Equal, Rc(0, 0, 10, 10), true, "logical:true", nullptr },
        { "rects have no times", Rc(0, 0, 10, 10), Times, Rc(0, 0, 1, 1), false, "", "Bad operand for rects, 10" },
        { "a string with a number is refused", Text("1"), Plus, Num(1), false, "", nullptr },
        { "two untyped operands", ZQCOperand(), Plus, ZQCOperand(), false, "", "Arg has no type set" },
    };
    for (const BinaryCase& c : cases) {
        // Remembers where the log ends, so that messages of earlier rows are not credited to this
        // one.
        const std::size_t logged = Log().size();
        ZQCOperand left = c.left;
        const bool applied = static_cast<bool>(left.ApplyBinary(c.right, c.code, nullptr));
        EXPECT_EQ(applied, c.applies) << c.name;
        // Both flags are tested because a row that wrongly succeeds has no expected result to
        // compare; the check above has reported it already.
        if (applied && c.applies) {
            EXPECT_EQ(Describe(left), c.result) << c.name;
            // The result has to be a plain value that later operators can use without looking
            // anything up.
            EXPECT_EQ(left.m_State, zq::operand::Literal) << c.name;
        }
        // Only the text this row added; the log is appended to, so the old length stays a valid
        // start.
        const std::string added = Log().substr(logged);
        if (c.message != nullptr) {
            EXPECT_NE(added.find(c.message), std::string::npos) << c.name << ": " << added;
        }
        else
            EXPECT_EQ(added, "") << c.name;
    }
}

TEST_F(Operators, PairingOfTypesByOperator)
{
    struct Case {
        const char* name;
        ZQCOperand left;
        ZQCOperand right;
        int code;
        bool pairs;
    };
    // Pairing looks at types and operator, not at whether the operation exists: two texts pair for
    // Times even though equal types alone do not make an operator valid. The relation is not
    // symmetric. A point pairs with a rect for Inside but not for Contains, and a rect pairs with
    // a point for Plus but not for Inside. A real stands in for a number next to a number, yet
    // next to a point or rect it pairs for Contains and not for Plus or Minus.
    const Case cases[] = {
        { "equal types pair for any code", Text("a"), Text("b"), Times, true },
        { "a real counts as a number", Real(1), Num(1), Less, true },
        { "number with logical", Num(1), Logic(true), Plus, true },
        { "logical with number", Logic(true), Num(1), Equal, false },
        { "rect with point for plus", Rc(0, 0, 1, 1), Pt(0, 0), Plus, true },
        { "rect with point for inside", Rc(0, 0, 1, 1), Pt(0, 0), Inside, false },
        { "rect with number for contains", Rc(0, 0, 1, 1), Num(0), Contains, true },
        { "point with rect for inside", Pt(0, 0), Rc(0, 0, 1, 1), Inside, true },
        { "point with rect for contains", Pt(0, 0), Rc(0, 0, 1, 1), Contains, false },
        { "point with number for minus", Pt(0, 0), Num(1), Minus, true },
        { "point with number for equal", Pt(0, 0), Num(1), Equal, false },
        { "point with a real", Pt(0, 0), Real(1), Plus, false },
        { "point with a real for contains", Pt(0, 0), Real(1), Contains, true },
        { "rect with a real for minus", Rc(0, 0, 1, 1), Real(1), Minus, false },
        { "rect with a real for contains", Rc(0, 0, 1, 1), Real(1), Contains, true },
        { "number with text", Num(1), Text("1"), Equal, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(c.left.IsCompatible(c.right, c.code, nullptr)), c.pairs) << c.name;
}

TEST_F(Operators, NegateAndNot)
{
    struct Case {
        const char* name;
        ZQCOperand operand;
        int code;
        std::string result;
        const char* message;
    };
    // Negate works part by part: both coordinates of a point, all four sides of a rect, and for a
    // logical it means inversion. INT_MIN stays itself because 2147483648 does not fit in 32 bits.
    // A text cannot be negated; it is logged and left as it was. Not first takes the operand's
    // truth value and always gives a logical here, so (5,0), false as a point, becomes true. 0.5
    // is true as a real and is not truncated to 0 first, hence not 0.5 is false.
    const Case cases[] = {
        { "negate a number", Num(5), Negate, "number:-5", nullptr },
        { "negate INT_MIN wraps", Num(INT_MIN), Negate, "number:" + std::to_string(INT_MIN), nullptr },
        { "negate a logical inverts it", Logic(true), Negate, "logical:false", nullptr },
        { "negate a point", Pt(3, -4), Negate, "point:-3,4", nullptr },
        { "negate a rect", Rc(1, 2, 3, 4), Negate, "rect:-1,-2,-3,-4", nullptr },
        { "negate a real", Real(2.5), Negate, "real:-2.500000", nullptr },
        { "negate a string reports and keeps it", Text("a"), Negate, "string:a", "Bad operand for NOT strings, 0" },
        { "not 0 is true", Num(0), Not, "logical:true", nullptr },
        { "not the empty text is true", Text(""), Not, "logical:true", nullptr },
        { "not (5,0) is true", Pt(5, 0), Not, "logical:true", nullptr },
        { "not an empty rect is true", Rc(0, 0, 0, 10), Not, "logical:true", nullptr },
        { "not 0.5 is false", Real(0.5), Not, "logical:false", nullptr },
    };
    for (const Case& c : cases) {
        // Keeps the whole text rather than its length, since a silent row must leave the log
        // unchanged.
        const std::string before = Log();
        ZQCOperand operand = c.operand;
        // The arguments are in the opposite order to ApplyBinary, with the code last. Success is
        // judged by the operand and the log alone.
        operand.ApplyUnary(nullptr, c.code);
        EXPECT_EQ(Describe(operand), c.result) << c.name;
        // This holds for the refused text as well, which stays the literal it was.
        EXPECT_EQ(operand.m_State, zq::operand::Literal) << c.name;
        const std::string after = Log();
        if (c.message != nullptr) {
            // Searching the whole log is enough because a single row in this table expects a
            // message.
            EXPECT_NE(after.find(c.message), std::string::npos) << c.name;
        }
        else
            EXPECT_EQ(after, before) << c.name;
    }
}

}
