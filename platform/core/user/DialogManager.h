// The dialog manager's inside, shared by the dialog, control and message-box files: dialogs made
// from a template or piece by piece in pixels, the modal loop, and the control classes.
#pragma once

#include "platform/core/user/DialogTemplate.h"
#include "platform/win32/Dialogs.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {

class DialogAnswers;

// What the dialog manager keeps of a dialog window, from WM_NCCREATE until its modal loop ends
// (a modal dialog) or WM_NCDESTROY (a modeless one).
struct DialogRecord {
    DLGPROC proc = nullptr;
    bool modal = true;
    bool ended = false;
    bool destroyed = false;
    INT_PTR result = -1;
    HFONT font = nullptr;
    SIZE baseUnits {};
    std::string name;
    WORD defId = IDOK;
    HWND savedFocus = nullptr;
    // The items in the order they were made: the tab order.
    std::vector<HWND> items;
};

// The record of a dialog window; null for any other window. A call that sends a message may
// drop it, so it is looked up again afterwards.
DialogRecord* FindDialog(HWND dialog);
// At WM_NCCREATE: the record of the dialog being made becomes the window's.
void AdoptPendingDialog(HWND dialog);
// Drops the record of a dialog window.
void ForgetDialog(HWND dialog);
// The dialog class's window procedure: the dialog procedure first, then DefDlgProcA.
LRESULT CALLBACK DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Whether the window answers WM_GETDLGCODE as a push button.
bool IsPushButton(HWND hwnd);
// Focus to a control as the keyboard gives it: an edit box selects its whole text.
void FocusControl(HWND control);
// The item of the dialog that holds (or is) the window; null when the window is not inside it.
HWND ItemOf(HWND dialog, HWND hwnd);
// The default push button's id: DM_GETDEFID's answer, else IDOK.
int DefaultButtonId(HWND dialog);
// Sends the dialog the click of its button id, as the keyboard does; nothing when that button is
// disabled.
void PressDialogButton(HWND dialog, int id);

// Registers the dialog class and the control classes of the running layer once.
void EnsureDialogClasses();

// The class name of dialogs and of the list a combo box drops down.
constexpr const char* DialogClassName = "#32770";
constexpr const char* ComboListClassName = "ComboLBox";

// A dialog window without its items and before WM_INITDIALOG; name is what the dialog log calls
// it. The dialog takes a font of its own when face is not empty, else the layer's default dialog
// font. Null when the window cannot be made.
struct DialogShell {
    DWORD style = 0;
    DWORD exStyle = 0;
    std::string caption;
    std::string face;
    int pointSize = 0;
    int weight = 0;
    bool italic = false;
    std::string name;
    bool modal = true;
};
HWND CreateDialogShell(const DialogShell& shell, HWND owner, DLGPROC proc, LPARAM param);
// The size of the dialog's window, frame and caption included, around a client area of width x
// height pixels.
SIZE DialogWindowSize(HWND dialog, int width, int height);
// Sizes the dialog so that its client area is width x height pixels, its window's top-left at x, y
// on the screen, kept on the screen where it fits.
void PlaceDialog(HWND dialog, int x, int y, int width, int height);
// Adds an item at rc (client pixels); the item gets the dialog's font. Null on failure.
HWND CreateDialogItem(HWND dialog, const char* className, const std::string& text, DWORD style, DWORD exStyle, int id, const RECT& rc);
// Sends WM_INITDIALOG and sets the first focus as a dialog's creation does. False when the dialog
// went away meanwhile.
bool InitialiseDialog(HWND dialog, LPARAM param);

// What a modal dialog disables while it runs: its owner, or, for a task-modal one with no owner
// (a message box of MB_TASKMODAL), every top-level window of the program that takes input, so that
// none of them can be activated and raised over the dialog.
enum class ModalScope { Owner, Task };

// The windows of a modal dialog's scope, disabled from before the dialog is made until it ends, as
// Windows does: the dialog's creation may activate it already, and the owner that loses the
// activation then draws its caption inactive only when it is disabled by that time. Made with the
// scope's windows as they are (the dialog is not among them, as it does not exist yet); what it
// disabled is enabled again by Release, or when it goes without one.
class ModalDisabling {
public:
    ModalDisabling(HWND owner, ModalScope scope);
    ~ModalDisabling();
    ModalDisabling(const ModalDisabling&) = delete;
    ModalDisabling& operator=(const ModalDisabling&) = delete;

    // Enables what it disabled again (those still windows), once; answers the one of them that was
    // active before the dialog, which takes the activation back, or null.
    HWND Release();

private:
    std::vector<HWND> m_Disabled;
    HWND m_ReturnTo = nullptr;
    // The window that had the keyboard's focus before the scope was disabled.
    HWND m_Focus = nullptr;
    bool m_Released = false;
};

// Runs a modal dialog that is made and initialised until it ends, and destroys it: the windows
// disabled for it are enabled again before it goes, the one that was active before it taking the
// activation back. The dialog is shown and painted and the shown hook runs; then the dialog's
// message loop runs until the dialog ends. With answers, each time the loop finds its queue empty
// it has the next scripted step queued as input (see DialogAnswers.h); without, the user answers.
// Answers the result of EndDialog, or -1 when the dialog went away without one. A dialog that
// ended during WM_INITDIALOG goes at once.
INT_PTR RunModalDialog(HWND dialog, ModalDisabling& disabling, DialogAnswers* answers);
// True when the dialog ended or went away.
bool DialogHasEnded(HWND dialog);
// Whether this run has nobody to answer a dialog (the headless back end).
bool DialogsAnswerUnattended();

// The dialog font's average character width and height, the base of dialog units.
SIZE DialogBaseUnits(HWND dialog);
// The default font of dialogs built in code (message boxes, the printer set-up box).
HFONT DefaultDialogFont();

// The control classes' window procedures.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sends a control's notification to its parent as WM_COMMAND.
void NotifyParent(HWND control, WORD code);

}
