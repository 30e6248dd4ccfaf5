// The program's file dialogs as the common dialogs see them (filters, initial file and folder,
// flags), the developer's missing-file request, and path splitting.
#include "foundation/FileDialogs.h"

#include "foundation/FileAccess.h"
#include "platform/testing/LayerHooks.h"
#include "shell/DataPath.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// These tests and their helpers keep to a namespace of their own: compiled in one batch with
// other test sources, they meet none of those sources' names.
namespace file_dialogs_tests {

namespace {

using Entries = std::vector<std::string>;

// Each test starts with the same few files under C:\Data and C:\Other and an empty dialog script.
// A test scripts the answers first, then calls the code, which runs its dialog to the end before
// it returns, and afterwards reads back what the dialog was given.
class FileDialogs : public testing::Test {
protected:
    void SetUp() override
    {
        m_Program.Write("Data/tour.trs", "");
        m_Program.Write("Other/TOUR.TRS", "");
        m_Program.Write("Other/Tour.bak", "");
        m_Program.Write("Other/README", "");
        m_Program.Write("Other/photo.jpeg", "");
        // The placeholder makes the folder exist while tour.trs is absent from it, so a missing
        // file's own folder can still be the dialog's initial one.
        m_Program.Write("Data/Missing/placeholder", "");
        plat::ResetDialogScript();
    }
    // A missing-file hook set during a test must not answer for the tests that run after it.
    void TearDown() override { SetAskForMissingFileHook(nullptr); }

    // Taking the dialogs also empties the record, so a second call in one test counts only those
    // shown since the first. The count is an EXPECT because a function returning a value cannot
    // use ASSERT; the empty dialog returned on failure keeps shown[0] from being read out of an
    // empty list.
    static plat::ShownFileDialog OnlyDialog()
    {
        std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
        EXPECT_EQ(shown.size(), 1u);
        return shown.empty() ? plat::ShownFileDialog {} : shown[0];
    }

    zq::test::ProgramFolder m_Program;
};

TEST_F(FileDialogs, TheMissingFileDialogOffersTheFilesOwnExtensionInItsFolder)
{
    ZQCString path;
    path = "C:\\Data\\Missing\\tour.trs";
    plat::ScriptFileDialogCancel();
    EXPECT_FALSE(AskForMissingFile(path));
    EXPECT_STREQ(path.GetText(), "C:\\Data\\Missing\\tour.trs");
    const plat::ShownFileDialog shown = OnlyDialog();
    EXPECT_EQ(shown.title, "File C:\\Data\\Missing\\tour.trs not found");
    // The filter is a list of pairs, a description and then its pattern, and the index counts
    // pairs from 1, so 1 selects this only pair.
    EXPECT_EQ(shown.filter, (Entries { "Data Files(*.trs)", "*.trs" }));
    EXPECT_EQ(shown.filterIndex, 1u);
    EXPECT_EQ(shown.initialFile, "tour.trs");
    EXPECT_EQ(shown.folder, "C:\\Data\\Missing");
    EXPECT_EQ(shown.flags, OFN_HIDEREADONLY);
}

TEST_F(FileDialogs, OnlyAFileOfTheSameNameStandsInForTheMissingOne)
{
    // The last field is the path expected after the call: the chosen file when it is accepted, the
    // missing one unchanged when it is refused.
    struct Case {
        const char* name;
        const char* missing;
        const char* chosen;
        bool accepted;
        const char* path;
    };
    // Letter case does not count, but the whole name does: photo.jp is refused for photo.jpeg
    // although its eight characters all match the start of the longer name.
    const Case cases[] = {
        { "same name in upper case elsewhere", "C:\\Data\\Missing\\tour.trs", "C:\\Other\\TOUR.TRS", true, "C:\\Other\\TOUR.TRS" },
        { "another name", "C:\\Data\\Missing\\tour.trs", "C:\\Other\\Tour.bak", false, "C:\\Data\\Missing\\tour.trs" },
        // Names whose extension is not a point and three characters compare whole.
        { "a name without an extension", "C:\\Data\\Missing\\readme", "C:\\Other\\README", true, "C:\\Other\\README" },
        { "a four-letter extension", "C:\\Data\\Missing\\photo.jpeg", "C:\\Other\\photo.jpeg", true, "C:\\Other\\photo.jpeg" },
        { "a longer name sharing the start", "C:\\Data\\Missing\\photo.jp", "C:\\Other\\photo.jpeg", false, "C:\\Data\\Missing\\photo.jp" },
    };
    for (const Case& c : cases) {
        ZQCString path;
        path = c.missing;
        plat::ScriptFileDialogChoice(c.chosen);
        // The result is turned into a bool so that it compares with the expected flag by truth,
        // not by number.
        EXPECT_EQ(bool(AskForMissingFile(path)), c.accepted) << c.name;
        EXPECT_STREQ(path.GetText(), c.path) << c.name;
        plat::ResetDialogScript();
    }
}

TEST_F(FileDialogs, AMissingFileWithoutAFolderOpensTheDialogInItsUsualPlace)
{
    // The choice scripted below is a bare name, so this directory decides both the folder shown
    // and the full path returned.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Other"));
    ZQCString path;
    path = "tour.trs";
    plat::ScriptFileDialogChoice("TOUR.TRS");
    ASSERT_TRUE(AskForMissingFile(path));
    EXPECT_STREQ(path.GetText(), "C:\\Other\\TOUR.TRS");
    EXPECT_EQ(OnlyDialog().folder, "C:\\Other") << "no initial folder: the current directory";

    // A file at a drive's root starts at that root, not at the drive's current directory.
    path = "C:\\tour.trs";
    plat::ScriptFileDialogCancel();
    EXPECT_FALSE(AskForMissingFile(path));
    EXPECT_EQ(OnlyDialog().folder, "C:\\");
}

TEST_F(FileDialogs, TheDevelopersRetryOpensTheFileChosenInTheDialog)
{
    m_Program.ReadSettings("Developer=1\n");
    InstallFileAccessHooks();
    // Both answers are needed before the one call below: Retry in the message box leads to the
    // file dialog, and the file chosen there is the one opened.
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    plat::ScriptFileDialogChoice("C:\\Other\\TOUR.TRS");
    int error = 0;
    const HFILE file = OpenFileWithRetry("C:\\Data\\Missing\\tour.trs", OF_READ, error);
    EXPECT_NE(file, HFILE_ERROR);
    CloseFile(file);
    EXPECT_EQ(plat::TakeShownFileDialogs().size(), 1u);
}

TEST_F(FileDialogs, TheOpenDialogSplitsItsFilterAtItsLastCharacter)
{
    struct Case {
        const char* name;
        const char* filter;
        Entries entries;
    };
    // The filter's last character is its separator: "Tours;*.trs;All;*.*;" ends in a semicolon and
    // so splits into four entries, two pairs.
    const Case cases[] = {
        { "vertical bars", "Programs (*.exe)|*.exe|", { "Programs (*.exe)", "*.exe" } },
        { "any last character", "Tours;*.trs;All;*.*;", { "Tours", "*.trs", "All", "*.*" } },
        { "an empty filter offers no file types", "", {} },
        { "no filter", nullptr, {} },
    };
    for (const Case& c : cases) {
        ZQCString path;
        path = "start.exe";
        plat::ScriptFileDialogCancel();
        EXPECT_FALSE(ShowOpenFileDialog(path, "C:\\Other", "Choose", c.filter)) << c.name;
        EXPECT_STREQ(path.GetText(), "start.exe") << c.name;
        const plat::ShownFileDialog shown = OnlyDialog();
        EXPECT_EQ(shown.filter, c.entries) << c.name;
        EXPECT_EQ(shown.title, "Choose") << c.name;
        EXPECT_EQ(shown.folder, "C:\\Other") << c.name;
        EXPECT_EQ(shown.initialFile, "start.exe") << c.name;
        EXPECT_EQ(shown.flags, OFN_HIDEREADONLY) << c.name;
    }

    ZQCString path;
    plat::ScriptFileDialogChoice("C:\\Other\\Tour.bak");
    ASSERT_TRUE(ShowOpenFileDialog(path, nullptr, nullptr, "Tours|*.trs|"));
    EXPECT_STREQ(path.GetText(), "C:\\Other\\Tour.bak");
}

TEST_F(FileDialogs, ALongInitialFileIsCutToTheDialogsBuffer)
{
    ZQCString path;
    // The text has to be longer than the dialog's buffer for the cut to show. One place goes to
    // the terminating zero, hence the size less one below.
    path = std::string(600, 'x').c_str();
    plat::ScriptFileDialogCancel();
    EXPECT_FALSE(ShowOpenFileDialog(path, nullptr, "Long", "All|*.*|"));
    EXPECT_EQ(OnlyDialog().initialFile, std::string(kFileDialogBufferSize - 1, 'x'));
    EXPECT_EQ(path.GetLength(), 600) << "the caller's text is untouched";
}

TEST_F(FileDialogs, TheSaveDialogSplitsAtCircumflexesAndGuardsTheFile)
{
    ZQCString path;
    path = "tour";
    // The choice has no extension. With "trs" added it names C:\Data\tour.trs, which SetUp wrote,
    // so the overwrite question comes up and takes the scripted Yes.
    plat::ScriptFileDialogChoice("C:\\Data\\tour");
    plat::ScriptMessageBoxAnswers({ IDYES });
    ASSERT_TRUE(ShowSaveFileDialog(nullptr, "Tours (*.trs)^*.trs^All files^*.*^", path, "Save tour", "trs", "C:\\Data"));
    EXPECT_STREQ(path.GetText(), "C:\\Data\\tour.trs") << "the default extension is added";
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u) << "the user was asked before the file was replaced";
    const plat::ShownFileDialog shown = OnlyDialog();
    EXPECT_TRUE(shown.save);
    EXPECT_EQ(shown.filter, (Entries { "Tours (*.trs)", "*.trs", "All files", "*.*" }));
    EXPECT_EQ(shown.defaultExtension, "trs");
    EXPECT_EQ(shown.flags, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN);

    path = "new";
    // Two answers serve one dialog: OFN_PATHMUSTEXIST refuses the first because C:\Nowhere does
    // not exist, and the dialog stays up for the cancel. OnlyDialog below therefore still counts
    // one.
    plat::ScriptFileDialogChoice("C:\\Nowhere\\new.trs");
    plat::ScriptFileDialogCancel();
    EXPECT_FALSE(ShowSaveFileDialog(nullptr, "", path, nullptr, nullptr, nullptr));
    EXPECT_STREQ(path.GetText(), "new") << "a folder that does not exist is refused, then the user cancels";
    EXPECT_TRUE(OnlyDialog().filter.empty());
}

TEST(PathParts, SplitIntoGrowableParts)
{
    // The folder is 304 characters long and the name adds 305, so the path and both of its long
    // parts exceed MAX_PATH (260).
    const std::string longFolder = "C:\\" + std::string(300, 'd') + "\\";
    struct Case {
        std::string path;
        std::string driveAndDirectory;
        std::string nameWithExtension;
        std::string extension;
    };
    // The folder part keeps its closing separator, or the colon of a bare drive. The extension
    // starts at the last point, so skull.tar.gz gives .gz.
    const Case cases[] = {
        { "C:\\Dino\\Bones\\skull.dib", "C:\\Dino\\Bones\\", "skull.dib", ".dib" },
        { "C:skull", "C:", "skull", "" },
        { "bones/skull.tar.gz", "bones/", "skull.tar.gz", ".gz" },
        { "\\\\archive\\bones\\a.b", "\\\\archive\\bones\\", "a.b", ".b" },
        { "C:\\Dino\\", "C:\\Dino\\", "", "" },
        { longFolder + std::string(300, 'n') + ".long", longFolder, std::string(300, 'n') + ".long", ".long" },
    };
    for (const Case& c : cases) {
        ZQCString result;
        GetDriveAndDirectory(c.path.c_str(), result);
        // The text is read only when there is some, so an empty part compares as "" whatever
        // GetText returns for it.
        EXPECT_EQ(std::string(result.GetLength() ? result.GetText() : ""), c.driveAndDirectory) << c.path;
        GetFileNameWithExtension(c.path.c_str(), result);
        EXPECT_EQ(std::string(result.GetLength() ? result.GetText() : ""), c.nameWithExtension) << c.path;
        GetFileExtension(c.path.c_str(), result);
        EXPECT_EQ(std::string(result.GetLength() ? result.GetText() : ""), c.extension) << c.path;
    }
}

}

}
