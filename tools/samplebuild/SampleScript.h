// The sample title's scripts as samplebuild compiles them: variables by kind and name, built-in
// functions by name, and Command bodies of a few statements (set, do, if/else, while, break) with
// infix expressions, turned into the compiled records the page store carries.
#pragma once

#include "tools/samplebuild/SampleSource.h"
#include "tools/writers/ScriptWriter.h"

#include <map>
#include <optional>
#include <string>

namespace zq::sample {

class ScriptCompiler {
public:
    // Names every variable and built-in of the title; names share one id space from 1.
    explicit ScriptCompiler(const TitleSource& title);

    // The variable's record; none, with what is wrong in error, for an unknown kind.
    std::optional<writers::VariableSpec> Variable(const VariableSource& variable, std::string& error);
    // The template library's script lists: the global variables, the built-ins as functions of
    // global scope 1 and their records.
    std::optional<writers::LibraryScriptsSpec> Library(std::string& error);
    // The Command's procedure; none, with "line N: what" in error, when a line does not compile.
    std::optional<writers::ProcedureSpec> Compile(const CommandSource& command, std::string& error);

    int NameId(const std::string& name);

private:
    std::map<std::string, int> m_Names;
    std::map<std::string, const BuiltinSource*> m_Builtins;
    const TitleSource& m_Title;
};

// The value kind of a keyword (number, logical, string, point, rect, object, real); 0 for none.
int ValueKind(const std::string& keyword);

}
