// Scripted answers given to a modal dialog or message box the way a user gives them. The dialog's
// own loop asks for the next step whenever its queue is empty; a step queues input (the pointer
// moved and clicked, keys pressed) on the path the back end's host input takes, or runs a test's
// callback. A scripted dialog therefore goes through the loop, hit tests, focus changes, keyboard
// handling and notifications that a dialog the user answers goes through.
#pragma once

#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Backend.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace plat {

class DialogAnswers {
public:
    // The answers a dialog of that name gets on this run: the first entry the dialog script holds
    // for it, taken when the dialog first has nothing to do (after the shown hook), or, on a run
    // nobody answers, Cancel alone. Nothing when the user answers.
    static std::optional<DialogAnswers> ForDialog(const std::string& name);
    // A message box answered with one of its buttons.
    static DialogAnswers ForMessageBox(int button);
    // A file dialog answered with the dialog script's file-dialog answers, taken in order while
    // the dialog stays open: a path is typed into the file name box (nameItem) and OK pressed, a
    // cancel presses Cancel. When none is left, a line in the log names call and the dialog is
    // cancelled.
    static DialogAnswers ForFileDialog(std::string call, int nameItem);

    // Called by the dialog's loop whenever its queue is empty while the dialog is open: queues the
    // input of the next step. With no step left it ends the dialog: one the script leaves open is
    // sent Escape, and ended with IDCANCEL when that does not close it; a message box is ended
    // with its answer.
    void Step(HWND dialog);

private:
    enum class Stage { Start, Actions, Cancel, Close };

    DialogAnswers() = default;
    // Queues the current action's next gesture; false once the action is done.
    bool Act(HWND dialog, const DialogAction& action);
    bool Press(HWND dialog, int item);
    bool Type(HWND dialog, const DialogAction& action);
    bool Choose(HWND dialog, const DialogAction& action);
    bool ChooseFromCombo(HWND combo, const DialogAction& action);
    // The next file-dialog answer as actions; false when none is left.
    bool TakeFileAnswer();
    // Queues the events; the pointer's events start a click of their own.
    void Queue(const std::vector<InputEvent>& events);

    std::string m_Name;
    bool m_IsBox = false;
    int m_BoxAnswer = 0;
    bool m_IsFileDialog = false;
    int m_NameItem = 0;
    Stage m_Stage = Stage::Start;
    bool m_Scripted = false;
    std::vector<DialogAction> m_Actions;
    std::size_t m_Action = 0;
    // The current action's steps so far, and what its later steps need.
    int m_Phase = 0;
    int m_Entry = -1;
    int m_Moves = 0;
};

}
