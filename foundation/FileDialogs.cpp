// The program's file dialogs over the common Open and Save As dialogs, the developer's request
// for a missing file, and path splitting into growable parts.
#include "foundation/FileDialogs.h"

#include "foundation/Messages.h"
#include "platform/win32/CommonDialogs.h"
#include "platform/win32/User.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr const char* kFileNotFoundFallback = "Could not find file %s";

struct PathParts {
    std::string drive;
    std::string directory;
    std::string name;
    std::string extension;
};

PathParts SplitPath(const char* path)
{
    PathParts parts;
    std::string_view rest = path != nullptr ? path : "";
    if (rest.size() >= 2 && rest[1] == ':') {
        parts.drive = rest.substr(0, 2);
        rest.remove_prefix(2);
    }
    const std::size_t slash = rest.find_last_of("\\/");
    if (slash != std::string_view::npos) {
        parts.directory = rest.substr(0, slash + 1);
        rest.remove_prefix(slash + 1);
    }
    const std::size_t point = rest.rfind('.');
    parts.name = rest.substr(0, point);
    if (point != std::string_view::npos)
        parts.extension = rest.substr(point);
    return parts;
}

// The filter text as the dialog takes it: each separator becomes a terminator, and the list ends
// with one more (the string's own terminator follows it).
std::string FilterList(std::string_view filter, char separator)
{
    std::string list(filter);
    for (char& c : list)
        if (c == separator)
            c = '\0';
    list += '\0';
    return list;
}

std::string FormatWithText(const char* format, const char* text)
{
    const int length = std::snprintf(nullptr, 0, format, text);
    if (length <= 0)
        return std::string();
    std::string result(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(result.data(), result.size(), format, text);
    result.resize(static_cast<std::size_t>(length));
    return result;
}

struct DialogRequest {
    bool save = false;
    HWND owner = nullptr;
    // A terminator-separated list, or null for no file types.
    const char* filter = nullptr;
    const char* initialFile = nullptr;
    const char* initialDirectory = nullptr;
    const char* title = nullptr;
    const char* defaultExtension = nullptr;
    DWORD flags = 0;
};

// Runs the dialog over buffers of kFileDialogBufferSize characters; true with the chosen full
// path when the user chose a file and the dialog reports no error.
bool RunDialog(const DialogRequest& request, std::string& chosen)
{
    char file[kFileDialogBufferSize];
    std::snprintf(file, sizeof file, "%s", request.initialFile != nullptr ? request.initialFile : "");
    char title[kFileDialogBufferSize] = "";
    OPENFILENAMEA ofn {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = request.filter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrInitialDir = request.initialDirectory;
    ofn.lpstrTitle = request.title;
    ofn.lpstrDefExt = request.defaultExtension;
    ofn.Flags = request.flags;
    const BOOL done = request.save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
    if (!done || CommDlgExtendedError() != 0)
        return false;
    chosen = file;
    return true;
}

// The Open dialog for a missing file: starts with the file's name in its folder (the folder's own
// place when it has none) and answers the chosen file's folder and its name with extension.
bool ShowMissingFileDialog(std::string& name, std::string& directory, const std::string& title, const std::string& filter)
{
    const std::string list = FilterList(filter, filter.back());
    // A root keeps its backslash: "C:" alone would mean the drive's current directory.
    std::string initialDirectory = directory;
    if (initialDirectory.size() > 1 && (initialDirectory.back() == '\\' || initialDirectory.back() == '/')
        && !(initialDirectory.size() == 3 && initialDirectory[1] == ':'))
        initialDirectory.pop_back();
    DialogRequest request;
    request.owner = GetFocus();
    request.filter = list.c_str();
    request.initialFile = name.c_str();
    request.initialDirectory = initialDirectory.empty() ? nullptr : initialDirectory.c_str();
    request.title = title.c_str();
    request.flags = OFN_HIDEREADONLY;
    std::string chosen;
    if (!RunDialog(request, chosen))
        return false;
    const PathParts parts = SplitPath(chosen.c_str());
    name = parts.name + parts.extension;
    directory = parts.drive + parts.directory;
    return true;
}

}

ZQCBool AskForMissingFile(ZQCString& path)
{
    ZQCString format;
    if (!format.LoadResourceString(zq::msg::kFileNotFound.id))
        format = kFileNotFoundFallback;
    const char* missing = path.GetText() != nullptr ? path.GetText() : "";
    const PathParts parts = SplitPath(missing);
    const std::string filter = "Data Files(*" + parts.extension + ")|*" + parts.extension + "|";
    const std::string missingName = parts.name + parts.extension;
    std::string name = missingName;
    std::string directory = parts.drive + parts.directory;
    const std::string title = FormatWithText(format.GetText(), missing);
    if (!ShowMissingFileDialog(name, directory, title, filter))
        return false;
    // Only a file of the same name may stand in for the missing one, whatever its extension's length.
    if (zq::CompareNoCase(name.c_str(), missingName.c_str()) != 0)
        return false;
    path = (directory + name).c_str();
    return true;
}

ZQCBool ShowOpenFileDialog(ZQCString& path, const char* initialDirectory, const char* title, const char* filter)
{
    // The separator is the filter's last character; an empty filter has none and offers no types.
    std::string list;
    if (filter != nullptr && filter[0] != '\0')
        list = FilterList(filter, filter[std::strlen(filter) - 1]);
    DialogRequest request;
    request.owner = GetFocus();
    request.filter = list.empty() ? nullptr : list.c_str();
    request.initialFile = path.GetText();
    request.initialDirectory = initialDirectory;
    request.title = title;
    request.flags = OFN_HIDEREADONLY;
    std::string chosen;
    if (!RunDialog(request, chosen))
        return false;
    path = chosen.c_str();
    return true;
}

ZQCBool ShowSaveFileDialog(HWND owner, const char* filter, ZQCString& path, const char* title, const char* defaultExtension,
    const char* initialDirectory)
{
    std::string list;
    if (filter != nullptr && filter[0] != '\0')
        list = FilterList(filter, '^');
    DialogRequest request;
    request.save = true;
    request.owner = owner;
    request.filter = list.empty() ? nullptr : list.c_str();
    request.initialFile = path.GetText();
    request.initialDirectory = initialDirectory;
    request.title = title;
    request.defaultExtension = defaultExtension;
    request.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_NOREADONLYRETURN;
    std::string chosen;
    if (!RunDialog(request, chosen))
        return false;
    path = chosen.c_str();
    return true;
}

void GetDriveAndDirectory(const char* path, ZQCString& result)
{
    const PathParts parts = SplitPath(path);
    result = (parts.drive + parts.directory).c_str();
}

void GetFileNameWithExtension(const char* path, ZQCString& result)
{
    const PathParts parts = SplitPath(path);
    result = (parts.name + parts.extension).c_str();
}

void GetFileExtension(const char* path, ZQCString& result)
{
    result = SplitPath(path).extension.c_str();
}
