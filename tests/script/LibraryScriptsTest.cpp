// Script records inside their owners' records: the template library's global variables,
// functions and built-in table, and the script holders of event objects, whose failed lists fail
// their owner's read so that nothing after them is read from the wrong place.
#include "engine/ZQCTemplateLibrary.h"
#include "script/ScriptKinds.h"
#include "tests/support/ScriptTestSupport.h"

namespace {

using namespace zqtest;
using zq::writers::ScopeSpec;
using zq::writers::VariableSpec;

// Writes script records into bytes, reads them back through their owners and checks what was
// registered or refused. LibraryWith nests the scripts inside a whole template library record, so
// a failed list has to travel up to the library's own Read; the cut records go straight to
// ReadLibraryScripts instead. A successful read fills the global scopes, which live as long as the
// library, and the last test does the same for the script holder of an event object.
std::vector<std::uint8_t> LibraryWith(const zq::writers::LibraryScriptsSpec& scripts)
{
    zq::writers::TemplateLibrarySpec library;
    library.scripts = zq::writers::WriteLibraryScripts(scripts);
    return zq::writers::WriteTemplateLibrary(library);
}

TEST(LibraryScripts, TheLibraryReadsItsGlobalsFunctionsAndBuiltins)
{
    zq::writers::LibraryScriptsSpec scripts;
    // Globals are expected in global scope 0, shared variables and functions in global scope 1.
    scripts.globals = { zq::writers::NumberVariable(1, 7) };
    scripts.sharedVariables = { zq::writers::TextVariable(2, "x") };
    scripts.functions = { zq::writers::BuiltinFunction(9, { { 3, 1 } }) };
    scripts.builtins = { { 9, 10 } };
    const std::vector<std::uint8_t> bytes = LibraryWith(scripts);
    ZQCBinaryReader reader = ReaderOf(bytes);
    // Held by pointer so that the test can destroy the library and still look at the scope list
    // afterwards.
    auto library = std::make_unique<ZQCTemplateLibrary>();
    ASSERT_TRUE(library->Read(reader));
    auto* globals = dynamic_cast<ZQCScope*>(TheScopeList().GetGlobalScope(0));
    auto* shared = dynamic_cast<ZQCScope*>(TheScopeList().GetGlobalScope(1));
    ASSERT_NE(globals, nullptr);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(globals->m_Variables.FindByName(1)->GetScalarNumber(), 7);
    EXPECT_EQ(shared->m_Functions.FindById(9)->m_ParamCount, 1);
    // Pushes 42 and calls id 9, which the table ties to kind 10, number to text. It works only if
    // the function record and the table record were both read.
    EXPECT_EQ(Describe(Evaluate({ { token::Push, token::Call }, { zq::writers::NumberOperand(42) }, { 9 } }).result), "string:42");

    // The pointers globals and shared must not be used after this.
    library.reset();
    EXPECT_EQ(TheScopeList().GetCount(), 0) << "the library takes the global scopes with it";
}

TEST(LibraryScripts, AListThatFailsFailsTheLibrary)
{
    struct Case {
        const char* name;
        zq::writers::LibraryScriptsSpec scripts;
    };
    const Case cases[] = {
        { "a global of kind 0", { .globals = { VariableSpec { .nameId = 1, .kind = 0 } } } },
        { "a shared variable with a dimension of 0", { .sharedVariables = { VariableSpec { .nameId = 1, .kind = 1, .dimensions = { 0 } } } } },
        { "a function with a negative parameter count", { .functions = { zq::writers::FunctionSpec { .id = 1, .paramCount = -1 } } } },
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = LibraryWith(c.scripts);
        ZQCBinaryReader reader = ReaderOf(bytes);
        // A new library for each case, so no state of a failed read reaches the next one.
        ZQCTemplateLibrary library;
        EXPECT_FALSE(library.Read(reader)) << c.name;
    }
    const std::vector<std::uint8_t> whole = zq::writers::WriteLibraryScripts({ .builtins = { { 1, 2 }, { 3, 4 } } });
    // Every proper prefix, from 0 bytes to one byte short, has to be refused rather than read as a
    // shorter list.
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        ZQCBinaryReader reader(whole.data(), static_cast<std::int32_t>(cut));
        EXPECT_FALSE(zq::ReadLibraryScripts(reader)) << "cut at " << cut;
    }
}

TEST(ScriptHolders, AHolderWhoseListFailsFailsItsOwner)
{
    struct Case {
        const char* name;
        ScopeSpec scope;
        bool reads;
    };
    const Case cases[] = {
        { "variables and a function", { .variables = { zq::writers::NumberVariable(1, 1) }, .functions = { zq::writers::BuiltinFunction(2, {}) } }, true },
        { "a variable that does not read", { .variables = { VariableSpec { .nameId = 1, .kind = 9 } } }, false },
        { "a function that does not read", { .functions = { zq::writers::FunctionSpec { .id = 1, .paramCount = -3 } } }, false },
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> bytes = Written([&](BigEndianBytes& out) { zq::writers::WriteScriptHolder(out, &c.scope); });
        ZQCBinaryReader reader = ReaderOf(bytes);
        ZQCEventObject owner;
        EXPECT_EQ(static_cast<bool>(owner.ReadScript(reader)), c.reads) << c.name;
        EXPECT_NE(owner.GetScript(), nullptr) << c.name << ": the holder stays with its owner either way";
        if (c.reads) {
            // A good read must end exactly at the end of the record, because the owner goes on
            // reading from there. After a failure the position is left unchecked.
            EXPECT_EQ(reader.Tell(), static_cast<std::int32_t>(bytes.size())) << c.name;
        }
    }
}

}
