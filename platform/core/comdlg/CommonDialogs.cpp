// The common Open and Save As dialogs: the request read from OPENFILENAMEA, the user's answers,
// the checks the flags ask for before a choice is taken, and the results written back; with
// GetFileTitleA and the extended error of the last dialog.
#include "platform/win32/CommonDialogs.h"

#include "platform/core/comdlg/CommonDialogError.h"
#include "platform/core/user/DialogAnswers.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/comdlg/FileDialog.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <cstring>
#include <optional>

namespace plat {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HoldsWildcard(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// Shows the warning of a refused choice; the answer does not matter.
void Warn(HWND owner, const std::string& title, const char* format, const std::string& path)
{
    char text[MAX_PATH + 128];
    std::snprintf(text, sizeof text, format, path.c_str());
    MessageBoxA(owner, text, title.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

std::string CurrentDirectory()
{
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    return length > 0 && length < sizeof buffer ? std::string(buffer, length) : std::string();
}

// The pairs of a double-zero-terminated filter list, as the dialog lists them.
std::vector<std::string> ReadFilter(LPCSTR filter)
{
    std::vector<std::string> entries;
    if (filter == nullptr)
        return entries;
    for (const char* p = filter; *p != '\0'; p += std::strlen(p) + 1)
        entries.emplace_back(p);
    return entries;
}

// The folder the dialog opens in: that of the initial file when it names one, else the initial
// folder, else the current directory.
std::string StartFolder(const std::string& initialFile, LPCSTR initialDirectory)
{
    const std::size_t nameStart = FileNameStart(initialFile);
    if (nameStart > 0)
        if (std::optional<std::string> folder = FullWindowsPath(initialFile.substr(0, nameStart)))
            return *folder;
    if (initialDirectory != nullptr && initialDirectory[0] != '\0')
        if (std::optional<std::string> folder = FullWindowsPath(initialDirectory))
            return *folder;
    return CurrentDirectory();
}

}

std::size_t FileNameStart(std::string_view path)
{
    std::size_t start = path.size();
    while (start > 0 && !IsSeparator(path[start - 1]) && path[start - 1] != ':')
        --start;
    return start;
}

std::string JoinWindowsPath(const std::string& folder, std::string_view name)
{
    if (folder.empty() || IsSeparator(folder.back()))
        return folder + std::string(name);
    return folder + "\\" + std::string(name);
}

std::optional<std::string> FullPathIn(const std::string& folder, const std::string& path)
{
    const bool relative = path.empty() || (!IsSeparator(path[0]) && !(path.size() >= 2 && path[1] == ':'));
    return FullWindowsPath(relative ? JoinWindowsPath(folder, path) : path);
}

bool IsExistingFolder(const std::string& windowsPath)
{
    const DWORD attributes = GetFileAttributesA(windowsPath.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> CompleteFileAnswer(const std::string& typed, const std::string& folder, LPCSTR defaultExtension)
{
    if (typed.empty())
        return std::nullopt;
    std::optional<std::string> full = FullPathIn(folder, typed);
    if (!full)
        return std::nullopt;
    const std::string_view name = std::string_view(*full).substr(FileNameStart(*full));
    if (name.empty() || HoldsWildcard(name))
        return std::nullopt;
    if (defaultExtension != nullptr && defaultExtension[0] != '\0' && name.find('.') == std::string_view::npos)
        full->append(".").append(std::string_view(defaultExtension).substr(0, 3));
    return full;
}

bool AcceptsFileChoice(HWND boxOwner, const OPENFILENAMEA& ofn, bool save, const std::string& title, const std::string& path)
{
    const DWORD attributes = GetFileAttributesA(path.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false; // A folder opens in the dialog; it is never the answer.
    const std::string folder = path.substr(0, FileNameStart(path));
    if ((ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) != 0 && !IsExistingFolder(folder)) {
        Warn(boxOwner, title, "%s\nThe folder does not exist.", path);
        return false;
    }
    if ((ofn.Flags & OFN_FILEMUSTEXIST) != 0 && !exists) {
        Warn(boxOwner, title, "%s\nThe file does not exist.", path);
        return false;
    }
    if ((ofn.Flags & OFN_NOREADONLYRETURN) != 0 && exists && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        Warn(boxOwner, title, "%s\nThe file is read-only.", path);
        return false;
    }
    if (save && (ofn.Flags & OFN_OVERWRITEPROMPT) != 0 && exists) {
        char text[MAX_PATH + 128];
        std::snprintf(text, sizeof text, "%s already exists.\nDo you want to replace it?", path.c_str());
        // Nobody answering keeps the file: No is the default.
        return MessageBoxA(boxOwner, text, title.c_str(), MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES;
    }
    return true;
}

namespace {

BOOL FailDialog(DWORD error, const char* call, const char* why)
{
    SetCommonDialogError(error);
    Log("%s: %s", call, why);
    return FALSE;
}

// Writes the chosen path and its title into the caller's buffers; false, with the extended
// error, when one of them is too small.
bool WriteChoice(OPENFILENAMEA& ofn, const std::string& path, const char* call)
{
    const std::size_t nameStart = FileNameStart(path);
    const std::string name = path.substr(nameStart);
    if (path.size() >= ofn.nMaxFile || path.size() + 1 > 0xFFFF) {
        // The caller learns the size the path needs from the buffer's first two bytes.
        const std::size_t needed = path.size() + 1;
        if (ofn.nMaxFile >= 2) {
            ofn.lpstrFile[0] = static_cast<char>(needed & 0xFF);
            ofn.lpstrFile[1] = static_cast<char>((needed >> 8) & 0xFF);
        }
        return FailDialog(FNERR_BUFFERTOOSMALL, call, "the chosen path does not fit the file buffer");
    }
    if (ofn.lpstrFileTitle != nullptr && name.size() >= ofn.nMaxFileTitle)
        return FailDialog(FNERR_BUFFERTOOSMALL, call, "the chosen name does not fit the title buffer");
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    if (ofn.lpstrFileTitle != nullptr)
        std::memcpy(ofn.lpstrFileTitle, name.c_str(), name.size() + 1);
    ofn.nFileOffset = static_cast<WORD>(nameStart);
    const std::size_t point = name.rfind('.');
    if (point == std::string::npos)
        ofn.nFileExtension = static_cast<WORD>(path.size());
    else if (point + 1 == name.size())
        ofn.nFileExtension = 0;
    else
        ofn.nFileExtension = static_cast<WORD>(nameStart + point + 1);
    return true;
}

BOOL RunFileDialog(LPOPENFILENAMEA ofn, bool save, const char* call)
{
    SetCommonDialogError(0);
    if (ofn == nullptr)
        return FailDialog(CDERR_INITIALIZATION, call, "no dialog description");
    if (ofn->lStructSize != sizeof(OPENFILENAMEA))
        return FailDialog(CDERR_STRUCTSIZE, call, "the structure size is wrong");
    if (ofn->lpstrFile == nullptr || ofn->nMaxFile == 0)
        return FailDialog(CDERR_INITIALIZATION, call, "no file buffer");
    if (ofn->hwndOwner != nullptr && !IsWindow(ofn->hwndOwner))
        return FailDialog(CDERR_DIALOGFAILURE, call, "the owner is not a window");

    ShownFileDialog shown;
    shown.save = save;
    shown.title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : (save ? "Save As" : "Open");
    shown.filter = ReadFilter(ofn->lpstrFilter);
    shown.filterIndex = ofn->nFilterIndex;
    shown.initialFile.assign(ofn->lpstrFile, strnlen(ofn->lpstrFile, ofn->nMaxFile));
    shown.folder = StartFolder(shown.initialFile, ofn->lpstrInitialDir);
    shown.defaultExtension = ofn->lpstrDefExt != nullptr ? ofn->lpstrDefExt : "";
    shown.flags = ofn->Flags;
    if (DebugTracesOn()) {
        std::string filterText;
        for (const std::string& entry : shown.filter)
            filterText += (filterText.empty() ? "" : "|") + entry;
        Trace("%s: \"%s\", filter \"%s\" (%u), file \"%s\" in %s, flags 0x%X", call, shown.title.c_str(), filterText.c_str(),
            static_cast<unsigned>(shown.filterIndex), shown.initialFile.c_str(), shown.folder.c_str(), static_cast<unsigned>(shown.flags));
    }

    // The dialog is drawn. Queued file-dialog answers of the script are typed into it; a run
    // nobody answers with no script for the drawn dialog gets the same, none, and so cancels it.
    std::optional<DialogAnswers> fileAnswers;
    if (HasScriptedFileDialogAnswer() || (DialogsAnswerUnattended() && !HasScriptedDialog(DrawnFileDialogName(save))))
        fileAnswers = DialogAnswers::ForFileDialog(call, edt1);
    std::optional<std::string> chosen
        = RunDrawnFileDialog(*ofn, shown, ofn->hwndOwner != nullptr ? TopLevelOf(ofn->hwndOwner) : nullptr, fileAnswers ? &*fileAnswers : nullptr);
    if (!chosen) {
        RecordShownFileDialog(std::move(shown));
        return FALSE;
    }
    shown.chosen = *chosen;
    RecordShownFileDialog(std::move(shown));
    if (!WriteChoice(*ofn, *chosen, call))
        return FALSE;
    // The dialog leaves the current directory in the folder the user chose from.
    if ((ofn->Flags & OFN_NOCHANGEDIR) == 0)
        (void)SetCurrentDirectoryA(chosen->substr(0, FileNameStart(*chosen)).c_str());
    return TRUE;
}

}

}

BOOL GetOpenFileNameA(LPOPENFILENAMEA ofn) { return plat::RunFileDialog(ofn, false, "GetOpenFileNameA"); }

BOOL GetSaveFileNameA(LPOPENFILENAMEA ofn) { return plat::RunFileDialog(ofn, true, "GetSaveFileNameA"); }


short GetFileTitleA(LPCSTR file, LPSTR title, WORD size)
{
    if (file == nullptr)
        return -1;
    const std::string_view path = file;
    const std::string_view name = path.substr(plat::FileNameStart(path));
    if (name.empty() || name.find_first_of("*?\"<>|") != std::string_view::npos || name.size() + 1 > 0x7FFF)
        return -1;
    const std::size_t needed = name.size() + 1;
    if (title == nullptr || size < needed)
        return static_cast<short>(needed);
    std::memcpy(title, name.data(), name.size());
    title[name.size()] = '\0';
    return 0;
}
