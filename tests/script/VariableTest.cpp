// Variables: their records (bounded, every store checked), element addressing with every subscript
// against its own dimension, reads and writes outside the stores, conversions, members, object
// elements, and the lookup order of the scope list.
#include "tests/support/ScriptTestSupport.h"

#include <climits>
#include <cmath>
#include <limits>

namespace {

using namespace zqtest;
using zq::writers::VariableSpec;

// Subscripts are 1-based and the last one runs fastest, so for dimensions { 2, 3 } the flat index
// is (first - 1) * 3 + (second - 1): (2,1) gives 3 and (2,3) gives 5. A result of -1 means the
// subscripts were refused.
TEST(Variables, FlatIndexChecksEverySubscriptAgainstItsDimension)
{
    const std::unique_ptr<ZQCVariable> array = ReadVariable(zq::writers::NumberArray(1, { 2, 3 }));
    ASSERT_NE(array, nullptr);
    struct Case {
        const char* name;
        std::vector<int> subscripts;
        int index;
    };
    // Checking only the flat result would not be enough. (1,4) works out to 3 and (2,-1) to 3 - 2
    // = 1, both inside the six elements, yet each has a subscript outside its own dimension. The
    // subscript count must match as well, except that an empty list stands for element 0.
    const Case cases[] = {
        { "(1,1) is the first", { 1, 1 }, 0 },
        { "(1,3) ends the first row", { 1, 3 }, 2 },
        { "(2,1) starts the second row", { 2, 1 }, 3 },
        { "(2,3) is the last", { 2, 3 }, 5 },
        { "no subscripts give element 0", {}, 0 },
        { "(1,4) is past its dimension though the flat index is not", { 1, 4 }, -1 },
        { "(3,1) is past the first dimension", { 3, 1 }, -1 },
        { "(0,1) is below 1", { 0, 1 }, -1 },
        { "(2,-1) is below 1", { 2, -1 }, -1 },
        { "one subscript for two dimensions", { 2 }, -1 },
        { "three subscripts for two dimensions", { 1, 1, 1 }, -1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(array->FlatIndex(c.subscripts), c.index) << c.name;

    // A variable without dimensions still has one element, reached with an empty list. Even
    // subscript 1, which would be valid in an array of one, is refused.
    const std::unique_ptr<ZQCVariable> scalar = ReadVariable(zq::writers::NumberVariable(2, 7));
    ASSERT_NE(scalar, nullptr);
    EXPECT_EQ(scalar->FlatIndex({}), 0);
    EXPECT_EQ(scalar->FlatIndex(std::vector<int> { 1 }), -1) << "a scalar takes no subscript";
}

TEST(Variables, RecordsAreBoundedAndChecked)
{
    struct Case {
        const char* name;
        VariableSpec spec;
        bool reads;
    };
    // One string more than the limit and no dimensions, so the refusal has to come from the
    // store's own count, not from the size the dimensions give.
    VariableSpec tooManyStrings { .nameId = 1, .kind = 3 };
    tooManyStrings.strings.assign(static_cast<std::size_t>(ZQCVariable::MaxElements) + 1, "");
    // Kinds 0 and 8 sit just outside the accepted range of 1 to 7. 32767 x 32767 is 1073676289,
    // which still fits a signed 32-bit integer, so that record must fail on the element limit and
    // not merely on an overflow check. A single dimension of 32767 is within the limit.
    const Case cases[] = {
        { "a number scalar", zq::writers::NumberVariable(1, 5), true },
        { "kind 0", VariableSpec { .nameId = 1, .kind = 0 }, false },
        { "kind 8", VariableSpec { .nameId = 1, .kind = 8 }, false },
        { "a dimension of 0", VariableSpec { .nameId = 1, .kind = 1, .dimensions = { 3, 0 } }, false },
        { "a negative dimension", VariableSpec { .nameId = 1, .kind = 1, .dimensions = { -2 } }, false },
        { "32767 x 32767 elements", VariableSpec { .nameId = 1, .kind = 1, .dimensions = { 32767, 32767 } }, false },
        { "32767 elements", VariableSpec { .nameId = 1, .kind = 2, .dimensions = { 32767 } }, true },
        { "more strings than a variable holds", tooManyStrings, false },
        { "an object array of 4", VariableSpec { .nameId = 1, .kind = 6, .dimensions = { 4 } }, true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadVariable(c.spec) != nullptr, c.reads) << c.name;

    // A 32-bit store count far beyond the bytes there are is refused before anything is made.
    std::vector<std::uint8_t> bytes = Written([](BigEndianBytes& out) { zq::writers::WriteVariable(out, zq::writers::TextVariable(1, "a")); });
    // Name, kind, the dimension count and the four 16-bit store counts come before it.
    const std::size_t stringCount = 7 * 2;
    // The record is cut right after its 32-bit string count, at bytes 14 to 17. The next lines set
    // that count to 0x7FFFFFFF, high byte first, with no string data behind it, so a reader that
    // sized its store from the count would try to make 2147483647 strings.
    bytes.resize(stringCount + 4);
    bytes[stringCount] = 0x7F;
    bytes[stringCount + 1] = bytes[stringCount + 2] = bytes[stringCount + 3] = 0xFF;
    ZQCBinaryReader huge = ReaderOf(bytes);
    ZQCVariable refused;
    EXPECT_FALSE(refused.Read(huge));

    // Every cut of a good record fails to read, never reads past the bytes.
    const std::vector<std::uint8_t> whole = Written([](BigEndianBytes& out) {
        zq::writers::WriteVariable(out, VariableSpec { .nameId = 1, .kind = 5, .dimensions = { 2 }, .rects = { { 1, 2, 3, 4 }, { 5, 6, 7, 8 } } });
    });
    // The cuts run from an empty record up to one byte short of the whole. The full length is left
    // out because that record is complete.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        ZQCVariable variable;
        EXPECT_FALSE(variable.Read(reader)) << "cut at " << cut;
    }
}

TEST(Variables, StoresHoldEveryElementAndNothingOutside)
{
    // Two elements stored for an array of three: the third reads 0; four stored: the fourth is
    // kept but no subscript reaches it.
    const std::unique_ptr<ZQCVariable> shorter = ReadVariable(VariableSpec { .nameId = 1, .kind = 1, .dimensions = { 3 }, .numbers = { 4, 5 } });
    ASSERT_NE(shorter, nullptr);
    EXPECT_EQ(shorter->GetNumber(std::vector<int> { 2 }), 5);
    EXPECT_EQ(shorter->GetNumber(std::vector<int> { 3 }), 0);
    // The record brought only two values, but the dimension decides what can be addressed. Element
    // 3 must therefore take a write and give it back, not just read as 0.
    shorter->SetNumber(9, std::vector<int> { 3 }, 0);
    EXPECT_EQ(shorter->GetNumber(std::vector<int> { 3 }), 9);

    struct Case {
        const char* name;
        VariableSpec spec;
    };
    // Element 2 of each kind holds something that reads as true: a nonzero number, a nonempty text
    // or rect, an object id. The last check in the loop relies on this, so a new row needs such a
    // value too.
    const Case kinds[] = {
        { "logical", VariableSpec { .nameId = 1, .kind = 2, .dimensions = { 2 }, .logicals = { true, true } } },
        { "number", VariableSpec { .nameId = 1, .kind = 1, .dimensions = { 2 }, .numbers = { 7, 7 } } },
        { "point", VariableSpec { .nameId = 1, .kind = 4, .dimensions = { 2 }, .points = { { 1, 1 }, { 1, 1 } } } },
        { "rect", VariableSpec { .nameId = 1, .kind = 5, .dimensions = { 2 }, .rects = { { 1, 1, 2, 2 }, { 1, 1, 2, 2 } } } },
        { "string", VariableSpec { .nameId = 1, .kind = 3, .dimensions = { 2 }, .strings = { "a", "b" } } },
        { "real", VariableSpec { .nameId = 1, .kind = 7, .dimensions = { 2 }, .reals = { 1.5, 1.5 } } },
        { "object", VariableSpec { .nameId = 1, .kind = 6, .dimensions = { 2 }, .objectIds = { 3, 3 }, .objectPanels = { 1, 1 }, .objectPages = { 2, 2 } } },
    };
    // For a dimension of 2 these are one past the end, one below the start, and one subscript too
    // many.
    const std::vector<int> outside[] = { { 3 }, { 0 }, { 1, 1 } };
    for (const Case& c : kinds) {
        const std::unique_ptr<ZQCVariable> variable = ReadVariable(c.spec);
        ASSERT_NE(variable, nullptr) << c.name;
        for (const std::vector<int>& subscripts : outside) {
            EXPECT_FALSE(variable->ToLogical(subscripts)) << c.name;
            EXPECT_EQ(variable->GetNumber(subscripts), 0) << c.name;
            EXPECT_TRUE(variable->GetString(subscripts).IsEmpty()) << c.name;
            EXPECT_TRUE(variable->GetRect(subscripts).IsEmpty()) << c.name;
            // The three start at 0 so that the -1 expected below shows that the call filled them
            // in even for a refused element.
            std::int32_t id = 0, panel = 0, page = 0;
            variable->GetObjectPath(id, panel, page, subscripts);
            EXPECT_EQ(id, -1) << c.name;
            // Writes outside are ignored, and element 2 keeps its value.
            variable->SetNumber(99, subscripts, 0);
            // Every setter is called on every kind, so most of these writes are wrong in kind as
            // well as in position. Neither may disturb the elements that exist.
            variable->SetLogical(false, subscripts);
            variable->SetString("z", subscripts);
            variable->SetRect(ZQCRect(), subscripts);
            variable->SetPoint(ZQCPoint(), subscripts);
            variable->SetReal(0.0, subscripts);
            variable->SetObjectPath(-1, -1, -1, subscripts);
            EXPECT_TRUE(variable->ToLogical(std::vector<int> { 2 })) << c.name;
        }
    }
}

TEST(Variables, NumbersFromRealsSaturateAndOtherKindsReadNeutral)
{
    struct Case {
        const char* name;
        double real;
        std::int32_t number;
    };
    // INT_MAX is 2147483647, so the first two values lie one beyond either end of the range.
    // Converting such a double, an infinity or a NaN straight to an integer is undefined in C++,
    // so the limits have to be applied before the cast.
    const Case cases[] = {
        { "2147483648.0 saturates", 2147483648.0, INT_MAX },
        { "-2147483649.0 saturates", -2147483649.0, INT_MIN },
        { "-3.7 truncates toward zero", -3.7, -3 },
        { "2.9 truncates toward zero", 2.9, 2 },
        { "NaN reads 0", std::numeric_limits<double>::quiet_NaN(), 0 },
        { "infinity saturates", std::numeric_limits<double>::infinity(), INT_MAX },
    };
    for (const Case& c : cases) {
        const std::unique_ptr<ZQCVariable> variable = ReadVariable(VariableSpec { .nameId = 1, .kind = 7, .reals = { c.real } });
        ASSERT_NE(variable, nullptr) << c.name;
        EXPECT_EQ(variable->GetNumber({}), c.number) << c.name;
    }
    // The stored value is true, so the 0 comes from the kind not being converted, not from an
    // empty element. Numbers do convert to reals, as the next check shows.
    const std::unique_ptr<ZQCVariable> logical = ReadVariable(VariableSpec { .nameId = 1, .kind = 2, .logicals = { true } });
    EXPECT_EQ(logical->GetNumber({}), 0) << "a logical is not a number";
    const std::unique_ptr<ZQCVariable> number = ReadVariable(zq::writers::NumberVariable(1, -4));
    EXPECT_EQ(number->GetReal({}), -4.0);

    const std::unique_ptr<ZQCVariable> text = ReadVariable(VariableSpec { .nameId = 1, .kind = 3, .dimensions = { 2 }, .strings = { "a" } });
    EXPECT_TRUE(text->GetString(std::vector<int> { 2 }).IsEmpty()) << "a slot without text is the empty text";
    // The first write fills a slot that had no text and the second replaces text already there;
    // both paths must leave just the latest string.
    text->SetString("one", std::vector<int> { 2 });
    text->SetString("two", std::vector<int> { 2 });
    EXPECT_STREQ(text->GetString(std::vector<int> { 2 }).GetText(), "two");
}

TEST(Variables, MembersOfPointsAndRects)
{
    const std::unique_ptr<ZQCVariable> point = ReadVariable(VariableSpec { .nameId = 1, .kind = 4, .points = { { 3, 9 } } });
    const std::unique_ptr<ZQCVariable> rect = ReadVariable(VariableSpec { .nameId = 1, .kind = 5, .rects = { { 1, 2, 11, 22 } } });
    const std::unique_ptr<ZQCVariable> number = ReadVariable(zq::writers::NumberVariable(1, 5));
    // The code is what GetMember returns: 0 for success, 1 for a member that does not exist, 2 for
    // a missing output pointer and 7 for a member the variable's kind does not have.
    struct Case {
        const char* name;
        ZQCVariable* variable;
        int member;
        int code;
        std::int32_t value;
    };
    // Member numbers are shared between kinds but can mean different things. Member 3 is a rect's
    // width, 11 - 1 = 10, and on a point it is y - x, 9 - 3 = 6. Member 43 is a rect's right edge
    // but a point's y, while 101 exists on a rect only.
    const Case cases[] = {
        { "point x", point.get(), 1, 0, 3 },
        { "point y", point.get(), 2, 0, 9 },
        { "point y - x", point.get(), 3, 0, 6 },
        { "point member 43 is y", point.get(), 43, 0, 9 },
        { "a point has no height", point.get(), 4, 7, 0 },
        { "a point has no bottom", point.get(), 101, 7, 0 },
        { "member 5 is no member", point.get(), 5, 1, 0 },
        { "member 0 reads the element", number.get(), 0, 0, 5 },
        { "rect width", rect.get(), 3, 0, 10 },
        { "rect height", rect.get(), 4, 0, 20 },
        { "rect right", rect.get(), 43, 0, 11 },
        { "rect bottom", rect.get(), 101, 0, 22 },
        { "a number has no x", number.get(), 1, 7, 0 },
    };
    for (const Case& c : cases) {
        std::int32_t value = 0;
        EXPECT_EQ(c.variable->GetMember(c.member, &value, {}), c.code) << c.name;
        // The value is compared only on success; for the other codes the table's 0 is a filler and
        // nothing is promised about the output.
        if (c.code == 0) {
            EXPECT_EQ(value, c.value) << c.name;
        }
    }
    EXPECT_EQ(point->GetMember(1, nullptr, {}), 2) << "no place for the value";

    EXPECT_EQ(point->SetMember(43, 40, {}), 0);
    EXPECT_EQ(point->GetPoint({}).m_Y, 40) << "member 43 of a point sets y";
    // 70000 does not fit 16 bits, so 70000 - 65536 = 4464 is stored, and the call still reports
    // success.
    EXPECT_EQ(rect->SetMember(101, 70000, {}), 0);
    EXPECT_EQ(rect->GetRect({}).m_Bottom, static_cast<std::int16_t>(70000)) << "coordinates keep 16 bits";
    EXPECT_EQ(number->SetMember(1, 8, {}), 7);
    EXPECT_EQ(number->GetNumber({}), 5) << "a wrong kind changes nothing";
    // Width is computed from the edges and has no storage of its own. Setting it gives code 1, the
    // same as an unknown member, and not the wrong-kind code 7.
    EXPECT_EQ(rect->SetMember(3, 8, {}), 1) << "width is read-only";
}

TEST(Variables, ObjectElements)
{
    // Two elements are declared but only the first has an id, panel and page, so the second shows
    // what an unfilled element looks like.
    const std::unique_ptr<ZQCVariable> objects = ReadVariable(VariableSpec { .nameId = 1, .kind = 6, .dimensions = { 2 }, .objectIds = { 4 }, .objectPanels = { 2 }, .objectPages = { 9 } });
    ASSERT_NE(objects, nullptr);
    std::int32_t id = 0, panel = 0, page = 0;
    objects->GetObjectPath(id, panel, page, std::vector<int> { 1 });
    EXPECT_EQ(std::vector<int>({ id, panel, page }), std::vector<int>({ 4, 2, 9 }));
    // The variables still hold 4, 2 and 9 from the call before, so the -1 values prove that all
    // three are overwritten. Unset is -1 here, not 0.
    objects->GetObjectPath(id, panel, page, std::vector<int> { 2 });
    EXPECT_EQ(std::vector<int>({ id, panel, page }), std::vector<int>({ -1, -1, -1 })) << "an element without values";
    EXPECT_TRUE(objects->ToLogical(std::vector<int> { 1 }));
    EXPECT_FALSE(objects->ToLogical(std::vector<int> { 2 }));
    EXPECT_TRUE(objects->IsPageUnset(std::vector<int> { 2 }));
    // Only the id is given; panel and page stay unset. That is enough for the id to be read back,
    // but not for the object to be found in the last check, where no context is passed to supply a
    // panel.
    objects->SetObjectPath(6, -1, -1, std::vector<int> { 2 });
    EXPECT_EQ(*objects->GetObjectNameId(std::vector<int> { 2 }), 6);
    EXPECT_EQ(objects->ResolveObject(nullptr, std::vector<int> { 2 }), nullptr) << "no context, no panel, no object";
}

TEST(Scopes, TheMostRecentScopeHoldingTheNameWins)
{
    ZQCScopeBase* globals = TheScopeList().GetGlobalScope(0);
    auto* global = dynamic_cast<ZQCScope*>(globals);
    ASSERT_NE(global, nullptr) << "the global scopes are the script language's";
    // Names 10 and 11 both go into the global scope. Name 10 is then hidden by later scopes, while
    // 11 exists only here and shows that the search goes on past a scope lacking the name.
    EXPECT_TRUE(global->m_Variables.Append(ReadVariable(zq::writers::NumberVariable(10, 1))));
    EXPECT_TRUE(global->m_Variables.Append(ReadVariable(zq::writers::NumberVariable(11, 11))));

    EXPECT_EQ(TheScopeList().FindVariable(10, -1, -1)->GetScalarNumber(), 1);
    {
        // The scope is in the list for as long as its pointer lives, so the nested braces set the
        // order: values for name 10 go 1, 2, 3 as scopes open and back to 2 and 1 as they close.
        // Moving a check across a brace changes its answer.
        const std::unique_ptr<ZQCScope> object = RegisteredScope({ .variables = { zq::writers::NumberVariable(10, 2) } });
        EXPECT_EQ(TheScopeList().FindVariable(10, -1, -1)->GetScalarNumber(), 2) << "an object's variable hides the global";
        EXPECT_EQ(TheScopeList().FindVariable(11, -1, -1)->GetScalarNumber(), 11) << "a name it lacks is found further back";
        {
            const std::unique_ptr<ZQCScope> later = RegisteredScope({ .variables = { zq::writers::NumberVariable(10, 3) } });
            EXPECT_EQ(TheScopeList().FindVariable(10, -1, -1)->GetScalarNumber(), 3);
        }
        EXPECT_EQ(TheScopeList().FindVariable(10, -1, -1)->GetScalarNumber(), 2) << "a destroyed scope leaves the list";
    }
    EXPECT_EQ(TheScopeList().FindVariable(10, -1, -1)->GetScalarNumber(), 1);
    // A name that no scope holds gives a null pointer, so callers that are not sure of the name
    // must test the result before using it.
    EXPECT_EQ(TheScopeList().FindVariable(12, -1, -1), nullptr);
}

}
