// What a test changes of the layer's own ways: its log kept instead of written, ExitProcess
// returning to the test, the dialog script emptied or watched, and the folder of the font cache's
// own faces. Only tests and the files that keep these include this header.
#pragma once

#include "platform/win32/Types.h"

#include <functional>
#include <string>
#include <vector>

namespace plat {

// Where the log keeps its lines instead of writing them: a test program's main makes one for its
// whole run and installs it (null uninstalls it), so a line logged while no layer runs, by a
// start-up that fails, is kept too. Without one every line reaches standard error.
struct LogCapture {
    bool capturing = false;
    std::vector<std::string> lines;
};
void InstallLogCapture(LogCapture* capture);

// Keeps the log's lines in the installed capture instead of letting them reach standard error;
// false drops what is kept.
void CaptureLog(bool capture);
// The lines kept since the last call, oldest first; clears them.
std::vector<std::string> TakeCapturedLog();

// Replaces what ExitProcess does, so the call returns; an empty function restores the real end.
void SetExitHook(std::function<void(UINT)> hook);

// Where the font cache looks for the files of its own table of faces, in place of the host's font
// folder; a face whose file is not there is asked of fontconfig.
void SetFaceFolder(const std::string& folder);

// Drops the queued answers, the queued dialog actions, the records and the shown hook.
void ResetDialogScript();
// Runs for every dialog and message box once it is shown and painted, before any action or
// answer: tests look at the screen or at the dialog here. An empty function removes it.
void SetDialogShownHook(std::function<void(HWND)> hook);

}
