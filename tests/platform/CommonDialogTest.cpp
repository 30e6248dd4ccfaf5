// The common Open and Save As dialogs, drawn, and answered by the dialog script's file answers typed
// into them or driven through their items: what they report back, the choices their flags refuse, browsing folders, types and
// drives, the buffer rules, hostile owners, and GetFileTitleA.
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// Runs the Open and Save As dialogs over a small folder tree mapped as drive C and checks the
// returned structure, the error code and the records of what was shown. Answers must be queued
// before the call, because the dialog runs inside it: ScriptFileDialogChoice supplies a path
// directly, while ScriptDialog works the drawn dialog's controls. Taking a record empties it, so a
// test can count one call at a time. The descriptions built by Describe share the fixture's path
// and title buffers, so a new one overwrites the contents of the last.
class CommonDialogTest : public testing::Test {
protected:
    // Old mappings go before drive C is mapped, so the tests see only this tree. They rely on its
    // mix: two .trs files and one .txt tell the filters apart, the locked file brings on the
    // read-only refusal, and Save starts empty so that a new name in it does not exist yet.
    void SetUp() override
    {
        plat::SetProgramDrive('C');
        plat::UnmapAllDrives();
        m_Folder.Write("Tours/First.trs", "tour");
        m_Folder.Write("Tours/Locked.trs", "tour");
        // Mode 0444 takes the host file's write permission away, which is how it comes to count as
        // read-only.
        chmod(m_Folder.At("Tours/Locked.trs").c_str(), 0444);
        m_Folder.Write("Tours/notes.txt", "notes");
        m_Folder.MakeFolder("Tours/Sub");
        m_Folder.MakeFolder("Save");
        ASSERT_TRUE(plat::MapDrive('C', m_Folder.Path()));
        plat::ResetDialogScript();
    }
    // Drops unused answers and mappings so that neither reaches the next test. The drive is
    // unmapped while m_Folder still exists, since members are destroyed after TearDown.
    void TearDown() override
    {
        plat::ResetDialogScript();
        plat::UnmapAllDrives();
    }

    // A dialog description over this fixture's buffers.
    OPENFILENAMEA Describe(const char* initialFile, DWORD flags)
    {
        // The same buffer carries the initial name in and the chosen path out, so a test must
        // check its contents before calling Describe again.
        std::snprintf(m_File, sizeof m_File, "%s", initialFile);
        m_Title[0] = '\0';
        OPENFILENAMEA ofn {};
        ofn.lStructSize = sizeof ofn;
        // The filter is a run of label and pattern pairs, each string ended by a null; the
        // literal's own terminator adds the second null that ends the list.
        ofn.lpstrFilter = "Tours (*.trs)\0*.trs\0All files\0*.*\0";
        // The index counts from 1, so this picks the Tours pair.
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
    // The description points at these arrays, so they have to outlive the dialog call. Tests that
    // want a buffer to be too small lower nMaxFile or nMaxFileTitle and leave the arrays as they
    // are.
    char m_File[512];
    char m_Title[512];
};

// The texts of a list box or combo box, in order.
std::vector<std::string> Entries(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    char className[16] = "";
    GetClassNameA(control, className, sizeof className);
    // List boxes and combo boxes answer the same questions to different messages, so the class
    // name picks the set. The comparison is exact: any control whose class is not COMBOBOX is
    // asked as a list box.
    const bool combo = std::string(className) == "COMBOBOX";
    std::vector<std::string> entries;
    const LRESULT count = SendMessageA(control, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[MAX_PATH] = "";
        SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        entries.emplace_back(text);
    }
    return entries;
}

std::string Text(HWND dialog, int id)
{
    char text[MAX_PATH] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::string Selected(HWND dialog, int id)
{
    // CB_GETCURSEL answers -1 when nothing is selected; the text then stays empty instead of being
    // asked for with a bad index.
    const LRESULT index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    char text[MAX_PATH] = "";
    if (index >= 0)
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// Double-clicks the list entry with the mouse, as a user opening it does.
plat::DialogAction DoubleClick(int id, std::string entry)
{
    // The lambda keeps copies of id and entry because it runs later, once the dialog is up and
    // this function has returned.
    return plat::DialogAction::Call([id, entry](HWND dialog) {
        HWND list = GetDlgItem(dialog, id);
        // Starting at -1 searches from the first entry, and the exact form matches the whole
        // string, so \"[Tours]\" needs its brackets.
        const LRESULT index = SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry.c_str()));
        // A failed assertion returns from this lambda only, not from the test.
        ASSERT_GE(index, 0) << entry;
        // Scrolling comes before the rectangle is read, because it changes where the entry lies; a
        // position taken earlier could miss it.
        SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        RECT rc {};
        SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&rc));
        const LPARAM at = MAKELPARAM(rc.left + 2, rc.top + 2);
        SendMessageA(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
        // In a real double click the second press arrives as WM_LBUTTONDBLCLK in place of another
        // WM_LBUTTONDOWN, with a button release after each press.
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
        SendMessageA(list, WM_LBUTTONUP, 0, at);
    });
}

// Types the text and presses OK.
std::vector<plat::DialogAction> TypeAndOk(std::string typed)
{
    // A bare name typed this way is taken in the folder the dialog shows, while a full path stands
    // by itself whatever folder that is.
    return { plat::DialogAction::SetText(edt1, std::move(typed)), plat::DialogAction::Press(IDOK) };
}

TEST_F(CommonDialogTest, AChoiceFillsThePathTitleAndOffsetsAndIsRecorded)
{
    OPENFILENAMEA ofn = Describe("first.trs", OFN_HIDEREADONLY);
    ofn.lpstrInitialDir = "C:\\Tours";
    ofn.lpstrTitle = "Load a tour";
    plat::ScriptFileDialogChoice("first.trs");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    // The answer keeps the letters as they were typed, although the file on disk was written as
    // First.trs.
    EXPECT_STREQ(m_File, "C:\\Tours\\first.trs") << "a bare name is taken in the folder the dialog opened in";
    EXPECT_STREQ(m_Title, "first.trs");
    // Offsets count characters from the start of the path. \"C:\\Tours\\\" has 9, so the name
    // starts at 9; \"first.\" adds 6, so the extension starts at 15, after the point.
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
    // The current directory differs from the folder the first two cases expect, so wrongly falling
    // through to it would be noticed.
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
        // The last case depends on C:\\Save still being current when its turn comes, so no earlier
        // pass may move the directory.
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

// The cancel is a notice; what the dialog showed is a debug trace, logged only when traces are on.
TEST_F(CommonDialogTest, WithoutAnAnswerTheDialogIsCancelledAndLogged)
{
    OPENFILENAMEA ofn = Describe("", 0);
    plat::CaptureLog(true);
    plat::SetDebugTraces(true);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    std::vector<std::string> log = plat::TakeCapturedLog();
    EXPECT_EQ(CommDlgExtendedError(), 0u) << "a cancel is not an error";
    // With traces on there are two lines in a fixed order: what the dialog showed, then the notice
    // of the cancel. With traces off only the notice is left, and the second half compares it
    // whole.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].find("\"Open\""), std::string::npos) << log[0];
    EXPECT_NE(log[0].find("Tours (*.trs)|*.trs|All files|*.*"), std::string::npos) << log[0];
    EXPECT_NE(log[1].find("cancelled"), std::string::npos) << log[1];
    // Taking the record here empties it, so the second call below is counted by itself.
    ASSERT_EQ(plat::TakeShownFileDialogs().size(), 1u);

    plat::SetDebugTraces(false);
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    log = plat::TakeCapturedLog();
    plat::CaptureLog(false);
    EXPECT_EQ(log, (std::vector<std::string> { "GetOpenFileNameA: no scripted answer; the dialog is cancelled" }));
    ASSERT_EQ(plat::TakeShownFileDialogs().size(), 1u);
}

TEST_F(CommonDialogTest, FlagsRefuseChoicesInBothFormsOfTheDialog)
{
    // A boxAnswer other than 0 is both the button scripted for the message box and the sign that
    // exactly one box must appear. The two last flags tell three outcomes apart: the choice is
    // taken, it is refused and recorded as such, or the dialog just moves on without either.
    struct Case {
        const char* name;
        bool save;
        DWORD flags;
        const char* typed;
        int boxAnswer; // 0: no box expected
        bool taken;
        // The dialog opens a folder, lists a pattern or stays as it is for an empty name instead
        // of refusing it, whether the answer comes from the file-dialog answers or is typed by the
        // drawn dialog's script.
        bool browses;
    };
    const Case cases[] = {
        { "a missing file with OFN_FILEMUSTEXIST", false, OFN_FILEMUSTEXIST, "C:\\Tours\\None.trs", IDOK, false, false },
        { "a missing file without it", false, 0, "C:\\Tours\\None.trs", 0, true, false },
        { "a missing folder with OFN_PATHMUSTEXIST", true, OFN_PATHMUSTEXIST, "C:\\Gone\\New.trs", IDOK, false, false },
        { "a new file with every Save As flag", true, OFN_PATHMUSTEXIST | OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN, "C:\\Save\\New.trs", 0,
            true, false },
        { "a read-only file with OFN_NOREADONLYRETURN", true, OFN_NOREADONLYRETURN, "C:\\Tours\\Locked.trs", IDOK, false, false },
        { "overwriting, answered Yes", true, OFN_OVERWRITEPROMPT, "C:\\Tours\\First.trs", IDYES, true, false },
        { "overwriting, answered No", true, OFN_OVERWRITEPROMPT, "C:\\Tours\\First.trs", IDNO, false, false },
        { "overwriting is not asked by the Open dialog", false, OFN_OVERWRITEPROMPT, "C:\\Tours\\First.trs", 0, true, false },
        { "a folder is never the answer", false, 0, "C:\\Tours", 0, false, true },
        { "a wildcard is never the answer", false, 0, "*.trs", 0, false, true },
        { "OK with an empty name is never the answer", false, 0, "", 0, false, true },
        { "nor in the Save As dialog", true, OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST, "", 0, false, true },
    };
    // The whole table runs twice, first with file answers and then typed into the drawn dialog,
    // because both routes have to apply the flags alike.
    for (const bool drawn : { false, true }) {
        for (const Case& c : cases) {
            const std::string name = std::string(c.name) + (drawn ? " (drawn)" : " (scripted)");
            OPENFILENAMEA ofn = Describe("", c.flags | OFN_NOCHANGEDIR);
            if (drawn) {
                // A choice that is not taken leaves this script with no further action, and the
                // call is still expected to end with a false result.
                plat::ScriptDialog(TypeAndOk(c.typed), c.save ? "FileSave" : "FileOpen");
            } else {
                plat::ScriptFileDialogChoice(c.typed);
                // The cancel ends the call when the choice before it is not taken. A choice that
                // is taken leaves the cancel unused, and the reset at the end of the pass drops
                // it.
                plat::ScriptFileDialogCancel();
            }
            if (c.boxAnswer != 0)
                plat::ScriptMessageBoxAnswers({ c.boxAnswer });
            const BOOL result = c.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
            EXPECT_EQ(result != FALSE, c.taken) << name;
            // The code is 0 for refused choices too: the refusal itself is no error, and the call
            // then ends as a cancel.
            EXPECT_EQ(CommDlgExtendedError(), 0u) << name;
            EXPECT_EQ(plat::TakeShownMessageBoxes().size(), c.boxAnswer != 0 ? 1u : 0u) << name;
            const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
            ASSERT_EQ(shown.size(), 1u) << name;
            // The condition groups as (taken or browses) ? 0 : 1, so only a choice turned down
            // after a message box counts as refused.
            EXPECT_EQ(shown[0].refused.size(), c.taken || c.browses ? 0u : 1u) << name;
            if (c.taken) {
                EXPECT_STREQ(m_File, c.typed) << name;
            }
            plat::ResetDialogScript();
        }
    }

    // The drawn dialog stays open after a refused choice for the next one.
    OPENFILENAMEA ofn = Describe("", OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR);
    // Two rounds of typing go into one script. The missing file is refused with a box, the dialog
    // stays up, and the second round then reaches that same dialog.
    std::vector<plat::DialogAction> actions = TypeAndOk("C:\\Tours\\None.trs");
    // The loop keeps the temporary vector alive until it ends, so its elements can be moved out.
    for (plat::DialogAction& action : TypeAndOk("C:\\Tours\\First.trs"))
        actions.push_back(std::move(action));
    plat::ScriptDialog(std::move(actions), "FileOpen");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_STREQ(m_File, "C:\\Tours\\First.trs");
    EXPECT_EQ(plat::TakeShownMessageBoxes().size(), 1u);
}

TEST_F(CommonDialogTest, BuffersThatAreTooSmallFailWithTheSizeNeeded)
{
    OPENFILENAMEA ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.nMaxFile = 18; // "C:\Tours\First.trs" needs 19
    plat::ScriptFileDialogChoice("C:\\Tours\\First.trs");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // On this error the first two bytes of the path buffer hold the size needed, low byte first:
    // 18 characters and the terminator make 19. The casts keep a byte above 127 from turning
    // negative before the two are joined.
    EXPECT_EQ(static_cast<unsigned char>(m_File[0]) | (static_cast<unsigned char>(m_File[1]) << 8), 19);

    // A fresh description brings back the full nMaxFile, so only the title buffer can be too small
    // this time.
    ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.nMaxFileTitle = 9; // "First.trs" needs 10
    plat::ScriptFileDialogChoice("C:\\Tours\\First.trs");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);

    ofn = Describe("", 0);
    // One byte short is enough to be turned down, and this is checked before any dialog opens.
    ofn.lStructSize = sizeof ofn - 1;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    ofn = Describe("", 0);
    ofn.lpstrFile = nullptr;
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_INITIALIZATION);
    // Of the four calls, the two with small buffers failed after a choice was made and so were
    // recorded; the wrong structure size and the null buffer failed before anything was shown.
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
    // The default extension is added only to a name that has none, so tour.old stays as it is, and
    // a null default adds nothing.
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
        // \"C:\\Save\\\" has 8 characters, so the name starts at 8. \"tour.\" adds 5, which puts
        // the extension at 13, while \"readme\" adds 6 and ends at 14, where the terminator is.
        EXPECT_EQ(ofn.nFileOffset, 8) << c.typed;
        EXPECT_EQ(ofn.nFileExtension, c.extension) << c.typed;
    }
}

TEST_F(CommonDialogTest, TheDrawnDialogBrowsesToAFolderAndTakesATypedName)
{
    OPENFILENAMEA ofn = Describe("", OFN_HIDEREADONLY);
    ofn.lpstrInitialDir = "C:\\";
    ofn.lpstrDefExt = "trs";
    // The script fills these through references while GetOpenFileNameA runs, and they are checked
    // once it has returned.
    std::vector<std::string> atRoot, filesInTours, foldersInTours;
    std::string folderShown, nameShown, driveShown;
    // Starts as true so that the check for false passes only if the script really looked at the
    // box.
    bool readOnlyShown = true;
    // The order matters: the first look has to come before the double click leaves the root, and
    // the name is typed last so that it is taken in Tours.
    plat::ScriptDialog({
        plat::DialogAction::Call([&](HWND d) {
            folderShown = Text(d, stc1);
            nameShown = Text(d, edt1);
            driveShown = Selected(d, cmb2);
            atRoot = Entries(d, lst2);
            readOnlyShown = IsWindowVisible(GetDlgItem(d, chx1)) != FALSE;
        }),
        DoubleClick(lst2, "[Tours]"),
        plat::DialogAction::Call([&](HWND d) {
            filesInTours = Entries(d, lst1);
            foldersInTours = Entries(d, lst2);
        }),
        plat::DialogAction::SetText(edt1, "first"),
        plat::DialogAction::Press(IDOK),
    }, "FileOpen");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_File, "C:\\Tours\\first.trs") << "the typed name is taken in the folder browsed to, with the default extension";
    EXPECT_STREQ(m_Title, "first.trs");
    EXPECT_EQ(ofn.nFileOffset, 9);
    EXPECT_EQ(ofn.nFileExtension, 15);
    EXPECT_EQ(ofn.nFilterIndex, 1u);
    EXPECT_EQ(Current(), "C:\\Tours");

    EXPECT_EQ(folderShown, "C:\\");
    EXPECT_EQ(nameShown, "*.trs") << "with no initial file the name box shows the type's pattern";
    EXPECT_EQ(driveShown, "[-c-]");
    EXPECT_EQ(atRoot, (std::vector<std::string> { "[Save]", "[Tours]" })) << "a root has no parent entry";
    EXPECT_FALSE(readOnlyShown) << "OFN_HIDEREADONLY hides the Read Only box";
    EXPECT_EQ(filesInTours, (std::vector<std::string> { "First.trs", "Locked.trs" })) << "only files of the chosen type";
    EXPECT_EQ(foldersInTours, (std::vector<std::string> { "[..]", "[Sub]" }));

    // The drawn form appears in both records: as a dialog with its name and caption, and as a file
    // dialog with the path chosen.
    const std::vector<plat::ShownDialog> dialogs = plat::TakeShownDialogs();
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].name, "FileOpen");
    EXPECT_EQ(dialogs[0].caption, "Open");
    const std::vector<plat::ShownFileDialog> shown = plat::TakeShownFileDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].chosen, "C:\\Tours\\first.trs");
}

TEST_F(CommonDialogTest, TheDrawnDialogsKeyboardTypesAndFileList)
{
    OPENFILENAMEA ofn = Describe("", OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
    ofn.lpstrInitialDir = "C:\\";
    std::vector<std::string> allFiles, typedPattern;
    std::string folderAfterEnter, nameAfterType, nameAfterPick;
    plat::ScriptDialog({
        // Enter in the folder list opens the selected folder.
        plat::DialogAction::Select(lst2, "[Tours]"),
        plat::DialogAction::Call([&](HWND d) {
            // Enter concerns the control that has the focus, so the list gets it first; elsewhere
            // the key could press the default button instead.
            SetFocus(GetDlgItem(d, lst2));
            // The key is posted, not sent, so it is handled by the message loop after this action
            // returns. That is why the folder is read in a separate action.
            PostMessageA(GetDlgItem(d, lst2), WM_KEYDOWN, VK_RETURN, 0);
        }),
        plat::DialogAction::Call([&](HWND d) { folderAfterEnter = Text(d, stc1); }),
        plat::DialogAction::Select(cmb1, "All files"),
        plat::DialogAction::Call([&](HWND d) {
            allFiles = Entries(d, lst1);
            nameAfterType = Text(d, edt1);
        }),
        // A typed pattern lists what it matches.
        plat::DialogAction::SetText(edt1, "*.txt"),
        plat::DialogAction::Press(IDOK),
        plat::DialogAction::Call([&](HWND d) { typedPattern = Entries(d, lst1); }),
        // Picking a file puts its name in the name box; OK takes it.
        plat::DialogAction::Select(lst1, "notes.txt"),
        plat::DialogAction::Call([&](HWND d) { nameAfterPick = Text(d, edt1); }),
        plat::DialogAction::Press(IDOK),
    }, "FileOpen");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(folderAfterEnter, "C:\\Tours");
    EXPECT_EQ(allFiles, (std::vector<std::string> { "First.trs", "Locked.trs", "notes.txt" }));
    // Choosing a type also puts its pattern in the name box, and the pattern typed next replaces
    // it.
    EXPECT_EQ(nameAfterType, "*.*");
    // The first OK only lists the matches for *.txt and keeps the dialog open; the second, with a
    // plain file name in the box, ends it.
    EXPECT_EQ(typedPattern, (std::vector<std::string> { "notes.txt" }));
    EXPECT_EQ(nameAfterPick, "notes.txt");
    EXPECT_STREQ(m_File, "C:\\Tours\\notes.txt");
    // All files is the second pair of the filter, so the index is 2; typing *.txt by hand did not
    // change it.
    EXPECT_EQ(ofn.nFilterIndex, 2u) << "the type in use comes back";
}

TEST_F(CommonDialogTest, TheDrawnDialogsDriveListOpensADrivesCurrentFolderOrWarns)
{
    zq::test::TempDirectory other;
    other.Write("Data/tour.trs", "tour");
    ASSERT_TRUE(plat::MapDrive('D', other.Path()));
    // Each drive remembers its own current folder. Going to D:\\Data and then to C:\\Save makes C
    // current again while D still remembers Data, which is where the dialog must open it.
    ASSERT_TRUE(SetCurrentDirectoryA("D:\\Data"));
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Save"));
    // E is mapped to the same folder as C before it is marked not ready, so the warning comes from
    // the drive's state and not from a missing mapping.
    ASSERT_TRUE(plat::MapDrive('E', m_Folder.Path()));
    plat::SetDriveNotReady('E', ERROR_NOT_READY);

    OPENFILENAMEA ofn = Describe("", OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_FILEMUSTEXIST);
    std::vector<std::string> drives;
    std::string onD, onE, driveAfterE;
    plat::ScriptDialog({
        plat::DialogAction::Call([&](HWND d) { drives = Entries(d, cmb2); }),
        plat::DialogAction::Select(cmb2, "[-e-]"),
        plat::DialogAction::Call([&](HWND d) {
            onE = Text(d, stc1);
            driveAfterE = Selected(d, cmb2);
        }),
        plat::DialogAction::Select(cmb2, "[-d-]"),
        plat::DialogAction::Call([&](HWND d) { onD = Text(d, stc1); }),
        plat::DialogAction::SetText(edt1, "tour.trs"),
        plat::DialogAction::Press(IDOK),
    }, "FileOpen");
    ASSERT_TRUE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(drives, (std::vector<std::string> { "[-c-]", "[-d-]", "[-e-]" }));
    EXPECT_EQ(onE, "C:\\Save") << "a drive that is not ready leaves the dialog where it was";
    // The drive list goes back to the drive still in use instead of keeping the one that failed.
    EXPECT_EQ(driveAfterE, "[-c-]");
    EXPECT_EQ(onD, "D:\\Data") << "a drive opens in its own current folder";
    EXPECT_STREQ(m_File, "D:\\Data\\tour.trs");
    const std::vector<plat::ShownMessageBox> boxes = plat::TakeShownMessageBoxes();
    // One box belongs to the visit to E; opening D and taking the file there must add none.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("E:\\"), std::string::npos) << boxes[0].text;
}

TEST_F(CommonDialogTest, TheDrawnDialogsReadOnlyBoxAndCurrentDirectory)
{
    struct Case {
        const char* name;
        DWORD flags;
        bool click;             // the user clicks the Read Only box
        bool boxShown;
        bool readOnlyAfter;
        const char* currentAfter;
    };
    const Case cases[] = {
        { "shown and left unchecked", 0, false, true, false, "C:\\Tours" },
        { "shown and checked by the user", 0, true, true, true, "C:\\Tours" },
        { "starts checked, unchecked by the user", OFN_READONLY, true, true, false, "C:\\Tours" },
        { "hidden: the caller's flag stays", OFN_HIDEREADONLY | OFN_READONLY, false, false, true, "C:\\Tours" },
        { "OFN_NOCHANGEDIR keeps the current directory", OFN_NOCHANGEDIR, false, true, false, "C:\\Save" },
    };
    for (const Case& c : cases) {
        // Set again on every pass, because the cases without OFN_NOCHANGEDIR leave C:\\Tours as
        // the current directory.
        ASSERT_TRUE(SetCurrentDirectoryA("C:\\Save"));
        OPENFILENAMEA ofn = Describe("C:\\Tours\\First.trs", c.flags);
        bool boxShown = false;
        std::vector<plat::DialogAction> actions { plat::DialogAction::Call([&](HWND d) { boxShown = IsWindowVisible(GetDlgItem(d, chx1)) != FALSE; }) };
        if (c.click)
            actions.push_back(plat::DialogAction::Press(chx1));
        // No name is typed here, so OK has to take what the name box already holds.
        actions.push_back(plat::DialogAction::Press(IDOK));
        plat::ScriptDialog(std::move(actions), "FileOpen");
        ASSERT_TRUE(GetOpenFileNameA(&ofn)) << c.name;
        EXPECT_STREQ(m_File, "C:\\Tours\\First.trs") << c.name << ": the initial file's name is the answer";
        EXPECT_EQ(boxShown, c.boxShown) << c.name;
        // OFN_READONLY works both ways: it sets the box when the dialog opens and reports it when
        // the dialog closes. Set on entry and clicked once, it comes back clear; with the box
        // hidden it comes back as it went in.
        EXPECT_EQ((ofn.Flags & OFN_READONLY) != 0, c.readOnlyAfter) << c.name;
        EXPECT_EQ(Current(), c.currentAfter) << c.name;
    }
}

TEST_F(CommonDialogTest, TheDrawnDialogCancelsAndReportsASmallBuffer)
{
    // Cancel, after browsing elsewhere: nothing changes.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\Save"));
    OPENFILENAMEA ofn = Describe("start.trs", 0);
    // No initial folder is given, so the dialog opens in C:\\Save and \"[..]\" leads to the root.
    // The checks below show that such browsing does not reach the current directory when the
    // dialog is cancelled.
    plat::ScriptDialog({ DoubleClick(lst2, "[..]"), plat::DialogAction::Press(IDCANCEL) }, "FileSave");
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_STREQ(m_File, "start.trs");
    EXPECT_EQ(Current(), "C:\\Save");
    // A cancelled dialog is still recorded, with an empty choice. If there were no record, at()
    // would throw and fail the test instead of reading past the end.
    EXPECT_EQ(plat::TakeShownFileDialogs().at(0).chosen, "");

    // A path that does not fit the caller's buffer fails after the dialog closes.
    ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.nMaxFile = 18; // "C:\Tours\First.trs" needs 19
    plat::ScriptDialog(TypeAndOk("C:\\Tours\\First.trs"), "FileOpen");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    // The size comes back in two bytes here as well, so the typed route reports a small buffer
    // just as the file answers do.
    EXPECT_EQ(static_cast<unsigned char>(m_File[0]) | (static_cast<unsigned char>(m_File[1]) << 8), 19);
    // Nothing took this record earlier in the test, so it holds both dialogs: the cancelled one
    // and the one whose path did not fit.
    EXPECT_EQ(plat::TakeShownDialogs().size(), 2u);
}

// The owner only has to exist, be disabled and be destroyed, so default handling is enough.
LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) { return DefWindowProcA(hwnd, message, wParam, lParam); }

TEST_F(CommonDialogTest, HostileOwnersFailOrEndTheDialogCleanly)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = OwnerProc;
    wc.lpszClassName = "FileDialogOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    // Called again after an owner has been destroyed, since the later parts need a live one.
    auto makeOwner = [] { return CreateWindowExA(0, "FileDialogOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr); };

    // A handle that is no window fails the dialog before anything is shown.
    HWND gone = makeOwner();
    DestroyWindow(gone);
    OPENFILENAMEA ofn = Describe("", 0);
    ofn.hwndOwner = gone;
    plat::ScriptFileDialogChoice("C:\\Tours\\First.trs");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
    EXPECT_TRUE(plat::TakeShownFileDialogs().empty());
    // The failed call never used its scripted choice; left in place, it would be waiting for the
    // next dialog.
    plat::ResetDialogScript();

    // A child window's top-level window owns the dialog and is disabled while it runs.
    HWND owner = makeOwner();
    HWND child = CreateWindowExA(0, "FileDialogOwner", "child", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, owner, nullptr, nullptr, nullptr);
    ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.hwndOwner = child;
    HWND dialogOwner = nullptr;
    // Starts as TRUE so that the check for a disabled owner holds only if the script really ran.
    BOOL ownerEnabled = TRUE;
    plat::ScriptDialog({ plat::DialogAction::Call([&](HWND d) {
        dialogOwner = GetWindow(d, GW_OWNER);
        ownerEnabled = IsWindowEnabled(owner);
    }) }, "FileOpen");
    // The script presses no button, so the call ends as a cancel and not with a file.
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(dialogOwner, owner);
    EXPECT_FALSE(ownerEnabled);
    // The owner has to be enabled again once the dialog is over, or it would take no more mouse
    // and keyboard input.
    EXPECT_TRUE(IsWindowEnabled(owner));

    // An owner destroyed while the dialog runs takes the dialog with it.
    ofn = Describe("", OFN_NOCHANGEDIR);
    ofn.hwndOwner = owner;
    // Destroying an owner also destroys the windows it owns, so the dialog is gone in the middle
    // of its own script, with no button pressed.
    plat::ScriptDialog({ plat::DialogAction::Call([](HWND d) { DestroyWindow(GetWindow(d, GW_OWNER)); }) }, "FileOpen");
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE) << "the dialog went away without an answer";
    EXPECT_FALSE(IsWindow(owner));

    // An owner destroyed while the overwrite question is shown: the dialog has gone, so the
    // answer is not taken.
    owner = makeOwner();
    ofn = Describe("", OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR);
    ofn.hwndOwner = owner;
    int shownCount = 0;
    // The hook runs for each dialog shown. The file dialog is the first and the overwrite question
    // the second, so the owner is destroyed just as the question comes up.
    plat::SetDialogShownHook([&](HWND) {
        if (++shownCount == 2)
            DestroyWindow(owner);
    });
    // Yes would normally accept the overwrite, so the false result below shows that losing the
    // dialog outweighs the answer.
    plat::ScriptMessageBoxAnswers({ IDYES });
    plat::ScriptDialog(TypeAndOk("C:\\Tours\\First.trs"), "FileSave");
    EXPECT_FALSE(GetSaveFileNameA(&ofn));
    EXPECT_EQ(shownCount, 2);
    EXPECT_FALSE(IsWindow(owner));
    EXPECT_STREQ(m_File, "") << "nothing is written back";
    // The hook refers to this test's local variables, so it has to be cleared before they go out
    // of scope.
    plat::SetDialogShownHook({});
}

TEST(GetFileTitle, AnswersTheNameOrTheSizeNeeded)
{
    struct Case {
        const char* path;
        short result;
        const char* title;
    };
    // The result is 0 on success and negative for a name that cannot be a file: one ending in a
    // backslash, a bare drive, a wildcard or an empty string. The row d:readme shows that a
    // drive's colon ends the folder part just as a backslash does.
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
        // Starts empty, so the failing rows also check that no title was written.
        char title[32] = "";
        EXPECT_EQ(GetFileTitleA(c.path, title, sizeof title), c.result) << c.path;
        EXPECT_STREQ(title, c.title) << c.path;
    }
    char small[4];
    // A positive result is the size needed: \"long.name\" has 9 characters and the terminator
    // makes 10. It is the same for a buffer of 4 and for no buffer, so a caller can ask for the
    // size first.
    EXPECT_EQ(GetFileTitleA("C:\\long.name", small, sizeof small), 10);
    EXPECT_EQ(GetFileTitleA("C:\\long.name", nullptr, 0), 10);
}

}
