// The version block as the program reads it, the short version and the About box's text, over
// the compiled-in block and over small blocks registered by the tests.
#include "tests/support/ProgramFolder.h"

#include "foundation/ZQCVersionInfo.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/version/VersionBlock.h"
#include "platform/win32/Memory.h"
#include "platform/win32/User.h"
#include "resources/ProgramResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using zq::test::ProgramFolder;

// GetText can return null for a string without text, and building a std::string from null is
// undefined. Such a string is read as "" here.
std::string TextOf(const ZQCString& text)
{
    return text.GetText() ? text.GetText() : "";
}

// A module whose resources are one version block and a few strings; registered while it lives.
class VersionModule {
public:
    // The language goes into the translation list, while tableName names the string table. They
    // are separate so that a test can make them disagree. With withBlock false the module still
    // has its strings but no version resource.
    VersionModule(std::uint16_t language, const char* tableName, std::vector<std::pair<std::string, std::string>> values,
        bool withBlock = true)
    {
        plat::VersionInfo info;
        // A translation pairs a language with a code page, and a table's name is the same pair in
        // eight hex digits: 0x0809 and 0x04e4 give "080904e4".
        info.translations = { { language, 0x04e4 } };
        info.stringTables = { { tableName, std::move(values) } };
        EXPECT_TRUE(plat::EncodeVersionBlock(info, m_Block));
        // Type 16 is RT_VERSION. The entry points into m_Block, so it can be filled only after the
        // encoding has given the vector its final storage.
        m_Entry = { { 16, nullptr }, { 1, nullptr }, 0, m_Block.data(), static_cast<std::uint32_t>(m_Block.size()) };
        // A count of 0 hides the entry while the strings stay available.
        m_Table = { &m_Entry, withBlock ? 1u : 0u, m_Strings, std::size(m_Strings) };
        // The registered table and what it points to are members of this object, so it must stay
        // in place for as long as it is registered.
        plat::SetModuleResources(&m_Table);
    }
    // Puts back the program's own resources and not those registered before, so a module nested in
    // another would not restore the outer one.
    ~VersionModule() { plat::SetModuleResources(&zq::ProgramResources()); }

private:
    std::vector<std::uint8_t> m_Block;
    plat::ResourceEntry m_Entry {};
    plat::ResourceString m_Strings[2] = { { 1200, "Title", 5 }, { 6002, "Second line", 11 } };
    plat::ResourceTable m_Table {};
};

TEST(VersionInfo, ProgramBlockGivesVersionLanguageAndShortVersion)
{
    ProgramFolder folder;
    // The object is not used again: its constructor reads the block into the state that the free
    // functions below return. It must therefore come after whatever sets up the resources.
    ZQCVersionInfo version;
    // 2057 is 0x0809, British English.
    EXPECT_EQ(GetVersionLanguageId(), 2057);
    EXPECT_EQ(TextOf(GetFileVersionText()), "2.0");
    EXPECT_STREQ(GetShortVersion(), "20");
    EXPECT_EQ(TextOf(GetProductNameText()), "3D Vexaworld");
    EXPECT_FALSE(GetCopyrightText().IsEmpty());
}

TEST(VersionInfo, StringsUnderTheUsEnglishTableAreFoundThroughTheFallback)
{
    ProgramFolder folder;
    // The block claims language 0x0809, but its only table is named for 0x0409, US English. The
    // lookup under the claimed language fails and the fallback finds the strings, while the
    // reported language stays 0x0809. A value missing from the table, such as the product name,
    // reads as empty.
    VersionModule module(0x0809, "040904e4", { { "FileVersion", "3.1" }, { "CompanyName", "Maker" } });
    ZQCVersionInfo version;
    EXPECT_EQ(GetVersionLanguageId(), 0x0809);
    EXPECT_EQ(TextOf(GetFileVersionText()), "3.1");
    EXPECT_EQ(TextOf(GetCompanyNameText()), "Maker");
    EXPECT_EQ(TextOf(GetProductNameText()), "");
}

TEST(VersionInfo, ShortVersionUsesOnlyTheCharactersThereAre)
{
    struct Case {
        const char* fileVersion;
        const char* shortVersion;
    };
    // The short version joins the first and third characters: "2.05" gives "20", with the 5
    // ignored. Where there is no third character, only the first is used, and an empty version
    // gives an empty text.
    const Case cases[] = { { "2.0", "20" }, { "2.05", "20" }, { "2.", "2" }, { "2", "2" }, { "", "" } };
    ProgramFolder folder;
    for (const Case& c : cases) {
        VersionModule module(0x0809, "080904e4", { { "FileVersion", c.fileVersion } });
        ZQCVersionInfo version;
        EXPECT_STREQ(GetShortVersion(), c.shortVersion) << "file version \"" << c.fileVersion << "\"";
    }
}

TEST(VersionInfo, ItalianAndBrazilianCopyrightsGainASecondLine)
{
    struct Case {
        std::uint16_t language;
        const char* copyright;
    };
    const Case cases[] = { { 1040, "(c) Maker\nSecond line" }, { 1046, "(c) Maker\nSecond line" }, { 1036, "(c) Maker" } };
    ProgramFolder folder;
    for (const Case& c : cases) {
        // Eight characters and the closing zero: 1040 is 0x0410, so the table is called "041004e4"
        // and matches the translation without the fallback.
        char table[9];
        std::snprintf(table, sizeof table, "%04x04e4", c.language);
        VersionModule module(c.language, table, { { "LegalCopyright", "(c) Maker" } });
        ZQCVersionInfo version;
        EXPECT_EQ(TextOf(GetCopyrightText()), c.copyright) << c.language;
    }
}

TEST(VersionInfo, MissingBlockOrMemoryLeavesTheStringsEmpty)
{
    ProgramFolder folder;
    {
        // This first read leaves a version and the language 1040 behind, which lets the next block
        // show what a failed read clears and what it keeps.
        VersionModule module(1040, "041004e4", { { "FileVersion", "9.9" } });
        ZQCVersionInfo version;
        EXPECT_EQ(TextOf(GetFileVersionText()), "9.9");
    }
    {
        // The module names 0x0809 but has no version resource, so that language must not be picked
        // up.
        VersionModule module(0x0809, "080904e4", { { "FileVersion", "9.9" } }, false);
        ZQCVersionInfo version;
        EXPECT_EQ(TextOf(GetFileVersionText()), "");
        EXPECT_EQ(GetVersionLanguageId(), 1040) << "the language keeps its last value";
    }
    {
        VersionModule module(0x0809, "080904e4", { { "FileVersion", "9.9" }, { "LegalCopyright", "(c)" } });
        // Armed after the module is built and directly before the constructor, so that the failure
        // meets the reading of the block and not the test's own preparation.
        plat::FailGlobalAllocations(1);
        ZQCVersionInfo version;
        EXPECT_EQ(TextOf(GetFileVersionText()), "");
        EXPECT_EQ(TextOf(GetCopyrightText()), "");
    }
}

TEST(AboutText, ShowsTitleVersionAndCopyrightWithAmpersandsOnNewLines)
{
    const std::vector<std::pair<std::string, std::string>> values = { { "FileVersion", "2.0" }, { "LegalCopyright", "A & B & C" } };
    ProgramFolder folder;
    folder.ReadSettings("");
    {
        VersionModule module(0x0809, "080904e4", values);
        ZQCVersionInfo version;
        // Each ampersand starts a new line and is doubled, since a static control takes a single
        // one as the mark of a shortcut letter and would not show it.
        EXPECT_EQ(TextOf(BuildAboutText()), "Title\nVersion  2.0\n(32 bit)\n\nA \n&& B \n&& C");
    }

    folder.ReadSettings("Developer=1\n");
    VersionModule module(0x0809, "080904e4", values);
    ZQCVersionInfo version;
    const std::string developer = TextOf(BuildAboutText());
    const std::string head = "Title\nVersion  2.0 (32 bit)\nCompiled on: ";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    ASSERT_EQ(developer.rfind(head, 0), 0u) << developer;
    const std::size_t built = developer.find("\n(32 bit)\n\nA \n&& B \n&& C");
    // The build time changes from build to build, so it is cut out between the two known parts and
    // checked by its form alone.
    ASSERT_NE(built, std::string::npos) << developer;
    // The build's date and time in the form "Jun 27 2000 at 11:22:11".
    const std::string stamp = developer.substr(head.size(), built - head.size());
    // Eleven characters of date, four for " at " and eight of time make 23, which puts the
    // separator at offset 11.
    ASSERT_EQ(stamp.size(), std::strlen("Jun 27 2000 at 11:22:11")) << stamp;
    EXPECT_EQ(stamp.substr(11, 4), " at ") << stamp;
}

TEST(AboutText, FillsTheCaptionAndTheStaticText)
{
    ProgramFolder folder;
    // Empty settings select the ordinary form of the text, without the build time.
    folder.ReadSettings("");
    VersionModule module(0x0809, "080904e4", { { "FileVersion", "2.0" }, { "LegalCopyright", "(c) A&B" } });
    ZQCVersionInfo version;

    WNDCLASSA windowClass {};
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.lpszClassName = "ZQAboutTest";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    const HWND dialog = CreateWindowExA(0, "ZQAboutTest", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // For a child window the menu argument is its control identifier. FillAboutText has to find
    // the text control as 6001 within the dialog.
    const HWND text = CreateWindowExA(0, "ZQAboutTest", "", WS_CHILD, 0, 0, 100, 50, dialog,
        reinterpret_cast<HMENU>(static_cast<std::intptr_t>(6001)), nullptr, nullptr);
    ASSERT_NE(text, nullptr);

    FillAboutText(dialog);
    char buffer[512];
    GetWindowTextA(dialog, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Title");
    GetWindowTextA(text, buffer, sizeof buffer);
    // Ampersands without spaces around them are treated alike: "A&B" becomes "A", a new line and
    // "&&B".
    EXPECT_STREQ(buffer, "Title\nVersion  2.0\n(32 bit)\n\n(c) A\n&&B");

    // Destroying the dialog destroys its child too. This has to come first, because a class cannot
    // be unregistered while windows of it exist.
    DestroyWindow(dialog);
    UnregisterClassA("ZQAboutTest", nullptr);
}

}
