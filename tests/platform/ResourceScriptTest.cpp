// The resource compiler's reader: texts byte-exact, includes and files relative to the script,
// and errors that stop the build with the file and line.
#include "tools/rescomp/ResourceScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A scratch folder of scripts, removed when the test ends.
class ScriptFolder {
public:
    // When the folder cannot be made, m_Path stays empty. Write would then build paths relative to
    // the working directory, and the destructor removes nothing.
    ScriptFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zq-rescomp-XXXXXX").string();
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer, and pattern holds the real folder name once it succeeds.
        if (mkdtemp(pattern.data()) != nullptr)
            m_Path = pattern;
    }
    ~ScriptFolder()
    {
        // The error_code overload reports failure without throwing, which matters in a destructor
        // that may run while a test is already failing. The error itself is dropped.
        std::error_code ec;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, ec);
    }

    // The name may hold subfolders, such as "sub/strings.rc", which are created first. Writing the
    // same name again replaces the earlier contents. The returned path is the full one that
    // CompileScript opens.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::filesystem::path path = m_Path / name;
        std::filesystem::create_directories(path.parent_path());
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller reads the file. Binary mode keeps newlines and bytes such as 0xE9 as
        // given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }

private:
    std::filesystem::path m_Path;
};

TEST(ResourceScript, StringEscapesGiveExactBytes)
{
    struct Case {
        const char* name;
        // The row as it stands in the script, quotes and escapes included. The raw literals leave
        // their backslashes for the script reader to interpret.
        const char* row;
        // A std::string because an expected text may hold a NUL, which a plain C string comparison
        // would stop at.
        std::string expected;
    };
    // Escapes have a bounded length: "\x41\x4142" reads 41 and 41 as two letters A and leaves "42"
    // as text, while "\101\0619" gives A, then octal 061, which is the digit 1, then a plain 9.
    const Case cases[] = {
        { "newline and tab", R"("a\nb\tc")", "a\nb\tc" },
        { "backslash and quote", R"("\\ \"x\"")", "\\ \"x\"" },
        { "doubled quote stands for one", R"("say ""hi""")", "say \"hi\"" },
        { "hex escape takes two digits", R"("\x41\x4142")", "AA42" },
        { "octal escape takes three digits", R"("\101\0619")", "A19" },
        { "NUL inside", R"("a\0b")", std::string("a\0b", 3) },
        { "adjacent pieces join", R"("one " "two"  "three")", "one twothree" },
        { "Windows-1252 bytes pass through", "\"caf\xE9\"", "caf\xE9" },
        { "percent signs stay", R"("%3d%% done")", "%3d%% done" },
    };
    ScriptFolder folder;
    for (const Case& c : cases) {
        const std::string path = folder.Write("s.rc", std::string("STRINGTABLE\nBEGIN\n  7, ") + c.row + "\nEND\n");
        // A fresh result for each case, so a string 7 left by an earlier row cannot make a later
        // one pass.
        zq::CompiledScript script;
        std::string error;
        ASSERT_TRUE(zq::CompileScript(path, script, error)) << c.name << ": " << error;
        ASSERT_EQ(script.strings.count(7), 1u) << c.name;
        EXPECT_EQ(script.strings.at(7), c.expected) << c.name;
    }
}

TEST(ResourceScript, ReadsIncludesDefinesAndFilesRelativeToTheScript)
{
    ScriptFolder folder;
    // GREETING is defined here but also used by main.rc after the include, where GREETING + 1
    // gives id 13.
    folder.Write("sub/strings.rc", "// rows of an included script\n"
                                   "#define GREETING 12\n"
                                   "STRINGTABLE { GREETING \"hello\" }\n");
    // The length is passed explicitly because the literal holds NULs; without it the string would
    // end after "RIFF".
    folder.Write("sub/chirp.wav", std::string("RIFF\0\0\0\0", 8));
    // The wave file is named without its folder, so it is found only if the path is taken relative
    // to sub/sounds.rc and not to main.rc.
    folder.Write("sub/sounds.rc", "chirp WAVE \"chirp.wav\"\n");
    const std::string main = folder.Write("main.rc", "/* the program's\n   resources */\n"
                                                     "#include \"sub/strings.rc\"\n"
                                                     "#include \"sub/sounds.rc\"\n"
                                                     "STRINGTABLE DISCARDABLE\nBEGIN\n  GREETING + 1, \"world\"\nEND\n"
                                                     "5 ZQbm BEGIN 0x0102, 3L, \"ab\" END\n");
    zq::CompiledScript script;
    std::string error;
    ASSERT_TRUE(zq::CompileScript(main, script, error)) << error;
    EXPECT_EQ(script.strings.at(12), "hello");
    EXPECT_EQ(script.strings.at(13), "world");
    ASSERT_EQ(script.resources.size(), 2u);
    EXPECT_EQ(script.resources[0].type.name, "WAVE");
    // Names written in the script come out in upper case: chirp becomes CHIRP and ZQbm becomes
    // ZQBM. A numeric name is kept in id instead.
    EXPECT_EQ(script.resources[0].name.name, "CHIRP");
    EXPECT_EQ(script.resources[0].data.size(), 8u);
    EXPECT_EQ(script.resources[1].type.name, "ZQBM");
    EXPECT_EQ(script.resources[1].name.id, 5);
    // Numbers are stored low byte first: 0x0102 is a 16-bit word giving 2, 1, and the L suffix
    // makes 3 a 32-bit value giving 3, 0, 0, 0. The text adds its two letters with no terminator.
    EXPECT_EQ(script.resources[1].data, (std::vector<std::uint8_t> { 2, 1, 3, 0, 0, 0, 'a', 'b' }));
}

TEST(ResourceScript, IncludedHeaderGivesOnlyItsDefinitions)
{
    ScriptFolder folder;
    folder.Write("Ids.h", "// ids shared with the code\n"
                          "#pragma once\n"
                          "namespace zq::ids {\n"
                          "constexpr unsigned Title = 1200;\n"
                          "constexpr std::uint16_t Icon = 0x76C; // a trailing comment\n"
                          "inline int NotARow() { return 3; }\n"
                          "}\n");
    const std::string main = folder.Write("main.rc", "#include \"Ids.h\"\n"
                                                     "STRINGTABLE\nBEGIN\n  Title, \"3D\"\n  Icon \"icon\"\nEND\n"
                                                     "STRINGTABLE { bad line\n");
    zq::CompiledScript script;
    std::string error;
    EXPECT_FALSE(zq::CompileScript(main, script, error));
    // The error is in the script, on its own line: the header's lines were read as definitions only.
    EXPECT_NE(error.find("main.rc:7: "), std::string::npos) << error;

    const std::string good = folder.Write("good.rc", "#include \"Ids.h\"\nSTRINGTABLE { Title, \"3D\" Icon \"icon\" }\n");
    ASSERT_TRUE(zq::CompileScript(good, script, error)) << error;
    EXPECT_EQ(script.strings.at(1200), "3D");
    EXPECT_EQ(script.strings.at(0x76C), "icon");
}

TEST(ResourceScript, ErrorsNameTheFileAndLine)
{
    struct Case {
        const char* name;
        // A std::string because one script holds a real NUL byte and two are built from 100000
        // repeated characters.
        std::string script;
        std::string expected; // the end of the error text, after the folder
    };
    const Case cases[] = {
        { "unterminated string", "STRINGTABLE\nBEGIN\n  1 \"abc\nEND\n", "s.rc:3: unterminated string" },
        { "unknown escape", "STRINGTABLE\nBEGIN\n 1 \"ok\"\n 2 \"a\\qb\"\nEND\n", "s.rc:4: unknown escape \\q" },
        { "duplicate string id", "STRINGTABLE\nBEGIN\n 1 \"a\"\n 1 \"b\"\nEND\n", "s.rc:4: duplicate string id 1" },
        { "missing END", "STRINGTABLE\nBEGIN\n 1 \"a\"\n", "s.rc:4: STRINGTABLE without END" },
        { "missing resource file", "\n\nsnd WAVE \"nothere.wav\"\n", "nothere.wav" },
        { "unknown name as a number", "STRINGTABLE\nBEGIN\n IDS_NONE \"a\"\nEND\n", "s.rc:3: unknown name IDS_NONE" },
        { "unterminated comment", "/* open\n\n", "s.rc:1: unterminated comment" },
        { "missing include", "\n#include \"gone.rc\"\n", "gone.rc" },
        { "menus", "10 MENU\n", "s.rc:1: MENU resources are not supported" },
        { "dialog without END", "10 DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"OK\", 1, 0, 0, 5, 5\n", "s.rc:4: dialog without END" },
        { "unknown dialog control", "10 DIALOG 0, 0, 10, 10\nBEGIN\n  SLIDER 3, 0, 0, 5, 5\nEND\n", "s.rc:3: unknown dialog control SLIDER" },
        { "control missing its size", "10 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 3, 0, 0\nEND\n", "s.rc:4: expected ','" },
        { "word id in a classic dialog", "10 DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", 70000, 0, 0, 5, 5\nEND\n",
            "s.rc:3: control id does not fit a WORD (use DIALOGEX)" },
        // A dialog template ends its texts with a NUL, so one inside a text would cut it.
        { "NUL in a font face", "10 DIALOG 0, 0, 10, 10\nFONT 8, \"A\\0BBB\"\nBEGIN\nEND\n",
            "s.rc:2: a dialog text cannot hold a NUL byte" },
        { "NUL in a caption", "10 DIALOG 0, 0, 10, 10\nCAPTION \"T\" \"\\x00\"\nBEGIN\nEND\n",
            "s.rc:2: a dialog text cannot hold a NUL byte" },
        { "NUL in a control text", "10 DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"O\\0K\", 1, 0, 0, 5, 5\nEND\n",
            "s.rc:3: a dialog text cannot hold a NUL byte" },
        { "NUL byte in a control class", "10 DIALOG 0, 0, 10, 10\nBEGIN\n  CONTROL \"a\", 1, \"B" + std::string(1, '\0') + "X\", 0, 0, 0, 5, 5\nEND\n",
            "s.rc:3: a dialog text cannot hold a NUL byte" },
        { "script including itself", "#include \"s.rc\"\n", "s.rc:1: includes nested too deeply" },
        { "signs nested past the stack", "STRINGTABLE\nBEGIN\n" + std::string(100000, '-') + "1 \"a\"\nEND\n",
            "s.rc:3: expression nested too deeply" },
        { "parentheses nested past the stack", "STRINGTABLE\nBEGIN\n" + std::string(100000, '(') + "1 \"a\"\nEND\n",
            "s.rc:3: expression nested too deeply" },
    };
    ScriptFolder folder;
    for (const Case& c : cases) {
        // The name must stay s.rc: the expected texts quote it, and the script that includes
        // itself does so by that name.
        const std::string path = folder.Write("s.rc", c.script);
        zq::CompiledScript script;
        std::string error;
        EXPECT_FALSE(zq::CompileScript(path, script, error)) << c.name;
        // Guards the subtraction below, which is unsigned: a shorter error would wrap to a huge
        // position and make substr throw.
        ASSERT_GE(error.size(), c.expected.size()) << c.name << ": " << error;
        // Only the tail is compared, because the text before it contains the scratch folder, whose
        // name changes from run to run.
        EXPECT_EQ(error.substr(error.size() - c.expected.size()), c.expected) << c.name << ": " << error;
    }
}

TEST(ResourceScript, ErrorInAnIncludedScriptNamesThatScript)
{
    ScriptFolder folder;
    folder.Write("inner.rc", "STRINGTABLE\nBEGIN\n\n  x\nEND\n");
    const std::string main = folder.Write("outer.rc", "// outer\n#include \"inner.rc\"\n");
    zq::CompiledScript script;
    std::string error;
    EXPECT_FALSE(zq::CompileScript(main, script, error));
    EXPECT_NE(error.find("inner.rc:4: "), std::string::npos) << error;
}

TEST(ResourceScript, GeneratedSourceEscapesEveryByteItCannotWritePlainly)
{
    zq::CompiledScript script;
    // Seven bytes: a, a quote, a backslash, a newline, 0xE9, a question mark and 1.
    script.strings[1] = std::string("a\"\\\n\xE9?1", 7);
    const std::string source = zq::WriteTableSource(script, "x.rc");
    // Octal escapes are written with three digits, the most that C++ reads, so the 1 after \077
    // stays a character of its own. A hex escape would swallow following hex digits. The 7 after
    // the text counts the original bytes, not the escaped characters.
    EXPECT_NE(source.find(R"({ 1, "a\"\\\012\351\0771", 7 })"), std::string::npos) << source;
}

}
