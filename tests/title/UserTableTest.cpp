// The user table on the built sample title: each user's progress saved into "PitData" in the
// program's directory and loaded back by the next run, names cut to the Name field, the oldest
// user going past 60, and a save that cannot append keeping the record it had; and names under
// the language a Country setting chooses.
#include "engine/ZQCEngine.h"
#include "engine/ZQCScope.h"
#include "foundation/Language.h"
#include "foundation/DbfStatus.h"
#include "foundation/ZQCBinaryStream.h"
#include "platform/core/kernel/HostFile.h"
#include "platform/core/layer/Verify.h"
#include "platform/testing/FileFaults.h"
#include "script/ZQCVariable.h"
#include "pages/ZQCPage.h"
#include "pages/ZQCPanel.h"
#include "tests/support/PageBench.h"
#include "tests/support/SampleTitleEngine.h"
#include "title/ZQCTitleApp.h"
#include "tools/writers/ScriptWriter.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace zqtest {
namespace {

enum Progress { EDM, TRI, HET, HER, DIL, TYR, SET, DONE };

// The program's engine with the title's own object on a copy of the built sample, which names the
// eight progress variables; every run starts with the user table made.
class UserTable : public SampleTitleEngine {
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SampleTitleEngine::SetUp());
        ASSERT_EQ(Title()->GetUserTableStatus(), 0);
    }
    void Restart()
    {
        ASSERT_NO_FATAL_FAILURE(SampleTitleEngine::Restart());
        ASSERT_EQ(Title()->GetUserTableStatus(), 0);
    }

    ZQCVariable& Variable(Progress which)
    {
        ZQCVariable* variable = TheScopeList().FindVariable(Title()->GetProgressVariableIds()[which], -1, -1);
        VERIFY(variable != nullptr);
        return *variable;
    }
    std::int32_t Number(Progress which, int element) { return Variable(which).GetNumber(Subscript(element)); }
    void SetNumber(Progress which, int element, std::int32_t value) { Variable(which).SetNumber(value, Subscript(element), 0); }
    std::vector<bool> Completion()
    {
        std::vector<bool> done;
        for (int k = 1; k <= 6; ++k)
            done.push_back(static_cast<bool>(Variable(DONE).GetLogical(Subscript(k))));
        return done;
    }
    ZQCSubscripts Subscript(int element)
    {
        m_Subscript[0] = element;
        return ZQCSubscripts(m_Subscript, 1);
    }
    // The stored text of a field of the user's record; "<none>" when the user has no record.
    std::string Stored(const char* user, const char* field)
    {
        ZQCDbfRecord query(&Title()->GetUserTable());
        ZQCDbfRecord found(&Title()->GetUserTable());
        query.PutString("Name", user);
        if (found.Find(query, kDbfFindIgnoreCase) != 0)
            return "<none>";
        char text[40] {};
        found.GetString(field, text, 33);
        return text;
    }

    int m_Subscript[1] {};
};

TEST_F(UserTable, AUsersProgressSavedByOneRunIsLoadedByTheNext)
{
    EXPECT_NE(m_Folder.Read("PitData.DBF"), "<missing>") << "the table is made in the program's directory";
    Title()->LogIn("Mary Anning");
    for (int i = 1; i <= 4; ++i)
        SetNumber(EDM, i, 7);
    SetNumber(EDM, 5, 1);
    SetNumber(EDM, 6, 5);
    SetNumber(TRI, 21, 7);
    SetNumber(TYR, 30, 1);
    Variable(SET).SetNumber(3, {}, 0);
    ASSERT_TRUE(Title()->SaveUser());
    EXPECT_EQ(Stored("Mary Anning", "EDM"), "77771" + std::string(15, '2')) << "a value other than 1 and 7 is stored as 2";
    EXPECT_EQ(Stored("Mary Anning", "TYR"), std::string(29, '2') + "1222");

    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Number(EDM, 1), 0) << "a new run starts from the title's own values";
    EXPECT_TRUE(Title()->UserExists("MARY ANNING"));
    Title()->LogIn("mary anning");
    EXPECT_EQ((std::vector<std::int32_t> { Number(EDM, 1), Number(EDM, 4), Number(EDM, 5), Number(EDM, 6), Number(EDM, 20) }),
        (std::vector<std::int32_t> { 7, 7, 1, 2, 2 })) << "a value other than 1 and 7 comes back as 2";
    EXPECT_EQ(Number(TRI, 21), 7) << "elements past the twentieth come back too";
    EXPECT_EQ(Number(TYR, 30), 1);
    EXPECT_EQ(Variable(SET).GetNumber({}), 3);
    EXPECT_EQ(Completion(), (std::vector<bool> { true, false, false, false, false, false })) << "only EDM begins with four 7s";
    EXPECT_EQ(Title()->GetUserTable().GetRecordCount(), 1u) << "the save at the end of the run replaced the record";
}

// A login without a record, or with an empty name, keeps the variables; the name becomes current
// only in the first case.
TEST_F(UserTable, ALoginWithoutARecordKeepsTheVariables)
{
    SetNumber(HET, 2, 7);
    Title()->LogIn("");
    EXPECT_TRUE(Title()->GetUserName().IsEmpty());
    EXPECT_FALSE(Title()->SaveUser()) << "no user, nothing to save";
    Title()->LogIn("Newcomer");
    EXPECT_STREQ(Title()->GetUserName().GetText(), "Newcomer");
    EXPECT_EQ(Number(HET, 2), 7);
    EXPECT_FALSE(Title()->UserExists("Newcomer"));
}

// The Name field holds 20 characters: longer names, and names that differ only in trailing
// spaces, are one user.
TEST_F(UserTable, NamesAreCutToTheNameField)
{
    Title()->LogIn("Archaeopteryx Lithographica");
    EXPECT_STREQ(Title()->GetUserName().GetText(), "Archaeopteryx Lithog");
    SetNumber(DIL, 1, 7);
    ASSERT_TRUE(Title()->SaveUser());
    EXPECT_TRUE(Title()->UserExists("Archaeopteryx Lithographic"));
    Title()->LogIn("Archaeopteryx Lithog   ");
    ASSERT_TRUE(Title()->SaveUser());
    EXPECT_EQ(Title()->GetUserTable().GetRecordCount(), 1u);
}

// The first save of a user goes into an empty table and into one that holds others; saving again
// replaces the record; the 61st user removes the oldest.
TEST_F(UserTable, SavesAppendReplaceAndKeepAtMostSixtyUsers)
{
    Title()->LogIn("User 0");
    ASSERT_TRUE(Title()->SaveUser()) << "into an empty table";
    Title()->LogIn("User 1");
    ASSERT_TRUE(Title()->SaveUser()) << "a new user into a table with records";
    SetNumber(HER, 1, 1);
    ASSERT_TRUE(Title()->SaveUser());
    EXPECT_EQ(Title()->GetUserTable().GetRecordCount(), 2u);
    EXPECT_EQ(Stored("User 1", "HER").substr(0, 2), "12");
    for (int i = 2; i <= 60; ++i) {
        Title()->LogIn(("User " + std::to_string(i)).c_str());
        ASSERT_TRUE(Title()->SaveUser()) << i;
    }
    EXPECT_EQ(Title()->GetUserTable().GetRecordCount(), 60u);
    EXPECT_FALSE(Title()->UserExists("User 0")) << "the oldest went";
    EXPECT_TRUE(Title()->UserExists("User 1"));
    EXPECT_TRUE(Title()->UserExists("User 60"));
}

// A save whose append fails (a full disk) keeps the user's old record; a SET value the one-digit
// field cannot hold keeps that field and still saves.
TEST_F(UserTable, ASaveThatCannotAppendKeepsTheOldRecord)
{
    Title()->LogIn("Dorothea Bate");
    SetNumber(EDM, 1, 7);
    Variable(SET).SetNumber(4, {}, 0);
    ASSERT_TRUE(Title()->SaveUser());

    Variable(SET).SetNumber(12, {}, 0);
    SetNumber(EDM, 2, 7);
    ASSERT_TRUE(Title()->SaveUser());
    EXPECT_EQ(Stored("Dorothea Bate", "SET"), "4");
    EXPECT_EQ(Stored("Dorothea Bate", "EDM").substr(0, 3), "772");

    SetNumber(EDM, 3, 7);
    plat::InjectHostFileFault(plat::HostFileFault::Write, ENOSPC);
    EXPECT_FALSE(Title()->SaveUser());
    plat::InjectHostFileFault(plat::HostFileFault::Write, 0);
    // The table refuses further changes for the rest of the run; the next run finds the record
    // from before.
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_EQ(Title()->GetUserTable().GetRecordCount(), 1u);
    EXPECT_EQ(Stored("Dorothea Bate", "EDM").substr(0, 3), "772");
}

// The title's frame cache on the sample's glade: each sprite's frames are loaded once however
// often they are cached, and uncaching a sprite lets go of its own frames only.
using FrameCache = UserTable;

TEST_F(FrameCache, FramesAreCachedOnceAndUncachedBySprite)
{
    ASSERT_TRUE(m_Real->OpenPageById(8, 0, true)) << m_Folder.Read("error.log");
    ZQCPage* glade = zq::AsPage(m_Real->FindOpenPage(8));
    ASSERT_NE(glade, nullptr);
    ZQCPanel* panel = glade->GetPageContents()->GetPanels().First();
    ZQCDisplayObject* bird = panel->FindObjectById(10);
    ZQCDisplayObject* beetle = panel->FindObjectById(12);
    ASSERT_NE(bird, nullptr);
    ASSERT_NE(beetle, nullptr);

    Title()->CacheSpriteFrames(bird);
    Title()->CacheSpriteFrames(bird);
    EXPECT_EQ(Title()->GetCachedFrameCount(), 4) << "the bird's four frames, once";
    Title()->CacheSpriteFrames(beetle);
    EXPECT_EQ(Title()->GetCachedFrameCount(), 6);
    Title()->CacheSpriteFrames(panel->FindObjectById(11));
    EXPECT_EQ(Title()->GetCachedFrameCount(), 6) << "another bird shows the same frames";
    Title()->UncacheSpriteFrames(beetle);
    EXPECT_EQ(Title()->GetCachedFrameCount(), 4);
    Title()->ClearFrameCache();
    EXPECT_EQ(Title()->GetCachedFrameCount(), 0);
    Title()->CacheSpriteFrames(beetle);
    EXPECT_EQ(Title()->GetCachedFrameCount(), 2) << "the cache goes with the title at the end of the run";
}

// The progress texts both ways: one character per element, element 1 first; a variable that lacks
// elements writes them as 2 and takes none of them back.
TEST(UserProgress, TextsHoldOneCharacterPerElement)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> values;
        std::int32_t n;
        const char* text;
        std::vector<std::int32_t> decoded;
    };
    const Case cases[] = {
        { "1 and 7 keep their digit, others are 2", { 1, 7, 0, 5, -1 }, 5, "17222", { 1, 7, 2, 2, 2 } },
        { "elements the array lacks are 2", { 7, 1 }, 4, "7122", { 7, 1 } },
        { "no elements", { 7 }, 0, "", {} },
    };
    for (const Case& c : cases) {
        zq::writers::BigEndianBytes record;
        zq::writers::WriteVariable(record, { .nameId = 1, .kind = 1, .dimensions = { static_cast<int>(c.values.size()) }, .numbers = c.values });
        const std::vector<std::uint8_t> bytes = record.Get();
        ZQCBinaryReader reader(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        ZQCVariable variable;
        ASSERT_TRUE(variable.Read(reader)) << c.name;
        char text[40];
        std::memset(text, 'x', sizeof text);
        ZQCTitleApp::EncodeProgress(text, &variable, c.n);
        EXPECT_STREQ(text, c.text) << c.name;

        // The text read back over an array whose elements were changed.
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const int element[] { static_cast<int>(i) + 1 };
            variable.SetNumber(99, element, 0);
        }
        ZQCTitleApp::DecodeProgress(text, &variable, c.n);
        std::vector<std::int32_t> decoded;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const int element[] { static_cast<int>(i) + 1 };
            decoded.push_back(variable.GetNumber(element));
        }
        std::vector<std::int32_t> expected = c.decoded;
        expected.resize(c.values.size(), 99);
        EXPECT_EQ(decoded, expected) << c.name;
    }
}

// A title on a store of one base page, started as the program starts it: the settings read, the
// language chosen, then the title object made.
class UsersUnderALanguage : public PageBench {
protected:
    ZQCTitleApp* Start(const std::string& settings)
    {
        m_Folder.ReadSettings(settings);
        SelectLanguage();
        auto* title = new ZQCTitleApp;
        zq::writers::TemplateLibrarySpec library;
        library.startPages = { 0 };
        library.templates = { { .pageKind = zq::page::BASE_PAGE.Get(), .id = 7 } };
        if (!Bring(library, { PageRecord(7) }, settings, {}, { "page" }, title))
            return nullptr;
        return title;
    }
};

// Under the language a Country setting names, its own letter cases hold for user names: in Polish
// (code page 1250) the two spellings of a name that differ only in the case of its first letter,
// Ł (0xA3) or ł (0xB3), are one user.
TEST_F(UsersUnderALanguage, NamesThatDifferOnlyInLetterCaseAreOneUser)
{
    ZQCTitleApp* title = Start("LogErrors=1\nCountry=PO\n");
    ASSERT_NE(title, nullptr) << Log();
    ASSERT_STREQ(GetLanguageCode(), "PO");
    ASSERT_EQ(title->GetUserTableStatus(), 0);
    title->LogIn("\xA3ukasz");
    ASSERT_TRUE(title->SaveUser());
    EXPECT_TRUE(title->UserExists("\xB3ukasz"));
    title->LogIn("\xB3UKASZ");
    ASSERT_TRUE(title->SaveUser());
    EXPECT_EQ(title->GetUserTable().GetRecordCount(), 1u) << "one user, saved twice";
}

}
}
