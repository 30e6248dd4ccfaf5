// The dialog manager: dialogs made from templates or in code, the modal loop, keyboard navigation
// and dialog items. The dialog class's procedure and DefDlgProcA live in DefDlgProc.cpp.
#include "platform/core/user/DialogManager.h"

#include "platform/core/user/DialogAnswers.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/ControlDrawing.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Controls.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"
#include "platform/win32/Text.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace plat {

// Builds dialogs from shells and templates, runs the modal ones and serves the dialog item calls,
// all through one DialogRecord per window held in the layer's state. A record is parked in pending
// while CreateDialogShell makes the window, then filed under its handle by AdoptPendingDialog;
// items are added next and InitialiseDialog sends WM_INITDIALOG last. EndDialog only marks the
// record, and RunModalDialog sees the mark, gives the owner back its input, destroys the window
// and erases the record. Much of this sends messages that run program code, so a record or window
// may vanish in mid-step; hence the copied item lists and repeated IsWindow tests.
struct DialogState {
    bool classesRegistered = false;
    // A pointer FindDialog returns into this map survives other dialogs being added, but not the
    // erasure of its own entry.
    std::unordered_map<HWND, DialogRecord> dialogs;
    // The record of a dialog being made, until its window exists.
    DialogRecord pending;
    // Shared by the dialogs that have no font of their own, so a single dialog must not delete it;
    // CreateDialogShell compares against it before freeing.
    HFONT defaultFont = nullptr;
};

// Defined where DialogState is complete, as delete needs the whole type.
void StateDeleter::operator()(DialogState* state) const { delete state; }
StatePtr<DialogState> MakeDialogState() { return StatePtr<DialogState>(new DialogState); }

namespace {

// How many messages a scripted dialog's loop takes in a row before its next answer is queued
// although the queue is not empty.
constexpr int AnswerPatience = 10000;

DialogState& State() { return *Layer().dialogs; }

}

// Null for a window that was never a dialog and for one whose record is erased; DialogHasEnded
// counts both as ended.
DialogRecord* FindDialog(HWND hwnd)
{
    auto found = State().dialogs.find(hwnd);
    return found == State().dialogs.end() ? nullptr : &found->second;
}

void AdoptPendingDialog(HWND dialog)
{
    // The exchange leaves an empty record behind, so CreateDialogShell finds no font to free once
    // the window has adopted the real one.
    State().dialogs[dialog] = std::exchange(State().pending, DialogRecord {});
}

void ForgetDialog(HWND dialog) { State().dialogs.erase(dialog); }

bool IsPushButton(HWND hwnd)
{
    // The control is asked what it is rather than its class name compared, so a check box or radio
    // button, which is also a BUTTON, does not count as a push button.
    const LRESULT code = SendMessageA(hwnd, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

void FocusControl(HWND control)
{
    if (control == nullptr)
        return;
    // A control that takes EM_SETSEL has its whole text selected (0 to -1) before it gets the
    // focus, so typing replaces the old text.
    if ((SendMessageA(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0)
        SendMessageA(control, EM_SETSEL, 0, -1);
    SetFocus(control);
}

HWND ItemOf(HWND dialog, HWND hwnd)
{
    // Climbs to the dialog's direct child, so focus in a window nested inside an item counts as
    // that item. A window outside the dialog runs out of parents and gives null.
    while (hwnd != nullptr && GetParent(hwnd) != dialog) {
        // The dialog is not an item of its own; the climb ends here instead of going on to its
        // owner.
        if (hwnd == dialog)
            return nullptr;
        hwnd = GetParent(hwnd);
    }
    return hwnd;
}

int DefaultButtonId(HWND dialog)
{
    const LRESULT answer = SendMessageA(dialog, DM_GETDEFID, 0, 0);
    // The low word is an id only when the high word holds DC_HASDEFID; otherwise Enter falls back
    // to IDOK.
    return HIWORD(static_cast<DWORD>(answer)) == DC_HASDEFID ? LOWORD(static_cast<DWORD>(answer)) : IDOK;
}

void PressDialogButton(HWND dialog, int id)
{
    HWND button = GetDlgItem(dialog, id);
    // A disabled button swallows the command, so Escape does nothing while Cancel is greyed. An id
    // with no control still sends WM_COMMAND, with a null handle, so a dialog without a Cancel
    // button hears IDCANCEL too.
    if (button != nullptr && !IsWindowEnabled(button))
        return;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

namespace {

HFONT CreateDialogFont(const std::string& face, int pointSize, int weight, bool italic)
{
    LOGFONTA description {};
    // Points to pixels at 96 per inch, with 36 added to round to the nearest. For 8 points, (768 +
    // 36) / 72 is 11, so the height is -11; the minus sign asks for character height rather than
    // cell height.
    description.lfHeight = -((pointSize * 96 + 36) / 72);
    description.lfWeight = weight != 0 ? weight : FW_NORMAL;
    description.lfItalic = italic ? 1 : 0;
    // A longer face name is cut to what lfFaceName holds, terminator included.
    std::snprintf(description.lfFaceName, sizeof description.lfFaceName, "%s", face.c_str());
    return CreateFontIndirectA(&description);
}

// Average character width and height of a font, as dialog units count them.
SIZE MeasureBaseUnits(HFONT font)
{
    HDC hdc = CreateCompatibleDC(nullptr);
    // A null font measures the system font, which GetDialogBaseUnits relies on.
    HGDIOBJ old = SelectObject(hdc, font != nullptr ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE extent {};
    GetTextExtentPoint32A(hdc, Alphabet, 52, &extent);
    TEXTMETRICA metrics {};
    GetTextMetricsA(hdc, &metrics);
    // The old font goes back first, so the measured one is not left selected in a device context
    // that is being deleted.
    SelectObject(hdc, old);
    DeleteDC(hdc);
    // Dividing the width of 52 letters by 26 gives twice the average, and adding one before
    // halving rounds it. A width of 338 gives 13, then 14 / 2 = 7, for a true average of 6.5.
    SIZE units { (extent.cx / 26 + 1) / 2, metrics.tmHeight };
    // Both units stay at least 1, so a font that cannot be measured does not shrink the items to
    // nothing.
    if (units.cx <= 0)
        units.cx = 1;
    if (units.cy <= 0)
        units.cy = 1;
    return units;
}

bool IsTabStop(HWND hwnd)
{
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd) && (GetWindowLongA(hwnd, GWL_STYLE) & WS_TABSTOP) != 0;
}

// The item whose text's access key is the typed character: a button is clicked (a check box or
// radio button takes the focus first), a label gives the focus to the item after it in the tab
// order, any other item takes the focus. Where several items share the key, each press moves the
// focus to the next of them instead. The search starts after the item with the focus. False when
// no visible, enabled item has the key.
bool ChooseByMnemonic(HWND dialog, char typed)
{
    // Folded to upper case, so the key works with or without Shift.
    const char key = AsciiToUpper(typed);
    const DialogRecord* record = FindDialog(dialog);
    if (key == 0 || record == nullptr || record->items.empty())
        return false;
    // A copy, because the messages sent to the items below may run code that adds items or erases
    // the record.
    const std::vector<HWND> items = record->items;
    const auto focused = std::find(items.begin(), items.end(), ItemOf(dialog, GetFocus()));
    const std::size_t count = items.size();
    // With no focused item the search starts at the last one, so its first step wraps round to
    // item 0. With five items and the focus on item 3 the order is 4, 0, 1, 2, 3: the focused item
    // is tried last.
    const std::size_t start = focused == items.end() ? count - 1 : static_cast<std::size_t>(focused - items.begin());
    HWND chosen = nullptr;
    int matches = 0;
    for (std::size_t step = 1; step <= count; ++step) {
        HWND item = items[(start + step) % count];
        if (!IsWindow(item) || !IsWindowVisible(item) || !IsWindowEnabled(item))
            continue;
        // A label with SS_NOPREFIX shows its ampersand as plain text, so it has no access key.
        if ((SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_STATIC) != 0 && (GetWindowLongA(item, GWL_STYLE) & SS_NOPREFIX) != 0)
            continue;
        char text[256] = "";
        GetWindowTextA(item, text, sizeof text);
        if (MnemonicOf(text) != key)
            continue;
        if (chosen == nullptr)
            chosen = item;
        // Counting goes on after the first match, since a second one turns the click into a mere
        // move of the focus.
        ++matches;
    }
    if (chosen == nullptr)
        return false;
    const LRESULT code = SendMessageA(chosen, WM_GETDLGCODE, 0, 0);
    if ((code & DLGC_STATIC) != 0) {
        FocusControl(GetNextDlgTabItem(dialog, chosen, FALSE));
        return true;
    }
    if ((code & DLGC_BUTTON) == 0 || matches > 1) {
        FocusControl(chosen);
        return true;
    }
    if ((code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) == 0)
        FocusControl(chosen);
    // Moving the focus notifies the program, which may have destroyed the item by now.
    if (IsWindow(chosen))
        SendMessageA(chosen, BM_CLICK, 0, 0);
    return true;
}

void PaintDialogNow(HWND dialog)
{
    // The dialog paints before its items, which lie on top of it; both paint at once instead of
    // waiting for the message loop.
    UpdateWindow(dialog);
    const DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return;
    // Copied because painting can run program code that changes the item list or forgets the
    // dialog.
    const std::vector<HWND> items = record->items;
    for (HWND item : items)
        if (IsWindow(item))
            UpdateWindow(item);
}

}

void EnsureDialogClasses()
{
    DialogState& state = State();
    if (state.classesRegistered)
        return;
    // Set before the classes are registered, so the work is tried once; a class that fails is
    // logged and not tried again.
    state.classesRegistered = true;
    struct ClassSpec {
        const char* name;
        WNDPROC proc;
        // Bytes kept with each window. The dialog class reserves them up to DWLP_USER + 4, which
        // includes the DWLP_DLGPROC slot CreateDialogShell writes.
        int extra;
        UINT style;
    };
    const ClassSpec specs[] = {
        { DialogClassName, DialogWindowProc, DWLP_USER + 4, CS_SAVEBITS },
        { "STATIC", StaticProc, 4, 0 },
        { "BUTTON", ButtonProc, 4, CS_DBLCLKS },
        { "EDIT", EditProc, 4, CS_DBLCLKS },
        { "LISTBOX", ListBoxProc, 4, CS_DBLCLKS },
        { "COMBOBOX", ComboBoxProc, 4, CS_DBLCLKS },
        { ComboListClassName, ComboListProc, 4, CS_DBLCLKS | CS_SAVEBITS },
    };
    for (const ClassSpec& spec : specs) {
        WNDCLASSA wc {};
        // CS_GLOBALCLASS lets a window be made from these classes whatever module instance the
        // caller passes.
        wc.style = spec.style | CS_GLOBALCLASS;
        wc.lpfnWndProc = spec.proc;
        wc.cbWndExtra = spec.extra;
        wc.hCursor = LoadCursorA(nullptr, spec.proc == EditProc ? IDC_IBEAM : IDC_ARROW);
        wc.lpszClassName = spec.name;
        if (RegisterClassA(&wc) == 0)
            Log("dialogs: the %s class cannot be registered", spec.name);
    }
}

HFONT DefaultDialogFont()
{
    DialogState& state = State();
    // The handle is given out to items through WM_SETFONT, so it may have been deleted since; one
    // that no longer names a font is replaced.
    if (state.defaultFont == nullptr || GetObjectType(state.defaultFont) != OBJ_FONT)
        state.defaultFont = CreateDialogFont("MS Sans Serif", 8, FW_NORMAL, false);
    return state.defaultFont;
}

bool DialogsAnswerUnattended()
{
    // On the headless back end nobody can answer, so DialogAnswers::ForDialog then returns answers
    // even for an unscripted dialog, and its loop cannot wait for ever.
    return ChosenBackendName() == HeadlessBackendName;
}

SIZE DialogBaseUnits(HWND dialog)
{
    const DialogRecord* record = FindDialog(dialog);
    // A window without a record is measured by the default font, so the caller still gets usable
    // units.
    return record != nullptr ? record->baseUnits : MeasureBaseUnits(DefaultDialogFont());
}

// Makes a hidden window of no size together with its record. The caller must still place it, add
// the items and call InitialiseDialog. Null means that neither window nor record remains.
HWND CreateDialogShell(const DialogShell& shell, HWND owner, DLGPROC proc, LPARAM param)
{
    (void)param;
    EnsureDialogClasses();
    DialogRecord record;
    record.proc = proc;
    record.modal = shell.modal;
    record.name = shell.name;
    if (!shell.face.empty())
        record.font = CreateDialogFont(shell.face, shell.pointSize, shell.weight, shell.italic);
    // Reached both when the shell names no face and when its font could not be made.
    if (record.font == nullptr)
        record.font = DefaultDialogFont();
    record.baseUnits = MeasureBaseUnits(record.font);
    // Parked before CreateWindowExA, because the window gets messages during its creation and its
    // record has to be within reach by then.
    State().pending = std::move(record);
    // The window is made hidden; the caller shows it once its items exist and it is initialised. A
    // modal frame is the window's, as its caption then shows no system-menu box.
    const DWORD style = (shell.style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP | WS_CLIPCHILDREN;
    const DWORD exStyle = shell.exStyle | ((shell.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0);
    HWND dialog = CreateWindowExA(exStyle, DialogClassName, shell.caption.c_str(), style, 0, 0, 0, 0, owner, nullptr,
        nullptr, nullptr);
    // Empty when the window adopted its record. What is still here was never adopted, and clearing
    // it keeps it from passing to the next dialog.
    DialogRecord unused = std::exchange(State().pending, DialogRecord {});
    if (dialog == nullptr) {
        // The record never reached a window, so its own font is freed here.
        if (unused.font != nullptr && unused.font != DefaultDialogFont())
            DeleteObject(unused.font);
        Log("dialog %s: the window cannot be made", shell.name.c_str());
        return nullptr;
    }
    // Window bytes exist only once the window does, so the procedure is stored here as well as in
    // the record, which has carried it since before creation.
    SetWindowLongPtrA(dialog, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    return dialog;
}

SIZE DialogWindowSize(HWND dialog, int width, int height)
{
    // Turns a client size into the full window size with frame and caption. A negative size counts
    // as zero, and FALSE means no menu bar is allowed for.
    RECT rc { 0, 0, std::max(0, width), std::max(0, height) };
    AdjustWindowRectEx(&rc, static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE)), FALSE, static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE)));
    return SIZE { rc.right - rc.left, rc.bottom - rc.top };
}

void PlaceDialog(HWND dialog, int x, int y, int width, int height)
{
    const SIZE full = DialogWindowSize(dialog, width, height);
    const int fullWidth = full.cx;
    const int fullHeight = full.cy;
    // Kept on the screen where it fits.
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // On a screen 800 wide, a dialog 300 wide asked for at 600 lands at 500. One wider than the
    // screen gets a negative limit, which the outer max raises to 0, so its left edge and top stay
    // in view.
    x = std::max(0, std::min(x, screenWidth - fullWidth));
    y = std::max(0, std::min(y, screenHeight - fullHeight));
    SetWindowPos(dialog, nullptr, x, y, fullWidth, fullHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CreateDialogItem(HWND dialog, const char* className, const std::string& text, DWORD style, DWORD exStyle, int id, const RECT& rc)
{
    // An item is a child whatever its template says, and WS_POPUP would contradict that. For a
    // child window the menu argument carries the control's id.
    HWND item = CreateWindowExA(exStyle, className, text.c_str(), (style | WS_CHILD) & ~WS_POPUP, rc.left, rc.top,
        rc.right - rc.left, rc.bottom - rc.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    if (item == nullptr) {
        Log("dialog: the %s item %d cannot be made", className, id);
        return nullptr;
    }
    // Looked up after the item is made, since its creation may have run code that erased the
    // record. The item is then returned without a font or a place in the tab order.
    DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return item;
    // The order of creation is the order Tab and access keys follow. A destroyed item can leave
    // its handle here, so those who walk the list test IsWindow first.
    record->items.push_back(item);
    SendMessageA(item, WM_SETFONT, reinterpret_cast<WPARAM>(record->font), FALSE);
    return item;
}

// Picks the default button and first focus, then lets the program initialise. False means the
// dialog did not survive WM_INITDIALOG or has no record; a dialog merely ended there still gives
// true, and RunModalDialog then never shows it.
bool InitialiseDialog(HWND dialog, LPARAM param)
{
    DialogRecord* record = FindDialog(dialog);
    if (record == nullptr)
        return false;
    HWND firstTab = nullptr;
    // Tests the style and enabled state directly: the dialog is still hidden, and IsTabStop would
    // refuse items that cannot be seen yet.
    for (HWND item : record->items)
        if (firstTab == nullptr && (GetWindowLongA(item, GWL_STYLE) & WS_TABSTOP) != 0 && IsWindowEnabled(item))
            firstTab = item;
    // The first default push button of the template is the dialog's default.
    for (HWND item : record->items)
        if ((SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
            // Settled before WM_INITDIALOG goes out, so a default the program chooses there is not
            // overwritten.
            record->defId = static_cast<WORD>(GetDlgCtrlID(item));
            break;
        }
    // The program is told which item would get the focus. It answers nonzero to accept that, or
    // zero when it has placed the focus itself.
    const LRESULT setFocus = SendMessageA(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(firstTab), param);
    // The handler may have destroyed the dialog, so the record pointer is not used from here on.
    if (!IsWindow(dialog))
        return false;
    if (setFocus != 0 && firstTab != nullptr && IsWindow(firstTab))
        FocusControl(firstTab);
    return true;
}

bool DialogHasEnded(HWND dialog)
{
    // No record counts as ended, so a loop or a scripted answer stops once the dialog has been
    // forgotten.
    const DialogRecord* record = FindDialog(dialog);
    return record == nullptr || record->ended || record->destroyed || !IsWindow(dialog);
}

// With an owner, that window alone is disabled. Without one, Task scope takes the desktop's
// enabled windows and Owner scope takes none.
ModalDisabling::ModalDisabling(HWND owner, ModalScope scope)
{
    if (owner != nullptr) {
        // A window that is already disabled is left out, so Release does not enable one that the
        // program or an outer dialog had turned off.
        if (IsWindowEnabled(owner))
            m_Disabled.push_back(owner);
        m_ReturnTo = owner;
    } else if (scope == ModalScope::Task) {
        for (HWND hwnd : DesktopRecord().children)
            if (IsWindowEnabled(hwnd))
                m_Disabled.push_back(hwnd);
        m_ReturnTo = GetActiveWindow();
    }
    // Activation goes back only to a window disabled here; one that was disabled beforehand would
    // still be so after Release.
    if (std::find(m_Disabled.begin(), m_Disabled.end(), m_ReturnTo) == m_Disabled.end())
        m_ReturnTo = nullptr;
    // Disabling a window takes the keyboard's focus from it.
    m_Focus = GetFocus();
    // A window's WM_ENABLE may destroy another of them.
    for (HWND hwnd : m_Disabled)
        if (IsWindow(hwnd))
            EnableWindow(hwnd, FALSE);
}

ModalDisabling::~ModalDisabling()
{
    // A dialog that was never run (it could not be made) gave no activation back to bring the
    // focus with it: the window that had the focus takes it again.
    const bool ran = m_Released;
    (void)Release();
    if (!ran && GetFocus() == nullptr && m_Focus != nullptr && IsWindow(m_Focus) && IsWindowEnabled(m_Focus))
        SetFocus(m_Focus);
}

HWND ModalDisabling::Release()
{
    // A second call does nothing and returns null, so RunModalDialog can release early and the
    // destructor can call again.
    if (m_Released)
        return nullptr;
    m_Released = true;
    for (HWND hwnd : m_Disabled)
        if (IsWindow(hwnd))
            EnableWindow(hwnd, TRUE);
    return m_ReturnTo;
}

// Takes over the dialog: on return its window is destroyed and its record erased. Null answers
// leave the dialog to the user. The result is -1 when the window went away without EndDialog.
INT_PTR RunModalDialog(HWND dialog, ModalDisabling& disabling, DialogAnswers* answers)
{
    // WM_INITDIALOG may already have ended the dialog, which is then closed without being shown.
    if (!DialogHasEnded(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        SetActiveWindow(dialog);
        PaintDialogNow(dialog);
        // Showing and painting run program code too, so the dialog may have ended before the hook
        // is due.
        if (!DialogHasEnded(dialog))
            RunDialogShownHook(dialog);
    }
    MSG msg {};
    // Messages taken since the queue was last empty: a window that never stops asking to be
    // painted cannot keep scripted answers away for ever.
    int busy = 0;
    while (!DialogHasEnded(dialog)) {
        // Without answers the loop goes straight to GetMessageA and waits. With them, PM_NOREMOVE
        // only looks: an empty queue asks for the next step, and so does the 10001st pass in a row
        // without one. The step may end the dialog, so the loop's condition is tested again before
        // a message is taken.
        if (answers != nullptr && (++busy > AnswerPatience || !PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))) {
            busy = 0;
            answers->Step(dialog);
            continue;
        }
        const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got <= 0) {
            // WM_QUIT ends the dialog and stays for the caller's loop.
            if (got == 0)
                PostQuitMessage(static_cast<int>(msg.wParam));
            EndDialog(dialog, IDCANCEL);
            break;
        }
        // False means the message is for a window outside the dialog, such as a modeless one, so
        // it is dispatched here; otherwise it has been dealt with already.
        if (!IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    INT_PTR result = -1;
    std::string name;
    // Result, name and caption are copied out now, because neither the record nor the window can
    // be read after the destruction below.
    if (const DialogRecord* record = FindDialog(dialog)) {
        if (record->ended)
            result = record->result;
        name = record->name;
    }
    char caption[256] = "";
    GetWindowTextA(dialog, caption, sizeof caption);
    // The owner (or the window active before a task-modal dialog) takes the activation back before
    // the dialog goes, so it does not pass elsewhere.
    const HWND returnTo = disabling.Release();
    // When another window has become active meanwhile, the activation stays there.
    if (returnTo != nullptr && IsWindow(returnTo) && GetActiveWindow() == dialog)
        SetActiveWindow(returnTo);
    if (IsWindow(dialog))
        DestroyWindow(dialog);
    // Erasing a record that is already gone does nothing, so this also serves a dialog destroyed
    // during the loop.
    State().dialogs.erase(dialog);
    // Message boxes keep a record of their own.
    if (!name.empty())
        RecordShownDialog(ShownDialog { name, caption, result, answers != nullptr, false });
    return result;
}

namespace {

// Makes a dialog from a parsed template: window, items and WM_INITDIALOG.
HWND CreateFromTemplate(HINSTANCE instance, const DialogTemplate& dialog, const std::string& name, HWND owner, DLGPROC proc, LPARAM param,
    bool modal)
{
    DialogShell shell;
    shell.style = dialog.style;
    shell.exStyle = dialog.exStyle;
    shell.caption = dialog.caption;
    // Without DS_SETFONT the face stays empty, which makes CreateDialogShell use the default font.
    if ((dialog.style & DS_SETFONT) != 0) {
        shell.face = dialog.face;
        shell.pointSize = dialog.pointSize;
        shell.weight = dialog.weight;
        shell.italic = dialog.italic != 0;
    }
    shell.name = name;
    shell.modal = modal;
    HWND hwnd = CreateDialogShell(shell, owner, proc, param);
    if (hwnd == nullptr)
        return nullptr;
    // The units come from the dialog's own font, so they are known only after the shell exists.
    const SIZE units = DialogBaseUnits(hwnd);
    // Scales both edges rather than position and width, so items that touch in the template touch
    // on screen. With units of 6 by 13, an item at 7 that is 50 wide runs from 42 / 4 = 10 to 342
    // / 4 = 85, and one starting at 57 also begins at 85.
    auto toPixels = [&](int x, int y, int cx, int cy) {
        return RECT { x * units.cx / 4, y * units.cy / 8, (x + std::max(0, cx)) * units.cx / 4, (y + std::max(0, cy)) * units.cy / 8 };
    };
    const RECT area = toPixels(dialog.x, dialog.y, dialog.cx, dialog.cy);
    POINT at { area.left, area.top };
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if ((dialog.style & DS_CENTER) != 0) {
        // Centring uses the full window size, frame and caption included, and wins over the
        // template's place and DS_ABSALIGN.
        const SIZE full = DialogWindowSize(hwnd, width, height);
        at.x = (GetSystemMetrics(SM_CXSCREEN) - full.cx) / 2;
        at.y = (GetSystemMetrics(SM_CYSCREEN) - full.cy) / 2;
    } else if ((dialog.style & DS_ABSALIGN) == 0 && owner != nullptr) {
        // Template places count from the owner's client area.
        ClientToScreen(owner, &at);
    }
    PlaceDialog(hwnd, at.x, at.y, width, height);
    for (const DialogItemTemplate& item : dialog.items) {
        std::string className = item.className.ordinal != 0 ? (PredefinedClassName(item.className.ordinal) ? PredefinedClassName(item.className.ordinal) : "")
                                                            : item.className.text;
        // One unknown class fails the whole dialog, so a program is not left with a dialog that
        // lacks a control.
        if (className.empty()) {
            Log("dialog %s: item %u has an unknown class ordinal 0x%x", name.c_str(), item.id, item.className.ordinal);
            // Destroying the window takes the items made so far with it. The record is erased
            // separately, here and on the other failures.
            DestroyWindow(hwnd);
            State().dialogs.erase(hwnd);
            return nullptr;
        }
        const RECT rc = toPixels(item.x, item.y, item.cx, item.cy);
        // An ordinal in place of text names a resource, so the item starts with an empty text.
        HWND control = CreateDialogItem(hwnd, className.c_str(), item.text.ordinal != 0 ? std::string() : item.text.text, item.style,
            item.exStyle, static_cast<int>(item.id), rc);
        if (!IsWindow(hwnd)) {
            // An item destroyed the dialog while it was being made.
            State().dialogs.erase(hwnd);
            return nullptr;
        }
        if (control == nullptr) {
            DestroyWindow(hwnd);
            State().dialogs.erase(hwnd);
            return nullptr;
        }
        // Only a STATIC item turns its ordinal into an icon. A null instance means the program's
        // own resources.
        if (item.text.ordinal != 0 && EqualsIgnoringAsciiCase(className, "STATIC"))
            SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconA(instance != nullptr ? instance : ProgramInstance(), MAKEINTRESOURCEA(item.text.ordinal))), 0);
    }
    // False here means that the window is already gone, so only the record is left to drop.
    if (!InitialiseDialog(hwnd, param)) {
        State().dialogs.erase(hwnd);
        return nullptr;
    }
    return hwnd;
}

// Finds and reads a template of the program's resources; false, with a log line, when missing
// or malformed.
bool LoadTemplate(HINSTANCE instance, LPCSTR templateName, DialogTemplate& dialog, std::string& name)
{
    if (templateName == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        Log("dialog: no template named");
        return false;
    }
    // A numbered template gets a name such as "#101". It appears in the log and is the name under
    // which the dialog's scripted answers are looked up.
    name = IS_INTRESOURCE(templateName) ? std::string("#").append(std::to_string(reinterpret_cast<ULONG_PTR>(templateName)))
                                        : std::string(templateName);
    HRSRC found = FindResourceA(instance, templateName, RT_DIALOG);
    const BYTE* bytes = found != nullptr ? static_cast<const BYTE*>(LockResource(LoadResource(instance, found))) : nullptr;
    if (bytes == nullptr) {
        Log("dialog %s: no such template", name.c_str());
        return false;
    }
    // The resource's size goes along, so the parser knows where the bytes end.
    if (!ParseDialogTemplate(bytes, SizeofResource(instance, found), dialog)) {
        Log("dialog %s: the template is malformed", name.c_str());
        return false;
    }
    return true;
}

}

}

INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    plat::DialogTemplate dialog;
    std::string name;
    if (!plat::LoadTemplate(instance, templateName, dialog, name))
        return -1;
    if (owner != nullptr && !IsWindow(owner)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        plat::Log("dialog %s: the owner is not a window", name.c_str());
        return -1;
    }
    // A child window cannot own a dialog; its top-level window does.
    if (owner != nullptr)
        owner = plat::TopLevelOf(owner);
    // The owner is disabled before the dialog is made, so it takes no input during WM_INITDIALOG.
    // When the dialog cannot be made, the destructor enables it again on the way out.
    plat::ModalDisabling disabling(owner, plat::ModalScope::Owner);
    HWND hwnd = plat::CreateFromTemplate(instance, dialog, name, owner, proc, param, true);
    if (hwnd == nullptr)
        return -1;
    // Asked for after WM_INITDIALOG has run, so a script entry added there still counts. With no
    // answers RunModalDialog gets null and waits for the user.
    std::optional<plat::DialogAnswers> answers = plat::DialogAnswers::ForDialog(name);
    return plat::RunModalDialog(hwnd, disabling, answers ? &*answers : nullptr);
}

// Returns while the dialog is still open and leaves the owner enabled. The caller's message loop
// must pass messages to IsDialogMessageA for Tab, Enter and Escape to work.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param)
{
    plat::DialogTemplate dialog;
    std::string name;
    if (!plat::LoadTemplate(instance, templateName, dialog, name))
        return nullptr;
    if (owner != nullptr && !IsWindow(owner))
        return nullptr;
    HWND hwnd = plat::CreateFromTemplate(instance, dialog, name, owner, proc, param, false);
    if (hwnd == nullptr)
        return nullptr;
    // CreateDialogShell removed WS_VISIBLE from the window, so the template's own style decides
    // whether it is shown.
    if ((dialog.style & WS_VISIBLE) != 0) {
        ShowWindow(hwnd, SW_SHOW);
        plat::PaintDialogNow(hwnd);
    }
    char caption[256] = "";
    GetWindowTextA(hwnd, caption, sizeof caption);
    // Recorded now with a result of 0, as the dialog has not ended yet.
    plat::RecordShownDialog(plat::ShownDialog { name, caption, 0, false, true });
    return hwnd;
}

BOOL EndDialog(HWND dialog, INT_PTR result)
{
    plat::DialogRecord* record = plat::FindDialog(dialog);
    if (record == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Only a mark: the modal loop notices it after the current message is handled. A second call
    // before then replaces the result.
    record->ended = true;
    record->result = result;
    // A modal dialog's loop gives the owner back its input and activation before the dialog goes;
    // a modeless one only hides.
    if (!record->modal)
        ShowWindow(dialog, SW_HIDE);
    return TRUE;
}

// TRUE means the message is finished with, including the ordinary ones dispatched at the end, so
// the caller must not dispatch it again.
BOOL IsDialogMessageA(HWND dialog, LPMSG msg)
{
    if (msg == nullptr || dialog == nullptr || !IsWindow(dialog))
        return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd))
        return FALSE;
    // A character typed with Alt, or one the control with the focus does not take, may be an
    // item's access key.
    if (msg->message == WM_SYSCHAR && plat::ChooseByMnemonic(dialog, static_cast<char>(msg->wParam)))
        return TRUE;
    if (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) {
        // The message itself goes along, so a control can claim one key and leave another to the
        // dialog.
        const LRESULT code = SendMessageA(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        // A control that wants characters, such as an edit box, keeps its typing; elsewhere a
        // plain letter works as an access key without Alt.
        if (msg->message == WM_CHAR && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0
            && plat::ChooseByMnemonic(dialog, static_cast<char>(msg->wParam)))
            return TRUE;
        const bool wantsAll = (code & DLGC_WANTALLKEYS) != 0;
        const int key = static_cast<int>(msg->wParam);
        const bool isKeyDown = msg->message == WM_KEYDOWN;
        // VK_TAB, VK_RETURN and VK_ESCAPE equal the characters 9, 13 and 27, so these tests catch
        // both messages: the key press acts and the character is merely swallowed.
        if (key == VK_TAB && !wantsAll && (code & DLGC_WANTTAB) == 0) {
            if (isKeyDown) {
                // A negative key state means Shift is held, which walks the tab order backwards.
                HWND next = GetNextDlgTabItem(dialog, GetFocus(), GetKeyState(VK_SHIFT) < 0);
                if (next != nullptr)
                    plat::FocusControl(next);
            }
            return TRUE;
        }
        if (key == VK_RETURN && !wantsAll) {
            if (isKeyDown) {
                HWND focus = plat::ItemOf(dialog, GetFocus());
                // Enter presses the focused push button; with the focus on anything else it goes
                // to the dialog's default button.
                const int id = focus != nullptr && plat::IsPushButton(focus) ? GetDlgCtrlID(focus) : plat::DefaultButtonId(dialog);
                plat::PressDialogButton(dialog, id);
            }
            return TRUE;
        }
        if (key == VK_ESCAPE && !wantsAll) {
            // The Escape that DialogAnswers queues for an unanswered dialog takes effect here, as
            // an IDCANCEL command.
            if (isKeyDown)
                plat::PressDialogButton(dialog, IDCANCEL);
            return TRUE;
        }
    }
    TranslateMessage(msg);
    DispatchMessageA(msg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    const plat::DialogRecord* record = plat::FindDialog(dialog);
    if (record == nullptr)
        return nullptr;
    const std::vector<HWND>& items = record->items;
    if (items.empty())
        return nullptr;
    const HWND item = control != nullptr ? plat::ItemOf(dialog, control) : nullptr;
    const auto found = std::find(items.begin(), items.end(), item);
    const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(items.size());
    // With no starting item, forward starts at the last place so that the first step reaches item
    // 0, and backward starts at 0 so that it reaches the last item.
    std::ptrdiff_t start = found == items.end() ? (previous ? 0 : count - 1) : found - items.begin();
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        // The remainder of a negative number is negative, so count is added before a second
        // remainder. Going back from 0 among four items, -1 becomes 3.
        const std::ptrdiff_t index = ((start + (previous ? -step : step)) % count + count) % count;
        if (IsWindow(items[index]) && plat::IsTabStop(items[index]))
            return items[index];
    }
    // No item can take the focus, not even the starting one, which the last step tried; the
    // starting item is returned, or null without one.
    return found != items.end() ? *found : nullptr;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowTextA(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND dialog, int id, LPSTR buffer, int bufferSize)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        // The buffer is emptied, so a caller that ignores the return value reads an empty string
        // and not old contents.
        if (buffer != nullptr && bufferSize > 0)
            buffer[0] = '\0';
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, bufferSize));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned)
{
    // Room enough for the longest value, "-2147483648", and its terminator.
    char text[16];
    if (isSigned)
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    else
        std::snprintf(text, sizeof text, "%u", value);
    return SetDlgItemTextA(dialog, id, text);
}

// A result of 0 may be a real zero or a failure, and only translated tells them apart. It is set
// to FALSE first and to TRUE only once the whole text has been accepted.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned)
{
    if (translated != nullptr)
        *translated = FALSE;
    char text[64] = "";
    // A missing item leaves the text empty, which fails the digit test below.
    GetDlgItemTextA(dialog, id, text, sizeof text);
    const char* p = text;
    while (*p == ' ')
        ++p;
    bool negative = false;
    if (isSigned && *p == '-') {
        negative = true;
        ++p;
    }
    // A digit must come next, so an empty text, a lone "-", "- 5" and "+5" all fail, as does "-5"
    // when unsigned.
    if (*p < '0' || *p > '9')
        return 0;
    unsigned long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = value * 10 + static_cast<unsigned>(*p - '0');
        // Tested after each digit, so value cannot outgrow 64 bits however long the text is.
        if (value > 0xFFFFFFFFull)
            return 0;
    }
    while (*p == ' ')
        ++p;
    // Trailing spaces are allowed, but "12a" and "12 3" are refused rather than read as 12.
    if (*p != '\0')
        return 0;
    // The negative range reaches one further: "-2147483648" is accepted and "2147483648" is not.
    if (isSigned && value > (negative ? 0x80000000ull : 0x7FFFFFFFull))
        return 0;
    if (translated != nullptr)
        *translated = TRUE;
    // Negated as an unsigned number, which wraps instead of overflowing: "-5" gives 0xFFFFFFFB,
    // the bits of -5.
    return negative ? static_cast<UINT>(0u - static_cast<UINT>(value)) : static_cast<UINT>(value);
}

LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    // A missing item answers 0, which a caller cannot tell from a control that answers 0.
    return item != nullptr ? SendMessageA(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr)
        return FALSE;
    SendMessageA(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    // A missing item reads as unchecked.
    return item != nullptr ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND dialog, LPRECT rect)
{
    const plat::DialogRecord* record = plat::FindDialog(dialog);
    if (record == nullptr || rect == nullptr)
        return FALSE;
    // Uses the dialog's own units and the same divisions as CreateFromTemplate, so a converted
    // rectangle lines up with the template's items. With units of 6 by 13, the point 7, 7 becomes
    // 10, 11.
    const SIZE units = record->baseUnits;
    rect->left = rect->left * units.cx / 4;
    rect->right = rect->right * units.cx / 4;
    rect->top = rect->top * units.cy / 8;
    rect->bottom = rect->bottom * units.cy / 8;
    return TRUE;
}

LONG GetDialogBaseUnits()
{
    // Measured from the system font, so these units can differ from those of a dialog with another
    // font. The width is in the low word and the height in the high one: 8 by 16 gives 0x00100008.
    const SIZE units = plat::MeasureBaseUnits(nullptr);
    return MAKELONG(static_cast<WORD>(units.cx), static_cast<WORD>(units.cy));
}
