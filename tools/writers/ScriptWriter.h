// Byte-level writers of the compiled script records a page store carries: operands, expressions,
// conditions, assignments, procedures, variables, scopes, functions and the template library's
// script lists, so a test, a fuzz seed or the sample builder describes a script in a few lines.
#pragma once

#include "tools/writers/StoreWriter.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zq::writers {

// One operand record (42 bytes and the text). The defaults make an untyped literal.
struct OperandSpec {
    std::int32_t pageId { -1 };
    int panelId { -1 };
    int nameId { -1 };
    int state { 2 };
    int type { 0 };
    int property { 0 };
    bool logical { false };
    std::int32_t number { 0 };
    int x { 0 }, y { 0 };
    std::array<int, 4> rect { 0, 0, 0, 0 };
    std::string text {};
    double real { 0.0 };
};

// Literals of each type.
OperandSpec NumberOperand(std::int32_t value);
OperandSpec RealOperand(double value);
OperandSpec LogicalOperand(bool value);
OperandSpec TextOperand(const std::string& value);
OperandSpec PointOperand(int x, int y);
OperandSpec RectOperand(int left, int top, int right, int bottom);
// A reference stored unresolved (state 0), as the compiler writes them: the reader finds a
// variable of the name or takes it for a display object's id.
OperandSpec NameOperand(int nameId, int property = 0, int panelId = -1, std::int32_t pageId = -1);
// A reference to a display object (state 3), with a property id and the type it yields.
OperandSpec ObjectOperand(int objectId, int property, int type, int panelId = -1, std::int32_t pageId = -1);

void WriteOperand(BigEndianBytes& out, const OperandSpec& operand);

struct ExpressionSpec {
    std::vector<int> tokens {};
    std::vector<OperandSpec> operands {};
    std::vector<int> functions {};
};

void WriteExpression(BigEndianBytes& out, const ExpressionSpec& expression);

struct ConditionSpec {
    int mode { 1 };
    ExpressionSpec expression {};
};

struct AssignmentSpec {
    ExpressionSpec target {};
    ExpressionSpec value {};
};

// A variable record. Every store is written, each with the values given for it.
struct VariableSpec {
    int nameId { 0 };
    int kind { 1 };
    std::vector<int> dimensions {};
    std::vector<bool> logicals {};
    std::vector<std::int32_t> numbers {};
    std::vector<std::pair<int, int>> points {};
    std::vector<std::array<int, 4>> rects {};
    std::vector<std::string> strings {};
    std::vector<double> reals {};
    std::vector<int> objectIds {};
    std::vector<int> objectPanels {};
    std::vector<std::int32_t> objectPages {};
};

// Scalars of each kind and a number array, the common cases.
VariableSpec NumberVariable(int nameId, std::int32_t value);
VariableSpec TextVariable(int nameId, const std::string& value);
VariableSpec NumberArray(int nameId, std::vector<int> dimensions);
// An object variable naming the object (page and panel -1: relative to the context).
VariableSpec ObjectVariable(int nameId, int objectId, int panelId = -1, std::int32_t pageId = -1);

void WriteVariable(BigEndianBytes& out, const VariableSpec& variable);

struct ProcedureSpec {
    int eventId { 0 };
    std::string name {};
    std::array<int, 4> region { 0, 0, 0, 0 };
    int trigger { 0 };
    int flags { 0 };
    std::vector<int> code {};
    std::vector<ConditionSpec> conditions {};
    std::vector<AssignmentSpec> assignments {};
    std::vector<ExpressionSpec> statements {};
    // The scope of locals; written only when hasLocals is set.
    bool hasLocals { false };
    std::vector<VariableSpec> locals {};
    // The action list after its BE16 count, as written by the caller.
    int actionCount { 0 };
    std::vector<std::uint8_t> actions {};
};

void WriteProcedure(BigEndianBytes& out, const ProcedureSpec& procedure);

struct FunctionSpec {
    int id { 0 };
    int returnType { 0 };
    int paramCount { 0 };
    // The scope of parameters; written only when hasScope is set.
    bool hasScope { true };
    std::vector<VariableSpec> parameters {};
    ProcedureSpec body {};
};

void WriteFunction(BigEndianBytes& out, const FunctionSpec& function);

// A script holder's record after its present flag: the variable list, then the function list.
struct ScopeSpec {
    std::vector<VariableSpec> variables {};
    std::vector<FunctionSpec> functions {};
};

void WriteScope(BigEndianBytes& out, const ScopeSpec& scope);
// The BE16 present flag and, when there is a scope, its record.
void WriteScriptHolder(BigEndianBytes& out, const ScopeSpec* scope);

// The template library's script lists: the variables of global scopes 0 and 1, the functions of
// scope 1 and the built-in records (id, kind).
struct LibraryScriptsSpec {
    std::vector<VariableSpec> globals {};
    std::vector<VariableSpec> sharedVariables {};
    std::vector<FunctionSpec> functions {};
    std::vector<std::pair<int, int>> builtins {};
};

std::vector<std::uint8_t> WriteLibraryScripts(const LibraryScriptsSpec& spec);

// A built-in function's record for global scope 1: the id, its parameters (scalars of the kinds,
// named by the ids given) and a body without code.
FunctionSpec BuiltinFunction(int id, const std::vector<std::pair<int, int>>& parameters);

}
