// The dialog script: answers that tests and scripted runs give to the boxes and file dialogs the
// program shows, and the record of every one shown.
#pragma once

#include "platform/win32/Types.h"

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
// Drops the queued answers and the record.
void ResetDialogScript();

// The answer of the box's default button: MB_DEFBUTTON2 picks the second button and so on; a
// default past the last button picks the first. 0 for a style with no known set of buttons.
int DefaultMessageBoxAnswer(UINT type);

// For the layer's boxes: the next queued answer (false when none is left), and the record of a
// box that was shown.
[[nodiscard]] bool TakeScriptedMessageBoxAnswer(int& answer);
void RecordShownMessageBox(ShownMessageBox shown);

// The file dialogs. Each dialog takes the queued answers in order: a path is what the user types
// before pressing OK (a name without a folder is taken in the folder the dialog opened in), and a
// choice the dialog refuses (a missing file with OFN_FILEMUSTEXIST, an overwrite the user declines)
// leaves the dialog open for the next answer. With no answer left the dialog is cancelled.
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

// For the layer's file dialogs: the next queued answer (false when none is left), and the record.
[[nodiscard]] bool TakeScriptedFileDialogAnswer(FileDialogAnswer& answer);
void RecordShownFileDialog(ShownFileDialog shown);

}
