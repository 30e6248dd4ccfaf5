// The dialog script's queues of answers and its record of the boxes and file dialogs shown.
#include "platform/core/DialogScript.h"

#include "platform/core/LayerState.h"
#include "platform/win32/MessageBox.h"

#include <deque>

namespace plat {

// Keeps a queue of answers and a record of what was shown, one pair for message boxes and one for
// file dialogs, in a single state reached through the layer. Answers are added at the back and
// taken from the front, so they are used in the order given. Taking a record empties it but leaves
// the queued answers alone, while ResetDialogScript clears both pairs.
struct DialogScriptState {
    std::deque<int> answers;
    std::vector<ShownMessageBox> shown;
    std::deque<FileDialogAnswer> fileAnswers;
    std::vector<ShownFileDialog> shownFileDialogs;
};

// Defined here, where the struct is complete, as delete needs its full definition.
void StateDeleter::operator()(DialogScriptState* state) const { delete state; }
StatePtr<DialogScriptState> MakeDialogScriptState() { return StatePtr<DialogScriptState>(new DialogScriptState); }

namespace {

DialogScriptState& State()
{
    return *Layer().dialogScript;
}

}

void ScriptMessageBoxAnswers(std::initializer_list<int> answers) { State().answers.insert(State().answers.end(), answers); }

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    std::vector<ShownMessageBox> shown;
    // Swapping with an empty vector hands over the record and clears it in one step, without
    // copying the entries.
    shown.swap(State().shown);
    return shown;
}

void ResetDialogScript()
{
    State().answers.clear();
    State().shown.clear();
    State().fileAnswers.clear();
    State().shownFileDialogs.clear();
}

// Hands out the next scripted answer; false when none is left.
bool TakeScriptedMessageBoxAnswer(int& answer)
{
    // An empty queue leaves answer untouched, so the caller must check the result before reading
    // it.
    if (State().answers.empty())
        return false;
    answer = State().answers.front();
    State().answers.pop_front();
    return true;
}

void RecordShownMessageBox(ShownMessageBox shown) { State().shown.push_back(std::move(shown)); }

void ScriptFileDialogChoice(std::string_view windowsPath) { State().fileAnswers.push_back({ false, std::string(windowsPath) }); }

// The path stays empty, as the cancel flag alone decides.
void ScriptFileDialogCancel() { State().fileAnswers.push_back({ true, {} }); }

std::vector<ShownFileDialog> TakeShownFileDialogs()
{
    std::vector<ShownFileDialog> shown;
    shown.swap(State().shownFileDialogs);
    return shown;
}

bool TakeScriptedFileDialogAnswer(FileDialogAnswer& answer)
{
    if (State().fileAnswers.empty())
        return false;
    answer = std::move(State().fileAnswers.front());
    State().fileAnswers.pop_front();
    return true;
}

void RecordShownFileDialog(ShownFileDialog shown) { State().shownFileDialogs.push_back(std::move(shown)); }

}
