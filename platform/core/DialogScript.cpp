// The dialog script's queue of answers and its record of the boxes shown.
#include "platform/core/DialogScript.h"

#include "platform/core/LayerState.h"
#include "platform/win32/MessageBox.h"

#include <deque>

namespace plat {

struct DialogScriptState {
    std::deque<int> answers;
    std::vector<ShownMessageBox> shown;
};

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
    shown.swap(State().shown);
    return shown;
}

void ResetDialogScript()
{
    State().answers.clear();
    State().shown.clear();
}

// Hands out the next scripted answer; false when none is left.
bool TakeScriptedMessageBoxAnswer(int& answer)
{
    if (State().answers.empty())
        return false;
    answer = State().answers.front();
    State().answers.pop_front();
    return true;
}

void RecordShownMessageBox(ShownMessageBox shown) { State().shown.push_back(std::move(shown)); }

}
