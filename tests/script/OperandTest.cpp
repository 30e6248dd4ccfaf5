// Operands: the stored record and its failures, resolution when read, the literal conversions,
// truth values, dereferencing, and references to variables that are there or gone.
#include "tests/support/ScriptTestSupport.h"

#include <climits>

namespace {

using namespace zqtest;
using zq::writers::OperandSpec;

// Checks operands as they are stored, resolved and read. ReadOperand writes a spec as a record and
// reads it back, reporting success through its optional pointer; names are resolved during that
// read against the scopes registered at the time, so a test must register its scope first. Num,
// Real, Text and their like build literals without a record. The operands then go through
// conversion, truth, subscripts and Dereference, which changes an operand in place.
ZQCOperand ReadOperand(const OperandSpec& spec, bool* read = nullptr)
{
    const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteOperand(out, spec); });
    ZQCBinaryReader reader = ReaderOf(bytes);
    ZQCOperand operand;
    const bool ok = static_cast<bool>(operand.Read(reader));
    if (read != nullptr)
        *read = ok;
    return operand;
}

TEST(Operands, RecordFieldsAndFailures)
{
    // The values differ from field to field so that a swapped or skipped field shows. State 2
    // marks a literal, so reading leaves the fields as stored. 70000 does not fit in 16 bits,
    // which shows that the page id is stored wider than the panel id; -0.25 is exact in binary and
    // can be compared for equality.
    const OperandSpec spec { .pageId = 70000, .panelId = -2, .nameId = 9, .state = 2, .type = 5, .property = 43, .logical = true,
        .number = -5, .x = -3, .y = 4, .rect = { 1, -2, 3, 4 }, .text = "abc", .real = -0.25 };
    bool read = false;
    const ZQCOperand operand = ReadOperand(spec, &read);
    ASSERT_TRUE(read);
    EXPECT_EQ(operand.m_PageId, 70000);
    EXPECT_EQ(operand.m_PanelId, -2) << "16-bit ids are sign-extended";
    EXPECT_EQ(operand.m_NameId, 9);
    EXPECT_EQ(operand.m_Type, 5);
    EXPECT_EQ(operand.m_PropertyId, 43);
    EXPECT_TRUE(operand.m_Logical);
    EXPECT_EQ(operand.m_Number, -5);
    EXPECT_EQ(operand.m_Point.m_X, -3);
    EXPECT_EQ(operand.m_Rect.m_Top, -2);
    EXPECT_STREQ(operand.m_String.GetText(), "abc");
    EXPECT_EQ(operand.m_Real, -0.25);

    struct Case {
        const char* name;
        std::size_t textLength;
        bool reads;
    };
    // The longest accepted text and the first length refused.
    const Case texts[] = { { "a text of 512 bytes", 512, true }, { "a text of 513 bytes", 513, false } };
    for (const Case& c : texts) {
        bool ok = false;
        (void)ReadOperand(OperandSpec { .type = 3, .text = std::string(c.textLength, 'x') }, &ok);
        EXPECT_EQ(ok, c.reads) << c.name;
    }

    const std::vector<std::uint8_t> whole = Written([&](BigEndianBytes& out) { zq::writers::WriteOperand(out, spec); });
    // 42 bytes of fixed fields and the 3 bytes of "abc"; the text is the only part whose size
    // varies.
    EXPECT_EQ(whole.size(), 42u + 3u);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        ZQCOperand cutOperand;
        EXPECT_FALSE(cutOperand.Read(reader)) << "cut at " << cut;
    }
}

TEST(Operands, ResolvedOnceWhenRead)
{
    // The scope has to stay registered while the cases are read, since resolution happens inside
    // Read.
    const std::unique_ptr<ZQCScope> scope = RegisteredScope({ .variables = { zq::writers::TextVariable(12, "x") } });
    struct Case {
        const char* name;
        OperandSpec spec;
        int state;
        int type;
    };
    // State 0 is an unresolved name, 1 a variable reference, 2 a literal and 3 an object
    // reference. Only state 0 is resolved: name 12 is found and takes the text type 3 from its
    // variable, name 13 is not and becomes an object reference of type 6. A property id keeps the
    // stored type, because the type then belongs to the property and not to the variable. State 7
    // passes through although name 12 exists.
    const Case cases[] = {
        { "a name of a variable becomes a variable reference of its kind", zq::writers::NameOperand(12), 1, 3 },
        { "with a property id the stored type stays", OperandSpec { .nameId = 12, .state = 0, .type = 4, .property = 5 }, 1, 4 },
        { "a name no scope holds becomes an object reference", zq::writers::NameOperand(13), 3, 6 },
        { "an object reference with a property keeps its type", OperandSpec { .nameId = 13, .state = 0, .type = 1, .property = 28 }, 3, 1 },
        { "a stored literal stays", zq::writers::NumberOperand(4), 2, 1 },
        { "a stored state of 7 stays", OperandSpec { .nameId = 12, .state = 7, .type = 1 }, 7, 1 },
    };
    for (const Case& c : cases) {
        const ZQCOperand operand = ReadOperand(c.spec);
        EXPECT_EQ(operand.m_State, c.state) << c.name;
        EXPECT_EQ(operand.m_Type, c.type) << c.name;
    }
}

TEST(Operands, LiteralConversionsAndTruth)
{
    struct NumberCase {
        const char* name;
        ZQCOperand operand;
        std::int32_t number;
    };
    // Reals outside the 32-bit range stop at its ends, unlike number arithmetic, which wraps.
    const NumberCase numbers[] = {
        { "2.9 truncates", Real(2.9), 2 },
        { "-2.9 truncates toward zero", Real(-2.9), -2 },
        { "1e12 saturates", Real(1e12), INT_MAX },
        { "-1e12 saturates", Real(-1e12), INT_MIN },
        { "true is 1", Logic(true), 1 },
        { "false is 0", Logic(false), 0 },
    };
    for (const NumberCase& c : numbers)
        EXPECT_EQ(c.operand.GetNumber(nullptr), c.number) << c.name;
    EXPECT_EQ(Num(3).GetReal(nullptr), 3.0);

    struct TruthCase {
        const char* name;
        ZQCOperand operand;
        bool truth;
    };
    // A point's truth is not a matter of x alone: with x at 5, y = 0 gives false and y = 1 gives
    // true. A rect without height is false although its width is 10.
    const TruthCase truths[] = {
        { "the point (5,0)", Pt(5, 0), false },
        { "the point (5,1)", Pt(5, 1), true },
        { "the rect (0,0,10,10)", Rc(0, 0, 10, 10), true },
        { "an empty rect", Rc(0, 0, 10, 0), false },
        { "the empty text", Text(""), false },
        { "a text", Text("a"), true },
        { "0.0", Real(0.0), false },
        { "-1", Num(-1), true },
        { "a plain object reference", ReadOperand(zq::writers::ObjectOperand(4, 0, 6)), false },
        { "an untyped operand", ZQCOperand(), false },
    };
    for (const TruthCase& c : truths)
        EXPECT_EQ(static_cast<bool>(c.operand.ToLogical(nullptr)), c.truth) << c.name;
}

TEST(Operands, ReferencesReadTheirVariablesAndTheNeutralValueWhenGone)
{
    auto scope = RegisteredScope({ .variables = {
                                       zq::writers::NumberArray(20, { 3 }),
                                       zq::writers::VariableSpec { .nameId = 21, .kind = 4, .points = { { 3, 9 } } },
                                       zq::writers::ObjectVariable(22, 7, 2, 40),
                                       zq::writers::TextVariable(23, "text"),
                                   } });
    // Subscripts count from 1, so this is the middle one of three elements.
    scope->m_Variables.FindByName(20)->SetNumber(33, std::vector<int> { 2 }, 0);

    ZQCOperand element = ReadOperand(zq::writers::NameOperand(20));
    EXPECT_TRUE(element.AddSubscript(Num(2), nullptr));
    EXPECT_EQ(element.GetNumber(nullptr), 33);
    EXPECT_EQ(element.GetReal(nullptr), 33.0);
    ZQCOperand literal = Num(1);
    // The refusal must also leave the subscript list empty, as the next check shows.
    EXPECT_FALSE(literal.AddSubscript(Num(2), nullptr)) << "a literal takes no subscript";
    EXPECT_EQ(literal.m_Subscripts.GetSize(), 0);

    // Property 3 of the point (3, 9) is computed from both coordinates: 9 - 3 = 6. The operand is
    // a number although its variable is a point.
    ZQCOperand member = ReadOperand(OperandSpec { .nameId = 21, .state = 0, .type = 1, .property = 3 });
    EXPECT_EQ(member.GetType(nullptr), 1) << "a member is a number";
    EXPECT_EQ(member.GetNumber(nullptr), 6) << "y - x";

    ZQCOperand objectVariable = ReadOperand(zq::writers::NameOperand(22));
    std::int32_t id = 0, panel = 0, page = 0;
    objectVariable.GetObjectPath(id, panel, page);
    EXPECT_EQ(std::vector<int>({ id, panel, page }), std::vector<int>({ 7, 2, 40 }));
    EXPECT_TRUE(objectVariable.ToLogical(nullptr));
    // The operand now names object 7 itself and no longer variable 22.
    objectVariable.Dereference(nullptr);
    EXPECT_EQ(objectVariable.m_State, 3) << "an object variable's value is a reference to its object";
    EXPECT_EQ(objectVariable.m_NameId, 7);

    ZQCOperand objectReference = ReadOperand(zq::writers::ObjectOperand(5, 0, 6));
    objectReference.Dereference(nullptr);
    EXPECT_EQ(objectReference.m_State, 3) << "an object reference stays one";

    ZQCOperand text = ReadOperand(zq::writers::NameOperand(23));
    // A text variable's reference turns into a literal holding its text.
    text.Dereference(nullptr);
    EXPECT_EQ(text.m_State, 2);
    EXPECT_STREQ(text.m_String.GetText(), "text");

    // The scope leaves the list: every reference reads the neutral value of its type.
    ZQCOperand gone = ReadOperand(zq::writers::NameOperand(23));
    // These operands are read while the scope is still registered. Read after the reset, the same
    // names would be found in no scope and become object references.
    ZQCOperand goneObject = ReadOperand(zq::writers::NameOperand(22));
    ZQCOperand gonePoint = ReadOperand(zq::writers::NameOperand(21));
    ZQCOperand goneMember = member;
    // From here the references have no variable behind them. Reading them must give an empty text,
    // 0 or false and must not reach into the destroyed scope; element, which read 33 before, now
    // reads 0.
    scope.reset();
    EXPECT_TRUE(gone.GetString(nullptr).IsEmpty());
    EXPECT_FALSE(gone.ToLogical(nullptr));
    EXPECT_EQ(element.GetNumber(nullptr), 0);
    EXPECT_EQ(goneMember.GetNumber(nullptr), 0);
    EXPECT_EQ(gonePoint.GetPoint(nullptr).m_X, 0);
    EXPECT_FALSE(goneObject.ToLogical(nullptr));
    goneObject.Dereference(nullptr);
    EXPECT_EQ(goneObject.m_State, 2) << "a gone object variable gives no object";
    EXPECT_EQ(goneObject.ResolveObject(nullptr), nullptr);
}

}
