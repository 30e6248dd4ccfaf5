// Reading a resource script: a small preprocessor (#include, #define), a tokenizer for numbers,
// names and quoted texts, and the statements the program's script uses.
#include "tools/rescomp/ResourceScript.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/user/DialogTemplate.h"
#include "platform/core/version/VersionBlock.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace zq {
namespace {

// Checked by ReadWholeFile before it opens a file: a script, header or picture of up to 67,108,864
// bytes is read, and one byte more is refused without being loaded.
constexpr std::uintmax_t MaxResourceFileSize = 64u * 1024 * 1024;
// Counts the scripts open at once, the outermost included, so 15 more can nest under it. A script
// that includes itself ends here with an error instead of piling up open scripts without end.
constexpr int MaxIncludeDepth = 16;
// Deeper nesting of signs and parentheses than this is refused, so that no script can exhaust
// the stack of the recursive expression reader.
constexpr int MaxExpressionDepth = 64;

// Punct serves two purposes: a single punctuation character, or a whole preprocessor line, which
// is told apart by its text starting with '#'.
enum class TokenKind { End, Number, Name, Text, Punct };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;      // a name's spelling, a text's bytes, a punctuation character
    // Lies between 0 and 0xFFFFFFFF, since ReadNumber refuses more. A minus sign is a token of its
    // own and is applied later, by NestedTerm or Expression.
    std::int64_t value = 0; // a number's value
    bool isLong = false;   // a number with an L suffix
    int line = 0;
    int file = 0;          // index of the script it came from
};

// Works on a copy, so a token keeps its own spelling for messages and for names stored as written,
// while keywords and resource names compare without regard to case.
std::string Upper(std::string text)
{
    for (char& c : text)
        c = plat::AsciiToUpper(c);
    return text;
}

// A C++ header included by a script gives definitions only, as the Win32 resource compiler reads
// headers: its preprocessor lines stay, each `constexpr TYPE NAME = NUMBER;` line becomes
// `#define NAME NUMBER`, and every other line is left blank so line numbers still match.
std::string HeaderDefinitions(const std::string& header)
{
    std::string out;
    std::istringstream lines(header);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (!first.empty() && first[0] == '#') {
            out += line;
        } else if (first == "constexpr") {
            const std::size_t equals = line.find('=');
            // Without an equals sign the search starts at 0 merely to have a valid position; the
            // test that follows drops such a line whatever was found here.
            const std::size_t end = line.find(';', equals == std::string::npos ? 0 : equals);
            if (equals != std::string::npos && end != std::string::npos) {
                std::istringstream left(line.substr(0, equals));
                std::string word;
                std::string name;
                // The last word before the equals sign is the name. From "constexpr int IDC_LIST =
                // 100;" the words are constexpr, int and IDC_LIST, so the line becomes "#define
                // IDC_LIST 100". A type of several words needs no handling of its own.
                while (left >> word)
                    name = word;
                std::istringstream right(line.substr(equals + 1, end - equals - 1));
                std::string value;
                right >> value;
                out += "#define " + name + " " + value;
            }
        }
        out += '\n';
    }
    return out;
}

// Reads a whole file; false when it cannot be read or is too large to be a resource.
bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes)
{
    std::error_code ec;
    // With ec passed in, a missing file is reported through it and not thrown, so the caller can
    // name the script line that asked for the file.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxResourceFileSize)
        return false;
    // Binary mode keeps the bytes as they are on disk. Text mode on Windows would turn CR LF pairs
    // inside a picture into LF and damage it.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One script's text, split into tokens one at a time. Preprocessor lines are handed back whole.
class Lexer {
public:
    Lexer(std::string text, std::string fileName)
        : m_Text(std::move(text))
        , m_FileName(std::move(fileName))
    {
    }

    const std::string& FileName() const { return m_FileName; }
    int Line() const { return m_Line; }

    // The next token; a line starting with '#' comes back as a Punct token "#" whose text is
    // the rest of the line. False with error set on a malformed token.
    bool Next(Token& token, std::string& error)
    {
        if (!SkipSpace(error))
            return false;
        token = Token {};
        // Set after the blanks are skipped and before the token is read, so an error names the
        // line where the token starts.
        token.line = m_Line;
        if (m_Pos >= m_Text.size()) {
            token.kind = TokenKind::End;
            return true;
        }
        const char c = m_Text[m_Pos];
        // A '#' counts as a preprocessor line just when nothing but blanks and comments came
        // before it on its line. Anywhere else it falls through to the unexpected character error,
        // as it is not in the punctuation list.
        if (c == '#' && m_AtLineStart) {
            const std::size_t end = m_Text.find('\n', m_Pos);
            token.kind = TokenKind::Punct;
            token.text = m_Text.substr(m_Pos, end == std::string::npos ? std::string::npos : end - m_Pos);
            // The carriage return of a CR LF file is trimmed with the trailing blanks. A line
            // holding '#' alone therefore has the text "#", which Compiler::Read reports as an
            // empty preprocessor line.
            while (!token.text.empty() && (token.text.back() == '\r' || token.text.back() == ' ' || token.text.back() == '\t'))
                token.text.pop_back();
            // Stops on the newline, not after it: SkipSpace must still see it to count the line.
            // m_AtLineStart stays true here, so preprocessor lines can follow one another.
            m_Pos = end == std::string::npos ? m_Text.size() : end;
            return true;
        }
        m_AtLineStart = false;
        if (c == '"' || ((c == 'L' || c == 'l') && m_Pos + 1 < m_Text.size() && m_Text[m_Pos + 1] == '"')) {
            // The L of a wide text is dropped, so L"abc" and "abc" give the same bytes. This test
            // comes before the one for names, which would otherwise take the L as a name.
            if (c != '"')
                ++m_Pos;
            token.kind = TokenKind::Text;
            return ReadText(token.text, error);
        }
        if (std::isdigit(static_cast<unsigned char>(c)))
            return ReadNumber(token, error);
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            const std::size_t start = m_Pos;
            while (m_Pos < m_Text.size()
                && (std::isalnum(static_cast<unsigned char>(m_Text[m_Pos])) || m_Text[m_Pos] == '_' || m_Text[m_Pos] == '.'))
                ++m_Pos;
            token.kind = TokenKind::Name;
            token.text = m_Text.substr(start, m_Pos - start);
            return true;
        }
        // These are the characters the statements and expressions use. Any other, such as '*' or
        // '[', stops the script here rather than being passed over.
        if (std::string_view(",{}()|+-~").find(c) != std::string_view::npos) {
            token.kind = TokenKind::Punct;
            token.text = std::string(1, c);
            ++m_Pos;
            return true;
        }
        error = "unexpected character '" + std::string(1, c) + "'";
        return false;
    }

private:
    bool SkipSpace(std::string& error)
    {
        while (m_Pos < m_Text.size()) {
            const char c = m_Text[m_Pos];
            if (c == '\n') {
                ++m_Line;
                ++m_Pos;
                m_AtLineStart = true;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_Pos;
            } else if (m_Text.compare(m_Pos, 2, "//") == 0) {
                while (m_Pos < m_Text.size() && m_Text[m_Pos] != '\n')
                    ++m_Pos;
            } else if (m_Text.compare(m_Pos, 2, "/*") == 0) {
                const std::size_t end = m_Text.find("*/", m_Pos + 2);
                if (end == std::string::npos) {
                    error = "unterminated comment";
                    return false;
                }
                // Newlines inside the comment are counted to keep later line numbers right, but
                // m_AtLineStart is left alone. A comment acts as a blank: after a token and a
                // comment that runs over a line end, a '#' is still not at a line start.
                for (std::size_t i = m_Pos; i < end; ++i)
                    if (m_Text[i] == '\n')
                        ++m_Line;
                m_Pos = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // The value of a digit, or -1 for any other character. The -1 is what ends the digit loops of
    // ReadText and ReadNumber, so it must stay below every valid digit.
    static int HexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads a quoted text after its opening quote; "" inside stands for one quote.
    bool ReadText(std::string& out, std::string& error)
    {
        ++m_Pos;
        for (;;) {
            // A text cannot run over a line end. A forgotten closing quote is thus reported on the
            // line it opens on, and does not swallow the statements below it.
            if (m_Pos >= m_Text.size() || m_Text[m_Pos] == '\n') {
                error = "unterminated string";
                return false;
            }
            const char c = m_Text[m_Pos++];
            if (c == '"') {
                // The text "a""b" gives a"b. Two texts written with no blank between them are
                // therefore read as one text with a quote inside, not as adjacent pieces.
                if (m_Pos < m_Text.size() && m_Text[m_Pos] == '"') {
                    out.push_back('"');
                    ++m_Pos;
                    continue;
                }
                return true;
            }
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_Pos >= m_Text.size()) {
                error = "unterminated string";
                return false;
            }
            const char e = m_Text[m_Pos++];
            // Resource file names pass through these escapes too, so a backslash in them must be
            // doubled: in "res\new.bmp" the \n would become a newline. Names in #include lines are
            // cut from the raw line by Directive and are not unescaped.
            switch (e) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'r': out.push_back('\r'); break;
            case 'a': out.push_back('\a'); break;
            case '\\': out.push_back('\\'); break;
            case '"': out.push_back('"'); break;
            case '\'': out.push_back('\''); break;
            case 'x':
            case 'X': {
                int value = 0;
                int digits = 0;
                // Two digits at most, so the value fits a byte. In "\x41B" the escape takes 41,
                // which is 'A', and the B stays an ordinary character.
                while (digits < 2 && m_Pos < m_Text.size() && HexDigit(m_Text[m_Pos]) >= 0) {
                    value = value * 16 + HexDigit(m_Text[m_Pos++]);
                    ++digits;
                }
                if (digits == 0) {
                    error = "\\x without hex digits";
                    return false;
                }
                out.push_back(static_cast<char>(value));
                break;
            }
            default:
                // One to three octal digits: \0 is a NUL, and \101 is 1*64 + 0*8 + 1 = 65, 'A'.
                // Three digits can reach \777, which is 511, so the range needs a check that the
                // hex form does not.
                if (e >= '0' && e <= '7') {
                    int value = e - '0';
                    for (int digits = 1; digits < 3 && m_Pos < m_Text.size() && m_Text[m_Pos] >= '0' && m_Text[m_Pos] <= '7'; ++digits)
                        value = value * 8 + (m_Text[m_Pos++] - '0');
                    if (value > 0xFF) {
                        error = "octal escape out of range";
                        return false;
                    }
                    out.push_back(static_cast<char>(value));
                    break;
                }
                // An unknown escape is refused rather than kept as typed, so a mistyped one cannot
                // quietly end up in the program's texts.
                error = std::string("unknown escape \\") + e;
                return false;
            }
        }
    }

    bool ReadNumber(Token& token, std::string& error)
    {
        std::int64_t value = 0;
        int base = 10;
        if (m_Text.compare(m_Pos, 2, "0x") == 0 || m_Text.compare(m_Pos, 2, "0X") == 0) {
            base = 16;
            m_Pos += 2;
        }
        const std::size_t start = m_Pos;
        while (m_Pos < m_Text.size()) {
            const int digit = HexDigit(m_Text[m_Pos]);
            // In a decimal number a letter from a to f has a digit value of 10 or more, so it ends
            // the number here; the check after the suffixes then refuses it.
            if (digit < 0 || digit >= base)
                break;
            value = value * base + digit;
            // Tested after each digit, so value is at most 0xFFFFFFFF before the next
            // multiplication and cannot overflow its 64 bits however long the number is.
            if (value > 0xFFFFFFFFll) {
                error = "number out of range";
                return false;
            }
            ++m_Pos;
        }
        // Catches "0x" with no hex digit after it. A decimal number gets here with at least one
        // digit, since Next saw one before calling.
        if (m_Pos == start) {
            error = "malformed number";
            return false;
        }
        // Suffixes may come in any order and number, as in 10UL. U has no effect; L matters to
        // DataItems, which then writes four bytes instead of two.
        while (m_Pos < m_Text.size() && (m_Text[m_Pos] == 'L' || m_Text[m_Pos] == 'l' || m_Text[m_Pos] == 'U' || m_Text[m_Pos] == 'u')) {
            if (m_Text[m_Pos] == 'L' || m_Text[m_Pos] == 'l')
                token.isLong = true;
            ++m_Pos;
        }
        // Refuses "12abc" as a whole; without this it would be split into the number 12 and the
        // name abc.
        if (m_Pos < m_Text.size() && (std::isalnum(static_cast<unsigned char>(m_Text[m_Pos])) || m_Text[m_Pos] == '_')) {
            error = "malformed number";
            return false;
        }
        token.kind = TokenKind::Number;
        token.value = value;
        return true;
    }

    std::string m_Text;
    std::string m_FileName;
    std::size_t m_Pos = 0;
    int m_Line = 1;
    // Starts as true so that a '#' on the first line of a script is recognised, with no newline
    // before it.
    bool m_AtLineStart = true;
};

// Keywords that only describe how the resource was to be kept in memory.
bool IsMemoryOption(const std::string& upperName)
{
    static const std::set<std::string> options { "MOVEABLE", "FIXED", "PURE", "IMPURE", "PRELOAD", "LOADONCALL",
        "DISCARDABLE", "SHARED", "NONSHARED" };
    return options.count(upperName) != 0;
}

// Reads the scripts and fills a CompiledScript. Tokens flow from the Lexer on top of m_Lexers
// through Read, which carries out preprocessor lines and replaces defined names by numbers, to
// Take and Peek, from which the statement readers draw. The readers are recursive: each takes the
// tokens of its own construct and returns false with error set at the first fault, which ends the
// whole run. A finished resource goes through Add and strings go straight into the result, so
// after a failure the result holds what was read before it.
class Compiler {
public:
    explicit Compiler(CompiledScript& out)
        : m_Out(out)
    {
    }

    // Statement takes one whole statement per turn, so a token taken here starts a new one. The
    // End seen here is that of the outermost script: Read swallows the ends of included ones.
    bool CompileFile(const std::filesystem::path& path, std::string& error)
    {
        if (!PushFile(path, error))
            return false;
        for (;;) {
            Token token;
            if (!Take(token, error))
                return false;
            if (token.kind == TokenKind::End)
                return true;
            if (!Statement(token, error))
                return false;
        }
    }

private:
    // Errors name the place of the last token taken, or of a given token.
    bool Fail(std::string& error, const std::string& message) const
    {
        // A token that was merely peeked at has not moved this place, so readers that object to a
        // peeked token use FailAt with that token instead.
        return FailAt(error, m_LastFile, m_LastLine, message);
    }
    bool FailAt(std::string& error, const Token& token, const std::string& message) const
    {
        return FailAt(error, token.file, token.line, message);
    }
    bool FailAt(std::string& error, int file, int line, const std::string& message) const
    {
        // Always returns false, so that a caller can report and leave in one return statement. No
        // file name exists before the first script is open, and the index is not used then.
        error = (m_Files.empty() ? std::string() : m_Files[file].name) + ":" + std::to_string(line) + ": " + message;
        return false;
    }

    // Starts reading a script; an included script's tokens stand in place of its #include line.
    bool PushFile(const std::filesystem::path& path, std::string& error)
    {
        if (m_Lexers.size() >= static_cast<std::size_t>(MaxIncludeDepth))
            return Fail(error, "includes nested too deeply");
        std::string text;
        if (!ReadWholeFile(path, text)) {
            if (m_Lexers.empty())
                error = path.string() + ":0: cannot read the script";
            else
                Fail(error, "cannot read " + path.string());
            return false;
        }
        if (path.extension() == ".h")
            text = HeaderDefinitions(text);
        // Entries are added and not removed, so the file index in a token stays valid after its
        // script has ended. A script included twice gets two entries with the same name.
        m_Files.push_back({ path.string(), path.parent_path() });
        m_Lexers.emplace_back(std::make_unique<Lexer>(std::move(text), path.string()), static_cast<int>(m_Files.size() - 1));
        return true;
    }

    // The next token of the script, with preprocessor lines carried out on the way.
    bool Take(Token& token, std::string& error)
    {
        // A token left by Peek is handed out first. Taking right after a successful Peek therefore
        // cannot fail, which is why many callers ignore the result in that case.
        if (m_HasPeeked) {
            token = std::move(m_Peeked);
            m_HasPeeked = false;
        } else if (!Read(token, error)) {
            return false;
        }
        m_LastFile = token.file;
        m_LastLine = token.line;
        return true;
    }

    bool Read(Token& token, std::string& error)
    {
        for (;;) {
            std::string lexError;
            // Looked up anew on every turn, since the turn before may have pushed an included
            // script or popped a finished one.
            Lexer& lexer = *m_Lexers.back().first;
            const int file = m_Lexers.back().second;
            if (!lexer.Next(token, lexError))
                return FailAt(error, file, lexer.Line(), lexError);
            token.file = file;
            // The end of an included script is not passed on; reading goes on in the script that
            // included it, right after the #include line. A statement may thus begin in one script
            // and end in another.
            if (token.kind == TokenKind::End && m_Lexers.size() > 1) {
                m_Lexers.pop_back();
                continue;
            }
            if (token.kind == TokenKind::Punct && token.text.size() > 1 && token.text[0] == '#') {
                if (!Directive(token, error))
                    return false;
                continue;
            }
            if (token.kind == TokenKind::Punct && token.text == "#")
                return FailAt(error, token, "empty preprocessor line");
            if (token.kind == TokenKind::Name) {
                // Replacement compares the exact spelling, unlike keywords. With "#define IDI_MAIN
                // 101" in force, "IDI_MAIN ICON" makes a resource with the id 101; without it the
                // same line makes one named IDI_MAIN.
                auto found = m_Defines.find(token.text);
                if (found != m_Defines.end()) {
                    token.kind = TokenKind::Number;
                    token.value = found->second;
                }
            }
            return true;
        }
    }

    // One token of look-ahead. Preprocessor lines that stand before that token are carried out
    // now, not when it is taken, and the caller gets a copy while the original waits in m_Peeked.
    bool Peek(Token& token, std::string& error)
    {
        if (!m_HasPeeked) {
            if (!Read(m_Peeked, error))
                return false;
            m_HasPeeked = true;
        }
        token = m_Peeked;
        return true;
    }

    bool Directive(const Token& directive, std::string& error)
    {
        const std::string& line = directive.text;
        // Preprocessor lines do not pass through Take, so their place is recorded here for Fail to
        // name.
        m_LastFile = directive.file;
        m_LastLine = directive.line;
        std::istringstream words(line.substr(1));
        std::string word;
        words >> word;
        if (word == "include") {
            std::string rest;
            std::getline(words, rest);
            // Quotes and angle brackets are treated alike: the name is looked up from the
            // directory of the script that holds the line, and there is no search path.
            const std::size_t open = rest.find_first_of("\"<");
            const std::size_t close = open == std::string::npos ? open : rest.find_first_of("\">", open + 1);
            if (close == std::string::npos)
                return Fail(error, "#include needs a quoted file name");
            const std::filesystem::path included = m_Files[directive.file].directory / rest.substr(open + 1, close - open - 1);
            return PushFile(included, error);
        }
        if (word == "define") {
            std::string name;
            std::string valueText;
            words >> name >> valueText;
            if (name.empty() || valueText.empty())
                return Fail(error, "#define needs a name and a number");
            // The value goes through a Lexer of its own, so 0x10 is read as it would be in a
            // statement. It must be one number token and nothing more: a sign, a parenthesis, a
            // text or another defined name is refused.
            Lexer valueLexer(valueText, "");
            Token value;
            std::string lexError;
            Token after;
            if (!valueLexer.Next(value, lexError) || value.kind != TokenKind::Number || !valueLexer.Next(after, lexError)
                || after.kind != TokenKind::End)
                return Fail(error, "#define " + name + " needs a number");
            // A second #define of the same name replaces the first without a message, so reading
            // one header twice does no harm.
            m_Defines[name] = value.value;
            return true;
        }
        if (word == "undef") {
            std::string name;
            words >> name;
            m_Defines.erase(name);
            return true;
        }
        if (word == "pragma")
            return true;
        // Conditionals such as #ifdef land here. They must be refused and not passed over, or the
        // lines of both branches would be compiled.
        return Fail(error, "unsupported preprocessor line " + line);
    }

    bool Expect(const char* punct, std::string& error)
    {
        Token token;
        if (!Take(token, error))
            return false;
        if (token.kind != TokenKind::Punct || token.text != punct)
            return Fail(error, std::string("expected '") + punct + "'");
        return true;
    }

    // BEGIN and '{' mean the same, as END and '}' do below, and a block opened with one form may
    // be closed with the other.
    static bool IsBegin(const Token& token)
    {
        return (token.kind == TokenKind::Name && Upper(token.text) == "BEGIN") || (token.kind == TokenKind::Punct && token.text == "{");
    }
    static bool IsEnd(const Token& token)
    {
        return (token.kind == TokenKind::Name && Upper(token.text) == "END") || (token.kind == TokenKind::Punct && token.text == "}");
    }

    bool ExpectBegin(std::string& error)
    {
        Token token;
        if (!Take(token, error))
            return false;
        return IsBegin(token) || Fail(error, "expected BEGIN");
    }

    // A number expression: terms joined by | + -, a term being a number, a #define'd name,
    // a parenthesised expression, or - or ~ before a term.
    bool Expression(std::int64_t& value, bool& isLong, std::string& error)
    {
        // The terms are combined strictly from left to right, with no precedence: 1 | 1 + 1 is (1
        // | 1) + 1 = 2, where C++ would give 3. The first token that is not one of the three
        // operators is left for the caller.
        if (!Term(value, isLong, error))
            return false;
        for (;;) {
            Token next;
            if (!Peek(next, error))
                return false;
            if (next.kind != TokenKind::Punct || (next.text != "|" && next.text != "+" && next.text != "-"))
                return true;
            Take(next, error);
            std::int64_t right = 0;
            if (!Term(right, isLong, error))
                return false;
            if (next.text == "|")
                value |= right;
            else if (next.text == "+")
                value += right;
            else
                value -= right;
            // Keeps the result in 32 bits: 0 - 1 becomes 0xFFFFFFFF. Callers therefore never see a
            // negative value and test for small negative numbers as values from 0xFFFF8000 up.
            value &= 0xFFFFFFFF;
        }
    }

    bool Term(std::int64_t& value, bool& isLong, std::string& error)
    {
        // A sign or a parenthesis reads its operand through Term again, so each adds one level. A
        // number inside 63 parentheses makes 64 levels and is read; one more pair is refused.
        if (m_ExpressionDepth >= MaxExpressionDepth)
            return Fail(error, "expression nested too deeply");
        ++m_ExpressionDepth;
        const bool read = NestedTerm(value, isLong, error);
        // Taken back on failure as well, so the count matches the calls in progress on every path.
        --m_ExpressionDepth;
        return read;
    }

    bool NestedTerm(std::int64_t& value, bool& isLong, std::string& error)
    {
        Token token;
        if (!Take(token, error))
            return false;
        if (token.kind == TokenKind::Number) {
            value = token.value;
            // One L anywhere makes the whole expression long. The flag is set and never cleared
            // here, so the caller has to start it as false.
            isLong = isLong || token.isLong;
            return true;
        }
        if (token.kind == TokenKind::Punct && (token.text == "-" || token.text == "~")) {
            if (!Term(value, isLong, error))
                return false;
            // Wraps as Expression does: -1 gives 0xFFFFFFFF and ~0x10 gives 0xFFFFFFEF. The sign
            // binds to the one term after it, so -1 + 3 is 2.
            value = (token.text == "-" ? -value : ~value) & 0xFFFFFFFF;
            return true;
        }
        if (token.kind == TokenKind::Punct && token.text == "(") {
            if (!Expression(value, isLong, error))
                return false;
            return Expect(")", error);
        }
        // A defined name has already become a number in Read, so a name that gets this far has no
        // definition in force.
        if (token.kind == TokenKind::Name)
            return Fail(error, "unknown name " + token.text);
        return Fail(error, "expected a number");
    }

    // A text made of adjacent quoted pieces.
    bool Text(std::string& text, std::string& error)
    {
        Token token;
        if (!Take(token, error))
            return false;
        if (token.kind != TokenKind::Text)
            return Fail(error, "expected a quoted text");
        text = token.text;
        for (;;) {
            Token next;
            if (!Peek(next, error))
                return false;
            if (next.kind != TokenKind::Text)
                return true;
            Take(next, error);
            text += next.text;
        }
    }

    // A text of a dialog template, which keeps its texts NUL-terminated: a NUL inside would end
    // the text early and the template's reader would take the rest for the next field.
    bool TemplateText(std::string& text, std::string& error)
    {
        if (!Text(text, error))
            return false;
        if (text.find('\0') != std::string::npos)
            return Fail(error, "a dialog text cannot hold a NUL byte");
        return true;
    }

    bool SkipOptionalComma(std::string& error)
    {
        Token next;
        if (!Peek(next, error))
            return false;
        if (next.kind == TokenKind::Punct && next.text == ",")
            Take(next, error);
        return true;
    }

    bool KeyFromToken(const Token& token, ScriptKey& key, std::string& error)
    {
        if (token.kind == TokenKind::Number) {
            // Id 0 is refused because a key with id 0 is one that goes by its name, as KeySource
            // writes it.
            if (token.value < 1 || token.value > 0xFFFF)
                return Fail(error, "resource id out of range");
            key.id = static_cast<std::uint16_t>(token.value);
            return true;
        }
        if (token.kind == TokenKind::Name || token.kind == TokenKind::Text) {
            if (token.text.empty())
                return Fail(error, "empty resource name");
            // Stored in upper case, so Logo, LOGO and "logo" are one key and Add can find
            // duplicates with a plain comparison.
            key.name = Upper(token.text);
            return true;
        }
        return Fail(error, "expected a resource name or id");
    }

    // A resource statement reads "name TYPE ..."; STRINGTABLE and LANGUAGE have no name in front
    // and are sorted out first. The type then decides whether a block reader, a file or a list of
    // data items supplies the bytes.
    bool Statement(const Token& first, std::string& error)
    {
        const std::string keyword = first.kind == TokenKind::Name ? Upper(first.text) : "";
        if (keyword == "STRINGTABLE")
            return StringTable(error);
        if (keyword == "LANGUAGE")
            return Language(error);

        ScriptResource resource;
        resource.language = m_Language;
        if (!KeyFromToken(first, resource.name, error))
            return false;
        Token typeToken;
        if (!Take(typeToken, error))
            return false;
        const std::string type = typeToken.kind == TokenKind::Name ? Upper(typeToken.text) : "";
        // Refused by name, because the last branch of the type tests would otherwise accept them
        // as custom types with raw data.
        if (type == "MENU" || type == "MENUEX" || type == "ACCELERATORS")
            return Fail(error, type + " resources are not supported");
        if (type == "DIALOG" || type == "DIALOGEX") {
            resource.type.id = ScriptTypeDialog;
            if (!Dialog(type == "DIALOGEX", resource.data, error))
                return false;
            return Add(std::move(resource), error);
        }
        if (type == "VERSIONINFO") {
            resource.type.id = ScriptTypeVersion;
            if (!VersionInfo(resource.data, error))
                return false;
            return Add(std::move(resource), error);
        }
        // An icon or cursor file is stored whole under the group type and is not split into its
        // pictures. A type that is not a known keyword, such as WAVE or a number, becomes the key
        // of a custom type.
        if (type == "ICON")
            resource.type.id = ScriptTypeGroupIcon;
        else if (type == "CURSOR")
            resource.type.id = ScriptTypeGroupCursor;
        else if (type == "BITMAP")
            resource.type.id = ScriptTypeBitmap;
        else if (type == "RCDATA")
            resource.type.id = ScriptTypeRcData;
        else if (!KeyFromToken(typeToken, resource.type, error))
            return false;

        Token body;
        for (;;) {
            if (!Take(body, error))
                return false;
            if (body.kind == TokenKind::Name && IsMemoryOption(Upper(body.text)))
                continue;
            break;
        }
        if (body.kind == TokenKind::Text) {
            std::string fileName = body.text;
            Token next;
            while (Peek(next, error) && next.kind == TokenKind::Text) {
                Take(next, error);
                fileName += next.text;
            }
            // The loop also ends when Peek fails, and error tells the two cases apart. This relies
            // on error being empty until something fails, which CompileScript sees to at the
            // start.
            if (!error.empty())
                return false;
            std::string bytes;
            // Looked up from the directory of the script the name stands in, so an included script
            // can name files relative to itself.
            const std::filesystem::path file = m_Files[body.file].directory / fileName;
            if (!ReadWholeFile(file, bytes))
                return Fail(error, "cannot read " + file.string());
            // At least 14 + 40 = 54 bytes are asked for: the file header and a 40-byte bitmap
            // information header. A shorter file could not hold a picture description after the
            // cut.
            if (type == "BITMAP") {
                // A bitmap resource is the packed DIB: the file without its 14-byte file header.
                if (bytes.size() < 14 + 40 || bytes[0] != 'B' || bytes[1] != 'M')
                    return Fail(error, file.string() + " is not a BMP file");
                bytes.erase(0, 14);
            }
            resource.data.assign(bytes.begin(), bytes.end());
            return Add(std::move(resource), error);
        }
        if (IsBegin(body)) {
            if (type == "ICON" || type == "CURSOR" || type == "BITMAP")
                return Fail(error, type + " needs a file name");
            if (!DataItems(resource.data, error))
                return false;
            return Add(std::move(resource), error);
        }
        return Fail(error, "expected a file name or BEGIN");
    }

    bool Add(ScriptResource resource, std::string& error)
    {
        // Type, name and language together identify a resource, so the same name may appear once
        // for each language.
        for (const ScriptResource& other : m_Out.resources)
            if (other.type.id == resource.type.id && other.type.name == resource.type.name && other.name.id == resource.name.id
                && other.name.name == resource.name.name && other.language == resource.language)
                return Fail(error, "duplicate resource");
        m_Out.resources.push_back(std::move(resource));
        return true;
    }

    bool Language(std::string& error)
    {
        std::int64_t primary = 0;
        std::int64_t sub = 0;
        bool isLong = false;
        if (!Expression(primary, isLong, error) || !Expect(",", error) || !Expression(sub, isLong, error))
            return false;
        // The two parts share 16 bits: 10 for the primary language and 6 for the sublanguage. A
        // negative number has wrapped to a large one by now and fails the same test.
        if (primary > 0x3FF || sub > 0x3F)
            return Fail(error, "language out of range");
        // LANGUAGE 9, 1 gives (1 << 10) | 9 = 0x409. It holds for the resources that follow,
        // across included scripts too, until the next LANGUAGE statement.
        m_Language = static_cast<std::uint16_t>((sub << 10) | primary);
        return true;
    }

    bool StringTable(std::string& error)
    {
        Token token;
        for (;;) {
            if (!Take(token, error))
                return false;
            if (token.kind == TokenKind::Name && IsMemoryOption(Upper(token.text)))
                continue;
            if (IsBegin(token))
                break;
            return Fail(error, "expected BEGIN after STRINGTABLE");
        }
        for (;;) {
            if (!Peek(token, error))
                return false;
            if (IsEnd(token)) {
                Take(token, error);
                return true;
            }
            if (token.kind == TokenKind::End)
                return FailAt(error, token, "STRINGTABLE without END");
            // Kept for the duplicate message below: by then the text has been taken, possibly in
            // pieces over several lines, and the error should name the line with the id.
            const Token row = token;
            std::int64_t id = 0;
            bool isLong = false;
            if (!Expression(id, isLong, error))
                return false;
            if (id < 0 || id > 0xFFFF)
                return Fail(error, "string id out of range");
            if (!SkipOptionalComma(error))
                return false;
            std::string text;
            if (!Text(text, error))
                return false;
            // Ids must be unique over all string tables of the run, since they share one map that
            // has no language in its key.
            if (!m_Out.strings.emplace(static_cast<std::uint32_t>(id), std::move(text)).second)
                return FailAt(error, row, "duplicate string id " + std::to_string(id));
        }
    }

    // The items of an RCDATA or custom resource body: numbers (WORDs, DWORDs with L) and texts
    // (their bytes, without a NUL), separated by commas.
    bool DataItems(std::vector<std::uint8_t>& data, std::string& error)
    {
        for (;;) {
            Token token;
            if (!Peek(token, error))
                return false;
            if (IsEnd(token)) {
                Take(token, error);
                return true;
            }
            if (token.kind == TokenKind::End)
                return FailAt(error, token, "resource body without END");
            if (token.kind == TokenKind::Text) {
                std::string text;
                if (!Text(text, error))
                    return false;
                data.insert(data.end(), text.begin(), text.end());
            } else {
                std::int64_t value = 0;
                bool isLong = false;
                if (!Expression(value, isLong, error))
                    return false;
                // Accepts 0 to 0xFFFF and the wrapped form of -32768 to -1, which is 0xFFFF8000
                // and up. So -1 is stored as FF FF, while 70000 and -32769 are refused unless
                // marked with L.
                if (!isLong && value > 0xFFFF && value < 0xFFFF8000)
                    return Fail(error, "number does not fit a WORD (add L for a DWORD)");
                // Low byte first, whatever machine the tool runs on: 0x1234 gives 34 12, and 1L
                // gives 01 00 00 00. No padding is added, so a number after a text of odd length
                // starts at an odd offset.
                for (int i = 0; i < (isLong ? 4 : 2); ++i)
                    data.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
            }
            if (!SkipOptionalComma(error))
                return false;
        }
    }

    // A style expression that may start with NOT names: "NOT WS_TABSTOP | WS_GROUP". The names
    // after NOT are taken out of the control's default style; the rest is added to it.
    bool StyleExpression(std::uint32_t& add, std::uint32_t& remove, std::string& error)
    {
        // Two masks are returned because the default style is known to the caller alone. For "NOT
        // 0x10000 | 0x20000" remove is 0x10000 and add is 0x20000.
        add = 0;
        remove = 0;
        for (;;) {
            Token next;
            if (!Peek(next, error))
                return false;
            bool negated = false;
            if (next.kind == TokenKind::Name && Upper(next.text) == "NOT") {
                Take(next, error);
                negated = true;
            }
            std::int64_t value = 0;
            bool isLong = false;
            // Term and not Expression, which would take the '|' itself and then fail on a NOT
            // behind it. A NOT thus covers one term, and + and - need parentheses here.
            if (!Term(value, isLong, error))
                return false;
            (negated ? remove : add) |= static_cast<std::uint32_t>(value);
            if (!Peek(next, error))
                return false;
            if (next.kind != TokenKind::Punct || next.text != "|")
                return true;
            Take(next, error);
        }
    }

    bool Short(std::int16_t& out, std::string& error)
    {
        std::int64_t value = 0;
        bool isLong = false;
        if (!Expression(value, isLong, error))
            return false;
        // Passes 0 to 0x7FFF and the wrapped form of -32768 to -1. For -5 the value is 0xFFFFFFFB;
        // its low 16 bits, 0xFFFB, are -5 again in the signed result.
        if (value >= 0x8000 && value < 0xFFFF8000)
            return Fail(error, "dialog coordinate out of range");
        out = static_cast<std::int16_t>(value & 0xFFFF);
        return true;
    }

    bool Number(std::uint32_t& out, std::string& error)
    {
        std::int64_t value = 0;
        bool isLong = false;
        if (!Expression(value, isLong, error))
            return false;
        out = static_cast<std::uint32_t>(value);
        return true;
    }

    bool Rectangle(std::int16_t& x, std::int16_t& y, std::int16_t& cx, std::int16_t& cy, std::string& error)
    {
        // The operators run from left to right and stop at the first failure, so the tokens are
        // taken in script order and error keeps the first message.
        return Short(x, error) && Expect(",", error) && Short(y, error) && Expect(",", error) && Short(cx, error)
            && Expect(",", error) && Short(cy, error);
    }

    // True, taking the comma, when a comma comes next.
    bool TakeComma(bool& taken, std::string& error)
    {
        Token next;
        taken = false;
        if (!Peek(next, error))
            return false;
        if (next.kind == TokenKind::Punct && next.text == ",") {
            Take(next, error);
            taken = true;
        }
        return true;
    }

    // A control's text: a quoted text, or a number or name that stands for an ordinal (an icon).
    bool ControlText(plat::TemplateName& text, std::string& error)
    {
        Token next;
        if (!Peek(next, error))
            return false;
        if (next.kind == TokenKind::Text)
            return TemplateText(text.text, error);
        // A name without a definition is kept as text, in its own spelling. One with a definition
        // arrives as a number and takes the ordinal path below.
        if (next.kind == TokenKind::Name) {
            Take(next, error);
            text.text = next.text;
            return true;
        }
        std::uint32_t ordinal = 0;
        if (!Number(ordinal, error))
            return false;
        if (ordinal == 0 || ordinal > 0xFFFF)
            return Fail(error, "control text ordinal out of range");
        text.ordinal = static_cast<std::uint16_t>(ordinal);
        return true;
    }

    // The optional ", style [, extended style [, help id]]" tail of a control statement.
    bool ControlTail(plat::DialogItemTemplate& item, bool extended, std::string& error)
    {
        bool comma = false;
        if (!TakeComma(comma, error))
            return false;
        if (!comma)
            return true;
        std::uint32_t add = 0, remove = 0;
        if (!StyleExpression(add, remove, error))
            return false;
        // Removal comes last, so it wins over the default and over added bits. An LTEXT starts as
        // 0x50020000; with "NOT 0x20000" in its style it ends as 0x50000000.
        item.style = (item.style | add) & ~remove;
        if (!TakeComma(comma, error))
            return false;
        if (!comma)
            return true;
        if (!Number(item.exStyle, error))
            return false;
        if (!TakeComma(comma, error))
            return false;
        if (!comma)
            return true;
        if (!extended)
            return Fail(error, "a help id needs DIALOGEX");
        return Number(item.helpId, error);
    }

    // Reads the fields of one control, whose keyword the caller has already taken. CONTROL spells
    // out its class and has its style before the rectangle; the short forms get class and base
    // style from the table and may have a style after the rectangle.
    bool Control(const std::string& keyword, bool extended, plat::DialogItemTemplate& item, std::string& error)
    {
        constexpr std::uint32_t Child = 0x40000000 | 0x10000000; // WS_CHILD | WS_VISIBLE
        constexpr std::uint32_t TabStop = 0x00010000;
        constexpr std::uint32_t Group = 0x00020000;
        constexpr std::uint32_t Border = 0x00800000;
        struct Kind {
            const char* keyword;
            std::uint16_t classOrdinal;
            std::uint32_t style;
            bool hasText;
        };
        static const Kind kinds[] = {
            { "LTEXT", 0x82, Group | 0x0, true },          // SS_LEFT
            { "CTEXT", 0x82, Group | 0x1, true },          // SS_CENTER
            { "RTEXT", 0x82, Group | 0x2, true },          // SS_RIGHT
            { "PUSHBUTTON", 0x80, TabStop | 0x0, true },   // BS_PUSHBUTTON
            { "DEFPUSHBUTTON", 0x80, TabStop | 0x1, true }, // BS_DEFPUSHBUTTON
            { "GROUPBOX", 0x80, 0x7, true },               // BS_GROUPBOX
            { "CHECKBOX", 0x80, TabStop | 0x2, true },     // BS_CHECKBOX
            { "AUTOCHECKBOX", 0x80, TabStop | 0x3, true }, // BS_AUTOCHECKBOX
            { "EDITTEXT", 0x81, TabStop | Border, false }, // ES_LEFT
            { "LISTBOX", 0x83, Border | 0x1, false },      // LBS_NOTIFY
            { "COMBOBOX", 0x85, TabStop | 0x1, false },    // CBS_SIMPLE
            { "ICON", 0x82, 0x3, true },                   // SS_ICON
        };
        // Every control starts as a visible child window; a script that wants a hidden one takes
        // the bit out with NOT.
        item.style = Child;
        if (keyword == "CONTROL") {
            std::uint32_t add = 0, remove = 0;
            if (!ControlText(item.text, error) || !Expect(",", error) || !Number(item.id, error) || !Expect(",", error))
                return false;
            Token classToken;
            if (!Take(classToken, error))
                return false;
            if (classToken.kind != TokenKind::Name && classToken.kind != TokenKind::Text)
                return Fail(error, "expected a control class");
            // The class was taken as a plain token and not through TemplateText, so the check for
            // a NUL is made here.
            if (classToken.text.find('\0') != std::string::npos)
                return Fail(error, "a dialog text cannot hold a NUL byte");
            const std::string className = Upper(classToken.text);
            static const char* const known[] = { "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX" };
            // The position in the list gives the ordinal: STATIC is at index 2, so it becomes
            // 0x82, the class the table above uses for LTEXT. The order of the list must not
            // change.
            for (std::uint16_t i = 0; i < 6; ++i)
                if (className == known[i])
                    item.className.ordinal = static_cast<std::uint16_t>(0x80 + i);
            // No predefined class matched, so the class is stored by name, with the spelling of
            // the script.
            if (item.className.ordinal == 0)
                item.className.text = classToken.text;
            if (!Expect(",", error) || !StyleExpression(add, remove, error) || !Expect(",", error))
                return false;
            item.style = (item.style | add) & ~remove;
            if (!Rectangle(item.x, item.y, item.cx, item.cy, error))
                return false;
            bool comma = false;
            if (!TakeComma(comma, error))
                return false;
            if (comma && !Number(item.exStyle, error))
                return false;
            // The flag is used twice: it told of the extended style, and now tells of a help id.
            // Without a first comma it stays false and both are left out.
            if (comma && !TakeComma(comma, error))
                return false;
            if (comma) {
                if (!extended)
                    return Fail(error, "a help id needs DIALOGEX");
                return Number(item.helpId, error);
            }
            return true;
        }
        for (const Kind& kind : kinds) {
            if (keyword != kind.keyword)
                continue;
            item.className.ordinal = kind.classOrdinal;
            item.style |= kind.style;
            // An edit field, list box or combo box has no text in its statement; its first field
            // is the id.
            if (kind.hasText && (!ControlText(item.text, error) || !Expect(",", error)))
                return false;
            if (!Number(item.id, error) || !Expect(",", error))
                return false;
            if (keyword == "ICON") {
                // An icon takes its size from the picture; width and height are optional.
                if (!Short(item.x, error) || !Expect(",", error) || !Short(item.y, error))
                    return false;
                bool comma = false;
                if (!TakeComma(comma, error))
                    return false;
                // With no size given the statement ends here, so an icon that needs a style or an
                // extended style has to state its width and height first.
                if (!comma)
                    return true;
                if (!Short(item.cx, error) || !Expect(",", error) || !Short(item.cy, error))
                    return false;
                return ControlTail(item, extended, error);
            }
            return Rectangle(item.x, item.y, item.cx, item.cy, error) && ControlTail(item, extended, error);
        }
        return Fail(error, "unknown dialog control " + keyword);
    }

    // DIALOG x, y, cx, cy and DIALOGEX x, y, cx, cy [, help id], then the optional statements
    // (STYLE, EXSTYLE, CAPTION, FONT, CLASS, MENU) and the controls between BEGIN and END.
    bool Dialog(bool extended, std::vector<std::uint8_t>& data, std::string& error)
    {
        constexpr std::uint32_t DefaultStyle = 0x80000000 | 0x00800000 | 0x00080000; // WS_POPUP | WS_BORDER | WS_SYSMENU
        constexpr std::uint32_t Caption = 0x00C00000;
        plat::DialogTemplate dialog;
        dialog.extended = extended;
        dialog.style = DefaultStyle;
        Token token;
        for (;;) {
            if (!Peek(token, error))
                return false;
            if (token.kind != TokenKind::Name || !IsMemoryOption(Upper(token.text)))
                break;
            Take(token, error);
        }
        if (!Rectangle(dialog.x, dialog.y, dialog.cx, dialog.cy, error))
            return false;
        bool comma = false;
        // A plain DIALOG never looks for the comma, so the flag stays false and a help id there is
        // refused as an unexpected token.
        if (extended && !TakeComma(comma, error))
            return false;
        if (comma && !Number(dialog.helpId, error))
            return false;
        bool hasStyle = false;
        bool hasCaption = false;
        for (;;) {
            if (!Take(token, error))
                return false;
            if (IsBegin(token))
                break;
            const std::string statement = token.kind == TokenKind::Name ? Upper(token.text) : "";
            if (statement == "STYLE") {
                std::uint32_t add = 0, remove = 0;
                if (!StyleExpression(add, remove, error))
                    return false;
                // Replaces the default style as a whole, unlike a control's style, which is added
                // to its default.
                dialog.style = add & ~remove;
                hasStyle = true;
            } else if (statement == "EXSTYLE") {
                if (!Number(dialog.exStyle, error))
                    return false;
            } else if (statement == "CAPTION") {
                if (!TemplateText(dialog.caption, error))
                    return false;
                hasCaption = true;
            } else if (statement == "FONT") {
                std::uint32_t points = 0;
                if (!Number(points, error) || !Expect(",", error) || !TemplateText(dialog.face, error))
                    return false;
                if (points == 0 || points > 0xFFFF)
                    return Fail(error, "font size out of range");
                dialog.pointSize = static_cast<std::uint16_t>(points);
                if (extended) {
                    // Weight, italic and character set, in this order. Each may be left out
                    // together with those after it, and then stays 0.
                    std::uint32_t values[3] = { 0, 0, 0 };
                    for (std::uint32_t& value : values) {
                        if (!TakeComma(comma, error))
                            return false;
                        if (!comma)
                            break;
                        if (!Number(value, error))
                            return false;
                    }
                    dialog.weight = static_cast<std::uint16_t>(values[0]);
                    dialog.italic = static_cast<std::uint8_t>(values[1]);
                    dialog.charSet = static_cast<std::uint8_t>(values[2]);
                }
            } else if (statement == "CLASS") {
                if (!ControlText(dialog.className, error))
                    return false;
            } else if (statement == "MENU") {
                if (!ControlText(dialog.menu, error))
                    return false;
            } else {
                return Fail(error, "expected a dialog statement or BEGIN");
            }
        }
        // Done after the loop because a STYLE statement that follows FONT would overwrite the bit.
        if (!dialog.face.empty())
            dialog.style |= plat::TemplateSetFontStyle;
        // A caption adds its bits to the default style alone: 0x80880000 becomes 0x80C80000. When
        // the script has its own STYLE, that stands as written.
        if (hasCaption && !hasStyle)
            dialog.style |= Caption;
        for (;;) {
            if (!Take(token, error))
                return false;
            if (IsEnd(token))
                break;
            if (token.kind == TokenKind::End)
                return FailAt(error, token, "dialog without END");
            if (token.kind != TokenKind::Name)
                return Fail(error, "expected a dialog control");
            // The template header counts its controls in 16 bits.
            if (dialog.items.size() >= 0xFFFF)
                return Fail(error, "too many dialog controls");
            plat::DialogItemTemplate item;
            if (!Control(Upper(token.text), extended, item, error))
                return false;
            // A plain DIALOG stores ids as WORDs, so the range is the one DataItems uses: the
            // common id -1, here 0xFFFFFFFF, passes and 70000 does not. DIALOGEX has 32 bits for
            // an id.
            if (!extended && item.id > 0xFFFF && item.id < 0xFFFF8000)
                return Fail(error, "control id does not fit a WORD (use DIALOGEX)");
            dialog.items.push_back(std::move(item));
        }
        data = plat::EncodeDialogTemplate(dialog);
        return true;
    }

    bool VersionInfo(std::vector<std::uint8_t>& data, std::string& error)
    {
        // The fixed part (FILEVERSION, PRODUCTVERSION, FILEFLAGS, ...) is read and not stored:
        // the program reads only the strings and the translations.
        Token token;
        for (;;) {
            if (!Take(token, error))
                return false;
            if (IsBegin(token))
                break;
            if (token.kind != TokenKind::Name)
                return Fail(error, "expected a VERSIONINFO statement");
            const std::string statement = Upper(token.text);
            if (statement != "FILEVERSION" && statement != "PRODUCTVERSION" && statement != "FILEFLAGSMASK"
                && statement != "FILEFLAGS" && statement != "FILEOS" && statement != "FILETYPE" && statement != "FILESUBTYPE")
                return Fail(error, "unknown VERSIONINFO statement " + token.text);
            // Takes the comma list behind the keyword, such as the four numbers of "FILEVERSION 1,
            // 0, 0, 1". The values are dropped, but a malformed one still stops the run.
            for (;;) {
                std::int64_t value = 0;
                bool isLong = false;
                if (!Expression(value, isLong, error))
                    return false;
                Token next;
                if (!Peek(next, error))
                    return false;
                if (next.kind != TokenKind::Punct || next.text != ",")
                    break;
                Take(next, error);
            }
        }
        plat::VersionInfo info;
        for (;;) {
            if (!Take(token, error))
                return false;
            if (IsEnd(token))
                break;
            std::string blockName;
            // Two failures share this test. If Text failed, error already holds its more exact
            // message and must not be overwritten; if the keyword was wrong, error is still empty
            // and is set here.
            if (token.kind != TokenKind::Name || Upper(token.text) != "BLOCK" || !Text(blockName, error))
                return error.empty() ? Fail(error, "expected BLOCK") : false;
            if (!ExpectBegin(error))
                return false;
            if (Upper(blockName) == "STRINGFILEINFO") {
                if (!StringFileInfo(info, error))
                    return false;
            } else if (Upper(blockName) == "VARFILEINFO") {
                if (!VarFileInfo(info, error))
                    return false;
            } else {
                return Fail(error, "unknown version block " + blockName);
            }
        }
        if (!plat::EncodeVersionBlock(info, data))
            return Fail(error, "version block too large");
        return true;
    }

    // Reads from behind the BEGIN that VersionInfo took up to and including the matching END.
    // Inside are blocks of texts, one per language, each with a BEGIN and END of its own.
    bool StringFileInfo(plat::VersionInfo& info, std::string& error)
    {
        for (;;) {
            Token token;
            if (!Take(token, error))
                return false;
            if (IsEnd(token))
                return true;
            plat::VersionStringTable table;
            if (token.kind != TokenKind::Name || Upper(token.text) != "BLOCK" || !Text(table.name, error))
                return error.empty() ? Fail(error, "expected BLOCK") : false;
            // In version resources the eight digits are the language and the code page, four each:
            // 040904B0 is language 0x0409 with code page 0x04B0, which is 1200.
            if (table.name.size() != 8 || table.name.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return Fail(error, "a string block is named by eight hex digits");
            if (!ExpectBegin(error))
                return false;
            for (;;) {
                if (!Take(token, error))
                    return false;
                if (IsEnd(token))
                    break;
                std::string key;
                std::string text;
                if (token.kind != TokenKind::Name || Upper(token.text) != "VALUE" || !Text(key, error) || !Expect(",", error)
                    || !Text(text, error))
                    return error.empty() ? Fail(error, "expected VALUE \"key\", \"text\"") : false;
                // Scripts often end version texts with an explicit \0; the block stores one NUL.
                while (!text.empty() && text.back() == '\0')
                    text.pop_back();
                if (text.find('\0') != std::string::npos || key.find('\0') != std::string::npos)
                    return Fail(error, "a version text holds a NUL");
                table.values.emplace_back(std::move(key), std::move(text));
            }
            info.stringTables.push_back(std::move(table));
        }
    }

    bool VarFileInfo(plat::VersionInfo& info, std::string& error)
    {
        for (;;) {
            Token token;
            if (!Take(token, error))
                return false;
            if (IsEnd(token))
                return true;
            std::string key;
            if (token.kind != TokenKind::Name || Upper(token.text) != "VALUE" || !Text(key, error))
                return error.empty() ? Fail(error, "expected VALUE \"Translation\", ...") : false;
            if (Upper(key) != "TRANSLATION")
                return Fail(error, "unknown VarFileInfo value " + key);
            // After the key come pairs of language and code page, each pair led by a comma:
            // "Translation", 0x409, 1200, 0x407, 1200 gives two translations. An odd count fails
            // at the missing comma.
            for (;;) {
                Token next;
                if (!Peek(next, error))
                    return false;
                if (next.kind != TokenKind::Punct || next.text != ",")
                    break;
                Take(next, error);
                std::int64_t language = 0;
                std::int64_t codePage = 0;
                bool isLong = false;
                if (!Expression(language, isLong, error) || !Expect(",", error) || !Expression(codePage, isLong, error))
                    return false;
                if (language > 0xFFFF || codePage > 0xFFFF)
                    return Fail(error, "translation out of range");
                info.translations.emplace_back(static_cast<std::uint16_t>(language), static_cast<std::uint16_t>(codePage));
            }
        }
    }

    // The name serves error messages; the directory is the base for the #include lines and
    // resource files named in that script.
    struct SourceFile {
        std::string name;
        std::filesystem::path directory;
    };

    CompiledScript& m_Out;
    std::vector<SourceFile> m_Files; // every script read, in order; tokens refer to them by index
    // The last entry is the script being read now; those before it wait at their #include lines.
    std::vector<std::pair<std::unique_ptr<Lexer>, int>> m_Lexers; // the scripts being read, with their file index
    int m_LastFile = 0;
    int m_LastLine = 0;
    // Shared by all scripts of the run, so definitions from an included header stay in force after
    // it ends.
    std::map<std::string, std::int64_t> m_Defines;
    // Language 0, the neutral one, applies until the first LANGUAGE statement.
    std::uint16_t m_Language = 0;
    int m_ExpressionDepth = 0; // terms being read, one inside another
    Token m_Peeked;
    bool m_HasPeeked = false;
};

// A byte string as a C++ literal: printable ASCII as is, everything else as three-digit octal so
// that no following character can extend an escape.
std::string Literal(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            // The byte is unsigned, so it gives three digits at most: 0xE9 becomes \351, and a NUL
            // inside a text becomes \000. With the backslash and the end that is five characters
            // of the eight.
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
        }
    }
    return out + "\"";
}

std::string KeySource(const ScriptKey& key)
{
    // An id gives { 101, nullptr } and a name gives { 0, "LOGO" }; one of the two parts is always
    // unset.
    if (key.name.empty())
        return "{ " + std::to_string(key.id) + ", nullptr }";
    return "{ 0, " + Literal(key.name) + " }";
}

}

bool CompileScript(const std::string& path, CompiledScript& out, std::string& error)
{
    out = CompiledScript {};
    // Needed, not just tidy: several readers take an empty error to mean that nothing has failed
    // yet, so text left from an earlier run would be reported as a failure.
    error.clear();
    Compiler compiler(out);
    return compiler.CompileFile(path, error);
}

std::string WriteTableSource(const CompiledScript& script, const std::string& scriptName)
{
    std::string out;
    // The file name goes in without its directory, so the generated source does not differ between
    // build trees.
    out += "// The program's resources, compiled from " + std::filesystem::path(scriptName).filename().string()
        + " by zq_rescomp. Generated at build time; not to be edited.\n";
    out += "#include \"resources/ProgramResources.h\"\n\n#include <cstdint>\n\nnamespace {\n\n";
    for (std::size_t i = 0; i < script.resources.size(); ++i) {
        const std::vector<std::uint8_t>& data = script.resources[i].data;
        out += "const std::uint8_t s_Data" + std::to_string(i) + "[] = {";
        for (std::size_t b = 0; b < data.size(); ++b) {
            if (b % 20 == 0)
                out += "\n   ";
            out += ' ';
            out += std::to_string(data[b]);
            out += ',';
        }
        // C++ has no arrays of length zero, so an empty resource gets one placeholder byte. The
        // size written in s_Entries still comes from the data and is 0.
        if (data.empty())
            out += " 0";
        out += "\n};\n\n";
    }
    // The index i ties an entry to its s_Data array, so both loops must run over the resources in
    // the same order. With no resources the array is left out, as it would be empty, and s_Table
    // gets nullptr and 0.
    if (!script.resources.empty()) {
        out += "const plat::ResourceEntry s_Entries[] = {\n";
        for (std::size_t i = 0; i < script.resources.size(); ++i) {
            const ScriptResource& resource = script.resources[i];
            out += "    { " + KeySource(resource.type) + ", " + KeySource(resource.name) + ", " + std::to_string(resource.language)
                + ", s_Data" + std::to_string(i) + ", " + std::to_string(resource.data.size()) + " },\n";
        }
        out += "};\n\n";
    }
    if (!script.strings.empty()) {
        out += "const plat::ResourceString s_Strings[] = {\n";
        // The size is written beside the text because a text may hold NUL bytes, at which a reader
        // that looks for the end would stop short. It does not count the literal's closing NUL.
        for (const auto& [id, text] : script.strings)
            out += "    { " + std::to_string(id) + ", " + Literal(text) + ", " + std::to_string(text.size()) + " },\n";
        out += "};\n\n";
    }
    out += "const plat::ResourceTable s_Table {\n";
    out += script.resources.empty() ? "    nullptr, 0,\n" : "    s_Entries, " + std::to_string(script.resources.size()) + ",\n";
    out += script.strings.empty() ? "    nullptr, 0,\n" : "    s_Strings, " + std::to_string(script.strings.size()) + ",\n";
    // Closes the unnamed namespace before defining ProgramResources, which must be visible to the
    // rest of the program while the tables are not.
    out += "};\n\n}\n\nconst plat::ResourceTable& zq::ProgramResources()\n{\n    return s_Table;\n}\n";
    return out;
}

// Builds the same table in memory that WriteTableSource writes as source. Names, data and texts
// are not copied: the entries point into the script, which must outlive the view and stay
// unchanged.
ScriptTableView::ScriptTableView(const CompiledScript& script)
{
    m_Entries.reserve(script.resources.size());
    for (const ScriptResource& resource : script.resources) {
        plat::ResourceEntry entry {};
        entry.type = { resource.type.id, resource.type.name.empty() ? nullptr : resource.type.name.c_str() };
        entry.name = { resource.name.id, resource.name.name.empty() ? nullptr : resource.name.name.c_str() };
        entry.language = resource.language;
        entry.data = resource.data.data();
        entry.size = static_cast<std::uint32_t>(resource.data.size());
        m_Entries.push_back(entry);
    }
    m_Strings.reserve(script.strings.size());
    for (const auto& [id, text] : script.strings)
        m_Strings.push_back({ id, text.c_str(), static_cast<std::uint32_t>(text.size()) });
    // Filled in last, when both vectors have their final contents; an element added later could
    // move them and leave these pointers stale.
    m_Table = { m_Entries.data(), m_Entries.size(), m_Strings.data(), m_Strings.size() };
}

}
