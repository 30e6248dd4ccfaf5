// Script functions and built-ins: argument binding by type with the evaluation's own operands,
// results left by the body, the call depth limit, and each built-in kind with its refusals.
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptTestSupport.h"

#include "foundation/ErrorReporting.h"
#include "foundation/FoundationState.h"
#include "script/ScriptKinds.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <span>

namespace {

using namespace zqtest;
using namespace zqtest::token;
using zq::writers::ExpressionSpec;
using zq::writers::FunctionSpec;
using zq::writers::NameOperand;
using zq::writers::NumberOperand;
using zq::writers::OperandSpec;
using zq::writers::TextOperand;

// Runs script calls through the whole evaluation and checks whether they succeed, what they
// return, what stays on the stack and what they change elsewhere. The fixture writes a library of
// scripts to bytes and reads it back, which registers three small functions, the built-ins and two
// shared arrays. CallOf turns a function id and operands into an expression, Evaluate runs it, and
// ExpectCalls does so for a table of calls. The value stack, the random seed, the shared arrays
// and the settings file are shared between calls, so their order within a test matters.
constexpr int Difference = 60;
constexpr int NoScope = 61;
constexpr int Forever = 62;

// The call of a function with literal or reference arguments.
ExpressionSpec CallOf(int function, std::vector<OperandSpec> arguments)
{
    // The number of pushes is taken from call.operands because arguments has been moved from by
    // then. Operands are pushed in written order, so the last argument ends on top: difference(10,
    // 3) becomes Push, Push, Call with 3 on top.
    ExpressionSpec call { .operands = std::move(arguments), .functions = { function } };
    call.tokens.assign(call.operands.size(), Push);
    call.tokens.push_back(Call);
    return call;
}

// A call, whether it evaluates, and the result's "type:value" when it does.
struct CallCase {
    const char* name;
    ExpressionSpec call;
    bool ok;
    std::string result;
};

// A result is compared only where success is expected, so refused rows leave it empty. The checks
// are not fatal: a failing row is named and the rows after it still run, in table order.
void ExpectCalls(const std::vector<CallCase>& cases)
{
    for (const CallCase& c : cases) {
        const Evaluated evaluated = Evaluate(c.call);
        EXPECT_EQ(evaluated.ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(Describe(evaluated.result), c.result) << c.name;
        }
    }
}

class Functions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Error logging is switched on so that the message of the depth limit can be read back
        // through Log().
        m_Folder.ReadSettings("LogErrors=1\n");
        SetMainStarted();
        // difference(a, b): a - b; noScope(a) without a parameters' scope; forever() calls itself.
        FunctionSpec difference { .id = Difference, .paramCount = 2,
            .parameters = { zq::writers::NumberVariable(1, 0), zq::writers::NumberVariable(2, 0) },
            .body = { .code = { 8, 0 }, .conditions = { { 2, { { Push, Push, Minus }, { NameOperand(1), NameOperand(2) } } } } } };
        // The body pushes a literal and uses no parameter, so a failing call can only come from
        // the binding of its argument.
        FunctionSpec noScope { .id = NoScope, .paramCount = 1, .hasScope = false, .body = { .code = { 8, 0 }, .conditions = { { 2, { { Push }, { NumberOperand(1) } } } } } };
        // The one statement calls the function itself and has no condition that ends it, so the
        // recursion runs until the depth limit.
        FunctionSpec forever { .id = Forever, .body = { .code = { 7, 0 }, .statements = { { { Call }, {}, { Forever } } } } };
        zq::writers::LibraryScriptsSpec library;
        // Shared variables end up in global scope 1, where Global() looks them up.
        library.sharedVariables = { zq::writers::NumberArray(Shuffled, { 5 }), zq::writers::NumberArray(Grid, { 2, 3 }) };
        library.functions = { difference, noScope, forever };
        // A built-in takes two entries: a function record that gives the id its parameters, and a
        // table record that ties the same id to the kind doing the work.
        for (const Builtin& builtin : Builtins) {
            library.functions.push_back(zq::writers::BuiltinFunction(builtin.id, builtin.parameters));
            library.builtins.emplace_back(builtin.id, builtin.kind);
        }
        // A second table record for id 90. It has to follow the loop, which has already added the
        // kind 1 record for that id.
        library.builtins.emplace_back(90, 11);
        const std::vector<std::uint8_t> bytes = zq::writers::WriteLibraryScripts(library);
        ZQCBinaryReader reader = ReaderOf(bytes);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a partly
        // read library.
        ASSERT_TRUE(zq::ReadLibraryScripts(reader));
    }

    // The name must be one of the library's shared variables, Shuffled or Grid, since the lookup
    // result is dereferenced unchecked.
    ZQCVariable& Global(int name) { return *dynamic_cast<ZQCScope*>(TheScopeList().GetGlobalScope(1))->m_Variables.FindByName(name); }
    std::string Log() const { return m_Folder.Read("error.log"); }

    static constexpr int Shuffled = 70;
    static constexpr int Grid = 71;
    struct Builtin {
        int id;
        int kind;
        // The second number of each pair is the type an argument has to match: 1 a number, 3 a
        // text, 4 a point, 6 an object or, as for the random fill, an array passed by name.
        std::vector<std::pair<int, int>> parameters;
    };
    // In order of id: random, random fill, point, rect, hit test, settings number read, settings
    // text read, settings number write, settings text write, and number to text. Id 90 is random
    // again, without the parameter it needs.
    static inline const Builtin Builtins[] = {
        { 80, 1, { { 3, 1 } } },
        { 81, 2, { { 3, 6 }, { 4, 1 }, { 5, 1 } } },
        { 82, 3, { { 3, 1 }, { 4, 1 } } },
        { 83, 4, { { 3, 1 }, { 4, 1 }, { 5, 1 }, { 6, 1 } } },
        { 84, 5, { { 3, 6 }, { 4, 4 } } },
        { 85, 6, { { 3, 3 }, { 4, 3 }, { 5, 1 }, { 6, 3 } } },
        { 86, 7, { { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 3 } } },
        { 87, 8, { { 3, 3 }, { 4, 3 }, { 5, 1 }, { 6, 3 } } },
        { 88, 9, { { 3, 3 }, { 4, 3 }, { 5, 3 }, { 6, 3 } } },
        { 89, 10, { { 3, 1 } } },
        { 90, 1, {} },
    };

    zq::test::ProgramFolder m_Folder;
};

TEST_F(Functions, ArgumentsBindFromTheTopByType)
{
    struct Case {
        const char* name;
        ExpressionSpec call;
        bool ok;
        std::string result;
        int left;
    };
    // Binding takes the last argument first. With (1, "x") the text is met at once and both values
    // stay; with ("x", 1) the 1 has already been taken, so one stays. Too few arguments or a
    // missing scope are noticed before anything is taken. On success both arguments are gone and
    // the one value left is the result; 10.9 is bound as 10, hence 7.
    const Case cases[] = {
        { "difference(10, 3)", CallOf(Difference, { NumberOperand(10), NumberOperand(3) }), true, "number:7", 1 },
        { "a real argument is truncated", CallOf(Difference, { zq::writers::RealOperand(10.9), NumberOperand(3) }), true, "number:7", 1 },
        { "a text on top fails at once, both stay", CallOf(Difference, { NumberOperand(1), TextOperand("x") }), false, "", 2 },
        { "a text below fails after the top is taken", CallOf(Difference, { TextOperand("x"), NumberOperand(1) }), false, "", 1 },
        { "fewer arguments than parameters touch nothing", CallOf(Difference, { NumberOperand(1) }), false, "", 1 },
        { "parameters without a scope touch nothing", CallOf(NoScope, { NumberOperand(1) }), false, "", 1 },
    };
    for (const Case& c : cases) {
        const Evaluated evaluated = Evaluate(c.call);
        EXPECT_EQ(evaluated.ok, c.ok) << c.name;
        EXPECT_EQ(evaluated.left, c.left) << c.name;
        if (c.ok) {
            EXPECT_EQ(Describe(evaluated.result), c.result) << c.name;
        }
    }

    // An evaluation's arguments are its own: a call finds none of an outer evaluation's values.
    ASSERT_TRUE(GetValueStack().Push(Num(10)));
    // If the outer 10 could be seen, this would bind as 10 - 3 and succeed.
    const Evaluated inner = Evaluate(CallOf(Difference, { NumberOperand(3) }));
    EXPECT_FALSE(inner.ok);
    EXPECT_EQ(GetValueStack().GetCount(), 1);
    GetValueStack().Truncate(0);
}

TEST_F(Functions, CallsNestNoDeeperThanTheLimit)
{
    EXPECT_FALSE(Evaluate(CallOf(Forever, {})).ok);
    EXPECT_NE(Log().find("nested more than 64 deep"), std::string::npos) << Log();
    // The depth is given back at every level of the failed nesting; a remainder would shorten the
    // nesting left to later calls.
    EXPECT_EQ(zq::ScriptFloor().callDepth, 0);
    EXPECT_EQ(GetValueStack().GetCount(), 0);
}

TEST_F(Functions, BuiltinsComputeAndPush)
{
    // The seed is fixed just before the table so that the draw of its first row is known. 70000 in
    // the point row becomes 70000 - 65536 = 4464.
    zq::Foundation().randomSeed = 1;
    ExpectCalls({
        { "random(10) from seed 1", CallOf(80, { NumberOperand(10) }), true, "number:1" },
        { "random(-5) is 1", CallOf(80, { NumberOperand(-5) }), true, "number:1" },
        { "point(3, 70000) keeps 16 bits", CallOf(82, { NumberOperand(3), NumberOperand(70000) }), true, "point:3,4464" },
        { "rect(1, 2, 3, 4)", CallOf(83, { NumberOperand(1), NumberOperand(2), NumberOperand(3), NumberOperand(4) }), true, "rect:1,2,3,4" },
        { "text(-45)", CallOf(89, { NumberOperand(-45) }), true, "string:-45" },
        { "a hit test without an object is false", CallOf(84, { NameOperand(Grid), zq::writers::PointOperand(1, 1) }), true, "logical:false" },
        { "a built-in without parameters it needs", CallOf(90, {}), false, "" },
    });
    EXPECT_EQ(zq::Foundation().randomSeed, 16807u) << "random(10) advanced the seed once; random(-5) did not";
}

TEST_F(Functions, RandomFillDrawsDistinctNumbersOrNothing)
{
    // Five distinct numbers out of 1 to 5 are a permutation whatever the seed, so the sorted
    // result is fixed although the drawn order is not.
    EXPECT_TRUE(Evaluate(CallOf(81, { NameOperand(Shuffled), NumberOperand(5), NumberOperand(5) })).ok);
    std::vector<int> drawn;
    for (int i = 1; i <= 5; ++i)
        drawn.push_back(Global(Shuffled).GetNumber(std::vector<int> { i }));
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, std::vector<int>({ 1, 2, 3, 4, 5 }));

    // Drawn numbers start at 1, so zeroed elements make a later write visible.
    for (int i = 1; i <= 5; ++i)
        Global(Shuffled).SetNumber(0, std::vector<int> { i }, 0);
    struct Case {
        const char* name;
        int target;
        int m;
        int n;
        bool ok;
    };
    // Each refused row breaks one condition and meets the others: 4 of 3 still fits the 5
    // elements, 6 of 9 has enough numbers to draw from, and 2 of 3 fails on Grid for its second
    // dimension. Drawing 0 numbers is a success that writes nothing.
    const Case refused[] = {
        { "m above n", Shuffled, 4, 3, false },
        { "m above the element count", Shuffled, 6, 9, false },
        { "n above the range of Random", Shuffled, 2, 65537, false },
        { "a two-dimensional array", Grid, 2, 3, false },
        { "m of 0 draws nothing", Shuffled, 0, 3, true },
    };
    for (const Case& c : refused) {
        EXPECT_EQ(Evaluate(CallOf(81, { NameOperand(c.target), NumberOperand(c.m), NumberOperand(c.n) })).ok, c.ok) << c.name;
        EXPECT_EQ(Global(Shuffled).GetNumber(std::vector<int> { 1 }), 0) << c.name << ": nothing written";
    }
}

TEST_F(Functions, SettingsFilesLieInTheProgramsDirectoryUnderPlainNames)
{
    // These writes come first because the reads below depend on the file they create.
    EXPECT_TRUE(Evaluate(CallOf(87, { TextOperand("Burrow"), TextOperand("Visits"), NumberOperand(12), TextOperand("nature.ini") })).ok);
    EXPECT_TRUE(Evaluate(CallOf(88, { TextOperand("burrow"), TextOperand("Name"), TextOperand(""), TextOperand("nature.ini") })).ok);
    const std::string written = m_Folder.Read("nature.ini");
    EXPECT_NE(written.find("Visits=12"), std::string::npos) << written;
    EXPECT_NE(written.find("Name="), std::string::npos) << "an empty text is written, not taken for a deletion: " << written;

    // A missing key or file still succeeds and yields the default, whereas a refused file name
    // fails the whole call. The number written as 12 reads back as the text "12" too, since the
    // file holds text.
    ExpectCalls({
        { "a number read back, the section in any case", CallOf(85, { TextOperand("BURROW"), TextOperand("visits"), NumberOperand(-1), TextOperand("NATURE.INI") }), true, "number:12" },
        { "a text read back", CallOf(86, { TextOperand("Burrow"), TextOperand("Visits"), TextOperand("none"), TextOperand("nature.ini") }), true, "string:12" },
        { "a missing key gives the default", CallOf(85, { TextOperand("Burrow"), TextOperand("Other"), NumberOperand(-1), TextOperand("nature.ini") }), true, "number:-1" },
        { "a missing file gives the default", CallOf(86, { TextOperand("A"), TextOperand("B"), TextOperand("none"), TextOperand("absent.ini") }), true, "string:none" },
        { "a backslash is refused", CallOf(85, { TextOperand("A"), TextOperand("B"), NumberOperand(1), TextOperand("..\\nature.ini") }), false, "" },
        { "a slash is refused", CallOf(86, { TextOperand("A"), TextOperand("B"), TextOperand(""), TextOperand("sub/x.ini") }), false, "" },
        { "a drive is refused", CallOf(85, { TextOperand("A"), TextOperand("B"), NumberOperand(1), TextOperand("C:x.ini") }), false, "" },
        { "the parent folder is refused", CallOf(85, { TextOperand("A"), TextOperand("B"), NumberOperand(1), TextOperand("..") }), false, "" },
        { "an empty name is refused", CallOf(85, { TextOperand("A"), TextOperand("B"), NumberOperand(1), TextOperand("") }), false, "" },
        { "a write under a refused name", CallOf(88, { TextOperand("A"), TextOperand("B"), TextOperand("x"), TextOperand("../escape.ini") }), false, "" },
    });
    // A refused write must not have created the file above the program's folder either.
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Host("../escape.ini")));
    EXPECT_FALSE(std::filesystem::exists(m_Folder.Host("sub")));
}

TEST_F(Functions, UnknownKindsAndIdsFail)
{
    // Id 90 names a record of kind 11 after its kind-1 record: the first record wins.
    EXPECT_FALSE(Evaluate(CallOf(90, {})).ok);
    std::array<ZQCVariable*, 1> none {};
    // The id has no record in the table, so the lookup itself fails; the span is empty because no
    // argument is needed to show it.
    EXPECT_FALSE(zq::ScriptFloor().builtins.Call(12345, std::span<ZQCVariable* const>(none.data(), 0), nullptr));
    ZQCBuiltinFunction unknown;
    // The fixture's kinds that compute something run from 1 to 10. Calling the object directly
    // tests the kind without the table's lookup.
    unknown.m_Kind = 11;
    EXPECT_FALSE(unknown.Call({}, nullptr));
}

}
