// The inside of the Open and Save As dialogs shared by their two forms: how a typed name becomes
// a path, the checks the flags ask for before a choice is taken, and the drawn dialog.
#pragma once

#include "platform/core/layer/DialogScript.h"
#include "platform/win32/CommonDialogs.h"

#include <optional>
#include <string>
#include <string_view>

namespace plat {

class DialogAnswers;

// Where the file name begins in a Windows path: after the last separator or the drive's colon.
std::size_t FileNameStart(std::string_view path);

// The folder and the name joined by one separator, whether or not the folder ends in one.
std::string JoinWindowsPath(const std::string& folder, std::string_view name);

// The full Windows form of a path typed in the dialog: one without a drive or a leading separator
// (an empty one too) is taken in folder.
std::optional<std::string> FullPathIn(const std::string& folder, const std::string& path);

// True when the Windows path names an existing folder.
bool IsExistingFolder(const std::string& windowsPath);

// The full path of what the user typed: a name without a folder is taken in the dialog's folder,
// and a name without an extension gets the default one (at most three characters). Nothing for
// text that names no file (empty, a folder form, or a wildcard).
std::optional<std::string> CompleteFileAnswer(const std::string& typed, const std::string& folder, LPCSTR defaultExtension);

// Whether the dialog takes the path as its choice. A refused choice has been explained to the
// user in a message box owned by boxOwner, except a folder, which is never a choice.
bool AcceptsFileChoice(HWND boxOwner, const OPENFILENAMEA& ofn, bool save, const std::string& title, const std::string& path);

// Runs the drawn dialog over the request that shown describes, owned by owner (a top-level window
// or null): the chosen full path, or nothing when the user cancelled or the dialog could not be
// made (CommDlgExtendedError then tells which). Records the refused choices in shown. On a choice,
// ofn's nFilterIndex and OFN_READONLY take the user's settings. The answers given are the
// user's, or, when fileAnswers is null, the dialog script's entry for the dialog's name.
std::optional<std::string> RunDrawnFileDialog(OPENFILENAMEA& ofn, ShownFileDialog& shown, HWND owner, DialogAnswers* fileAnswers = nullptr);

// The dialog script's name of the drawn dialog.
inline const char* DrawnFileDialogName(bool save) { return save ? "FileSave" : "FileOpen"; }

}
