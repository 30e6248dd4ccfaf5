// The dialog script: answers that tests and scripted runs give to the boxes the program shows,
// and the record of every box shown.
#pragma once

#include "platform/win32/Types.h"

#include <initializer_list>
#include <string>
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
// Drops the queued answers and the record.
void ResetDialogScript();

// The answer of the box's default button: MB_DEFBUTTON2 picks the second button and so on; a
// default past the last button picks the first. 0 for a style with no known set of buttons.
int DefaultMessageBoxAnswer(UINT type);

// For the layer's boxes: the next queued answer (false when none is left), and the record of a
// box that was shown.
[[nodiscard]] bool TakeScriptedMessageBoxAnswer(int& answer);
void RecordShownMessageBox(ShownMessageBox shown);

}
