// The dialog script's queue of answers and its record of the boxes shown.
#include "platform/core/DialogScript.h"

#include "platform/win32/MessageBox.h"

#include <deque>

namespace plat {
namespace {

std::deque<int> s_Answers;
std::vector<ShownMessageBox> s_Shown;

}

void ScriptMessageBoxAnswers(std::initializer_list<int> answers) { s_Answers.insert(s_Answers.end(), answers); }

std::vector<ShownMessageBox> TakeShownMessageBoxes()
{
    std::vector<ShownMessageBox> shown;
    shown.swap(s_Shown);
    return shown;
}

void ResetDialogScript()
{
    s_Answers.clear();
    s_Shown.clear();
}

// Hands out the next scripted answer; false when none is left.
bool TakeScriptedMessageBoxAnswer(int& answer)
{
    if (s_Answers.empty())
        return false;
    answer = s_Answers.front();
    s_Answers.pop_front();
    return true;
}

void RecordShownMessageBox(ShownMessageBox shown) { s_Shown.push_back(std::move(shown)); }

}
