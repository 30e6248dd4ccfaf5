// The compiled script record writers.
#include "tools/writers/ScriptWriter.h"

#include <bit>
#include <cstring>

namespace zq::writers {

namespace {

// Turns script descriptions into big-endian records, appended field by field to a buffer. Small
// factories fill in operands, variables and built-in functions, and the writers nest: a library or
// scope writes variables and functions, a function writes its procedure, a procedure writes
// expressions, and an expression writes operands. No state is kept between calls, so the order of
// the appends is itself the record layout. Lists are preceded by their element count, but no total
// record length is stored, so a field added or dropped shifts everything after it.
void WriteDouble(BigEndianBytes& out, double value)
{
    // The 64 bits are reinterpreted, not converted, and go out high half first, so 1.0 becomes 3F
    // F0 and six zero bytes.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    out.Be32(static_cast<std::int64_t>(bits >> 32)).Be32(static_cast<std::int64_t>(bits & 0xFFFFFFFFu));
}

void WriteInts(BigEndianBytes& out, const std::vector<int>& values)
{
    // The count and the values are both cut to their low 16 bits, so a list may hold at most 65535
    // entries for its count to match; a value of -1 is written as FF FF.
    out.Be16(static_cast<int>(values.size()));
    for (int value : values)
        out.Be16(value);
}

}

OperandSpec NumberOperand(std::int32_t value) { return OperandSpec { .type = 1, .number = value }; }
OperandSpec RealOperand(double value) { return OperandSpec { .type = 7, .real = value }; }
OperandSpec LogicalOperand(bool value) { return OperandSpec { .type = 2, .logical = value }; }
OperandSpec TextOperand(const std::string& value) { return OperandSpec { .type = 3, .text = value }; }
OperandSpec PointOperand(int x, int y) { return OperandSpec { .type = 4, .x = x, .y = y }; }
OperandSpec RectOperand(int left, int top, int right, int bottom)
{
    return OperandSpec { .type = 5, .rect = { left, top, right, bottom } };
}

OperandSpec NameOperand(int nameId, int property, int panelId, std::int32_t pageId)
{
    return OperandSpec { .pageId = pageId, .panelId = panelId, .nameId = nameId, .state = 0, .type = property != 0 ? 1 : 0, .property = property };
}

OperandSpec ObjectOperand(int objectId, int property, int type, int panelId, std::int32_t pageId)
{
    return OperandSpec { .pageId = pageId, .panelId = panelId, .nameId = objectId, .state = 3, .type = type, .property = property };
}

void WriteOperand(BigEndianBytes& out, const OperandSpec& operand)
{
    out.Be32(operand.pageId).Be16(operand.panelId).Be16(operand.nameId).Be16(operand.state).Be16(operand.type).Be16(operand.property);
    out.Bool(operand.logical).Be32(operand.number).Be16(operand.x).Be16(operand.y);
    for (int edge : operand.rect)
        out.Be16(edge);
    // The text is the one part of varying length, so the real after it starts 34 bytes plus the
    // text's length into the record.
    out.Text(operand.text);
    WriteDouble(out, operand.real);
}

void WriteExpression(BigEndianBytes& out, const ExpressionSpec& expression)
{
    // Tokens, operands and functions each carry their own count, so an empty expression is still
    // six zero bytes.
    WriteInts(out, expression.tokens);
    out.Be16(static_cast<int>(expression.operands.size()));
    for (const OperandSpec& operand : expression.operands)
        WriteOperand(out, operand);
    WriteInts(out, expression.functions);
}

VariableSpec NumberVariable(int nameId, std::int32_t value) { return VariableSpec { .nameId = nameId, .kind = 1, .numbers = { value } }; }
VariableSpec TextVariable(int nameId, const std::string& value) { return VariableSpec { .nameId = nameId, .kind = 3, .strings = { value } }; }

VariableSpec NumberArray(int nameId, std::vector<int> dimensions)
{
    // Starting from 1 makes dimensions 2 and 3 give six zeros, and an empty dimension list a
    // single one. A dimension of 0 leaves no numbers, and the product has to fit an int.
    int count = 1;
    for (int dimension : dimensions)
        count *= dimension;
    return VariableSpec { .nameId = nameId, .kind = 1, .dimensions = dimensions, .numbers = std::vector<std::int32_t>(static_cast<std::size_t>(count), 0) };
}

VariableSpec ObjectVariable(int nameId, int objectId, int panelId, std::int32_t pageId)
{
    return VariableSpec { .nameId = nameId, .kind = 6, .objectIds = { objectId }, .objectPanels = { panelId }, .objectPages = { pageId } };
}

void WriteVariable(BigEndianBytes& out, const VariableSpec& variable)
{
    out.Be16(variable.nameId).Be16(variable.kind);
    WriteInts(out, variable.dimensions);
    out.Be16(static_cast<int>(variable.logicals.size()));
    for (bool value : variable.logicals)
        out.Bool(value);
    out.Be16(static_cast<int>(variable.numbers.size()));
    for (std::int32_t value : variable.numbers)
        out.Be32(value);
    out.Be16(static_cast<int>(variable.points.size()));
    for (const auto& [x, y] : variable.points)
        out.Be16(x).Be16(y);
    out.Be16(static_cast<int>(variable.rects.size()));
    for (const auto& rect : variable.rects)
        out.Be16(rect[0]).Be16(rect[1]).Be16(rect[2]).Be16(rect[3]);
    // Strings and the three object lists below have 32-bit counts, while the other lists here have
    // 16-bit ones; mixing them up would shift the rest of the record.
    out.Be32(static_cast<std::int64_t>(variable.strings.size()));
    for (const std::string& text : variable.strings)
        out.Text(text);
    out.Be16(static_cast<int>(variable.reals.size()));
    for (double value : variable.reals)
        WriteDouble(out, value);
    out.Be32(static_cast<std::int64_t>(variable.objectIds.size()));
    for (int id : variable.objectIds)
        out.Be16(id);
    out.Be32(static_cast<std::int64_t>(variable.objectPanels.size()));
    for (int id : variable.objectPanels)
        out.Be16(id);
    out.Be32(static_cast<std::int64_t>(variable.objectPages.size()));
    for (std::int32_t id : variable.objectPages)
        out.Be32(id);
}

void WriteProcedure(BigEndianBytes& out, const ProcedureSpec& procedure)
{
    out.Be16(procedure.eventId).Text(procedure.name);
    for (int edge : procedure.region)
        out.Be16(edge);
    out.Be16(procedure.trigger).Be16(procedure.flags);
    WriteInts(out, procedure.code);
    out.Be16(static_cast<int>(procedure.conditions.size()));
    for (const ConditionSpec& condition : procedure.conditions) {
        out.Be16(condition.mode);
        WriteExpression(out, condition.expression);
    }
    out.Be16(static_cast<int>(procedure.assignments.size()));
    for (const AssignmentSpec& assignment : procedure.assignments) {
        WriteExpression(out, assignment.target);
        WriteExpression(out, assignment.value);
    }
    out.Be16(static_cast<int>(procedure.statements.size()));
    for (const ExpressionSpec& statement : procedure.statements)
        WriteExpression(out, statement);
    // The locals are wrapped in a scope without functions, so the holder writes a function count
    // of 0 after them. This also ends the recursion from function to procedure to scope.
    const ScopeSpec locals { .variables = procedure.locals };
    WriteScriptHolder(out, procedure.hasLocals ? &locals : nullptr);
    // The count is taken as given and not compared with the action bytes, which follow raw with no
    // length.
    out.Be16(procedure.actionCount).Bytes(procedure.actions);
}

void WriteFunction(BigEndianBytes& out, const FunctionSpec& function)
{
    // paramCount is stored apart from the parameter scope and not checked against its size, so a
    // caller sets both.
    out.Be16(function.id).Be16(function.returnType).Be16(function.paramCount);
    const ScopeSpec parameters { .variables = function.parameters };
    WriteScriptHolder(out, function.hasScope ? &parameters : nullptr);
    WriteProcedure(out, function.body);
}

void WriteScope(BigEndianBytes& out, const ScopeSpec& scope)
{
    out.Be16(static_cast<int>(scope.variables.size()));
    for (const VariableSpec& variable : scope.variables)
        WriteVariable(out, variable);
    out.Be16(static_cast<int>(scope.functions.size()));
    for (const FunctionSpec& function : scope.functions)
        WriteFunction(out, function);
}

void WriteScriptHolder(BigEndianBytes& out, const ScopeSpec* scope)
{
    out.Bool(scope != nullptr);
    if (scope != nullptr)
        WriteScope(out, *scope);
}

std::vector<std::uint8_t> WriteLibraryScripts(const LibraryScriptsSpec& spec)
{
    BigEndianBytes out;
    // Both variable lists are written before the functions, each with its own count. With all four
    // lists of the library empty the result is eight zero bytes, the same that
    // WriteTemplateLibrary writes when it is given no scripts.
    for (const std::vector<VariableSpec>* list : { &spec.globals, &spec.sharedVariables }) {
        out.Be16(static_cast<int>(list->size()));
        for (const VariableSpec& variable : *list)
            WriteVariable(out, variable);
    }
    out.Be16(static_cast<int>(spec.functions.size()));
    for (const FunctionSpec& function : spec.functions)
        WriteFunction(out, function);
    out.Be16(static_cast<int>(spec.builtins.size()));
    for (const auto& [id, kind] : spec.builtins)
        out.Be16(id).Be16(kind);
    return out.Get();
}

FunctionSpec BuiltinFunction(int id, const std::vector<std::pair<int, int>>& parameters)
{
    // The scope flag and the body keep their defaults, so even a function without parameters gets
    // a present, empty scope.
    FunctionSpec function { .id = id, .paramCount = static_cast<int>(parameters.size()) };
    for (const auto& [nameId, kind] : parameters) {
        VariableSpec parameter { .nameId = nameId, .kind = kind };
        // A parameter receives one neutral value in the list of its kind and no dimensions, which
        // makes it a scalar. Kind 1 and kinds not listed fall to the number list.
        switch (kind) {
        case 2:
            parameter.logicals = { false };
            break;
        case 3:
            parameter.strings = { "" };
            break;
        case 4:
            parameter.points = { { 0, 0 } };
            break;
        case 5:
            parameter.rects = { { 0, 0, 0, 0 } };
            break;
        case 6:
            parameter.objectIds = { -1 };
            parameter.objectPanels = { -1 };
            parameter.objectPages = { -1 };
            break;
        case 7:
            parameter.reals = { 0.0 };
            break;
        default:
            parameter.numbers = { 0 };
            break;
        }
        function.parameters.push_back(parameter);
    }
    return function;
}

}
