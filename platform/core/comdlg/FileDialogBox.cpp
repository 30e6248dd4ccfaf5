// The drawn Open and Save As dialog: a file name box over the files of the folder that match the
// chosen type, the folder and its subfolders, the file types, the drives, the Read Only box, OK
// and Cancel, built in code on the dialog manager.
#include "platform/core/comdlg/CommonDialogError.h"
#include "platform/core/user/DialogAnswers.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/comdlg/FileDialog.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/layer/Log.h"
#include "platform/win32/Files.h"
#include "platform/win32/MessageBox.h"

#include <cstdio>
#include <cstring>

namespace plat {
namespace {

// What one drawn dialog works on. It lives in RunDrawnFileDialog's frame, which outlasts the
// dialog window, so the dialog procedure may reach it through the window even after a message box
// or a hostile window has run.
struct FileDialogBox {
    OPENFILENAMEA* ofn = nullptr;
    ShownFileDialog* shown = nullptr;
    // The folder listed, in full Windows form.
    std::string folder;
    // The patterns the file list shows: the chosen type's, or what the user typed.
    std::vector<std::string> patterns;
    // The file type in use, counted from 0; -1 when the dialog has no types.
    int typeIndex = -1;
    // The folder list was the last place the user acted: OK then opens its selected folder.
    bool folderListActive = false;
    std::string chosen;
};

FileDialogBox* BoxOf(HWND dialog) { return reinterpret_cast<FileDialogBox*>(GetWindowLongPtrA(dialog, DWLP_USER)); }

std::string ItemText(HWND dialog, int id)
{
    HWND item = GetDlgItem(dialog, id);
    const int length = item != nullptr ? GetWindowTextLengthA(item) : 0;
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    text.resize(static_cast<std::size_t>(GetWindowTextA(item, text.data(), length + 1)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The patterns of one pattern text, "*.bmp;*.dib" giving two; "*.*" when it holds none.
std::vector<std::string> SplitPatterns(const std::string& text)
{
    std::vector<std::string> patterns;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string pattern = Trimmed(text.substr(start, end - start));
        if (!pattern.empty())
            patterns.push_back(pattern);
        start = end + 1;
    }
    if (patterns.empty())
        patterns.emplace_back("*.*");
    return patterns;
}

std::string JoinPatterns(const std::vector<std::string>& patterns)
{
    std::string text;
    for (const std::string& pattern : patterns)
        text += (text.empty() ? "" : ";") + pattern;
    return text;
}

int TypeCount(const FileDialogBox& box) { return static_cast<int>(box.shown->filter.size() / 2); }

void ChooseType(FileDialogBox& box, int index)
{
    box.typeIndex = index;
    box.patterns = SplitPatterns(index >= 0 ? box.shown->filter[static_cast<std::size_t>(index) * 2 + 1] : std::string());
}

// Fills the file list with the files of the folder matching any of the patterns, sorted, each
// once.
void ListFiles(HWND dialog, const FileDialogBox& box)
{
    HWND files = GetDlgItem(dialog, lst1);
    if (files == nullptr)
        return;
    SendMessageA(files, LB_RESETCONTENT, 0, 0);
    for (const std::string& pattern : box.patterns) {
        const std::string spec = JoinWindowsPath(box.folder, pattern);
        SendMessageA(files, LB_DIR, DDL_READWRITE, reinterpret_cast<LPARAM>(spec.c_str()));
    }
    // The list sorts, so a file that two patterns match sits twice in a row.
    char previous[MAX_PATH + 1] = "";
    char current[MAX_PATH + 1] = "";
    for (LRESULT index = 0; index < SendMessageA(files, LB_GETCOUNT, 0, 0);) {
        if (SendMessageA(files, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) > MAX_PATH) {
            ++index;
            continue;
        }
        SendMessageA(files, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(current));
        if (index > 0 && std::strcmp(previous, current) == 0) {
            SendMessageA(files, LB_DELETESTRING, static_cast<WPARAM>(index), 0);
            continue;
        }
        std::memcpy(previous, current, sizeof previous);
        ++index;
    }
}

// Lists the folder: its path, its files, its subfolders, and its drive in the drive list.
void ListFolder(HWND dialog, const FileDialogBox& box)
{
    SetDlgItemTextA(dialog, stc1, box.folder.c_str());
    ListFiles(dialog, box);
    HWND folders = GetDlgItem(dialog, lst2);
    if (folders != nullptr) {
        SendMessageA(folders, LB_RESETCONTENT, 0, 0);
        const std::string spec = JoinWindowsPath(box.folder, "*.*");
        SendMessageA(folders, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(spec.c_str()));
    }
    if (box.folder.size() >= 2 && box.folder[1] == ':') {
        const char entry[] = { '[', '-', static_cast<char>(box.folder[0] | 0x20), '-', ']', '\0' };
        const LRESULT index = SendDlgItemMessageA(dialog, cmb2, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(entry));
        SendDlgItemMessageA(dialog, cmb2, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
}

// Moves the dialog to the folder the path names (relative to the folder shown). False, with a
// message box, when it cannot be opened; the dialog then stays where it was.
bool EnterFolder(HWND dialog, FileDialogBox& box, const std::string& path)
{
    const std::optional<std::string> full = FullPathIn(box.folder, path);
    if (!full || !IsExistingFolder(*full)) {
        char text[MAX_PATH + 64];
        std::snprintf(text, sizeof text, "%s\nThe folder cannot be opened.", full.value_or(path).c_str());
        MessageBoxA(dialog, text, box.shown->title.c_str(), MB_OK | MB_ICONEXCLAMATION);
        if (IsWindow(dialog))
            ListFolder(dialog, box); // puts the drive list back on the folder shown
        return false;
    }
    box.folder = *full;
    ListFolder(dialog, box);
    return true;
}

// The subfolder entry selected in the folder list, as a path relative to the folder shown
// ("[..]" is the parent); empty when none is selected.
std::string SelectedFolder(HWND dialog)
{
    const LRESULT index = SendDlgItemMessageA(dialog, lst2, LB_GETCURSEL, 0, 0);
    if (index < 0 || SendDlgItemMessageA(dialog, lst2, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) > MAX_PATH)
        return {};
    char text[MAX_PATH + 1] = "";
    SendDlgItemMessageA(dialog, lst2, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    const std::string entry = text;
    if (entry.size() < 3 || entry.front() != '[' || entry.back() != ']')
        return {};
    return entry.substr(1, entry.size() - 2);
}

void OpenSelectedFolder(HWND dialog, FileDialogBox& box)
{
    const std::string folder = SelectedFolder(dialog);
    if (!folder.empty() && EnterFolder(dialog, box, folder) && IsWindow(dialog))
        SetDlgItemTextA(dialog, edt1, JoinPatterns(box.patterns).c_str());
}

// OK: the folder selected in the folder list opens when that list has the focus and the user
// acted there last (Enter in the list); otherwise the typed text is a drive or folder to open,
// patterns to list, or the file to choose.
void PressOk(HWND dialog, FileDialogBox& box)
{
    HWND focus = GetFocus();
    if (box.folderListActive && focus != nullptr && focus == GetDlgItem(dialog, lst2)) {
        OpenSelectedFolder(dialog, box);
        return;
    }
    const std::string typed = Trimmed(ItemText(dialog, edt1));
    if (typed.empty())
        return;
    const std::size_t nameStart = FileNameStart(typed);
    const std::string name = typed.substr(nameStart);
    if (name.find_first_of("*?") != std::string::npos) {
        if (nameStart > 0 && !EnterFolder(dialog, box, typed.substr(0, nameStart)))
            return;
        box.patterns = SplitPatterns(name);
        ListFiles(dialog, box);
        SetDlgItemTextA(dialog, edt1, JoinPatterns(box.patterns).c_str());
        return;
    }
    const std::optional<std::string> full = FullPathIn(box.folder, typed);
    if (name.empty() || (full && IsExistingFolder(*full))) {
        if (EnterFolder(dialog, box, typed) && IsWindow(dialog))
            SetDlgItemTextA(dialog, edt1, JoinPatterns(box.patterns).c_str());
        return;
    }
    const std::optional<std::string> path = CompleteFileAnswer(typed, box.folder, box.ofn->lpstrDefExt);
    if (!path || !AcceptsFileChoice(dialog, *box.ofn, box.shown->save, box.shown->title, *path)) {
        box.shown->refused.push_back(path.value_or(typed));
        return;
    }
    if (!IsWindow(dialog))
        return;
    box.chosen = *path;
    if (box.typeIndex >= 0)
        box.ofn->nFilterIndex = static_cast<DWORD>(box.typeIndex + 1);
    if ((box.ofn->Flags & OFN_HIDEREADONLY) == 0) {
        if (IsDlgButtonChecked(dialog, chx1) == BST_CHECKED)
            box.ofn->Flags |= OFN_READONLY;
        else
            box.ofn->Flags &= ~OFN_READONLY;
    }
    EndDialog(dialog, IDOK);
}

void InitialiseBox(HWND dialog, FileDialogBox& box)
{
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(&box));
    const int types = TypeCount(box);
    for (int i = 0; i < types; ++i)
        SendDlgItemMessageA(dialog, cmb1, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(box.shown->filter[static_cast<std::size_t>(i) * 2].c_str()));
    // A type outside the list, or 0 (the caller's own filter, which this dialog does not keep),
    // shows the first.
    const int wanted = static_cast<int>(box.ofn->nFilterIndex) - 1;
    ChooseType(box, types == 0 ? -1 : (wanted >= 0 && wanted < types ? wanted : 0));
    SendDlgItemMessageA(dialog, cmb1, CB_SETCURSEL, static_cast<WPARAM>(box.typeIndex), 0);
    SendDlgItemMessageA(dialog, cmb2, CB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*.*"));
    if (!IsExistingFolder(box.folder)) {
        Log("%s: the folder %s cannot be opened; the dialog shows the current one", DrawnFileDialogName(box.shown->save), box.folder.c_str());
        char current[MAX_PATH] = "";
        const DWORD length = GetCurrentDirectoryA(sizeof current, current);
        if (length > 0 && length < sizeof current)
            box.folder = current;
    }
    ListFolder(dialog, box);
    const std::string initialName = box.shown->initialFile.substr(FileNameStart(box.shown->initialFile));
    SetDlgItemTextA(dialog, edt1, initialName.empty() ? JoinPatterns(box.patterns).c_str() : initialName.c_str());
    if ((box.ofn->Flags & OFN_HIDEREADONLY) != 0)
        ShowWindow(GetDlgItem(dialog, chx1), SW_HIDE);
    else
        CheckDlgButton(dialog, chx1, (box.ofn->Flags & OFN_READONLY) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK FileDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        InitialiseBox(dialog, *reinterpret_cast<FileDialogBox*>(lParam));
        return TRUE;
    }
    FileDialogBox* box = BoxOf(dialog);
    if (message != WM_COMMAND || box == nullptr)
        return FALSE;
    const WORD id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if ((id == edt1 && code == EN_CHANGE) || (id == lst1 && code == LBN_SELCHANGE))
        box->folderListActive = false;
    else if (id == lst2 && (code == LBN_SELCHANGE || code == LBN_DBLCLK))
        box->folderListActive = true;
    switch (id) {
    case IDOK:
        PressOk(dialog, *box);
        return TRUE;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    case lst1:
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK) {
            const LRESULT index = SendDlgItemMessageA(dialog, lst1, LB_GETCURSEL, 0, 0);
            if (index >= 0 && SendDlgItemMessageA(dialog, lst1, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0) <= MAX_PATH) {
                char name[MAX_PATH + 1] = "";
                SendDlgItemMessageA(dialog, lst1, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name));
                SetDlgItemTextA(dialog, edt1, name);
            }
            // A double click chooses the file as OK would.
            if (code == LBN_DBLCLK && IsWindow(dialog) && (box = BoxOf(dialog)) != nullptr) {
                SetFocus(GetDlgItem(dialog, edt1));
                PressOk(dialog, *box);
            }
        }
        return TRUE;
    case lst2:
        if (code == LBN_DBLCLK)
            OpenSelectedFolder(dialog, *box);
        return TRUE;
    case cmb1:
        if (code == CBN_SELCHANGE) {
            const LRESULT index = SendDlgItemMessageA(dialog, cmb1, CB_GETCURSEL, 0, 0);
            if (index < 0 || index >= TypeCount(*box))
                return TRUE;
            ChooseType(*box, static_cast<int>(index));
            ListFiles(dialog, *box);
            // A name the user typed stays; patterns give way to the new type's.
            const std::string typed = Trimmed(ItemText(dialog, edt1));
            if (typed.empty() || typed.find_first_of("*?") != std::string::npos)
                SetDlgItemTextA(dialog, edt1, JoinPatterns(box->patterns).c_str());
        }
        return TRUE;
    case cmb2:
        if (code == CBN_SELCHANGE) {
            char entry[16] = "";
            const LRESULT index = SendDlgItemMessageA(dialog, cmb2, CB_GETCURSEL, 0, 0);
            if (index < 0 || SendDlgItemMessageA(dialog, cmb2, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0) >= static_cast<LRESULT>(sizeof entry))
                return TRUE;
            SendDlgItemMessageA(dialog, cmb2, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(entry));
            // "[-d-]" opens the drive's current directory.
            if (std::strlen(entry) == 5) {
                const char drive[] = { entry[2], ':', '\0' };
                (void)EnterFolder(dialog, *box, drive);
            }
        }
        return TRUE;
    default:
        return FALSE;
    }
}

}

std::optional<std::string> RunDrawnFileDialog(OPENFILENAMEA& ofn, ShownFileDialog& shown, HWND owner, DialogAnswers* fileAnswers)
{
    FileDialogBox box;
    box.ofn = &ofn;
    box.shown = &shown;
    box.folder = shown.folder;

    DialogShell shell;
    shell.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    shell.caption = shown.title;
    shell.name = DrawnFileDialogName(shown.save);
    ModalDisabling disabling(owner, ModalScope::Owner);
    HWND dialog = CreateDialogShell(shell, owner, FileDialogProc, 0);
    if (dialog == nullptr) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        return std::nullopt;
    }
    const SIZE units = DialogBaseUnits(dialog);
    auto pixels = [&](int x, int y, int cx, int cy) {
        return RECT { x * units.cx / 4, y * units.cy / 8, (x + cx) * units.cx / 4, (y + cy) * units.cy / 8 };
    };
    RECT area { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (owner != nullptr && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    const RECT size = pixels(0, 0, 264, 134);
    PlaceDialog(dialog, (area.left + area.right - size.right) / 2, (area.top + area.bottom - size.bottom) / 2, size.right, size.bottom);

    struct Item {
        const char* className;
        const char* text;
        DWORD style;
        int id;
        RECT rc;
    };
    constexpr DWORD List = LBS_NOTIFY | LBS_SORT | LBS_HASSTRINGS | LBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
    constexpr DWORD DropList = CBS_DROPDOWNLIST | CBS_HASSTRINGS | WS_VSCROLL | WS_TABSTOP;
    // Created in tab order: a label comes just before the control its mnemonic reaches.
    const Item items[] = {
        { "STATIC", "File &name:", SS_LEFT, -1, pixels(6, 6, 90, 9) },
        { "EDIT", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, edt1, pixels(6, 16, 90, 12) },
        { "LISTBOX", "", List, lst1, pixels(6, 32, 90, 68) },
        { "STATIC", "&Folders:", SS_LEFT, -1, pixels(110, 6, 92, 9) },
        { "STATIC", "", SS_LEFT | SS_NOPREFIX, stc1, pixels(110, 18, 92, 9) },
        { "LISTBOX", "", List, lst2, pixels(110, 32, 92, 68) },
        { "STATIC", "List files of &type:", SS_LEFT, -1, pixels(6, 104, 90, 9) },
        { "COMBOBOX", "", DropList, cmb1, pixels(6, 114, 90, 60) },
        { "STATIC", "Dri&ves:", SS_LEFT, -1, pixels(110, 104, 92, 9) },
        { "COMBOBOX", "", DropList, cmb2, pixels(110, 114, 92, 80) },
        { "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, pixels(208, 6, 50, 14) },
        { "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, pixels(208, 24, 50, 14) },
        { "BUTTON", "&Read only", BS_AUTOCHECKBOX | WS_TABSTOP, chx1, pixels(208, 68, 54, 12) },
    };
    // An item that cannot be made is left out; every use of an item finds it again by id.
    for (const Item& item : items)
        (void)CreateDialogItem(dialog, item.className, item.text, item.style | WS_VISIBLE, 0, item.id, item.rc);
    // The modal loop also tidies up a dialog that went away during its initialisation.
    (void)InitialiseDialog(dialog, reinterpret_cast<LPARAM>(&box));
    std::optional<DialogAnswers> answers;
    if (fileAnswers == nullptr)
        answers = DialogAnswers::ForDialog(shell.name);
    const INT_PTR result = RunModalDialog(dialog, disabling, fileAnswers != nullptr ? fileAnswers : answers ? &*answers : nullptr);
    if (result == -1) {
        SetCommonDialogError(CDERR_DIALOGFAILURE);
        Log("%s: the dialog went away without an answer", shell.name.c_str());
        return std::nullopt;
    }
    if (result != IDOK || box.chosen.empty())
        return std::nullopt;
    return box.chosen;
}

}
