// The drive and directory dialog on a drive map with every drive kind: the drive entries, walking
// the folder tree, what OK stores and Cancel keeps, a folder that cannot be entered, the drawn
// entries, a hostile run, the CD-ROM drive question of file opening, and the About box.
#include "platform/testing/FileFaults.h"
#include "shell/AboutDialog.h"
#include "shell/DataPath.h"
#include "shell/DriveDialog.h"

#include "foundation/FileAccess.h"
#include "foundation/Settings.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Module.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "tests/support/ProgramFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using plat::DialogAction;

// The drive combo has this id in the scripts for both dialogs, "#1010" and "#1107". Entries and
// SelectedText compare an item id with it to choose between the CB_ and LB_ messages, so they
// treat any other id as a list box.
constexpr int kCombo = 1100;
constexpr int kList = 1101;

// One item of the combo or the list, decoded so that a test can compare text and item data
// together. A fixed drive C: is { "c:  ", DRIVE_FIXED, 2 }, and a subfolder of the root has its
// picture's id as kind and 1 as index.
struct Entry {
    std::string text;
    unsigned kind; // drive type or folder picture
    unsigned index; // drive index or folder level
    bool operator==(const Entry&) const = default;
};

// Lets a failed comparison print an entry readably, for instance "c:  " 3/2 for the fixed drive
// C:, where the test library would otherwise dump raw bytes.
std::ostream& operator<<(std::ostream& out, const Entry& entry)
{
    return out << '"' << entry.text << "\" " << entry.kind << '/' << entry.index;
}

// Reads the items back through window messages, so it has to run while the dialog is open, from
// inside a Call action. An error count of -1 skips the loop and gives an empty vector.
std::vector<Entry> Entries(HWND dialog, int item)
{
    const bool combo = item == kCombo;
    std::vector<Entry> entries;
    const LRESULT count = SendDlgItemMessageA(dialog, item, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The text messages take no buffer length, so each item's text must stay below 256
        // characters; the longest one here is the network drive's name.
        char text[256] = "";
        SendDlgItemMessageA(dialog, item, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        const auto data = static_cast<ULONG_PTR>(SendDlgItemMessageA(dialog, item, combo ? CB_GETITEMDATA : LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
        // The item data packs two 16-bit values, the kind in the high word and the index in the
        // low one: 0x00030002 is drive type 3, index 2.
        entries.push_back({ text, HIWORD(data), LOWORD(data) });
    }
    return entries;
}

// Gives the text of the selected item, or an empty string when nothing is selected: the query then
// answers -1, and the text is not asked for.
std::string SelectedText(HWND dialog, int item)
{
    const bool combo = item == kCombo;
    const LRESULT index = SendDlgItemMessageA(dialog, item, combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0);
    char text[256] = "";
    if (index >= 0)
        SendDlgItemMessageA(dialog, item, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

// The path of the folder being listed is kept as the list box's own window text. The root reads
// "c:" without a backslash, a deeper folder "c:\data". The buffer is larger than 260 because one
// test walks past that length.
std::string ListPath(HWND dialog)
{
    char text[512] = "";
    GetWindowTextA(GetDlgItem(dialog, kList), text, sizeof text);
    return text;
}

constexpr const char* kPlainClass = "DriveDialogTestWindow";

bool RegisterPlainClass()
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kPlainClass;
    return RegisterClassA(&wc) != 0;
}

// Engine hooks whose main window and first page window a test chooses.
class WindowEngine : public zq::test::FakeEngine {
public:
    // The dialog asks for its owner through this hook. A test that leaves the handle null runs the
    // dialog without an owner window.
    HWND GetMainWindow() override { return mainWindow; }
    HWND GetFirstOpenPageWindow() override { return pageWindow; }
    HWND mainWindow = nullptr;
    HWND pageWindow = nullptr;
};

// The program on C: (with folders "data", "dino", "dino2\dino\x" and a hidden one), a CD-ROM drive
// D:, fixed drives E: and G: with labels (G: not ready), a RAM disk F: and a network drive N:.
class DriveDialog : public testing::Test {
protected:
    void SetUp() override
    {
        // These folders all lie in the root of C:, and the ones named cd, e, f, g and n also serve
        // as the roots of the other drives. That is why the listing of C: shows them as
        // subfolders, while .hidden is expected to be left out.
        for (const char* file : { "data/3D Vexalith.png", "dino/bones.txt", "dino2/dino/x/fossil.txt", ".hidden/a.txt", "cd/Data/Pages.dat",
                 "e/readme.txt", "f/ram.txt", "g/g.txt", "n/share.txt" })
            m_Program.Write(file, "x");
        struct Drive {
            char letter;
            const char* folder;
            UINT type;
            const char* label;
        };
        for (const Drive& d : { Drive { 'D', "cd", DRIVE_CDROM, "VEXALITH" }, Drive { 'E', "e", DRIVE_FIXED, "VEXALITH.CD" },
                 Drive { 'F', "f", DRIVE_RAMDISK, "LONGVOLUMENAME" }, Drive { 'G', "g", DRIVE_FIXED, "GONE" },
                 Drive { 'N', "n", DRIVE_REMOTE, "" } }) {
            ASSERT_TRUE(plat::MapDrive(d.letter, m_Program.Host(d.folder).string()));
            plat::SetDriveType(d.letter, d.type);
            plat::SetVolumeLabel(d.letter, d.label);
        }
        // G: has a label, "GONE", but is not ready, so a test can tell whether the label was read
        // anyway.
        plat::SetDriveNotReady('G', ERROR_NOT_READY);
        // Longer than the entry buffer the dialog was first given.
        plat::SetNetworkConnection('N', "\\\\ARCHIVE-SERVER-ONE\\Bones-And-Fossils");
        // The known old value lets a test tell a kept setting from a stored one. It is written
        // with a capital C, while the paths the dialog stores begin with a small letter.
        m_Program.ReadSettings("Data=C:\\old\n");
        // The chooser opens on the current directory and puts the current drive back in some
        // cases, so each test begins from the root of C:, drive 3 for _getdrive.
        ASSERT_EQ(_chdir("C:\\"), 0);
    }
    // Passes an empty set of hooks after each test, so that hooks one test leaves in place do not
    // reach the next.
    void TearDown() override { SetCdDriveHooks({}); }

    // Runs the chooser with the actions as the user's; its result.
    static bool Choose(std::int32_t driveClass, std::vector<DialogAction> actions)
    {
        // The actions must be queued before the chooser is called, because the call returns only
        // once the dialog has ended. The class decides the template the script waits for:
        // kDriveAndDirectoryClass opens "#1010", and the drive-only class, 2 in these tests, opens
        // "#1107".
        plat::ScriptDialog(std::move(actions), driveClass == kDriveAndDirectoryClass ? "#1010" : "#1107");
        return static_cast<bool>(ChooseDriveDialog(driveClass));
    }

    // Reads the settings file itself, so it shows what was written out, while GetDataDirectory
    // shows the value the program holds.
    std::string StoredDataPath() const
    {
        const std::string settings = m_Program.Read("3D Vexalith.ini");
        const std::size_t at = settings.find("Data=");
        // Takes the text from behind "Data=" to the end of the line. With "Data=d:" at the start
        // of the file, the line end is at 7, and 7 - 0 - 5 leaves the two characters of "d:".
        // Without a line end the length becomes huge, and substr cuts it at the end of the text.
        return at == std::string::npos ? "<none>" : settings.substr(at + 5, settings.find_first_of("\r\n", at) - at - 5);
    }

    zq::test::ProgramFolder m_Program;
    WindowEngine m_Engine;
};

TEST_F(DriveDialog, DriveEntriesNameEachKindAndSelectTheCurrentDrive)
{
    std::vector<Entry> drives;
    std::string selected;
    // The lambda copies the combo's content while the dialog exists. No action presses a button,
    // so the chooser answers false.
    EXPECT_FALSE(Choose(2, { DialogAction::Call([&](HWND d) {
        drives = Entries(d, kCombo);
        selected = SelectedText(d, kCombo);
    }) }));
    const std::vector<Entry> expected {
        { "c:  ", DRIVE_FIXED, 2 },
        { "d:  ", DRIVE_CDROM, 3 }, // a CD-ROM drive shows no name
        { "e:  vexalithcd", DRIVE_FIXED, 4 }, // eight characters, then the extension without its point
        { "f:  longvolu", DRIVE_RAMDISK, 5 }, // a long name without a point is cut at eight
        { "g:  ", DRIVE_FIXED, 6 }, // not ready: no label
        { "n:  \\\\archive-server-one\\bones-and-fossils", DRIVE_REMOTE, 13 }, // whole, however long
    };
    // Each expected drive is looked up instead of comparing the whole list, so further drives in
    // the combo do not fail the test.
    for (const Entry& entry : expected)
        EXPECT_NE(std::find(drives.begin(), drives.end(), entry), drives.end()) << entry;
    // The texts begin with the drive letter, so comparing them compares the letters; the strict
    // comparison also rules out a drive listed twice.
    for (std::size_t i = 1; i < drives.size(); ++i)
        EXPECT_LT(drives[i - 1].text, drives[i].text) << "drives come in letter order";
    EXPECT_EQ(selected, "c:  ");
    // Drive indexes count from 0 for A, so 25 is Z, and both 26 and -1 lie just outside the range.
    // _getdrive and the dialog's result count from 1 instead: D is index 3 but drive number 4.
    EXPECT_EQ(GetDriveTypeOfIndex(26), 0xFFFFu);
    EXPECT_EQ(GetDriveTypeOfIndex(-1), 0xFFFFu);
    EXPECT_EQ(GetDriveTypeOfIndex(3), DRIVE_CDROM);
}

TEST_F(DriveDialog, WalkingTheTreeFindsAncestorsByLevelAndOkStoresTheFolder)
{
    // One action and what the dialog must show after it. An empty list means that only the path
    // and the selection are checked.
    struct Step {
        const char* name;
        DialogAction action;
        std::string path;
        std::vector<Entry> list;
    };
    // An entry's kind is the picture it is drawn with: folders above the current one, the current
    // folder itself, and the folders inside it. The index is the depth, so in "c:\dino2\dino" the
    // root is 0, dino2 is 1, dino is 2 and x is 3.
    const unsigned up = zq::ids::AncestorFolderBitmap;
    const unsigned here = zq::ids::CurrentFolderBitmap;
    const unsigned sub = zq::ids::SubfolderBitmap;
    // The root listing is expected with "dino2" ahead of "dino", which is not plain alphabetical
    // order.
    std::vector<Step> steps {
        { "at the start", DialogAction::Call([](HWND) { }), "c:",
            { { "c:\\", here, 0 }, { "cd", sub, 1 }, { "data", sub, 1 }, { "dino2", sub, 1 }, { "dino", sub, 1 }, { "e", sub, 1 },
                { "f", sub, 1 }, { "g", sub, 1 }, { "n", sub, 1 }, { "windows", sub, 1 } } },
        { "into a subdirectory", DialogAction::Select(kList, "dino2"), "c:\\dino2", { { "c:\\", up, 0 }, { "dino2", here, 1 }, { "dino", sub, 2 } } },
        { "two deeper", DialogAction::Select(kList, 2), "c:\\dino2\\dino", { { "c:\\", up, 0 }, { "dino2", up, 1 }, { "dino", here, 2 }, { "x", sub, 3 } } },
        { "", DialogAction::Select(kList, "x"), "c:\\dino2\\dino\\x",
            { { "c:\\", up, 0 }, { "dino2", up, 1 }, { "dino", up, 2 }, { "x", here, 3 } } },
        // "dino" also occurs earlier in the path, inside "dino2", and as a folder of the root.
        { "back to an ancestor whose name occurs earlier", DialogAction::Select(kList, 2), "c:\\dino2\\dino",
            { { "c:\\", up, 0 }, { "dino2", up, 1 }, { "dino", here, 2 }, { "x", sub, 3 } } },
        { "the root item", DialogAction::Select(kList, 0), "c:", {} },
        { "into the data folder", DialogAction::Select(kList, "data"), "c:\\data", { { "c:\\", up, 0 }, { "data", here, 1 } } },
    };
    std::vector<DialogAction> actions;
    for (Step& step : steps) {
        actions.push_back(step.action);
        // A check follows each action, so it sees the dialog before the next action changes it.
        // The lambda keeps a reference to the step, which is valid because steps outlives the call
        // to Choose.
        actions.push_back(DialogAction::Call([&step](HWND d) {
            EXPECT_EQ(ListPath(d), step.path) << step.name;
            if (!step.list.empty()) {
                EXPECT_EQ(Entries(d, kList), step.list) << step.name;
            }
            // The current folder's list text is the last part of the path: "dino" for
            // "c:\dino2\dino". The root has no such part, so its two-character path "c:" gets a
            // backslash and becomes "c:\".
            const std::string current = step.path.size() == 2 ? step.path + "\\" : step.path.substr(step.path.rfind('\\') + 1);
            EXPECT_EQ(SelectedText(d, kList), current) << step.name << ": the current folder is selected";
        }));
    }
    actions.push_back(DialogAction::Press(IDOK));
    EXPECT_TRUE(Choose(kDriveAndDirectoryClass, actions));
    EXPECT_STREQ(GetDataDirectory().GetText(), "c:\\data");
    EXPECT_EQ(StoredDataPath(), "c:\\data");
    const std::vector<plat::ShownDialog> shown = plat::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    // Drive numbers count from 1 for A, so C ends the dialog with 3.
    EXPECT_EQ(shown[0].result, 3) << "the dialog ends with the drive number";
    EXPECT_EQ(shown[0].caption, "3D Vexaworld") << "the caption is the program title";
}

TEST_F(DriveDialog, AFolderThatCannotBeEnteredKeepsTheChosenDirectory)
{
    std::vector<Entry> before;
    std::vector<Entry> after;
    const bool chosen = Choose(kDriveAndDirectoryClass,
        { DialogAction::Select(kList, "dino2"), DialogAction::Call([&](HWND d) {
             before = Entries(d, kList);
             // The folder is removed after the list was filled, so its entry can still be selected
             // as item 2 while entering it fails.
             std::filesystem::remove_all(m_Program.Host("dino2/dino"));
         }),
            DialogAction::Select(kList, 2), DialogAction::Call([&](HWND d) {
                EXPECT_EQ(ListPath(d), "c:\\dino2") << "the list stays as it was";
                after = Entries(d, kList);
            }),
            DialogAction::Press(IDOK) });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(after, before);
    // Not the bare name of the folder that was never entered.
    EXPECT_STREQ(GetDataDirectory().GetText(), "c:\\dino2");
}

TEST_F(DriveDialog, TheDriveOnlyDialogStoresTheLetterAndKeepsAnUnreadyDriveOut)
{
    const bool chosen = Choose(2,
        { DialogAction::Select(kCombo, "g:"),
            DialogAction::Call([](HWND d) { EXPECT_EQ(SelectedText(d, kCombo), "c:  ") << "the drive without a disc is not taken"; }),
            DialogAction::Select(kCombo, "d:"), DialogAction::Press(IDOK) });
    EXPECT_TRUE(chosen);
    EXPECT_EQ(StoredDataPath(), "d:");
    EXPECT_EQ(_getdrive(), 3) << "the starting drive is current again";
    // D is the fourth drive, and the number comes from the chosen drive although C: is current
    // again by now.
    ASSERT_EQ(plat::TakeShownDialogs().at(0).result, 4);
}

TEST_F(DriveDialog, ADialogEndedWithoutOkChoosesNothing)
{
    struct Case {
        const char* name;
        std::vector<DialogAction> actions;
    };
    const Case cases[] = {
        { "Cancel after browsing", { DialogAction::Select(kList, "data"), DialogAction::Press(IDCANCEL) } },
        { "nobody answers", {} },
        // The layer ends a dialog that way when the program is told to quit.
        { "ended from outside with IDCANCEL, which is drive B's number",
            { DialogAction::Select(kList, "data"), DialogAction::Call([](HWND d) { EndDialog(d, IDCANCEL); }) } },
    };
    for (const Case& c : cases) {
        // Starting on E: instead of the C: from SetUp shows that the drive in use before the
        // dialog comes back, not a fixed one.
        ASSERT_EQ(_chdir("E:\\"), 0);
        EXPECT_FALSE(Choose(kDriveAndDirectoryClass, c.actions)) << c.name;
        // The capital letter proves the value untouched, since a path chosen in the dialog would
        // begin with "c:".
        EXPECT_STREQ(GetDataDirectory().GetText(), "C:\\old") << c.name;
        EXPECT_EQ(StoredDataPath(), "C:\\old") << c.name;
        EXPECT_EQ(_getdrive(), 5) << c.name << ": the starting drive is current again";
    }
}

TEST_F(DriveDialog, TheOwnerDestroyedWhileTheDialogRunsTakesTheDialogWithItAndChoosesNothing)
{
    ASSERT_TRUE(RegisterPlainClass());
    m_Engine.mainWindow = CreateWindowExA(0, kPlainClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
        nullptr, nullptr);
    ASSERT_NE(m_Engine.mainWindow, nullptr);
    const bool chosen = Choose(kDriveAndDirectoryClass,
        { DialogAction::Select(kCombo, "e:"), DialogAction::Call([&](HWND d) {
             EXPECT_EQ(GetWindow(d, GW_OWNER), m_Engine.mainWindow);
             EXPECT_FALSE(IsWindowEnabled(m_Engine.mainWindow)) << "the main window waits for the dialog";
             // Choosing a drive makes it current at once, while the dialog is still open, so the
             // chooser has to undo it when nothing is chosen.
             EXPECT_EQ(_getdrive(), 5);
             // The remaining actions, including OK, now have no dialog to act on, and the result
             // must still be false. mainWindow is not reset, so the second call to Choose also
             // covers an engine that answers with the handle of a destroyed window.
             DestroyWindow(m_Engine.mainWindow);
             EXPECT_FALSE(IsWindow(d)) << "an owned window goes with its owner";
         }),
            DialogAction::Select(kList, "data"), DialogAction::Press(IDOK) });
    EXPECT_FALSE(chosen);
    EXPECT_STREQ(GetDataDirectory().GetText(), "C:\\old");
    EXPECT_EQ(_getdrive(), 3) << "the starting drive is current again";
    // The next dialog finds no owner and runs without one.
    EXPECT_TRUE(Choose(kDriveAndDirectoryClass, { DialogAction::Call([](HWND d) { EXPECT_EQ(GetWindow(d, GW_OWNER), nullptr); }),
        DialogAction::Select(kList, "data"), DialogAction::Press(IDOK) }));
    EXPECT_STREQ(GetDataDirectory().GetText(), "c:\\data");
}

TEST_F(DriveDialog, EntriesDrawTheirPictureWithTheBackgroundShowingThroughBlue)
{
    // In "c:\data" item 0 is the root (picture 1011) and item 1 the selected current folder
    // (picture 1012); both pictures are transparent along their top row and outlined at (0, 2).
    struct Probe {
        const char* name;
        int index;
        COLORREF background;
    };
    std::vector<Probe> probes { { "an entry that is not selected", 0, 0 }, { "the selected entry", 1, 0 } };
    Choose(kDriveAndDirectoryClass, { DialogAction::Select(kList, "data"), DialogAction::Call([&](HWND d) {
        HWND list = GetDlgItem(d, kList);
        HDC hdc = GetDC(list);
        for (Probe& p : probes) {
            RECT item {};
            ASSERT_NE(SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(p.index), reinterpret_cast<LPARAM>(&item)), LB_ERR);
            // Each level is indented by 4 pixels after a margin of 4. In "c:\data" the item's
            // position equals its level, so the root's picture starts at 4 and the data folder's
            // at 8.
            const int x = item.left + p.index * 4 + 4;
            // Sampled close to the item's right edge, away from the picture, to learn the colour
            // that must show through it.
            p.background = GetPixel(hdc, item.right - 2, item.top + 1);
            EXPECT_EQ(GetPixel(hdc, x + 15, item.top), p.background) << p.name << ": a transparent pixel";
            EXPECT_EQ(GetPixel(hdc, x, item.top + 2), RGB(0, 0, 0)) << p.name << ": the outline";
        }
        ReleaseDC(list, hdc);
    }) });
    EXPECT_NE(probes[0].background, probes[1].background) << "the selected entry is drawn on the highlight colour";
    // Blue is the colour treated as transparent. If the highlight were the same blue, a picture
    // copied without transparency would pass the check above.
    EXPECT_NE(probes[1].background, RGB(0, 0, 255));
}

TEST_F(DriveDialog, TransparentDrawingKeepsTheTargetsBackgroundColour)
{
    // The pictures are available only between this call and FreeDriveBitmaps, after which
    // GetDriveBitmap answers null.
    LoadDriveBitmaps();
    HBITMAP picture = GetDriveBitmap(zq::ids::SubfolderBitmap);
    ASSERT_NE(picture, nullptr);
    HDC screen = GetDC(nullptr);
    HDC target = CreateCompatibleDC(screen);
    HBITMAP surface = CreateCompatibleBitmap(screen, 20, 14);
    HGDIOBJ before = SelectObject(target, surface);
    RECT all { 0, 0, 20, 14 };
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    FillRect(target, &all, grey);
    // Red differs from the grey fill, so the test can tell a pixel painted in the background
    // colour from one that was left alone.
    SetBkColor(target, RGB(255, 0, 0));
    DrawTransparentBitmap(target, 2, 1, picture, RGB(0, 0, 255));
    // Drawing no picture must change nothing; the pixel checks below come after both calls and
    // would show a difference.
    DrawTransparentBitmap(target, 2, 1, nullptr, RGB(0, 0, 255));
    // Picture 1010: row 0 is all transparent, (0, 3) is outline, (1, 4) is the folder's yellow.
    EXPECT_EQ(GetPixel(target, 2, 1), RGB(255, 0, 0)) << "transparent pixels take the background colour";
    // The picture is drawn at (2, 1), so its pixel (0, 3) lands on (2, 4) and its pixel (1, 4) on
    // (3, 5).
    EXPECT_EQ(GetPixel(target, 2, 4), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(target, 3, 5), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(target, 0, 0), RGB(128, 128, 128)) << "nothing outside the picture";
    EXPECT_EQ(GetPixel(target, 18, 13), RGB(128, 128, 128));
    // A bitmap cannot be deleted while it is selected into a device context, so the earlier one
    // goes back first.
    SelectObject(target, before);
    DeleteObject(surface);
    DeleteObject(grey);
    DeleteDC(target);
    ReleaseDC(nullptr, screen);
    FreeDriveBitmaps();
    EXPECT_EQ(GetDriveBitmap(zq::ids::SubfolderBitmap), nullptr);
}

TEST_F(DriveDialog, LibrariesStayOutOfTheFolderTheUserBrowsed)
{
    // A library search that tries the current directory would find these text files once the
    // dialog has made the folder current.
    m_Program.Write("data/VERSION.DLL", "not a library");
    m_Program.Write("data/DDRAW.DLL", "not a library");
    // Both libraries are loaded before browsing, so their handles can be compared with what the
    // same names give afterwards.
    HMODULE builtIn = LoadLibraryA("VERSION.DLL");
    ASSERT_NE(builtIn, nullptr);
    HMODULE display = LoadLibraryA("DDRAW.DLL");
    ASSERT_NE(display, nullptr);
    EXPECT_TRUE(Choose(kDriveAndDirectoryClass, { DialogAction::Select(kList, "data"), DialogAction::Press(IDOK) }));
    char current[260] = "";
    ASSERT_NE(_getcwd(current, sizeof current), nullptr);
    EXPECT_STREQ(current, "C:\\data") << "the browsed folder stays current";
    EXPECT_EQ(LoadLibraryA("VERSION.DLL"), builtIn);
    EXPECT_EQ(LoadLibraryA("DDRAW.DLL"), display) << "the display library is the layer's own, never a file";
    FreeLibrary(display);
    FreeLibrary(builtIn);
}

TEST_F(DriveDialog, ACdRomErrorOffersTheDriveOnlyDialogAndRetriesOnTheChosenDrive)
{
    InstallFileAccessHooks();
    // The file does exist on the mapped D:, written by SetUp as cd/Data/Pages.dat, so only the
    // injected error makes the open fail and the retry can succeed.
    plat::InjectOpenFileError(101);
    // Ignore leads to the drive choice; a chosen drive repeats the open.
    plat::ScriptMessageBoxAnswers({ IDIGNORE });
    plat::ScriptDialog({ DialogAction::Select(kCombo, "d:"), DialogAction::Press(IDOK) }, "#1107");
    int error = 0;
    // The message box and the dialog both run inside this call, which is why their answers are
    // queued beforehand.
    const HFILE file = OpenFileWithRetry("D:\\Data\\Pages.dat", OF_READ, error);
    EXPECT_NE(file, HFILE_ERROR);
    CloseFile(file);
    EXPECT_EQ(StoredDataPath(), "d:");
    const std::vector<plat::ShownDialog> shown = plat::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].name, "#1107");
}

TEST_F(DriveDialog, TheAboutBoxShowsTheVersionAndCentresOverThePageWhenTheFrameHasNoPlacement)
{
    ASSERT_TRUE(RegisterPlainClass());
    // The page spans 100 to 500 across and 60 to 360 down, so its centre is at (300, 210), the
    // point checked below. The main window stays null, which leaves the page as the one to centre
    // over.
    m_Engine.pageWindow = CreateWindowExA(0, kPlainClass, "page", WS_POPUP | WS_VISIBLE, 100, 60, 400, 300, nullptr, nullptr,
        nullptr, nullptr);
    struct Case {
        const char* name;
        int button;
        INT_PTR result;
    };
    // OK answers its own id, while Cancel answers 0 and not IDCANCEL.
    for (const Case& c : { Case { "OK", IDOK, IDOK }, Case { "Cancel", IDCANCEL, 0 } }) {
        std::string caption;
        std::string text;
        POINT centre {};
        plat::ScriptDialog({ DialogAction::Call([&](HWND d) {
                                char buffer[512] = "";
                                GetWindowTextA(d, buffer, sizeof buffer);
                                caption = buffer;
                                GetDlgItemTextA(d, static_cast<int>(zq::ids::AboutTextItem), buffer, sizeof buffer);
                                text = buffer;
                                RECT rc {};
                                GetWindowRect(d, &rc);
                                centre = { (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2 };
                            }),
                               DialogAction::Press(c.button) },
            "#3011");
        EXPECT_EQ(ShowAboutDialog(nullptr), c.result) << c.name;
        EXPECT_EQ(caption, "3D Vexaworld") << c.name;
        EXPECT_EQ(text.rfind("3D Vexaworld\nVersion  2.0\n(32 bit)\n\nCopyright", 0), 0u) << c.name << ": " << text;
        // Halving an odd width or height drops half a pixel, hence the tolerance of 1.
        EXPECT_NEAR(centre.x, 300, 1) << c.name;
        EXPECT_NEAR(centre.y, 210, 1) << c.name;
    }
}

}

namespace {

// Folders deeper than 260 characters are entered, listed and stored whole.
TEST_F(DriveDialog, FoldersPastTwoHundredAndSixtyCharactersAreChosenWhole)
{
    // Makes 32 nested folders, folder0 to folder31, enough for the walk below to end at folder30.
    std::string host = "deep";
    for (int i = 0; i < 32; ++i)
        host += "/folder" + std::to_string(i);
    m_Program.Write(host + "/x.txt", "x");
    // The deepest folder that still fits, and the two below it.
    std::string shallow = "c:\\deep";
    int next = 0;
    // A further part such as "\folder10" takes nine characters. Starting from the 7 of "c:\deep",
    // ten parts of 8 and nineteen of 9 give 258, where the loop stops with next at 29. The folder
    // below then has 267 characters and the one after it 276.
    while (shallow.size() + 9 < 260)
        shallow += "\\folder" + std::to_string(next++);
    const std::string deeperName = "folder" + std::to_string(next);
    const std::string deepestName = "folder" + std::to_string(next + 1);
    const std::string deeper = shallow + "\\" + deeperName;
    const std::string deepest = deeper + "\\" + deepestName;
    ASSERT_GT(deeper.size(), 260u);

    struct Case {
        const char* name;
        std::string start;
        std::vector<std::string> walk;
        std::string stored;
    };
    const Case cases[] = {
        { "opened in a deep folder", deeper, {}, deeper },
        { "walked past the length", shallow, { deeperName, deepestName }, deepest },
    };
    // The first case opens the dialog in a folder already past the length, without any walk; the
    // second crosses it by selecting entries in the list.
    for (const Case& c : cases) {
        ASSERT_EQ(_chdir(c.start.c_str()), 0) << c.name;
        std::vector<DialogAction> actions;
        for (const std::string& folder : c.walk)
            actions.push_back(DialogAction::Select(kList, folder));
        // Taken just before OK, so the path the dialog shows and the path it stores are checked
        // separately for truncation.
        std::string shown;
        actions.push_back(DialogAction::Call([&shown](HWND d) { shown = ListPath(d); }));
        actions.push_back(DialogAction::Press(IDOK));
        EXPECT_TRUE(Choose(kDriveAndDirectoryClass, actions)) << c.name;
        EXPECT_EQ(shown, c.stored) << c.name;
        EXPECT_EQ(StoredDataPath(), c.stored) << c.name;
    }
}

}
