// The drive and directory dialog: its procedure, the drive and directory listings, the owner-drawn
// entries with their transparent pictures, and the one dialog's state (one is open at a time).
#include "shell/DriveDialog.h"

#include "foundation/EngineHooks.h"
#include "foundation/FileAccess.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Errors.h"
#include "platform/win32/Files.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"
#include "platform/win32/Text.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "shell/ShellState.h"
#include "shell/ZQCApp.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kDriveCombo = static_cast<int>(zq::ids::DriveComboItem);
constexpr int kDirectoryList = static_cast<int>(zq::ids::DirectoryListItem);
constexpr int kScratchList = static_cast<int>(zq::ids::ScratchListItem);
constexpr UINT kProgramTitle = zq::ids::ProgramTitle;
constexpr COLORREF kTransparentColour = RGB(0, 0, 255);

constexpr std::array<unsigned, 8> kPictureIds { zq::ids::RemovableDriveBitmap, zq::ids::FixedDriveBitmap, zq::ids::NetworkDriveBitmap,
    zq::ids::CdRomDriveBitmap, zq::ids::RamDiskBitmap, zq::ids::SubfolderBitmap, zq::ids::AncestorFolderBitmap, zq::ids::CurrentFolderBitmap };
constexpr unsigned kDrivePictureBase = 1000;

}

namespace zq {

// The drive dialog's choice while it shows.
struct DriveDialogState {
    std::int32_t driveClass = 0;
    // Drive numbers count 1 for A; -1 before the dialog is set up.
    int currentDrive = -1;
    int startingDrive = -1;
    // The chosen directory; it changes only when a directory has been entered.
    std::string path;
    // True once OK has stored the choice, so that a dialog ended any other way counts as cancelled.
    bool chosen = false;
    // True once OK or Cancel has ended the dialog.
    bool ended = false;
    std::array<HBITMAP, kPictureIds.size()> pictures {};
};

ShellPart<DriveDialogState> MakeDriveDialogState()
{
    return ShellPart<DriveDialogState>(new DriveDialogState);
}

void ShellStateDeleter::operator()(DriveDialogState* state) const
{
    delete state;
}

}

namespace {

zq::DriveDialogState& Dialog()
{
    return *zq::Shell().driveDialog;
}

void LowerCase(std::string& text)
{
    for (char& c : text)
        c = plat::AsciiToLower(c);
}

// The text of a list or combo entry, whatever its length; empty for an entry that does not exist.
std::string EntryText(HWND control, bool combo, WPARAM index)
{
    const LRESULT length = SendMessageA(control, combo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, index, 0);
    if (length < 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied = SendMessageA(control, combo ? CB_GETLBTEXT : LB_GETTEXT, index, reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied < 0 ? 0 : std::min(static_cast<std::size_t>(copied), static_cast<std::size_t>(length)));
    return text;
}

std::string WindowText(HWND window)
{
    std::string text(static_cast<std::size_t>(std::max(0, GetWindowTextLengthA(window))) + 1, '\0');
    text.resize(static_cast<std::size_t>(std::max(0, GetWindowTextA(window, text.data(), static_cast<int>(text.size())))));
    return text;
}

// The current directory of the current drive, however long, or nothing when it cannot be read.
bool ReadCurrentDirectory(std::string& path)
{
    char* text = _getcwd(nullptr, 0);
    if (text == nullptr)
        return false;
    path = text;
    std::free(text);
    return !path.empty();
}

// A bitmap in the screen's colours made from the packed DIB of the program's resource; null when
// the resource is missing or its header, colour table or pixels do not fit in it.
HBITMAP LoadPictureResource(unsigned id)
{
    HMODULE module = GetInstanceHandle();
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), RT_BITMAP);
    HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded != nullptr ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    const std::size_t size = found != nullptr ? SizeofResource(module, found) : 0;
    if (bytes == nullptr || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header {};
    std::memcpy(&header, bytes, sizeof header);
    const std::size_t colours = header.biClrUsed != 0 ? header.biClrUsed : (header.biBitCount <= 8 ? std::size_t(1) << header.biBitCount : 0);
    const std::size_t stride = ((static_cast<std::size_t>(header.biWidth) * header.biBitCount + 31) / 32) * 4;
    const std::size_t rows = static_cast<std::size_t>(header.biHeight < 0 ? -static_cast<long long>(header.biHeight) : header.biHeight);
    const std::size_t bitsOffset = header.biSize + colours * sizeof(RGBQUAD);
    if (header.biSize < sizeof header || header.biBitCount != 8 || header.biCompression != BI_RGB || header.biWidth <= 0
        || header.biWidth > 1024 || rows == 0 || rows > 1024 || colours > 256 || bitsOffset > size || stride * rows > size - bitsOffset)
        return nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bytes + bitsOffset, reinterpret_cast<const BITMAPINFO*>(bytes), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}

// Selects the combo entry of the drive: the one that begins with its lower-case letter and a colon.
void SelectDriveEntry(HWND combo, int drive)
{
    if (drive < 1 || drive > 26)
        return;
    const char prefix[] = { static_cast<char>('a' + drive - 1), ':', '\0' };
    SendMessageA(combo, CB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(prefix));
}

void OnInitDialog(HWND dialog, LPARAM driveClass)
{
    Dialog() = zq::DriveDialogState {};
    Dialog().driveClass = static_cast<std::int32_t>(driveClass);
    CriticalErrorBoxesOff quiet;
    char title[256];
    if (LoadStringA(GetInstanceHandle(), kProgramTitle, title, sizeof title) > 0)
        SetWindowTextA(dialog, title);
    LoadDriveBitmaps();
    // The user sees the dialog at once, before slow drives are examined.
    ShowWindow(dialog, SW_SHOW);
    UpdateWindow(dialog);
    if (!IsWindow(dialog))
        return;
    Dialog().currentDrive = Dialog().startingDrive = _getdrive();
    FillDriveCombo(GetDlgItem(dialog, kDriveCombo), GetDlgItem(dialog, kScratchList));
    if (Dialog().driveClass == kDriveAndDirectoryClass && ReadCurrentDirectory(Dialog().path))
        FillDirectoryList(GetDlgItem(dialog, kDirectoryList), GetDlgItem(dialog, kScratchList), Dialog().path);
}

void OnDriveChosen(HWND dialog)
{
    CriticalErrorBoxesOff quiet;
    HWND combo = GetDlgItem(dialog, kDriveCombo);
    const LRESULT index = SendMessageA(combo, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    const std::string text = EntryText(combo, true, static_cast<WPARAM>(index));
    const int previous = _getdrive();
    const char letter = text.empty() ? '\0' : plat::AsciiToLower(text[0]);
    std::string path;
    if (letter >= 'a' && letter <= 'z' && _chdrive(letter - 'a' + 1) == 0 && ReadCurrentDirectory(path)) {
        Dialog().currentDrive = letter - 'a' + 1;
        Dialog().path = path;
        // Dialog 1107 has no directory list; there is nothing to fill.
        if (HWND list = GetDlgItem(dialog, kDirectoryList)) {
            FillDirectoryList(list, GetDlgItem(dialog, kScratchList), Dialog().path);
            SendMessageA(GetDlgItem(dialog, kDirectoryList), LB_SETTOPINDEX, 0, 0);
        }
        return;
    }
    // A drive without a disc keeps the previous one.
    _chdrive(previous);
    SelectDriveEntry(GetDlgItem(dialog, kDriveCombo), previous);
}

void OnDirectoryChosen(HWND dialog)
{
    if (Dialog().driveClass != kDriveAndDirectoryClass)
        return;
    CriticalErrorBoxesOff quiet;
    HWND list = GetDlgItem(dialog, kDirectoryList);
    const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
    if (index < 0)
        return;
    const auto data = static_cast<ULONG_PTR>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    const unsigned picture = HIWORD(data);
    if (picture == zq::ids::CurrentFolderBitmap)
        return;
    // The first item is the drive root and is entered as it stands; a subdirectory's name is
    // relative to the current directory. An item above the current folder is found by its level,
    // not by its name, which may occur earlier in the path too.
    std::string target = EntryText(list, false, static_cast<WPARAM>(index));
    if (picture == zq::ids::AncestorFolderBitmap && index != 0)
        target = CutPathAfterComponent(WindowText(list), LOWORD(data));
    std::string entered;
    // A folder that cannot be entered leaves the list and the chosen directory as they were.
    if (target.empty() || _chdir(target.c_str()) != 0 || !ReadCurrentDirectory(entered))
        return;
    Dialog().path = entered;
    FillDirectoryList(list, GetDlgItem(dialog, kScratchList), Dialog().path);
}

void EndDriveDialog(HWND dialog, bool ok)
{
    FreeDriveBitmaps();
    // A folder that could never be read (the current drive not ready, say) is no choice.
    if (ok && Dialog().driveClass == kDriveAndDirectoryClass && Dialog().path.empty())
        ok = false;
    if (ok) {
        if (Dialog().driveClass == kDriveAndDirectoryClass) {
            SetDataPath(ZQCString(Dialog().path.c_str()));
        } else if (Dialog().currentDrive >= 1 && Dialog().currentDrive <= 26) {
            const char drive[] = { static_cast<char>('a' + Dialog().currentDrive - 1), ':', '\0' };
            SetDataPath(ZQCString(drive));
        }
        Dialog().chosen = true;
    }
    _chdrive(Dialog().startingDrive);
    Dialog().ended = true;
    EndDialog(dialog, ok ? Dialog().currentDrive : -1);
}

}

ZQCBool ChooseDriveDialog(std::int32_t driveClass)
{
    HWND owner = zq::GetEngineMainWindow();
    if (owner != nullptr && !IsWindow(owner))
        owner = nullptr;
    const unsigned dialogId = driveClass == kDriveAndDirectoryClass ? zq::ids::DriveDirDialog : zq::ids::NewDriveDialog;
    Dialog().chosen = false;
    const INT_PTR result = DialogBoxParamA(GetInstanceHandle(), MAKEINTRESOURCEA(dialogId), owner, DriveDirDialogProc, driveClass);
    const bool chosen = Dialog().chosen;
    Dialog().chosen = false;
    return chosen && result != -1 && result <= 26;
}

INT_PTR CALLBACK DriveDirDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        OnInitDialog(dialog, lParam);
        return TRUE;
    case WM_DRAWITEM:
        if (lParam != 0)
            DrawDriveDirItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                wParam == static_cast<WPARAM>(kDriveCombo) ? DriveDirList::Drives : DriveDirList::Directories);
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kDriveCombo:
            if (HIWORD(wParam) == CBN_SELCHANGE)
                OnDriveChosen(dialog);
            return TRUE;
        case kDirectoryList:
            OnDirectoryChosen(dialog);
            return TRUE;
        case IDOK:
            EndDriveDialog(dialog, true);
            return TRUE;
        case IDCANCEL:
            EndDriveDialog(dialog, false);
            return TRUE;
        default:
            return FALSE;
        }
    case WM_DESTROY:
        // A dialog that goes without its buttons (its owner destroyed, say) still lets its pictures
        // go and makes the starting drive current again.
        FreeDriveBitmaps();
        if (!Dialog().ended && Dialog().startingDrive > 0)
            _chdrive(Dialog().startingDrive);
        Dialog().ended = true;
        return FALSE;
    default:
        return FALSE;
    }
}

void LoadDriveBitmaps()
{
    for (std::size_t i = 0; i < kPictureIds.size(); ++i)
        if (Dialog().pictures[i] == nullptr)
            Dialog().pictures[i] = LoadPictureResource(kPictureIds[i]);
}

void FreeDriveBitmaps()
{
    for (HBITMAP& picture : Dialog().pictures) {
        if (picture != nullptr)
            DeleteObject(picture);
        picture = nullptr;
    }
}

HBITMAP GetDriveBitmap(unsigned pictureId)
{
    for (std::size_t i = 0; i < kPictureIds.size(); ++i)
        if (kPictureIds[i] == pictureId)
            return Dialog().pictures[i];
    return nullptr;
}

void FillDriveCombo(HWND combo, HWND scratch)
{
    if (combo == nullptr)
        return;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    SendMessageA(scratch, LB_RESETCONTENT, 0, 0);
    SendMessageA(scratch, LB_DIR, DDL_DRIVES | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>("*"));
    const int currentDrive = _getdrive();
    const LRESULT count = SendMessageA(scratch, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // Drive entries read "[-x-]".
        std::string listed = EntryText(scratch, false, static_cast<WPARAM>(i));
        LowerCase(listed);
        if (listed.size() < 3)
            continue;
        const int index = listed[2] - 'a';
        const UINT type = GetDriveTypeOfIndex(index);
        if (type == DRIVE_UNKNOWN || type == DRIVE_NO_ROOT_DIR || type == 0xFFFF)
            continue;
        std::string text { listed[2], ':', ' ', ' ' };
        if (type == DRIVE_FIXED || type == DRIVE_RAMDISK) {
            const char query[] = { listed[2], ':', '\\', '*', '.', '*', '\0' };
            char volume[256] = "";
            if (GetVolumeInformationA(query, volume, sizeof volume, nullptr, nullptr, nullptr, nullptr, 0)) {
                std::string name = volume;
                LowerCase(name);
                text += name.substr(0, 8);
                if (name.size() > 8 && name[8] == '.')
                    text += name.substr(9);
            }
        } else if (type == DRIVE_REMOTE) {
            const char local[] = { listed[2], ':', '\0' };
            char remote[64] = "";
            DWORD length = sizeof remote;
            if (WNetGetConnectionA(local, remote, &length) == NO_ERROR) {
                std::string name = remote;
                LowerCase(name);
                text += name;
            }
        }
        const LRESULT added = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (added < 0)
            continue;
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(added), static_cast<LPARAM>((type << 16) + static_cast<UINT>(index)));
        if (index + 1 == currentDrive)
            SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(added), 0);
    }
}

UINT GetDriveTypeOfIndex(int index)
{
    if (index < 0 || index > 25)
        return 0xFFFF;
    const char root[] = { static_cast<char>('a' + index), ':', '\\', '*', '\0' };
    return GetDriveTypeA(root);
}

void FillDirectoryList(HWND list, HWND scratch, std::string& path)
{
    if (list == nullptr)
        return;
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    SendMessageA(scratch, LB_RESETCONTENT, 0, 0);
    LowerCase(path);
    SetWindowTextA(list, path.c_str());
    const std::string pattern = path + "\\*.*";

    auto add = [list](const std::string& text, unsigned picture, int level) {
        const LRESULT added = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        if (added >= 0)
            SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(added), static_cast<LPARAM>((picture << 16) + static_cast<unsigned>(level)));
    };
    int level = 0;
    if (path.size() == 2 && path[1] == ':') {
        path += '\\';
        add(path, zq::ids::CurrentFolderBitmap, 0);
    } else {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = path.find('\\', start);
            const bool last = end == std::string::npos;
            // The drive keeps its backslash: it is the root.
            const std::string component = level == 0 ? path.substr(0, last ? path.size() : end + 1) : path.substr(start, last ? std::string::npos : end - start);
            add(component, last ? zq::ids::CurrentFolderBitmap : zq::ids::AncestorFolderBitmap, level);
            if (last)
                break;
            start = end + 1;
            ++level;
        }
    }
    const int subLevel = level + 1;

    SendMessageA(scratch, LB_DIR, DDL_DIRECTORY | DDL_EXCLUSIVE, reinterpret_cast<LPARAM>(pattern.c_str()));
    const LRESULT count = SendMessageA(scratch, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const std::string listed = EntryText(scratch, false, static_cast<WPARAM>(i));
        // Folders are listed as "[name]"; "." and ".." and other names beginning with a point are not shown.
        if (listed.size() < 3 || listed.front() != '[' || listed.back() != ']' || listed[1] == '.')
            continue;
        add(listed.substr(1, listed.size() - 2), zq::ids::SubfolderBitmap, subLevel);
    }

    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
    SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(std::max(0, subLevel - 2)), 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(subLevel - 1), 0);
}

void DrawDriveDirItem(const DRAWITEMSTRUCT& item, DriveDirList list)
{
    if (static_cast<int>(item.itemID) < 0)
        return;
    HDC hdc = item.hDC;
    const bool combo = list == DriveDirList::Drives;
    if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0) {
        const std::string text = EntryText(item.hwndItem, combo, item.itemID);
        const unsigned kind = HIWORD(item.itemData);
        HBITMAP picture = GetDriveBitmap(combo ? kDrivePictureBase + kind : kind);
        const int indent = combo ? 0 : LOWORD(item.itemData) * 4 + 4;
        BITMAP size {};
        const int pictureWidth = picture != nullptr && GetObjectA(picture, sizeof size, &size) != 0 ? size.bmWidth : 0;
        // An entry that is not selected keeps the colours the list gave the DC.
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        const COLORREF previousText = selected ? SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : GetTextColor(hdc);
        const COLORREF previousBack = selected ? SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT)) : GetBkColor(hdc);
        // The text clears the whole entry, so the picture lands on the entry's own background.
        ExtTextOutA(hdc, item.rcItem.left + indent + pictureWidth + 4, item.rcItem.top, ETO_OPAQUE, &item.rcItem, text.c_str(),
            static_cast<UINT>(text.size()), nullptr);
        DrawTransparentBitmap(hdc, item.rcItem.left + indent, item.rcItem.top, picture, kTransparentColour);
        SetTextColor(hdc, previousText);
        SetBkColor(hdc, previousBack);
    }
    if ((item.itemAction & ODA_FOCUS) != 0 || (item.itemState & ODS_FOCUS) != 0)
        DrawFocusRect(hdc, &item.rcItem);
}

void DrawTransparentBitmap(HDC hdc, int x, int y, HBITMAP bitmap, COLORREF transparent)
{
    BITMAP size {};
    if (bitmap == nullptr || GetObjectA(bitmap, sizeof size, &size) == 0)
        return;
    const int width = size.bmWidth;
    const int height = size.bmHeight;

    HDC source = CreateCompatibleDC(hdc);
    HGDIOBJ sourceBefore = SelectObject(source, bitmap);
    // The mask is set where the picture has the transparent colour.
    HDC mask = CreateCompatibleDC(hdc);
    HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, nullptr);
    HGDIOBJ maskBefore = SelectObject(mask, maskBitmap);
    const COLORREF sourceBack = SetBkColor(source, transparent);
    BitBlt(mask, 0, 0, width, height, source, 0, 0, SRCCOPY);
    SetBkColor(source, sourceBack);

    // The work copy takes the target's background colour through the mask, then goes out whole.
    HDC work = CreateCompatibleDC(hdc);
    HBITMAP workBitmap = CreateCompatibleBitmap(hdc, width, height);
    HGDIOBJ workBefore = SelectObject(work, workBitmap);
    BitBlt(work, 0, 0, width, height, source, 0, 0, SRCCOPY);
    HBRUSH brush = CreateSolidBrush(GetBkColor(hdc));
    HGDIOBJ brushBefore = SelectObject(work, brush);
    SetTextColor(work, RGB(0, 0, 0));
    SetBkColor(work, RGB(255, 255, 255));
    BitBlt(work, 0, 0, width, height, mask, 0, 0, ROP_DSPDxax);
    BitBlt(hdc, x, y, width, height, work, 0, 0, SRCCOPY);

    SelectObject(work, brushBefore);
    DeleteObject(brush);
    SelectObject(work, workBefore);
    DeleteObject(workBitmap);
    DeleteDC(work);
    SelectObject(mask, maskBefore);
    DeleteObject(maskBitmap);
    DeleteDC(mask);
    SelectObject(source, sourceBefore);
    DeleteDC(source);
}

std::string CutPathAfterComponent(const std::string& path, int level)
{
    // Component 0 is the drive ("x:"); each later one ends at the next backslash.
    std::size_t end = path.find('\\');
    if (end == std::string::npos)
        return path;
    for (int component = 1; component <= level; ++component) {
        const std::size_t next = path.find('\\', end + 1);
        if (next == std::string::npos)
            return path;
        end = next;
    }
    return level == 0 ? path.substr(0, end + 1) : path.substr(0, end);
}
