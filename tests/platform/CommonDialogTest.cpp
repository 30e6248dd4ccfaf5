// The common Open and Save As dialogs answered from the dialog script: what they report back,
// the choices their flags refuse, the buffer rules, and GetFileTitleA.
#include "platform/core/DialogScript.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Log.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

class CommonDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        m_Folder.Write("Tours/First.trs", "tour");
        m_Folder.Write("Tours/Locked.trs", "tour");
        chmod(m_Folder.At("Tours/Locked.trs").c_str(), 0444);
        m_Folder.MakeFolder("Save");
        ASSERT_TRUE(plat::MapDrive('C', m_Folder.Path()));
        plat::ResetDialogScript();
    }
    void TearDown() override
    {
        plat::ResetDialogScript();
        plat::UnmapAllDrives();
    }

    // A dialog description over this fixture's buffers.
    OPENFILENAMEA Describe(const char* initialFile, DWORD flags)
    {
        std::snprintf(m_File, sizeof m_File, "%s", initialFile);
        m_Title[0] = '\0';
        OPENFILENAMEA ofn {};
        ofn.lStructSize = sizeof ofn;
        ofn.lpstrFilter = "Tours (*.trs)\0*.trs\0All files\0*.*\0";
        ofn.nFilterIndex = 1;
        ofn.lpstrFile = m_File;
        ofn.nMaxFile = sizeof m_File;
        ofn.lpstrFileTitle = m_Title;
        ofn.nMaxFileTitle = sizeof m_Title;
        ofn.Flags = flags;
        return ofn;
    }

    static std::string Current()
    {
        char buffer[MAX_PATH];
        GetCurrentDirectoryA(sizeof buffer, buffer);
        return buffer;
    }

    zq::test::TempDirectory m_Folder;
    char m_File[512];
    char m_Title[512];
};

TEST_F(CommonDialogTest, AChoiceFillsThePathTitleAndOffsetsAndIsRecorded)
{
    OPENFILENAMEA ofn = Describe("first.trs", OFN_HIDEREADONLY);
    ofn.lpstrInitialDir = "C:\\Tours";
    ofn.lpstrTitle = "Load a tour";
    plat::ScriptFileDialogChoice("first.trs");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_File, "C:\\Tours\\first.trs") << "a bare name is taken in the folder the dialog opened in";
    EXPECT_STREQ(m_Title, "first.trs");
    EXPECT_EQ(ofn.nFileOffset, 9);
    EXPECT_EQ(ofn.nFileExtension, 15);
    EXPECT_EQ(Current(), "C:\\Tours") << "without OFN_NOCHANGEDIR the dialog leaves the current directory where the user chose";

    const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].save);
    EXPECT_EQ(shown[0].title, "Load a tour");
    EXPECT_EQ(shown[0].filter, (std::vector<std::string> { "Tours (*.trs)", "*.trs", "All files", "*.*" }));
    EXPECT_EQ(shown[0].initialFile, "first.trs");
    EXPECT_EQ(shown[0].folder, "C:\\Tours");
    EXPECT_EQ(shown[0].flags, OFN_HIDEREADONLY);
    EXPECT_EQ(shown[0].chosen, "C:\\Tours\\first.trs");
}

TEST_F(CommonDialogTest, TheDialogOpensInTheInitialFilesFolderThenTheInitialFolderThenTheCurrentOne)
{
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Save"));
    struct Case {
        const char* name;
        const char* initialFile;
        const char* initialDirectory;
        const char* folder;
    };
    const Case cases[] = {
        { "the initial file's folder", "C:\\Tours\\x.trs", "C:\\Save", "C:\\Tours" },
        { "the initial folder", "x.trs", "C:\\Tours", "C:\\Tours" },
        { "no initial folder: the current directory", "", nullptr, "C:\\Save" },
    };
    for (const Case& c : cases) {
        OPENFILENAMEA ofn = Describe(c.initialFile, OFN_NOCHANGEDIR);
        ofn.lpstrInitialDir = c.initialDirectory;
        plat::ScriptFileDialogCancel();
        EXPECT_FALSE(GetOpenFileNameA(&ofn)) << c.name;
        const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].folder, c.folder) << c.name;
        EXPECT_STREQ(m_File, c.initialFile) << c.name << ": a cancelled dialog leaves the buffer alone";
    }
}

TEST_F(CommonDialogTest, WithoutAnAnswerTheDialogIsCancelledAndLogged)
{
    OPENFILENAMEA ofn = Describe("", 0);
    plat::CaptureLog(true);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    const std::vector<std::string> log = plat::TakeCapturedLog();
    plat::CaptureLog(false);
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is not an error";
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("\"Open\""), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Tours (*.trs)|*.trs|All files|*.*"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("cancelled"), std::string::npos) << log[1];
    ASSERT_EQ(plat::TakeShownFileDialogs().size(), 1u);
}

TEST_F(CommonDialogTest, FlagsRefuseChoicesAndKeepTheDialogOpenForTheNextAnswer)
{
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        const char* typed;
        int boxAnswer; // 0: no box expected
        bool taken;
    };
    const Case cases[] = {
        { "a missing file with OFN_FILEMUSTEXIST", false, OFN_FILEMUSTEXIST, "C:\\Tours\\None.trs", IDOK, false },
        { "a missing file without it", false, 0, "C:\\Tours\\None.trs", 0, true },
        { "a missing folder with OFN_PATHMUSTEXIST", true, OFN_PATHMUSTEXIST, "C:\\Gone\\New.trs", IDOK, false },
        { "a new file in an existing folder", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT, "C:\\Save\\New.trs", 0, true },
        { "a read-only file with OFN_NOREADONLYRETURN", true, OFN_NOREADONLYRETURN, "C:\\Tours\\Locked.trs", IDOK, false },
        { "overwriting, answered Yes", true, OFN_OVERWRITEPROMPT, "C:\\Tours\\First.trs", IDYES, true },
        { "overwriting, answered No", true, OFN_OVERWRITEPROMPT, "C:\\Tours\\First.trs", IDNO, false },
        { "overwriting is not asked by the Open dialog", false, OFN_OVERWRITEPROMPT, "C:\\Tours\\First.trs", 0, true },
        { "a folder is never the answer", false, 0, "C:\\Tours", 0, false },
        { "a wildcard is never the answer", false, 0, "*.trs", 0, false },
    };
    for (const Case& c : cases) {
        OPENFILENAMEA ofn = Describe("", c.flags | OFN_NOCHANGEDIR);
        plat::ScriptFileDialogChoice(c.typed);
        plat::ScriptFileDialogCancel();
        if (c.boxAnswer != 0)
            plat::ScriptMessageBoxAnswers({ c.boxAnswer });
        const BOOL result = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
        EXPECT_EQ(result != FALSE, c.taken) << c.name;
        const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
        EXPECT_EQ(boxes.size(), c.boxAnswer != 0 ? 1u : 0u) << c.name;
        const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
        ASSERT_EQ(shown.size(), 1u) << c.name;
        EXPECT_EQ(shown[0].refused.size(), c.taken ? 0u : 1u) << c.name;
        plat::ResetDialogScript();
    }
}

TEST_F(CommonDialogTest, BuffersThatAreTooSmallFailWithTheSizeNeeded)
{
    OPENFILENAMEA ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.nMaxFile = 18; // "C:\Tours\First.trs" needs 19
    plat::ScriptFileDialogChoice("C:\\Tours\\First.trs");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_EQ(static_cast<unsigned char>(m_File[0]) | (static_cast<unsigned char>(m_File[1]) << 8), 19);

    ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.nMaxFileTitle = 9; // "First.trs" needs 10
    plat::ScriptFileDialogChoice("C:\\Tours\\First.trs");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    ofn = Describe("", 0);
    ofn.lStructSize = sizeof ofn - 1;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    ofn = Describe("", 0);
    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    EXPECT_TRUE(plat::TakeShownFileDialogs().size() == 2u) << "only the dialogs that opened are recorded";
}

TEST_F(CommonDialogTest, TheDefaultExtensionAndTheExtensionOffset)
{
    struct Case {
        const char* typed;
        const char* defaultExtension;
        const char* path;
        WORD extension;
    };
    const Case cases[] = {
        { "tour", "trs", "C:\\Save\\tour.trs", 13 },
        { "tour", "trsx", "C:\\Save\\tour.trs", 13 }, // at most three characters are appended
        { "tour.old", "trs", "C:\\Save\\tour.old", 13 },
        { "readme", nullptr, "C:\\Save\\readme", 14 }, // no extension: the terminator
        { "name.", nullptr, "C:\\Save\\name.", 0 },    // a final point: 0
    };
    for (const Case& c : cases) {
        OPENFILENAMEA ofn = Describe("", OFN_NOCHANGEDIR);
        ofn.lpstrInitialDir = "C:\\Save";
        ofn.lpstrDefExt = c.defaultExtension;
        plat::ScriptFileDialogChoice(c.typed);
        ASSERT_TRUE(GetSaveFileNameA(&ofn)) << c.typed;
        EXPECT_STREQ(m_File, c.path) << c.typed;
        EXPECT_EQ(ofn.nFileOffset, 8) << c.typed;
        EXPECT_EQ(ofn.nFileExtension, c.extension) << c.typed;
    }
}

TEST(GetFileTitle, AnswersTheNameOrTheSizeNeeded)
{
    struct Case {
        const char* path;
        short result;
        const char* title;
    };
    const Case cases[] = {
        { "C:\\Program Files\\Browser\\NETSCAPE.EXE", 0, "NETSCAPE.EXE" },
        { "d:readme", 0, "readme" },
        { "plain.txt", 0, "plain.txt" },
        { "C:\\Browser\\", -1, "" },
        { "C:", -1, "" },
        { "C:\\*.exe", -1, "" },
        { "", -1, "" },
    };
    for (const Case& c : cases) {
        char title[32] = "";
        EXPECT_EQ(GetFileTitleA(c.path, title, sizeof title), c.result) << c.path;
        EXPECT_STREQ(title, c.title) << c.path;
    }
    char small[4];
    EXPECT_EQ(GetFileTitleA("C:\\long.name", small, sizeof small), 10);
    EXPECT_EQ(GetFileTitleA("C:\\long.name", nullptr, 0), 10);
}

}
