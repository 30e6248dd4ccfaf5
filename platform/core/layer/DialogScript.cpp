// The dialog script's queues of answers and actions and its record of the boxes, dialogs and file dialogs shown.
#include "platform/core/layer/DialogScript.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/LayerState.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/MessageBox.h"

#include <deque>

namespace plat {

// Keeps the answers queued for a run and the record of what it showed, as one part of the layer's
// state. Scripting functions append to a queue, and the layer's boxes and dialogs take entries
// from it and append a record of what was shown. The queues for boxes, file dialogs and other
// dialogs are separate, so order holds only within one of them. Nothing here locks.
struct DialogScriptState {
    std::deque<int> answers;
    std::vector<ShownMessageBox> shown;
    std::deque<FileDialogAnswer> fileAnswers;
    std::vector<ShownFileDialog> shownFileDialogs;
    std::deque<std::pair<std::string, std::vector<DialogAction>>> dialogs;
    std::vector<ShownDialog> shownDialogs;
    std::function<void(HWND)> shownHook;
};

// The delete has to stand here because other files see only a forward declaration of the type, and
// deleting through that would not run the destructors of the queues and records.
void StateDeleter::operator()(DialogScriptState* state) const { delete state; }
StatePtr<DialogScriptState> MakeDialogScriptState() { return StatePtr<DialogScriptState>(new DialogScriptState); }

namespace {

// Layer() stops the run when no layer is up, so every function that goes through here needs one,
// even those that only queue answers.
DialogScriptState& State()
{
    return *Layer().dialogScript;
}

}

void ScriptMessageBoxAnswers(std::initializer_list<int> answers) { State().answers.insert(State().answers.end(), answers); }

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    std::vector<ShownMessageBox> shown;
    // Swapping with an empty vector hands the record over without copying it and clears it in the
    // same step, so a second call returns nothing until another box is recorded.
    shown.swap(State().shown);
    return shown;
}

void ResetDialogScript()
{
    // Assigning a fresh state drops unused answers, untaken records and the hook together, and
    // covers any member added later.
    State() = DialogScriptState {};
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

void ScriptFileDialogChoice(std::string_view windowsPath) { State().fileAnswers.push_back({ false, std::string(windowsPath) }); }

void ScriptFileDialogCancel() { State().fileAnswers.push_back({ true, {} }); }

std::vector<ShownFileDialog> TakeShownFileDialogs()
{
    std::vector<ShownFileDialog> shown;
    shown.swap(State().shownFileDialogs);
    return shown;
}

bool HasScriptedFileDialogAnswer() { return !State().fileAnswers.empty(); }

bool TakeScriptedFileDialogAnswer(FileDialogAnswer& answer)
{
    if (State().fileAnswers.empty())
        return false;
    // The move must come before the pop, which destroys the front element.
    answer = std::move(State().fileAnswers.front());
    State().fileAnswers.pop_front();
    return true;
}

void RecordShownFileDialog(ShownFileDialog shown) { State().shownFileDialogs.push_back(std::move(shown)); }

DialogAction DialogAction::SetText(int item, std::string text)
{
    DialogAction action;
    action.kind = Kind::SetText;
    action.item = item;
    action.text = std::move(text);
    return action;
}

DialogAction DialogAction::Select(int item, std::string text)
{
    DialogAction action;
    action.kind = Kind::SelectText;
    action.item = item;
    action.text = std::move(text);
    return action;
}

// Only index is filled and text stays empty; kind tells which of the two counts.
DialogAction DialogAction::Select(int item, int index)
{
    DialogAction action;
    action.kind = Kind::SelectIndex;
    action.item = item;
    action.index = index;
    return action;
}

DialogAction DialogAction::Press(int item)
{
    DialogAction action;
    action.kind = Kind::Press;
    action.item = item;
    return action;
}

DialogAction DialogAction::Call(std::function<void(HWND)> call)
{
    DialogAction action;
    action.kind = Kind::Call;
    action.call = std::move(call);
    return action;
}

void ScriptDialog(std::vector<DialogAction> actions, std::string name)
{
    State().dialogs.emplace_back(std::move(name), std::move(actions));
}

bool TakeScriptedDialog(const std::string& name, std::vector<DialogAction>& actions)
{
    auto& queue = State().dialogs;
    for (auto entry = queue.begin(); entry != queue.end(); ++entry) {
        // An unnamed entry matches any dialog, so its place in the queue matters: with an unnamed
        // entry ahead of one for "#1010", dialog "#1010" takes the unnamed one and the other stays
        // queued.
        if (!entry->first.empty() && !EqualsIgnoringAsciiCase(entry->first, name))
            continue;
        actions = std::move(entry->second);
        // The erase invalidates the iterator, so the loop must end here; entries that were passed
        // over keep their order.
        queue.erase(entry);
        return true;
    }
    return false;
}

// Uses the same name test as TakeScriptedDialog but removes nothing; the two must change together,
// or this could promise an entry that the other does not find.
bool HasScriptedDialog(const std::string& name)
{
    for (const auto& entry : State().dialogs)
        if (entry.first.empty() || EqualsIgnoringAsciiCase(entry.first, name))
            return true;
    return false;
}

std::vector<ShownDialog> TakeShownDialogs()
{
    std::vector<ShownDialog> shown;
    shown.swap(State().shownDialogs);
    return shown;
}

void RecordShownDialog(ShownDialog shown) { State().shownDialogs.push_back(std::move(shown)); }

// An empty function turns the hook off, since RunDialogShownHook tests it before the call.
void SetDialogShownHook(std::function<void(HWND)> hook) { State().shownHook = std::move(hook); }

void RunDialogShownHook(HWND dialog)
{
    // A copy, so that a hook that replaces itself does not pull its own body away.
    const std::function<void(HWND)> hook = State().shownHook;
    if (hook)
        hook(dialog);
}

}
