// Dialogs in headless runs: the modal loop and its scripted answers and log, EndDialog at odd
// times, hostile dialog procedures, dialog units, keyboard navigation, list and combo behaviour
// with owner draw and directory listings, and message boxes drawn on the screen.
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Log.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Memory.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Printing.h"
#include "platform/win32/Resources.h"
#include "platform/core/user/WindowInput.h"
#include "resources/ProgramResources.h"
#include "tests/support/ScratchDrive.h"
#include "tests/support/TempDirectory.h"
#include "tools/rescomp/ResourceScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// These numbers repeat the control ids written in the template text that SetUp compiles. The
// compiler cannot tie the two together, so an id changed in one place must be changed in the
// other.
constexpr int EditItem = 100;
constexpr int ListItem = 101;
constexpr int ComboItem = 102;
constexpr int CheckItem = 103;

// A dialog of every control kind, served as the program's resources while the test runs.
class DialogTest : public testing::Test {
protected:
    // The template is compiled first, then wrapped in a view and installed as the module's
    // resources, and only then is the scripting state cleared. The static members have to be reset
    // here because they outlive the fixture object, which the test framework builds anew for each
    // test.
    void SetUp() override
    {
        // Several tests depend on this text. The keyboard test expects the Tab key to follow the
        // order of these entries, the dialog unit test repeats the OK button's 40, 100, 50, 14,
        // and the list test relies on the list box sorting its entries while the combo box keeps
        // them as added. The caption is compared with the dialog log.
        m_Folder.Write("d.rc", "200 DIALOG 10, 10, 200, 120\n"
                               "STYLE 0x80 | 0x80000000 | 0x00C00000 | 0x00080000\n"
                               "CAPTION \"Test dialog\"\n"
                               "FONT 8, \"MS Sans Serif\"\n"
                               "BEGIN\n"
                               "  EDITTEXT 100, 5, 5, 80, 12\n"
                               "  CONTROL \"\", 101, \"LISTBOX\", 0x1 | 0x2 | 0x00800000 | 0x00200000 | 0x00010000, 5, 20, 80, 40\n"
                               "  CONTROL \"\", 102, \"COMBOBOX\", 0x3 | 0x10 | 0x200 | 0x00010000, 100, 5, 80, 60\n"
                               "  LTEXT \"Label\", -1, 100, 30, 60, 8\n"
                               "  CONTROL \"Check\", 103, \"BUTTON\", 0x3 | 0x00010000, 100, 45, 60, 10\n"
                               "  DEFPUSHBUTTON \"OK\", 1, 40, 100, 50, 14\n"
                               "  PUSHBUTTON \"Cancel\", 2, 110, 100, 50, 14\n"
                               "END\n");
        std::string error;
        // A failed ASSERT in SetUp ends it here and the test body is skipped, so a mistake in the
        // template shows the script compiler's own message instead of a row of failing dialogs.
        ASSERT_TRUE(zq::CompileScript(m_Folder.At("d.rc"), m_Script, error)) << error;
        m_View = std::make_unique<zq::ScriptTableView>(m_Script);
        plat::SetModuleResources(&m_View->Table());
        plat::ResetDialogScript();
        plat::CaptureLog(true);
        s_Messages.clear();
        s_InitAction = nullptr;
        s_EndOnCommand = true;
        s_DestroyOn = {};
    }
    // The program's own resources go back in before the fixture's members are destroyed, so the
    // installed table is never one whose view is already gone.
    void TearDown() override
    {
        plat::CaptureLog(false);
        plat::ResetDialogScript();
        plat::SetModuleResources(&zq::ProgramResources());
    }

    // Blocks until the dialog ends, so whatever should happen inside has to be queued with
    // ScriptDialog or placed in s_InitAction beforehand. The result is the value given to
    // EndDialog, 77 or 0 when the recording procedure ends it, and -1 when the dialog could not be
    // made or was destroyed without EndDialog. Template 200 appears in the log and in script names
    // as "#200".
    static INT_PTR Run(LPARAM param = 0, HWND owner = nullptr)
    {
        return DialogBoxParamA(nullptr, MAKEINTRESOURCEA(200), owner, RecordingDialogProc, param);
    }

    // One recorded message. The item fields stay at zero for WM_INITDIALOG and WM_COMMAND;
    // WM_MEASUREITEM fills the id alone, and WM_DRAWITEM fills all four. The values are copied out
    // because the structure behind lParam belongs to the sender and is good only while the message
    // is handled.
    struct Seen {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        UINT itemId = 0;
        ULONG_PTR itemData = 0;
        UINT itemState = 0;
        // The DC came with the control's font selected.
        bool controlFont = false;
    };
    // Static because a dialog procedure is a plain callback without an object. The list keeps
    // growing over several dialogs in one test, so a test that wants the messages of one step
    // clears it just before that step.
    static inline std::vector<Seen> s_Messages;
    // A plain function pointer, so a lambda stored here cannot capture anything. Actions that need
    // a test's local variables go through DialogAction::Call instead.
    static inline void (*s_InitAction)(HWND) = nullptr;
    // When false, OK and Cancel are recorded but leave the dialog open, which lets a test press
    // them and carry on.
    static inline bool s_EndOnCommand = true;
    // The notification (item, code) on which the procedure destroys its dialog; none when zero.
    static inline std::pair<int, int> s_DestroyOn {};

    // Records what the dialog sends and steers it through the three static switches above.
    // Messages it does not name get FALSE, which leaves them to the default dialog handling.
    static INT_PTR CALLBACK RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
    {
        switch (message) {
        case WM_INITDIALOG:
            s_Messages.push_back({ message, wParam, lParam });
            // Runs while the dialog is still being set up, before its modal loop handles any
            // scripted answer. Entries added here are therefore present when the first answer
            // looks for them.
            if (s_InitAction != nullptr)
                s_InitAction(dialog);
            // TRUE asks the dialog manager to give the focus to the first tab stop; the keyboard
            // test starts from that.
            return TRUE;
        case WM_COMMAND:
            s_Messages.push_back({ message, wParam, lParam });
            // Only the item id is tested against zero, because a zero code is meaningful:
            // BN_CLICKED is 0, so { IDOK, BN_CLICKED } is a valid choice. This check stands before
            // the EndDialog branch, so a click on OK can destroy the dialog even when
            // s_EndOnCommand is set.
            if (s_DestroyOn.first != 0 && std::make_pair(static_cast<int>(LOWORD(wParam)), static_cast<int>(HIWORD(wParam))) == s_DestroyOn) {
                DestroyWindow(dialog);
                // Leaves at once, since the window handle is dead after DestroyWindow and
                // EndDialog below must not be reached with it.
                return TRUE;
            }
            // The result 77 differs from IDOK, which is 1, so a test can tell the value handed to
            // EndDialog from a button id passed through. Cancel gives 0.
            if (s_EndOnCommand && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL))
                EndDialog(dialog, LOWORD(wParam) == IDOK ? 77 : 0);
            return TRUE;
        case WM_MEASUREITEM: {
            auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            s_Messages.push_back({ message, wParam, lParam, measure->itemID });
            // An arbitrary height that the owner draw test reads back with CB_GETITEMHEIGHT,
            // proving that the answer was used.
            measure->itemHeight = 20;
            return TRUE;
        }
        case WM_DRAWITEM: {
            const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // There is no direct look at the font here; selecting a stock font hands back the one
            // that was selected before. The next line puts it back, so the DC leaves the procedure
            // as it came.
            HGDIOBJ font = SelectObject(draw->hDC, GetStockObject(SYSTEM_FONT));
            SelectObject(draw->hDC, font);
            // The null test matters because WM_GETFONT answers null for a control that was given
            // no font. Without it, two nulls would count as a match.
            const bool controlFont = font != nullptr && font == reinterpret_cast<HGDIOBJ>(SendMessageA(draw->hwndItem, WM_GETFONT, 0, 0));
            s_Messages.push_back({ message, wParam, 0, draw->itemID, draw->itemData, draw->itemState, controlFont });
            return TRUE;
        }
        default:
            return FALSE;
        }
    }

    // Members are destroyed in reverse order, so the view goes first, then the script it was built
    // from, then the folder.
    zq::test::TempDirectory m_Folder;
    zq::CompiledScript m_Script;
    std::unique_ptr<zq::ScriptTableView> m_View;
};

TEST_F(DialogTest, ScriptedActionsRunAfterInitialisationAndTheLogKeepsEachDialog)
{
    std::string typed;
    LRESULT checked = 0;
    // The queue is filled before Run because the call does not come back until the dialog has
    // ended. For the same reason the lambda that captures by reference is good: the locals it
    // writes to outlive the dialog.
    plat::ScriptDialog({
        plat::DialogAction::Call([](HWND d) {
            SendDlgItemMessageA(d, ListItem, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("pear"));
            SendDlgItemMessageA(d, ListItem, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Apple"));
        }),
        plat::DialogAction::SetText(EditItem, "typed"),
        plat::DialogAction::Select(ListItem, "PE"),
        plat::DialogAction::Press(CheckItem),
        plat::DialogAction::Call([&](HWND d) {
            char text[32];
            GetDlgItemTextA(d, EditItem, text, sizeof text);
            typed = text;
            checked = IsDlgButtonChecked(d, CheckItem);
        }),
        plat::DialogAction::Press(IDOK),
    });
    // 1234 travels through DialogBoxParamA to the lParam of WM_INITDIALOG, checked below. 77 shows
    // that the scripted press of OK reached the procedure as a command.
    EXPECT_EQ(Run(1234), 77);
    EXPECT_EQ(typed, "typed");
    EXPECT_EQ(checked, BST_CHECKED);
    // The messages are searched rather than indexed, because controls may notify the dialog before
    // WM_INITDIALOG; the owner-drawn combo box, for one, is measured while it is created.
    const auto init = std::find_if(s_Messages.begin(), s_Messages.end(), [](const Seen& seen) { return seen.message == WM_INITDIALOG; });
    ASSERT_NE(init, s_Messages.end());
    EXPECT_EQ(init->lParam, 1234);
    // The selection is the user's: the sorted list put "pear" second and the dialog heard of it.
    bool heardSelection = false;
    for (const Seen& seen : s_Messages)
        heardSelection = heardSelection || (seen.message == WM_COMMAND && seen.wParam == MAKEWPARAM(ListItem, LBN_SELCHANGE));
    EXPECT_TRUE(heardSelection);

    // Nothing queued: the dialog is cancelled, and the log says so.
    EXPECT_EQ(Run(), 0);
    // Taken after both runs, so the log holds them in the order they ran: the answered one with
    // 77, then the cancelled one with 0.
    const std::vector<plat::ShownDialog> shown = plat::TakeShownDialogs();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].name, "#200");
    EXPECT_EQ(shown[0].caption, "Test dialog");
    EXPECT_EQ(shown[0].result, 77);
    EXPECT_EQ(shown[1].result, 0);
    const std::vector<std::string> log = plat::TakeCapturedLog();
    // Exactly one line for two dialogs: the run that had answers writes nothing here.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "dialog #200 without a scripted answer; cancelled");
}

// A scripted answer is the user's input through the dialog's own loop: what the dialog posted to
// itself comes first; a press is a click that leaves the pointer and the focus on the button; a
// text is typed, so the edit box's limit holds and each key is heard; a list entry out of view
// is scrolled to and clicked, and clicking it again is no double click; a combo box entry is
// taken from its dropped list.
TEST_F(DialogTest, ScriptedAnswersAreTheUsersInputThroughTheDialogsLoop)
{
    // The OK press comes first in the script and must not close the dialog, so ending it is left
    // to the last Call, with 55 as a result that no button gives.
    s_EndOnCommand = false;
    s_InitAction = [](HWND d) {
        // Posted rather than sent, so it waits in the message queue until the modal loop runs. Id
        // 999 belongs to no control, which keeps it apart from every real command in the record.
        PostMessageA(d, WM_COMMAND, MAKEWPARAM(999, 0), 0);
        SendDlgItemMessageA(d, EditItem, EM_LIMITTEXT, 4, 0);
        char entry[16];
        for (int i = 0; i < 40; ++i) {
            // The two-digit form makes alphabetical order equal to numeric order in the sorted
            // list, so "item 30" sits at index 30. With plain numbers "item 10" would come before
            // "item 2".
            std::snprintf(entry, sizeof entry, "item %02d", i);
            SendDlgItemMessageA(d, ListItem, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
        }
        // These are already in alphabetical order, so "two" is entry 2 whether or not the combo
        // box sorts.
        for (const char* text : { "one", "three", "two" })
            SendDlgItemMessageA(d, ComboItem, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    };
    HWND okButton = nullptr;
    RECT okPlace {};
    HWND focusAfterPress = nullptr;
    POINT pointerAfterPress {};
    std::string typed;
    LRESULT listChoice = -1;
    LRESULT comboChoice = -1;
    plat::ScriptDialog({
        plat::DialogAction::Press(IDOK),
        plat::DialogAction::Call([&](HWND d) {
            // Read while the dialog is still open, since its windows are gone once Run returns.
            // After that the saved handle is only compared, never used to reach a window.
            okButton = GetDlgItem(d, IDOK);
            GetWindowRect(okButton, &okPlace);
            focusAfterPress = GetFocus();
            GetCursorPos(&pointerAfterPress);
        }),
        plat::DialogAction::SetText(EditItem, "typed"),
        plat::DialogAction::Select(ListItem, "item 30"),
        plat::DialogAction::Select(ListItem, "item 30"),
        plat::DialogAction::Select(ComboItem, "two"),
        plat::DialogAction::Call([&](HWND d) {
            char text[32];
            GetDlgItemTextA(d, EditItem, text, sizeof text);
            typed = text;
            listChoice = SendDlgItemMessageA(d, ListItem, LB_GETCURSEL, 0, 0);
            comboChoice = SendDlgItemMessageA(d, ComboItem, CB_GETCURSEL, 0, 0);
            EndDialog(d, 55);
        }),
    });
    EXPECT_EQ(Run(), 55);

    std::vector<std::pair<int, int>> commands;
    for (const Seen& seen : s_Messages)
        if (seen.message == WM_COMMAND)
            commands.emplace_back(LOWORD(seen.wParam), HIWORD(seen.wParam));
    // If the posted command were missing, find would give the end of the vector, which is not less
    // than the position of the press. The EXPECT_LT below therefore also fails when the message is
    // lost, not just when it comes late.
    const auto posted = std::find(commands.begin(), commands.end(), std::make_pair(999, 0));
    const auto pressed = std::find(commands.begin(), commands.end(), std::make_pair(IDOK, static_cast<int>(BN_CLICKED)));
    ASSERT_NE(pressed, commands.end());
    EXPECT_LT(posted, pressed) << "the dialog's own message comes before the first answer";

    ASSERT_NE(okButton, nullptr);
    EXPECT_EQ(focusAfterPress, okButton) << "the press was a click";
    EXPECT_TRUE(PtInRect(&okPlace, pointerAfterPress)) << "and the pointer stays where it clicked";

    // Of the five letters in "typed" the first four fit the limit of 4 set at initialisation; the
    // "d" is refused and so adds no EN_CHANGE to the count below.
    EXPECT_EQ(typed, "type") << "typing stops at the edit box's limit";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair(EditItem, static_cast<int>(EN_CHANGE))), 4)
        << "one change for each key that typed";

    EXPECT_EQ(listChoice, 30);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair(ListItem, static_cast<int>(LBN_SELCHANGE))), 1)
        << "scrolling selects nothing, and the second click changes nothing";
    EXPECT_EQ(std::count(commands.begin(), commands.end(), std::make_pair(ListItem, static_cast<int>(LBN_DBLCLK))), 0)
        << "two scripted clicks on one entry are two clicks";

    EXPECT_EQ(comboChoice, 2);
    // Focus notifications are left out because they depend on which control was used before. What
    // remains is the exact sequence for one choice: the list drops, it closes, and then the
    // selection change is reported.
    std::vector<int> comboCodes;
    for (const auto& [id, code] : commands)
        if (id == ComboItem && code != CBN_SETFOCUS && code != CBN_KILLFOCUS)
            comboCodes.push_back(code);
    EXPECT_EQ(comboCodes, (std::vector<int> { CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE }));
}

// A dialog procedure that destroys its dialog on a notification the scripted input causes, in the
// middle of a click, a typed text or a choice from a dropped list: the call returns -1 and what
// the gesture still had to do finds nothing to act on.
TEST_F(DialogTest, ADialogDestroyedByItsAnswersInputEndsCleanly)
{
    // Pairs one scripted action with the notification it must cause. If the action failed to cause
    // it, the dialog would be cancelled with nothing to end it by -1, so the pairing itself is
    // under test.
    struct Case {
        const char* name;
        plat::DialogAction action;
        std::pair<int, int> destroyOn;
    };
    // The combo box appears three times because one choice sends three notifications, and
    // destroying the dialog at each of them stops the gesture at a different stage. The last case
    // does nothing in its action, so the script runs out and the cancelling Escape produces the
    // IDCANCEL command.
    const Case cases[] = {
        { "the OK click", plat::DialogAction::Press(IDOK), { IDOK, BN_CLICKED } },
        { "the check box click", plat::DialogAction::Press(CheckItem), { CheckItem, BN_CLICKED } },
        { "the first key typed", plat::DialogAction::SetText(EditItem, "abc"), { EditItem, EN_CHANGE } },
        { "the list entry clicked", plat::DialogAction::Select(ListItem, "b"), { ListItem, LBN_SELCHANGE } },
        { "the combo box dropping its list", plat::DialogAction::Select(ComboItem, "c"), { ComboItem, CBN_DROPDOWN } },
        { "the combo box closing its list", plat::DialogAction::Select(ComboItem, "c"), { ComboItem, CBN_CLOSEUP } },
        { "the combo box entry taken", plat::DialogAction::Select(ComboItem, "c"), { ComboItem, CBN_SELCHANGE } },
        { "the Escape that cancels", plat::DialogAction::Call([](HWND) { }), { IDCANCEL, BN_CLICKED } },
    };
    s_EndOnCommand = false;
    // Each case makes a new dialog with empty controls, so the entries are added again every time
    // it is initialised.
    s_InitAction = [](HWND d) {
        for (const char* text : { "a", "b", "c" }) {
            SendDlgItemMessageA(d, ListItem, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
            SendDlgItemMessageA(d, ComboItem, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
        }
    };
    for (const Case& c : cases) {
        s_DestroyOn = c.destroyOn;
        plat::ScriptDialog({ c.action });
        EXPECT_EQ(Run(), -1) << c.name;
        // Taking the log also empties it, which is why each round expects one dialog and not a
        // growing number.
        EXPECT_EQ(plat::TakeShownDialogs().size(), 1u) << c.name;
    }
}

TEST_F(DialogTest, ScriptEntriesWaitForTheDialogTheyName)
{
    // Queued ahead of the entry for "#200" on purpose: an entry for a dialog that has not appeared
    // must neither be used for another one nor block those behind it. What is left over is dropped
    // by ResetDialogScript in TearDown.
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "#999");
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "#200");
    EXPECT_EQ(Run(), 77);
    EXPECT_TRUE(plat::HasScriptedDialog("#999"));
    EXPECT_FALSE(plat::HasScriptedDialog("#200"));
}

TEST_F(DialogTest, EndDialogDuringSetUpAndHostileProceduresEndCleanly)
{
    // No answer is queued, so a dialog that ignored the early EndDialog would be cancelled and
    // give 0 instead of 5.
    s_InitAction = [](HWND d) { EndDialog(d, 5); };
    EXPECT_EQ(Run(), 5);

    // EndDialog twice: the last result counts.
    s_InitAction = [](HWND d) {
        EndDialog(d, 5);
        EndDialog(d, 6);
    };
    EXPECT_EQ(Run(), 6);

    // A procedure that destroys the dialog's owner takes the dialog with it; the call still returns.
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "DialogOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    HWND owner = CreateWindowExA(0, "DialogOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    // The action above would end the dialog during set-up, before the scripted call could destroy
    // the owner.
    s_InitAction = nullptr;
    // Destroying an owner window destroys the windows it owns, so the dialog disappears under its
    // own modal loop without any EndDialog. That is why the result is -1.
    plat::ScriptDialog({ plat::DialogAction::Call([](HWND d) { DestroyWindow(GetWindow(d, GW_OWNER)); }) });
    EXPECT_EQ(Run(0, owner), -1);
    EXPECT_FALSE(IsWindow(owner));

    // While a dialog runs its owner takes no input; afterwards it does again.
    owner = CreateWindowExA(0, "DialogOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    // Starts as TRUE so that the check below also fails if the scripted call never runs.
    BOOL ownerEnabledMeanwhile = TRUE;
    plat::ScriptDialog({ plat::DialogAction::Call([&](HWND d) { ownerEnabledMeanwhile = IsWindowEnabled(GetWindow(d, GW_OWNER)); }) });
    // The script only looks and does not answer, so the dialog is cancelled with 0 once the queue
    // is empty.
    EXPECT_EQ(Run(0, owner), 0);
    EXPECT_FALSE(ownerEnabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);

    // A missing template fails with -1 and a log line.
    EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(404), nullptr, RecordingDialogProc, 0), -1);
}

// Uses a dialog without a modal loop: CreateDialogParamA returns at once, no script is involved,
// and the test measures the window directly and destroys it itself.
TEST_F(DialogTest, ItemsArePlacedInDialogUnitsOfTheDialogFont)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    const LONG base = GetDialogBaseUnits();
    EXPECT_GT(LOWORD(base), 0);
    // The corners are chosen as one and two cells of 4 by 8 units. If a character is 6 by 13
    // pixels, for example, the rectangle becomes 6, 13, 12, 26, and the doubling checked below
    // holds for any font.
    RECT units { 4, 8, 8, 16 };
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    // Four horizontal units make one average character, eight vertical ones a line.
    EXPECT_GT(units.left, 3);
    EXPECT_EQ(units.right, 2 * units.left);
    EXPECT_EQ(units.bottom, 2 * units.top);
    // The OK button sits at 40, 100 and measures 50 x 14 units, below the dialog's own caption.
    RECT expected { 40, 100, 90, 114 };
    // The right and bottom edges come from the template as 40 + 50 = 90 and 100 + 14 = 114. Only
    // sizes are compared exactly, because GetWindowRect gives screen coordinates while the mapped
    // rectangle is relative to the dialog's client area.
    MapDialogRect(dialog, &expected);
    RECT button {};
    GetWindowRect(GetDlgItem(dialog, IDOK), &button);
    RECT box {};
    GetWindowRect(dialog, &box);
    EXPECT_EQ(button.right - button.left, expected.right - expected.left);
    EXPECT_EQ(button.bottom - button.top, expected.bottom - expected.top);
    EXPECT_GT(button.top - box.top, expected.top);
    // The answer packs two things: the id of the default button in the low word and DC_HASDEFID in
    // the high word, which says that there is one.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
    // The handle no longer names a dialog, and the conversion needs the dialog's font, so the call
    // has to fail.
    EXPECT_FALSE(MapDialogRect(dialog, &units));
}

// Sends a key through the dialog's keyboard handling as the program's loop would.
void PressKey(HWND dialog, int key)
{
    // The focus is read anew for each key, so a series of calls follows it from control to
    // control. The key goes straight to IsDialogMessageA without passing through the message
    // queue.
    MSG msg { GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key), 0, 0, {} };
    EXPECT_TRUE(IsDialogMessageA(dialog, &msg));
}

TEST_F(DialogTest, KeyboardMovesBetweenTabStopsAndPressesTheDefaultButton)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // The window is shown and made active before the focus is checked.
    ShowWindow(dialog, SW_SHOW);
    SetActiveWindow(dialog);
    // WM_INITDIALOG answered TRUE: the first tab stop has the focus.
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, EditItem));
    // This is the order of the template, starting after the edit box that already has the focus.
    // The label is absent because it is no tab stop, and the last step wraps from Cancel to the
    // edit box.
    const int order[] = { ListItem, ComboItem, CheckItem, IDOK, IDCANCEL, EditItem };
    for (int id : order) {
        PressKey(dialog, VK_TAB);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    // TRUE searches backwards, so from the first tab stop it wraps to the last one.
    EXPECT_EQ(GetNextDlgTabItem(dialog, GetDlgItem(dialog, EditItem), TRUE), GetDlgItem(dialog, IDCANCEL));
    // A disabled control is passed over.
    EnableWindow(GetDlgItem(dialog, ListItem), FALSE);
    // The loop above left the focus on the edit box; with the list box disabled the next stop is
    // the combo box.
    PressKey(dialog, VK_TAB);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), ComboItem);

    s_Messages.clear();
    // Keeps the procedure from calling EndDialog on the first OK, as three keys in a row are sent
    // to the same dialog.
    s_EndOnCommand = false;
    // Enter in a control that is not a push button presses the default button; Escape is Cancel;
    // Enter on a focused push button presses that button.
    PressKey(dialog, VK_RETURN);
    PressKey(dialog, VK_ESCAPE);
    // OK is the template's default button, so an Enter that yields IDCANCEL here proves that the
    // focused push button takes precedence.
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    PressKey(dialog, VK_RETURN);
    std::vector<WPARAM> commands;
    // The filter on BN_CLICKED drops the notifications that controls send with other codes, such
    // as those for focus changes.
    for (const Seen& seen : s_Messages)
        if (seen.message == WM_COMMAND && HIWORD(seen.wParam) == BN_CLICKED)
            commands.push_back(seen.wParam);
    EXPECT_EQ(commands, (std::vector<WPARAM> { MAKEWPARAM(IDOK, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED) }));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ListAndComboAnswerTheirMessagesAlike)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // One row holds the message numbers of one control kind, so the same steps run against both.
    // The order of the fields must match the order of the values in the table, since they are all
    // UINT and a swap would still compile.
    struct Kinds { const char* name; int item; UINT add, insert, remove, count, setSel, getSel, text, length, find, exact, select, getData, setData, reset; };
    const Kinds kinds[] = {
        { "list", ListItem, LB_ADDSTRING, LB_INSERTSTRING, LB_DELETESTRING, LB_GETCOUNT, LB_SETCURSEL, LB_GETCURSEL, LB_GETTEXT, LB_GETTEXTLEN,
            LB_FINDSTRING, LB_FINDSTRINGEXACT, LB_SELECTSTRING, LB_GETITEMDATA, LB_SETITEMDATA, LB_RESETCONTENT },
        { "combo", ComboItem, CB_ADDSTRING, CB_INSERTSTRING, CB_DELETESTRING, CB_GETCOUNT, CB_SETCURSEL, CB_GETCURSEL, CB_GETLBTEXT,
            CB_GETLBTEXTLEN, CB_FINDSTRING, CB_FINDSTRINGEXACT, CB_SELECTSTRING, CB_GETITEMDATA, CB_SETITEMDATA, CB_RESETCONTENT },
    };
    for (const Kinds& k : kinds) {
        auto send = [&](UINT message, WPARAM wParam, LPARAM lParam) { return SendDlgItemMessageA(dialog, k.item, message, wParam, lParam); };
        auto text = [](const char* t) { return reinterpret_cast<LPARAM>(t); };
        // After the three additions the list box holds Alpha, beta, gamma and the combo box beta,
        // Alpha, gamma. "gamma" is entry 2 in both, and where the order matters the expectations
        // below choose by this flag.
        const bool sorted = k.item == ListItem;
        send(k.add, 0, text("beta"));
        send(k.add, 0, text("Alpha"));
        EXPECT_EQ(send(k.add, 0, text("gamma")), 2) << k.name;
        // Inserting never sorts.
        EXPECT_EQ(send(k.insert, 0, text("zeta")), 0) << k.name;
        // Index 9 is far beyond the four entries, and the count that follows shows that nothing
        // was added. LB_ERR serves for both kinds because CB_ERR has the same value, -1.
        EXPECT_EQ(send(k.insert, 9, text("x")), LB_ERR) << k.name;
        EXPECT_EQ(send(k.count, 0, 0), 4) << k.name;
        char buffer[32] = "";
        // The answer is the length of the copied text without its terminator: "Alpha" gives 5 and
        // "beta" 4. Entry 1 is the first one behind the inserted "zeta".
        EXPECT_EQ(send(k.text, 1, text(buffer)), sorted ? 5 : 4) << k.name;
        EXPECT_STREQ(buffer, sorted ? "Alpha" : "beta") << k.name;
        EXPECT_EQ(send(k.length, 3, 0), 5) << k.name;
        // Four entries end at index 3, so 4 is the first index that must be refused.
        EXPECT_EQ(send(k.text, 4, text(buffer)), LB_ERR) << k.name;
        // Searches ignore case, start after the given entry and wrap.
        EXPECT_EQ(send(k.find, static_cast<WPARAM>(-1), text("ALP")), sorted ? 1 : 2) << k.name;
        // An exact search needs the whole text, so "alp" finds nothing although the prefix search
        // found "Alpha" with it.
        EXPECT_EQ(send(k.exact, static_cast<WPARAM>(-1), text("alp")), LB_ERR) << k.name;
        // Starting after entry 3, the last one, the search can reach "zeta" at 0 only by wrapping.
        EXPECT_EQ(send(k.find, 3, text("z")), 0) << k.name;
        EXPECT_EQ(send(k.select, static_cast<WPARAM>(-1), text("gam")), 3) << k.name;
        EXPECT_EQ(send(k.getSel, 0, 0), 3) << k.name;
        // Deleting an entry before the selection keeps the same entry selected.
        EXPECT_EQ(send(k.remove, 0, 0), 3) << k.name;
        // "gamma" was selected at 3; with "zeta" gone from the front it is entry 2, and the
        // selection has moved with it.
        EXPECT_EQ(send(k.getSel, 0, 0), 2) << k.name;
        EXPECT_EQ(send(k.remove, 7, 0), LB_ERR) << k.name;
        EXPECT_EQ(send(k.setData, 1, 0xABCD), TRUE) << k.name;
        EXPECT_EQ(send(k.getData, 1, 0), 0xABCD) << k.name;
        EXPECT_EQ(send(k.setSel, 9, 0), LB_ERR) << k.name;
        // Index -1 is the request to clear the selection, and it answers LB_ERR although it
        // succeeds. The next line tells the difference by finding nothing selected.
        EXPECT_EQ(send(k.setSel, static_cast<WPARAM>(-1), 0), LB_ERR) << k.name;
        EXPECT_EQ(send(k.getSel, 0, 0), LB_ERR) << k.name;
        send(k.reset, 0, 0);
        EXPECT_EQ(send(k.count, 0, 0), 0) << k.name;
    }
    DestroyWindow(dialog);
}

TEST_F(DialogTest, OwnerDrawnComboIsMeasuredAndDrawnByTheDialog)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Measured at creation: the selection field (-1) and the entries (0).
    std::set<UINT> measured;
    // SetUp cleared the record, so these requests came from creating this one dialog. A set is
    // used because the order and number of requests are not part of the expectation.
    for (const Seen& seen : s_Messages)
        if (seen.message == WM_MEASUREITEM && seen.wParam == ComboItem)
            measured.insert(seen.itemId);
    EXPECT_EQ(measured, (std::set<UINT> { static_cast<UINT>(-1), 0u }));
    EXPECT_EQ(SendDlgItemMessageA(dialog, ComboItem, CB_GETITEMHEIGHT, 0, 0), 20);
    HWND combo = GetDlgItem(dialog, ComboItem);
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("c:"));
    // Any value would do; it must arrive unchanged in the itemData of WM_DRAWITEM below.
    SendMessageA(combo, CB_SETITEMDATA, 0, 0x30002);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
    ShowWindow(dialog, SW_SHOW);
    SetFocus(combo);
    // Cleared after the entry, the selection and the focus are in place, so what follows is the
    // result of painting alone.
    s_Messages.clear();
    // Paints at once instead of waiting for a message loop, which this test does not run.
    UpdateWindow(combo);
    ASSERT_EQ(s_Messages.size(), 1u);
    EXPECT_EQ(s_Messages[0].message, static_cast<UINT>(WM_DRAWITEM));
    EXPECT_EQ(s_Messages[0].itemId, 0u);
    EXPECT_EQ(s_Messages[0].itemData, 0x30002u);
    // The flags say that the selection field is being drawn, not a row of the dropped list, and
    // that the control has the focus set above.
    EXPECT_EQ(s_Messages[0].itemState, ODS_COMBOBOXEDIT | ODS_SELECTED | ODS_FOCUS);
    EXPECT_TRUE(s_Messages[0].controlFont) << "the dialog draws with the control's font";

    // The dropped list draws its entries through the dialog too, and a choice there is a change.
    SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("d:"));
    SendMessageA(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), TRUE);
    // Clears what dropping the list caused, so the CBN_SELCHANGE found later must come from the
    // two keys.
    s_Messages.clear();
    MSG down { combo, WM_KEYDOWN, VK_DOWN, 0, 0, {} };
    IsDialogMessageA(dialog, &down);
    // Enter goes through the dialog's keyboard handling while the list is down. It must close the
    // list and take the entry that Down moved to, from 0 to 1, rather than press the default
    // button.
    MSG enter { combo, WM_KEYDOWN, VK_RETURN, 0, 0, {} };
    IsDialogMessageA(dialog, &enter);
    EXPECT_EQ(SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0), FALSE);
    EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
    bool changed = false;
    for (const Seen& seen : s_Messages)
        changed = changed || (seen.message == WM_COMMAND && seen.wParam == MAKEWPARAM(ComboItem, CBN_SELCHANGE));
    EXPECT_TRUE(changed);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DirectoryListingsGiveDrivesAndFoldersInBrackets)
{
    // The listing runs on a scratch drive with known contents, so the expected entries do not
    // depend on the machine.
    zq::test::ScratchDrive drive('Q');
    drive.MakeFolder("data");
    drive.MakeFolder("Bin");
    drive.MakeFolder("data/sub");
    drive.WriteFile("readme.txt", { 'x' });
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, ListItem);
    // Reads the entries and then empties the list box, because LB_DIR adds to what is there. Each
    // case therefore starts from an empty list.
    auto entries = [&] {
        std::vector<std::string> out;
        const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[64] = "";
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        SendMessageA(list, LB_RESETCONTENT, 0, 0);
        return out;
    };
    struct Case { const char* name; UINT attributes; const char* pattern; std::vector<std::string> expected; };
    // The expected order is that of the sorted list box: case is ignored, so "[Bin]" comes before
    // "[data]", and the bracket sorts ahead of the "r" in "readme.txt". The root has no "[..]", as
    // it has no parent.
    const Case cases[] = {
        { "folders only, at a root", DDL_DIRECTORY | DDL_EXCLUSIVE, "Q:\\*.*", { "[Bin]", "[data]" } },
        { "folders below a root include the parent", DDL_DIRECTORY | DDL_EXCLUSIVE, "Q:\\data\\*.*", { "[..]", "[sub]" } },
        { "files and folders", DDL_DIRECTORY, "Q:\\*.*", { "[Bin]", "[data]", "readme.txt" } },
        { "the pattern chooses files", DDL_READWRITE, "Q:\\*.txt", { "readme.txt" } },
    };
    for (const Case& c : cases) {
        SendMessageA(list, LB_DIR, c.attributes, reinterpret_cast<LPARAM>(c.pattern));
        EXPECT_EQ(entries(), c.expected) << c.name;
    }
    // Drives come as "[-x-]", the mapped scratch drive among them.
    EXPECT_GE(SendMessageA(list, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*")), 0);
    const std::vector<std::string> drives = entries();
    // The drive was mapped as 'Q' but is listed in lower case. Other drives may be present as
    // well, so the entry is searched for instead of comparing the whole list.
    EXPECT_NE(std::find(drives.begin(), drives.end(), "[-q-]"), drives.end());
    EXPECT_EQ(SendMessageA(list, LB_DIR, DDL_DIRECTORY, reinterpret_cast<LPARAM>("Q:\\missing\\*.*")), LB_ERR);
    // The combo box lists the same way.
    EXPECT_EQ(SendDlgItemMessageA(dialog, ComboItem, CB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("Q:\\*.*")), 1);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, MessageBoxIsDrawnWithItsButtonsBeforeItIsAnswered)
{
    // The starting values fail the checks further down, so the test also notices if the hook is
    // never called.
    struct Look {
        bool shown = false;
        int colours = 0;
        bool buttonFace = false;
        int buttons = 0;
    } look;
    // The pixels have to be read from inside the hook, while the box stands on the screen; when
    // MessageBoxA returns the box is gone.
    plat::SetDialogShownHook([&](HWND box) {
        look.shown = IsWindowVisible(box) != FALSE;
        RECT rc {};
        GetWindowRect(box, &rc);
        // The DC of the whole screen uses the same coordinates as GetWindowRect, so the corners of
        // the box and its buttons can be used without conversion.
        HDC screen = GetDC(nullptr);
        std::set<COLORREF> seen;
        // Every second pixel in both directions is a quarter of the area, which is enough to count
        // colours and saves many GetPixel calls.
        for (int y = rc.top; y < rc.bottom; y += 2)
            for (int x = rc.left; x < rc.right; x += 2)
                seen.insert(GetPixel(screen, x, y));
        look.colours = static_cast<int>(seen.size());
        // These are the three buttons that MB_YESNOCANCEL asks for; an id without a window is
        // skipped, so the count shows how many were really made.
        for (int id : { IDYES, IDNO, IDCANCEL }) {
            HWND button = GetDlgItem(box, id);
            if (button == nullptr)
                continue;
            ++look.buttons;
            RECT b {};
            GetWindowRect(button, &b);
            // Three pixels in from the corner lies past the button's edge lines and before its
            // centred text, so the plain grey face is expected there.
            look.buttonFace = GetPixel(screen, b.left + 3, b.top + 3) == RGB(192, 192, 192);
        }
        ReleaseDC(nullptr, screen);
    });
    // The answer is queued beforehand, as MessageBoxA does not return until the box is answered.
    plat::ScriptMessageBoxAnswers({ IDNO });
    EXPECT_EQ(MessageBoxA(nullptr, "Save the changes to the page before closing it?", "Question", MB_YESNOCANCEL | MB_ICONQUESTION), IDNO);
    EXPECT_TRUE(look.shown);
    // Caption bar, face, text and icon: far from a blank box.
    EXPECT_GE(look.colours, 4);
    EXPECT_EQ(look.buttons, 3);
    EXPECT_TRUE(look.buttonFace);
    const std::vector<plat::ShownMessageBox> shown = plat::TakeShownMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].answer, IDNO);
    // Message boxes keep their own record, not the dialog log.
    EXPECT_TRUE(plat::TakeShownDialogs().empty());
}

TEST_F(DialogTest, EditBoxTypesWithinItsLimitAndKeepsTheSelection)
{
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(200), nullptr, RecordingDialogProc, 0);
    ASSERT_NE(dialog, nullptr);
    HWND edit = GetDlgItem(dialog, EditItem);
    auto text = [&] {
        char buffer[64] = "";
        GetWindowTextA(edit, buffer, sizeof buffer);
        return std::string(buffer);
    };
    auto type = [&](const char* keys) {
        // The cast keeps a character above 127 from being sign-extended into a huge WPARAM.
        for (const char* c = keys; *c != '\0'; ++c)
            SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(*c), 0);
    };
    auto selection = [&] {
        DWORD start = 0, end = 0;
        SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return std::pair<DWORD, DWORD>(start, end);
    };
    SetWindowTextA(edit, "hello");
    // Setting the text leaves the caret at the start with nothing selected, so typing straight
    // away would insert in front of "hello".
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 0)));
    // Selecting all and typing replaces the text; backspace takes the character before the caret.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    // An end of -1 means the end of the text, which is reported as the real position 5.
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 5)));
    // The "a" replaces the selected "hello", "b" and "c" follow it, and the backspace removes the
    // "c", leaving "ab".
    type("abc\b");
    EXPECT_EQ(text(), "ab");
    // A selection from the end backwards still reports start before end.
    SendMessageA(edit, EM_SETSEL, 2, 0);
    EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>(0, 2)));
    // Puts the caret behind "ab" with nothing selected, so the next keys append instead of
    // replacing.
    SendMessageA(edit, EM_SETSEL, 2, 2);
    // The limit holds for typing and EM_REPLACESEL, and the parent hears of it.
    SendMessageA(edit, EM_LIMITTEXT, 4, 0);
    s_Messages.clear();
    // Two characters are already there and the limit is 4, so "x" and "y" fit and "z" is refused.
    type("xyz");
    EXPECT_EQ(text(), "abxy");
    // With the text at its limit and no selection to replace, there is no room for even one
    // character of "more".
    SendMessageA(edit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("more"));
    EXPECT_EQ(text(), "abxy");
    bool heardLimit = false;
    for (const Seen& seen : s_Messages)
        heardLimit = heardLimit || (seen.message == WM_COMMAND && seen.wParam == MAKEWPARAM(EditItem, EN_MAXTEXT));
    EXPECT_TRUE(heardLimit);
    EXPECT_EQ(GetWindowTextLengthA(edit), 4);
    // GetDlgItemInt reads a number and tells a text that is none.
    SetDlgItemInt(dialog, EditItem, static_cast<UINT>(-42), TRUE);
    BOOL translated = FALSE;
    EXPECT_EQ(static_cast<int>(GetDlgItemInt(dialog, EditItem, &translated, TRUE)), -42);
    EXPECT_TRUE(translated);
    SetDlgItemTextA(dialog, EditItem, "12x");
    // A zero result alone would be ambiguous, since "0" reads as zero too. The flag was TRUE from
    // the call before, so finding it FALSE shows that this call wrote it.
    EXPECT_EQ(GetDlgItemInt(dialog, EditItem, &translated, FALSE), 0u);
    EXPECT_FALSE(translated);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, PrinterSetUpOffersTheDefaultPrinter)
{
    PRINTDLGA setup {};
    setup.lStructSize = sizeof setup;
    setup.Flags = PD_PRINTSETUP;
    // Unanswered: cancelled, which is no error.
    EXPECT_FALSE(PrintDlgA(&setup));
    // A zero extended error is how a caller tells a cancelled dialog from one that failed, as
    // PrintDlgA answers FALSE for both.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(setup.hDevNames, nullptr);
    plat::ScriptDialog({ plat::DialogAction::Press(IDOK) }, "PrintSetup");
    ASSERT_TRUE(PrintDlgA(&setup));
    ASSERT_NE(setup.hDevNames, nullptr);
    // The handle is movable global memory, so it has to be locked to get a pointer and unlocked
    // when the names have been read.
    const auto* names = static_cast<const char*>(GlobalLock(setup.hDevNames));
    DEVNAMES header {};
    std::memcpy(&header, names, sizeof header);
    // DEVNAMES holds offsets from its own start rather than pointers, so the device name is found
    // by adding the offset to the block's address.
    EXPECT_STREQ(names + header.wDeviceOffset, "Default printer");
    GlobalUnlock(setup.hDevNames);
    const std::vector<plat::ShownDialog> shown = plat::TakeShownDialogs();
    // The unanswered call was logged as well, which puts the one answered with OK at index 1.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].name, "PrintSetup");
    EXPECT_EQ(shown[1].result, IDOK);
    // A run without a printer folder has no default printer and no printer DC.
    GlobalFree(setup.hDevMode);
    GlobalFree(setup.hDevNames);
    // The caller owns both blocks and frees them, and PD_RETURNDEFAULT requires both handles to be
    // null on entry.
    setup.hDevMode = nullptr;
    setup.hDevNames = nullptr;
    setup.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    EXPECT_FALSE(PrintDlgA(&setup));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    // Asking for the default is answered without showing a dialog, so the log emptied above stays
    // empty.
    EXPECT_TRUE(plat::TakeShownDialogs().empty());
    // A size that fits no version of the structure has to be refused with its own error code.
    setup.lStructSize = 3;
    EXPECT_FALSE(PrintDlgA(&setup));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}

// A dialog that cannot be made leaves its owner as it found it: enabled, and active again when it
// was active and with the keyboard's focus back, whether or not the dialog's window was shown before one of its items failed.
TEST_F(DialogTest, ADialogThatCannotBeMadeLeavesItsOwnerEnabledAndActive)
{
    WNDCLASSA wc {};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "FailedDialogOwner";
    ASSERT_NE(RegisterClassA(&wc), 0);
    struct Case {
        const char* name;
        const char* style;
    };
    // The two styles differ in a single flag, which decides whether the window is already on the
    // screen when its item fails. Both paths have to undo what was done to the owner.
    const Case cases[] = {
        { "hidden while made", "0x80 | 0x80000000 | 0x00C00000" },
        { "shown as it is made", "0x80 | 0x80000000 | 0x00C00000 | 0x10000000" },
    };
    for (const Case& c : cases) {
        // The template itself compiles; the failure comes later, when the dialog creates its item
        // and finds no window class of that name.
        m_Folder.Write("bad.rc", std::string("300 DIALOG 10, 10, 100, 60\nSTYLE ") + c.style +
                                     "\nCAPTION \"Bad\"\nBEGIN\n  CONTROL \"\", 100, \"NoSuchControlClass\", 0x00010000, 5, 5, 40, 12\nEND\n");
        zq::CompiledScript script;
        std::string error;
        ASSERT_TRUE(zq::CompileScript(m_Folder.At("bad.rc"), script, error)) << error;
        zq::ScriptTableView view(script);
        plat::SetModuleResources(&view.Table());
        HWND owner = CreateWindowExA(0, "FailedDialogOwner", "owner", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(owner, nullptr);
        SetActiveWindow(owner);
        SetFocus(owner);
        // These two checks establish the starting state. Without them the same comparisons after
        // the failed dialog could not show that activation and focus were given back.
        ASSERT_EQ(GetActiveWindow(), owner) << c.name;
        ASSERT_EQ(GetFocus(), owner) << c.name;
        EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(300), owner, RecordingDialogProc, 0), -1) << c.name;
        EXPECT_TRUE(IsWindowEnabled(owner)) << c.name;
        EXPECT_EQ(GetActiveWindow(), owner) << c.name;
        EXPECT_EQ(GetFocus(), owner) << c.name << ": the keys still go to the owner";
        DestroyWindow(owner);
        // The view made for this round is destroyed at the end of the loop body, so the fixture's
        // table is installed again before that happens.
        plat::SetModuleResources(&m_View->Table());
    }
}
