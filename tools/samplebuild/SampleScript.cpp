// The sample title's script compiler: statements to opcodes, infix expressions to postfix tokens.
#include "tools/samplebuild/SampleScript.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace zq::sample {

namespace {

using writers::ExpressionSpec;
using writers::OperandSpec;

// The token codes and opcodes of the compiled records.
constexpr int TokenNot = 14, TokenNegate = 15, TokenPush = 18, TokenCall = 23, TokenSubscript = 25;
// OpTest and OpLoop are followed by two words, a condition's index and a position filled in once
// the block's branch or end is reached. The other five take one word, either an index into one of
// the procedure's lists or a position in the code. Compile relies on these lengths when it works
// out which word to patch.
constexpr int OpTest = 2, OpJump = 3, OpAssign = 4, OpStatement = 7, OpLoop = 9, OpBreak = 10, OpLoopBack = 11;

// A larger level binds tighter. The word is compared with a whole word from Tokenise, so an
// operator of two signs must also be split off there as one word.
struct Binary {
    const char* word;
    int level;
    int code;
};
// Operators by how tightly they bind: or, and, comparisons, sums, products.
constexpr Binary Binaries[] = {
    { "or", 0, 9 }, { "and", 1, 13 }, { "=", 2, 1 }, { "<", 2, 2 }, { ">", 2, 3 }, { "<>", 2, 4 }, { "<=", 2, 5 }, { ">=", 2, 6 },
    { "contains", 2, 16 }, { "inside", 2, 17 }, { "+", 3, 7 }, { "-", 3, 8 }, { "*", 4, 10 }, { "/", 4, 11 }, { "%", 4, 12 },
};
// One more than the highest level in Binaries, because Level hands over to Unary on reaching this
// number. A tighter level added to the table needs this raised too, or its operators would never
// be matched.
constexpr int Levels = 5;

struct Member {
    const char* name;
    int id;
};
// Members of points and rects, and the numbered properties of objects scripts name.
constexpr Member Members[] = {
    { "x", 1 }, { "y", 2 }, { "left", 1 }, { "top", 2 }, { "width", 3 }, { "height", 4 }, { "right", 43 }, { "bottom", 101 },
    { "Value", 28 }, { "Visible", 30 }, { "Text", 31 },
};

// Splits an expression into words: names, numbers, quoted texts (kept with their quotes) and
// operator signs.
bool Tokenise(const std::string& text, std::vector<std::string>& words, std::string& error)
{
    // i is the first character not yet read, and every branch moves it on by at least one, so the
    // loop ends for any input.
    for (std::size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
        } else if (c == '"') {
            const std::size_t end = text.find('"', i + 1);
            if (end == std::string::npos) {
                error = "a text has no closing quote";
                return false;
            }
            // The quotes stay on so that the reader can tell the text "and" from the operator and.
            // There is no escape, so a text cannot contain a quote itself.
            words.push_back(text.substr(i, end + 1 - i));
            i = end + 1;
        } else if (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.') {
            std::size_t end = i;
            // Dots belong to a word only if it starts with a digit: 1.5 is one word, while a.x
            // becomes a, . and x. By the same rule the 3.Value of #3.Value arrives as a single
            // word, which ObjectProperty relies on.
            const bool number = std::isdigit(static_cast<unsigned char>(c)) != 0;
            while (end < text.size()
                && (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || (number && text[end] == '.')))
                ++end;
            // A lone dot enters this branch but matches nothing in the loop above, so it is taken
            // as a word of one character; without this step i would not advance.
            if (end == i)
                end = i + 1;
            words.push_back(text.substr(i, end - i));
            i = end;
        } else if ((c == '<' || c == '>') && i + 1 < text.size() && (text[i + 1] == '=' || (c == '<' && text[i + 1] == '>'))) {
            // These signs must be taken as a pair before the single-character branch sees them, or
            // a <= b would become a, <, = and b.
            words.push_back(text.substr(i, 2));
            i += 2;
        } else {
            // Any other character becomes a word without being checked here; one that means
            // nothing is turned down later by the reader.
            words.emplace_back(1, c);
            ++i;
        }
    }
    return true;
}

// A recursive-descent reader of one expression that writes its postfix form as it goes.
class ExpressionReader {
public:
    // The compiler, the built-ins and out are held by reference or pointer and must outlive the
    // reader. Tokens are appended to out as they are read, so after a failure it holds a partial
    // expression that must be dropped.
    ExpressionReader(ScriptCompiler& compiler, const std::map<std::string, const BuiltinSource*>& builtins,
        std::vector<std::string> words, ExpressionSpec& out)
        : m_Compiler(compiler)
        , m_Builtins(builtins)
        , m_Words(std::move(words))
        , m_Out(&out)
    {
    }

    bool Expression() { return Level(0); }
    // A reference an assignment can store into: a name with subscripts and a member.
    bool Reference() { return Postfix(); }
    // Reading stops quietly at the first word that cannot continue the expression, so a caller
    // must check this as well as the result to notice leftover words.
    bool AtEnd() const { return m_Next == m_Words.size(); }
    const std::string& Error() const { return m_Error; }

private:
    // Reads operands of the next tighter level and joins them with operators of this one, writing
    // the operator's token after its right operand. The loop groups to the left: a - b - c gives
    // push a, push b, 8, push c, 8, which is (a - b) - c. For a + b * c the product is finished
    // one level down, so 10 is written before 7.
    bool Level(int level)
    {
        if (level == Levels)
            return Unary();
        if (!Level(level + 1))
            return false;
        for (;;) {
            const Binary* found = nullptr;
            for (const Binary& binary : Binaries)
                if (binary.level == level && !AtEnd() && m_Words[m_Next] == binary.word)
                    found = &binary;
            if (found == nullptr)
                return true;
            ++m_Next;
            if (!Level(level + 1))
                return false;
            m_Out->tokens.push_back(found->code);
        }
    }

    bool Unary()
    {
        // Both signs bind tighter than any binary operator, so not a = b reads as (not a) = b.
        // Calling Unary again allows chains such as not not a, whose tokens follow the operand
        // from the inside out.
        if (Accept("not") || Accept("-")) {
            // Accept has already stepped past the sign, so the word that matched is the one before
            // m_Next.
            const int token = m_Words[m_Next - 1] == "not" ? TokenNot : TokenNegate;
            if (!Unary())
                return false;
            m_Out->tokens.push_back(token);
            return true;
        }
        return Postfix();
    }

    bool Postfix()
    {
        if (AtEnd())
            return Fail("an operand is missing");
        const std::string word = m_Words[m_Next++];
        // Parentheses leave no token of their own; the order in which the inner tokens are written
        // already expresses the grouping.
        if (word == "(") {
            return Expression() && Expect(")");
        }
        if (word.front() == '"')
            return Push(writers::TextOperand(word.substr(1, word.size() - 2)));
        if (word == "#")
            return ObjectProperty();
        if (word == "true" || word == "false")
            return Push(writers::LogicalOperand(word == "true"));
        // A sign is never part of a number here: -5 is written as push 5 and then the negate
        // token.
        if (std::isdigit(static_cast<unsigned char>(word.front()))) {
            if (word.find('.') != std::string::npos)
                return Push(writers::RealOperand(std::strtod(word.c_str(), nullptr)));
            std::int32_t value = 0;
            const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
            // The whole word must be used and must fit 32 bits, so both 12ab and 2147483648 are
            // refused.
            if (error != std::errc() || end != word.data() + word.size())
                return Fail("the number " + word + " does not read");
            return Push(writers::NumberOperand(value));
        }
        if (!std::isalpha(static_cast<unsigned char>(word.front())) && word.front() != '_')
            return Fail("unexpected " + word);
        // A name directly followed by an opening parenthesis is looked up among the built-ins and
        // gets no name id here.
        if (Accept("("))
            return Call(word);
        // A variable: its subscripts are read first, but written after the reference.
        std::vector<ExpressionSpec> subscripts;
        if (Accept("[")) {
            // Expression writes wherever m_Out points, so it is aimed at a separate buffer for the
            // time of one subscript. It is set back before the result is tested and before the
            // vector can grow and move its elements. Keeping outer in a local lets nested
            // subscripts such as a[b[1]] each restore their own target.
            ExpressionSpec* const outer = m_Out;
            do {
                subscripts.emplace_back();
                m_Out = &subscripts.back();
                const bool read = Expression();
                m_Out = outer;
                if (!read)
                    return false;
            } while (Accept(","));
            if (!Expect("]"))
                return false;
        }
        // The member is stored in the same operand as the name, yet it stands after the subscripts
        // in the source; this is why those are held back until it has been read. No id in Members
        // is 0, so 0 can mean both no member and not found.
        int member = 0;
        if (Accept(".")) {
            if (AtEnd())
                return Fail("a member name is missing");
            const std::string name = m_Words[m_Next++];
            for (const Member& known : Members)
                if (name == known.name)
                    member = known.id;
            if (member == 0)
                return Fail("unknown member " + name);
        }
        if (!Push(writers::NameOperand(m_Compiler.NameId(word), member)))
            return false;
        // Tokens, operands and functions must be appended together and in the same order, since
        // the push and call tokens carry no index of their own. For a[i, j] the tokens are 18 18
        // 25 18 25 and the operands a, i, j.
        for (const ExpressionSpec& index : subscripts) {
            m_Out->tokens.insert(m_Out->tokens.end(), index.tokens.begin(), index.tokens.end());
            m_Out->operands.insert(m_Out->operands.end(), index.operands.begin(), index.operands.end());
            m_Out->functions.insert(m_Out->functions.end(), index.functions.begin(), index.functions.end());
            m_Out->tokens.push_back(TokenSubscript);
        }
        return true;
    }

    // "#ID.Member": a property of the object with the id on the Command's panel.
    bool ObjectProperty()
    {
        if (AtEnd())
            return Fail("an object id is missing after #");
        const std::string word = m_Words[m_Next++];
        const std::size_t dot = word.find('.');
        int id = 0;
        // Without a dot, min limits the range to the whole word, and the test below then fails
        // before dot is used as an offset. For 3.Value the dot is at 1, so only the 3 is read as
        // the id.
        const auto [end, error] = std::from_chars(word.data(), word.data() + std::min(dot, word.size()), id);
        if (dot == std::string::npos || error != std::errc() || end != word.data() + dot)
            return Fail("# needs an object id and a member, as in #3.Value");
        // The properties' value kinds: Value a number, Visible a logical, Text a string.
        static constexpr Member kObjectMembers[] = { { "Value", 1 }, { "Visible", 2 }, { "Text", 3 } };
        const std::string name = word.substr(dot + 1);
        // A name must be in both tables: the first gives the property's number, the second its
        // value kind, and names such as width that are missing from the second are refused.
        // #3.Value becomes an object operand of id 3, property 28 and kind 1.
        for (const Member& known : Members)
            for (const Member& kind : kObjectMembers)
                if (name == known.name && name == kind.name)
                    return Push(writers::ObjectOperand(id, known.id, kind.id));
        return Fail("# takes the member Value, Visible or Text, not " + name);
    }

    // Entered with the opening parenthesis already taken. Arguments are written straight to the
    // output before the call token, so f(a, b) gives push a, push b, 23, with the function's id in
    // the functions list. Their number must equal the declared parameters; their kinds are not
    // compared.
    bool Call(const std::string& name)
    {
        const auto found = m_Builtins.find(name);
        if (found == m_Builtins.end())
            return Fail("unknown function " + name);
        std::size_t arguments = 0;
        if (!Accept(")")) {
            do {
                if (!Expression())
                    return false;
                ++arguments;
            } while (Accept(","));
            if (!Expect(")"))
                return false;
        }
        if (arguments != found->second->parameters.size())
            return Fail(name + " takes " + std::to_string(found->second->parameters.size()) + " arguments");
        m_Out->tokens.push_back(TokenCall);
        m_Out->functions.push_back(found->second->id);
        return true;
    }

    bool Push(const OperandSpec& operand)
    {
        // One operand goes in for each push token, so the nth push belongs to the nth operand.
        m_Out->tokens.push_back(TokenPush);
        m_Out->operands.push_back(operand);
        return true;
    }
    bool Accept(const char* word)
    {
        if (AtEnd() || m_Words[m_Next] != word)
            return false;
        ++m_Next;
        return true;
    }
    bool Expect(const char* word) { return Accept(word) || Fail(std::string("expected ") + word); }
    bool Fail(const std::string& what)
    {
        // The first message is the one closest to the cause, so later ones do not replace it.
        // Returning false lets callers write return Fail(...).
        if (m_Error.empty())
            m_Error = what;
        return false;
    }

    ScriptCompiler& m_Compiler;
    const std::map<std::string, const BuiltinSource*>& m_Builtins;
    std::vector<std::string> m_Words;
    std::size_t m_Next = 0;
    // Where the postfix form goes: the expression, or a subscript being read.
    ExpressionSpec* m_Out;
    std::string m_Error;
};

}

int ValueKind(const std::string& keyword)
{
    // The position in this list plus one is the kind's number, which the switch in Variable
    // repeats. Reordering the words would change the compiled records, and the loop's bound must
    // match the list's length.
    static constexpr const char* Kinds[] = { "number", "logical", "string", "point", "rect", "object", "real" };
    for (int i = 0; i < 7; ++i)
        if (keyword == Kinds[i])
            return i + 1;
    return 0;
}

ScriptCompiler::ScriptCompiler(const TitleSource& title)
    : m_Title(title)
{
    // The map points into the title, which must outlive the compiler with its list of built-ins
    // unchanged. Ids are not handed out here but by NameId, when a name is first met. If two
    // built-ins share a name, the later one is found.
    for (const BuiltinSource& builtin : title.builtins)
        m_Builtins[builtin.name] = &builtin;
}

int ScriptCompiler::NameId(const std::string& name)
{
    // A known name keeps its entry and the offered number is dropped; a new one gets the next
    // number, starting at 1. Names are never removed, so no id is given twice. A global and the
    // Commands that use it agree on its id only if the same compiler handles both.
    const auto [entry, added] = m_Names.try_emplace(name, static_cast<int>(m_Names.size()) + 1);
    return entry->second;
}

std::optional<writers::VariableSpec> ScriptCompiler::Variable(const VariableSource& variable, std::string& error)
{
    const int kind = ValueKind(variable.kind);
    if (kind == 0) {
        error = "line " + std::to_string(variable.line) + ": unknown kind " + variable.kind;
        return std::nullopt;
    }
    writers::VariableSpec spec { .nameId = NameId(variable.name), .kind = kind, .dimensions = variable.dimensions };
    // The product of the dimensions is the number of elements: 3 and 4 give 12, and a variable
    // without dimensions gets one.
    std::size_t count = 1;
    for (int dimension : variable.dimensions)
        count *= static_cast<std::size_t>(dimension);
    switch (kind) {
    case 1:
        spec.numbers.assign(count, 0);
        break;
    case 2:
        spec.logicals.assign(count, false);
        break;
    case 3:
        spec.strings.assign(count, "");
        break;
    case 4:
        spec.points.assign(count, { 0, 0 });
        break;
    case 5:
        spec.rects.assign(count, { 0, 0, 0, 0 });
        break;
    case 6:
        // An object variable fills three lists side by side, one entry in each per element, with
        // -1 as the starting value.
        spec.objectIds.assign(count, -1);
        spec.objectPanels.assign(count, -1);
        spec.objectPages.assign(count, -1);
        break;
    default:
        // Kind 0 was turned away above, so this case is reached by kind 7, real.
        spec.reals.assign(count, 0.0);
        break;
    }
    return spec;
}

std::optional<writers::LibraryScriptsSpec> ScriptCompiler::Library(std::string& error)
{
    writers::LibraryScriptsSpec library;
    for (const VariableSource& global : m_Title.globals) {
        std::optional<writers::VariableSpec> variable = Variable(global, error);
        if (!variable)
            return std::nullopt;
        library.globals.push_back(*variable);
    }
    for (const BuiltinSource& builtin : m_Title.builtins) {
        std::vector<std::pair<int, int>> parameters;
        for (std::size_t i = 0; i < builtin.parameters.size(); ++i) {
            const int kind = ValueKind(builtin.parameters[i]);
            if (kind == 0) {
                error = "line " + std::to_string(builtin.line) + ": unknown kind " + builtin.parameters[i];
                return std::nullopt;
            }
            // Parameters are named after their function and place, such as Name.1 and Name.2. A
            // variable name in an expression cannot contain a dot, so it never shares an id with
            // one of them.
            parameters.emplace_back(NameId(builtin.name + "." + std::to_string(i + 1)), kind);
        }
        library.functions.push_back(writers::BuiltinFunction(builtin.id, parameters));
        library.builtins.emplace_back(builtin.id, builtin.kind);
    }
    return library;
}

std::optional<writers::ProcedureSpec> ScriptCompiler::Compile(const CommandSource& command, std::string& error)
{
    writers::ProcedureSpec procedure;
    procedure.hasLocals = true;
    // The open blocks: for an if, where its jump word waits for the end; for a while, where its
    // header stands.
    struct Block {
        // patch is the index of a code word still holding 0, which gets its position when the
        // block's end, or the if's else, is reached. header is the index of the opening opcode
        // itself.
        bool loop;
        std::size_t patch;
        std::size_t header;
    };
    std::vector<Block> blocks;
    int lineNumber = command.line;
    const auto fail = [&](const std::string& what) {
        // Callers may pass error itself as what: the new text is complete before it is assigned.
        error = "line " + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    const auto here = [&] { return static_cast<int>(procedure.code.size()); };
    const auto expression = [&](const std::string& text, ExpressionSpec& out, bool reference) {
        std::vector<std::string> words;
        std::string why;
        if (!Tokenise(text, words, why)) {
            error = why;
            return false;
        }
        ExpressionReader reader(*this, m_Builtins, words, out);
        // Success with words remaining leaves the reader's own message empty, so the leftover
        // case, as in a b, gets its message here.
        if (!(reference ? reader.Reference() : reader.Expression()) || !reader.AtEnd()) {
            error = reader.Error().empty() ? "the expression " + text + " has words left over" : reader.Error();
            return false;
        }
        return true;
    };
    const auto condition = [&](const std::string& text) -> int {
        writers::ConditionSpec test { .mode = 1 };
        // -1 marks a failure, since 0 is a valid index; the condition joins the list only after it
        // has been read completely.
        if (!expression(text, test.expression, false))
            return -1;
        procedure.conditions.push_back(test);
        return static_cast<int>(procedure.conditions.size()) - 1;
    };

    for (const auto& [number, line] : command.body) {
        lineNumber = number;
        std::istringstream in(line);
        std::string keyword;
        in >> keyword;
        std::string rest;
        std::getline(in, rest);
        if (keyword == "local") {
            VariableSource local { .line = number };
            std::istringstream words(rest);
            words >> local.kind >> local.name;
            for (int dimension = 0; words >> dimension;)
                local.dimensions.push_back(dimension);
            // A local adds a record but no code. Variable already puts the line number in its
            // message, so the failure below returns directly instead of going through fail, which
            // would add it twice.
            std::optional<writers::VariableSpec> variable = Variable(local, error);
            if (!variable)
                return std::nullopt;
            procedure.locals.push_back(*variable);
        } else if (keyword == "set") {
            // The first equals sign separates the two sides and later ones are comparisons: set a
            // = b = c stores the result of b = c in a.
            const std::size_t equals = rest.find('=');
            writers::AssignmentSpec assignment;
            if (equals == std::string::npos || !expression(rest.substr(0, equals), assignment.target, true)
                || !expression(rest.substr(equals + 1), assignment.value, false))
                return fail(equals == std::string::npos ? "set needs TARGET = VALUE" : error);
            procedure.assignments.push_back(assignment);
            procedure.code.insert(procedure.code.end(), { OpAssign, static_cast<int>(procedure.assignments.size()) - 1 });
        } else if (keyword == "do") {
            ExpressionSpec statement;
            if (!expression(rest, statement, false))
                return fail(error);
            procedure.statements.push_back(statement);
            procedure.code.insert(procedure.code.end(), { OpStatement, static_cast<int>(procedure.statements.size()) - 1 });
        } else if (keyword == "if" || keyword == "while") {
            const int test = condition(rest);
            if (test < 0)
                return fail(error);
            const bool loop = keyword == "while";
            // Both positions are taken before the three words are added. With code of size 5, the
            // opcode lands at 5, the condition's index at 6 and the open position at 7, so header
            // is 5 and patch is 7.
            blocks.push_back({ loop, procedure.code.size() + 2, procedure.code.size() });
            procedure.code.insert(procedure.code.end(), { loop ? OpLoop : OpTest, test, 0 });
        } else if (keyword == "else") {
            if (blocks.empty() || blocks.back().loop)
                return fail("else without an if");
            // The if's test jumps past the jump that ends its first branch.
            procedure.code.insert(procedure.code.end(), { OpJump, 0 });
            procedure.code[blocks.back().patch] = here();
            blocks.back().patch = procedure.code.size() - 1;
        } else if (keyword == "break") {
            // The search runs from the innermost block outwards and passes over ifs, so a break
            // inside an if belongs to the nearest while. The loop's end is not known yet, so the
            // word written is the header's position.
            const auto loop = std::find_if(blocks.rbegin(), blocks.rend(), [](const Block& block) { return block.loop; });
            if (loop == blocks.rend())
                return fail("break outside a while");
            procedure.code.insert(procedure.code.end(), { OpBreak, static_cast<int>(loop->header) });
        } else if (keyword == "end") {
            if (blocks.empty())
                return fail("end without a block");
            const Block block = blocks.back();
            blocks.pop_back();
            // The loop-back goes in before the exit position is taken, so leaving the loop lands
            // behind it. A while around a single do gives 9 0 7 7 0 11 0: the exit is 7 and the
            // loop-back names 0, the header.
            if (block.loop)
                procedure.code.insert(procedure.code.end(), { OpLoopBack, static_cast<int>(block.header) });
            procedure.code[block.patch] = here();
        } else {
            return fail("unknown statement " + keyword);
        }
    }
    if (!blocks.empty()) {
        // lineNumber still stands at the last line read; the error is reported at the command's
        // own line instead.
        lineNumber = command.line;
        return fail("a block of the command has no end");
    }
    return procedure;
}

}
