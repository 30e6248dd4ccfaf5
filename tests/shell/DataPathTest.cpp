// The data path search of start-up on a drive map with a CD-ROM drive that may not be ready, the
// questions it asks, the drive helpers, and the shell's answers to file opening's questions.
#include "shell/DataPath.h"

#include "foundation/ErrorReporting.h"
#include "foundation/FileAccess.h"
#include "foundation/Settings.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/testing/FileFaults.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The program folder on C:, with a data folder on it, and an empty CD-ROM folder as drive D:.
class DataPath : public testing::Test {
protected:
    // Drive D: starts out ready, typed as a CD-ROM and labelled, so a test that needs a failing
    // drive has to make it not ready itself. The two written files give C:\Data and D:\Data
    // something to be found in them.
    void SetUp() override
    {
        m_Program.Write("Data/3D Vexalith.png", "store");
        m_Program.Write("cd/Data/Pages.dat", "pages");
        ASSERT_TRUE(plat::MapDrive('D', m_Program.Host("cd").string()));
        plat::SetDriveType('D', DRIVE_CDROM);
        plat::SetVolumeLabel('D', "VEXALITH");
    }
    // The file opening test installs the shell's hooks. Clearing them after each test keeps them
    // from answering for a test that did not ask for them.
    void TearDown() override
    {
        SetAskForMissingFileHook(nullptr);
        SetCdDriveHooks({});
    }

    // The message ids of the boxes shown since the last call, read from their "[id]: " prefix.
    static std::vector<int> ShownIds()
    {
        std::vector<int> ids;
        // atoi stops at the closing bracket, so "[1069]: Your Data Path" gives 1069. A box without
        // the prefix is kept as -1, so an unexpected box still upsets the comparison with the
        // expected ids.
        for (const plat::ShownMessageBox& box : plat::TakeShownMessageBoxes())
            ids.push_back(box.text.rfind("[", 0) == 0 ? std::atoi(box.text.c_str() + 1) : -1);
        return ids;
    }

    zq::test::ProgramFolder m_Program;
    // Its onRefresh runs while a message box is up, which lets a test change a drive's state
    // between a question and the retry that the scripted answer starts.
    zq::test::FakeEngine m_Engine;
};

TEST_F(DataPath, LocatingTheDataDirectoryAsksOnlyWhenItCannotBeSearched)
{
    // The share leads to the same folder as C:\Data, so the network case finds a file there too.
    ASSERT_TRUE(plat::MapShare("archive", "bones", m_Program.Host("Data").string()));
    struct Case {
        const char* name;
        const char* data;
        std::vector<int> answers;
        bool result;
        std::vector<int> boxes;
    };
    const std::vector<Case> cases = {
        { "a directory with files", "C:\\Data", {}, true, {} },
        { "a network directory is searched without a drive test", "\\\\archive\\bones", {}, true, {} },
        { "a missing directory, the user declines", "C:\\Missing", { IDNO }, false, { 1069 } },
        // The chooser is cancelled after Yes, so the question comes back.
        { "Yes, the chooser cancelled, then No", "C:\\Missing", { IDYES, IDNO }, false, { 1069, 1069 } },
        { "a letter without a drive", "Q:\\Data", { IDNO }, false, { 1069 } },
        { "a directory on the CD-ROM", "D:\\Data", {}, true, {} },
    };
    for (const Case& c : cases) {
        m_Program.ReadSettings(std::string("Data=") + c.data + "\n");
        // Drops whatever answers an earlier case left queued, so that each case is answered by its
        // own list alone.
        plat::ResetDialogScript();
        for (int answer : c.answers)
            plat::ScriptMessageBoxAnswers({ answer });
        EXPECT_EQ(bool(LocateDataPath()), c.result) << c.name;
        EXPECT_EQ(ShownIds(), c.boxes) << c.name;
    }
}

TEST_F(DataPath, TheQuestionNamesTheDirectoryOrSaysItIsNotSet)
{
    m_Program.ReadSettings("Data=C:\\Missing\n");
    plat::ScriptMessageBoxAnswers({ IDNO });
    EXPECT_FALSE(LocateDataPath());
    std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "[1069]: Your Data Path (C:\\Missing) may be invalid.\n\nDo you wish to choose another?");
    // The mask leaves just the button set, so icon or default button flags in the type do not
    // matter here.
    EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);

    // An empty path selects the other question, 1086, which has no directory to name.
    SetDataPath(ZQCString());
    plat::ScriptMessageBoxAnswers({ IDNO });
    EXPECT_FALSE(LocateDataPath());
    boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "[1086]: Your Data Path is not set.\n\nDo you wish to try to set it now?");
}

TEST_F(DataPath, ACdRomDriveThatIsNotReadyOffersRetry)
{
    m_Program.ReadSettings("Data=D:\\Data\n");
    plat::SetDriveNotReady('D', ERROR_NOT_READY);
    // The user puts the disc in while the box is up.
    m_Engine.onRefresh = [] { plat::SetDriveNotReady('D', 0); };
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    EXPECT_TRUE(LocateDataPath());
    EXPECT_EQ(ShownIds(), std::vector<int> { 1075 }) << "ERROR_NOT_READY has no message of its own, so only 1075 shows";

    // Ignore gives up on the directory and asks for another one.
    m_Engine.onRefresh = nullptr;
    plat::SetDriveNotReady('D', ERROR_NOT_READY);
    // Ignore answers 1075, and No then declines the 1069 that follows it.
    plat::ScriptMessageBoxAnswers({ IDIGNORE, IDNO });
    EXPECT_FALSE(LocateDataPath());
    EXPECT_EQ(ShownIds(), (std::vector<int> { 1075, 1069 }));
}

TEST_F(DataPath, LocatingPutsTheCriticalErrorModeBack)
{
    m_Program.ReadSettings("Data=C:\\Missing\n");
    // A value the search does not set, so the check below fails if no box was ever refreshed.
    UINT modeDuringBox = 0xFFFF;
    m_Engine.onRefresh = [&] {
        // SetErrorMode returns the mode it replaces, so reading the mode means setting one and
        // putting the old one back at once.
        modeDuringBox = SetErrorMode(0);
        SetErrorMode(modeDuringBox);
    };
    SetErrorMode(0);
    plat::ScriptMessageBoxAnswers({ IDNO });
    EXPECT_FALSE(LocateDataPath());
    EXPECT_EQ(modeDuringBox, SEM_FAILCRITICALERRORS);
    // The returned mode is the one the search left behind: the 0 set before it, not
    // SEM_FAILCRITICALERRORS.
    EXPECT_EQ(SetErrorMode(0), 0u);
}

TEST_F(DataPath, VolumeLabelsRetryOnAMappedErrorAndFailQuietlyOnOthers)
{
    ZQCString label;
    // The lower-case letter reaches the same drive as 'D'.
    ASSERT_TRUE(GetVolumeLabel('d', label));
    EXPECT_STREQ(label.GetText(), "VEXALITH");

    // Error 2 has message 1066, whose file name is the drive's root; the retried query succeeds.
    plat::SetDriveNotReady('D', ERROR_FILE_NOT_FOUND);
    m_Engine.onRefresh = [] { plat::SetDriveNotReady('D', 0); };
    plat::ScriptMessageBoxAnswers({ IDRETRY });
    ASSERT_TRUE(GetVolumeLabel('D', label));
    EXPECT_STREQ(label.GetText(), "VEXALITH");
    std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("[1066]: Cannot find file D:\\.", 0), 0u) << boxes[0].text;

    m_Engine.onRefresh = nullptr;
    plat::SetDriveNotReady('D', ERROR_FILE_NOT_FOUND);
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    EXPECT_FALSE(GetVolumeLabel('D', label));
    // The label still held VEXALITH from the retry above, so an empty one shows that a failed
    // query clears it.
    EXPECT_EQ(label.GetLength(), 0);
    EXPECT_EQ(ShownIds(), std::vector<int> { 1066 });

    // No answer is queued, because this code is expected to fail without showing a box.
    plat::SetDriveNotReady('D', ERROR_NOT_READY);
    EXPECT_FALSE(GetVolumeLabel('D', label));
    EXPECT_TRUE(ShownIds().empty()) << "a code without a message fails at once";
}

TEST_F(DataPath, DriveHelpersAndCounts)
{
    EXPECT_TRUE(DriveExists('Q')) << "a letter without a drive still counts as existing";
    EXPECT_TRUE(IsCdDrive('d'));
    EXPECT_FALSE(IsCdDrive('C'));
    char first = '?';
    // All 26 letters count, since a letter without a drive passes as existing, and the first of
    // them is A.
    EXPECT_EQ(CountDrives(first, kAnyDriveClass), 26);
    EXPECT_EQ(first, 'A');
    // Reset before each count to show whether the call wrote to it.
    first = '?';
    EXPECT_EQ(CountDrives(first, static_cast<std::int32_t>(DRIVE_CDROM)), 1);
    EXPECT_EQ(first, 'D');
    first = '?';
    EXPECT_EQ(CountDrives(first, static_cast<std::int32_t>(DRIVE_RAMDISK)), 0);
    EXPECT_EQ(first, '?') << "left alone when nothing counts";

    plat::ScriptMessageBoxAnswers({ IDOK });
    // With no drive of the class asked for, the call shows 1084 and fails once that is
    // acknowledged.
    EXPECT_FALSE(AskForDataPath(static_cast<std::int32_t>(DRIVE_RAMDISK)));
    EXPECT_EQ(ShownIds(), std::vector<int> { 1084 });
}

TEST_F(DataPath, FileOpeningReadsTheLabelThroughTheShellBeforeACdRomRetry)
{
    InstallFileAccessHooks();
    // The label query fails with a code that has a message; the disc is in by the second box.
    plat::SetDriveNotReady('D', ERROR_FILE_NOT_FOUND);
    int boxesShown = 0;
    // The first box, 1075, leaves the drive failing, so the label query after its Retry fails and
    // brings up 1066. During that second box the drive becomes ready, and its Retry lets the label
    // and then the file be read.
    m_Engine.onRefresh = [&] {
        if (++boxesShown == 2)
            plat::SetDriveNotReady('D', 0);
    };
    // The file exists, so the first attempt to open it needs an injected error to fail.
    plat::InjectOpenFileError(101);
    plat::ScriptMessageBoxAnswers({ IDRETRY, IDRETRY });
    int error = 0;
    const HFILE file = OpenFileWithRetry("D:\\Data\\Pages.dat", OF_READ, error);
    EXPECT_NE(file, HFILE_ERROR);
    CloseFile(file);
    EXPECT_EQ(ShownIds(), (std::vector<int> { 1075, 1066 })) << "the CD-ROM error, then the label read before the next attempt";
}

}
