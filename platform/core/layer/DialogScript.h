// The dialog script: answers that tests and scripted runs give to the boxes, dialogs and file dialogs the
// program shows, and the record of every box and dialog shown.
#pragma once

#include "platform/win32/Types.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct ShownMessageBox {
    std::string text;
    std::string caption;
    UINT type;
    int answer;
};

// Queues answers for the next message boxes, one per box, in order, after those still queued.
void ScriptMessageBoxAnswers(std::initializer_list<int> answers);
// Every box shown since the last call, in order; clears the record.
std::vector<ShownMessageBox> TakeShownMessageBoxes();

// The answer of the box's default button: MB_DEFBUTTON2 picks the second button and so on; a
// default past the last button picks the first. 0 for a style with no known set of buttons.
int DefaultMessageBoxAnswer(UINT type);

// One thing a user does in a dialog, done once the dialog is initialised and shown, each time its
// loop has nothing else to do, as the user's input (see platform/core/user/DialogAnswers.h).
struct DialogAction {
    enum class Kind { SetText, SelectText, SelectIndex, Press, Call };
    Kind kind = Kind::Press;
    int item = 0;
    std::string text;
    int index = 0;
    std::function<void(HWND)> call;

    // Types the text into the edit box after a click into it has selected its whole text (an
    // edit box notifies EN_CHANGE for each key); another item's text is set.
    static DialogAction SetText(int item, std::string text);
    // Chooses the list or combo entry that starts with the text (case ignored), or the entry at
    // the index: a click on the list's entry, scrolled into view, or on the combo box and then the
    // arrow keys and Enter in the list it drops down.
    static DialogAction Select(int item, std::string text);
    static DialogAction Select(int item, int index);
    // Clicks the button; an id with no control sends the dialog WM_COMMAND for the id alone.
    static DialogAction Press(int item);
    // Runs the callback with the dialog's handle.
    static DialogAction Call(std::function<void(HWND)> call);
};

// Queues actions for the next dialog shown whose name matches (empty matches any): "#1010" for
// a template by id, or the template's name as given ("PrintDLG"). A modal dialog takes the first
// matching entry; when it is still open after its actions, it is sent Escape and, if it stays
// open, ended with IDCANCEL. A dialog with no entry is answered that way too on a run with nobody
// to answer it (headless); elsewhere it waits for the user.
void ScriptDialog(std::vector<DialogAction> actions, std::string name = {});

struct ShownDialog {
    std::string name;
    // The caption when the dialog ended (a dialog procedure may set it at start).
    std::string caption;
    INT_PTR result = 0;
    // False when the user answered it, or for a modeless dialog (recorded when made).
    bool scripted = false;
    bool modeless = false;
};
// Every dialog shown since the last call, in order; clears the record.
std::vector<ShownDialog> TakeShownDialogs();

// For the layer's dialogs: the first queued entry matching the name (false when none), the
// record of a dialog that ended, and the hook.
[[nodiscard]] bool TakeScriptedDialog(const std::string& name, std::vector<DialogAction>& actions);
bool HasScriptedDialog(const std::string& name);
void RecordShownDialog(ShownDialog shown);
void RunDialogShownHook(HWND dialog);

// For the layer's boxes: the next queued answer (false when none is left), and the record of a
// box that was shown.
[[nodiscard]] bool TakeScriptedMessageBoxAnswer(int& answer);
void RecordShownMessageBox(ShownMessageBox shown);

// The file dialogs. Each dialog takes the queued answers in order: a path is typed into its file
// name box and OK pressed (a name without a folder is taken in the folder the dialog shows; a
// folder or a pattern is opened or listed, as when the user types it), and a choice the dialog
// refuses (a missing file with OFN_FILEMUSTEXIST, an overwrite the user declines) leaves the
// dialog open for the next answer; a cancel presses Cancel. With no answer left the dialog is
// cancelled. With no answer queued, ScriptDialog can drive its items.
struct FileDialogAnswer {
    bool cancel = false;
    std::string path;
};
void ScriptFileDialogChoice(std::string_view windowsPath);
void ScriptFileDialogCancel();

struct ShownFileDialog {
    bool save = false;
    std::string title;
    // Descriptions and patterns as the dialog lists them, in pairs.
    std::vector<std::string> filter;
    DWORD filterIndex = 0;
    std::string initialFile;
    // The folder the dialog opened in.
    std::string folder;
    std::string defaultExtension;
    DWORD flags = 0;
    // The full path taken, empty when the dialog was cancelled.
    std::string chosen;
    // The answers the dialog refused before it closed.
    std::vector<std::string> refused;
};
// Every file dialog shown since the last call, in order; clears the record.
std::vector<ShownFileDialog> TakeShownFileDialogs();

// For the layer's file dialogs: whether an answer is queued, the next queued answer (false when
// none is left), and the record.
bool HasScriptedFileDialogAnswer();
[[nodiscard]] bool TakeScriptedFileDialogAnswer(FileDialogAnswer& answer);
void RecordShownFileDialog(ShownFileDialog shown);

}
