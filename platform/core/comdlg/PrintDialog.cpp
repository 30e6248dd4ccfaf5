// The printer set-up dialog: one printer to choose, OK and Cancel; the choice fills the caller's
// device mode and device names blocks.
#include "platform/core/comdlg/CommonDialogError.h"
#include "platform/core/gdi/Printer.h"
#include "platform/core/user/DialogAnswers.h"
#include "platform/core/user/DialogManager.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Log.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Memory.h"
#include "platform/win32/Printing.h"

#include <cstring>

namespace plat {
namespace {

// Shows a small modal printer set-up dialog and hands the result back through the caller's
// PRINTDLGA. PrintDlgA checks the request, runs RunPrintSetup unless PD_RETURNDEFAULT asks for the
// defaults, then has FillPrinter replace the two global blocks, and last creates a DC if
// PD_RETURNDC is set. The dialog yields just OK or not OK: its list has one entry, and FillPrinter
// writes the same fixed names that the DC is created from. Failures are reported through
// SetCommonDialogError.
constexpr const char* PrinterName = "Default printer";
constexpr const char* DriverName = "winspool";
constexpr const char* PortName = "FILE:";
// Ties the combo box made in RunPrintSetup to the lookup in PrintSetupProc, so both must use this
// id.
constexpr int PrinterItem = 1136;

INT_PTR CALLBACK PrintSetupProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        HWND printers = GetDlgItem(dialog, PrinterItem);
        // The entry has to be added before index 0 can be selected.
        SendMessageA(printers, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(PrinterName));
        SendMessageA(printers, CB_SETCURSEL, 0, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        // The button's id becomes the dialog result, which RunPrintSetup compares with IDOK.
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

bool RunPrintSetup(HWND owner)
{
    DialogShell shell;
    shell.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    shell.caption = "Print Setup";
    shell.name = "PrintSetup";
    ModalDisabling disabling(owner, ModalScope::Owner);
    HWND dialog = CreateDialogShell(shell, owner, PrintSetupProc, 0);
    if (dialog == nullptr)
        return false;
    const SIZE units = DialogBaseUnits(dialog);
    // Converts dialog units to pixels and returns edges, not a width and height. With base units
    // of 8 by 16, pixels(50, 7, 143, 60) gives left 100, top 14, right 386, bottom 134.
    auto pixels = [&](int x, int y, int cx, int cy) { return RECT { x * units.cx / 4, y * units.cy / 8, (x + cx) * units.cx / 4, (y + cy) * units.cy / 8 }; };
    RECT area { 0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN) };
    if (owner != nullptr && IsWindowVisible(owner))
        GetWindowRect(owner, &area);
    // With a zero corner, right and bottom double as the width and height: 400 by 124 with base
    // units of 8 by 16.
    const RECT size = pixels(0, 0, 200, 62);
    // Centres on the visible owner, else on the screen. An owner spanning 100 to 900 and a width
    // of 400 give (1000 - 400) / 2 = 300.
    PlaceDialog(dialog, (area.left + area.right - size.right) / 2, (area.top + area.bottom - size.bottom) / 2, size.right, size.bottom);
    // The items must exist before InitialiseDialog, since PrintSetupProc looks up the combo box on
    // WM_INITDIALOG.
    CreateDialogItem(dialog, "STATIC", "&Printer:", SS_LEFT | WS_VISIBLE, 0, -1, pixels(7, 9, 40, 8));
    CreateDialogItem(dialog, "COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_VISIBLE, 0, PrinterItem, pixels(50, 7, 143, 60));
    CreateDialogItem(dialog, "BUTTON", "OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, IDOK, pixels(86, 40, 50, 14));
    CreateDialogItem(dialog, "BUTTON", "Cancel", BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, IDCANCEL, pixels(143, 40, 50, 14));
    if (!InitialiseDialog(dialog, 0))
        return false;
    // Kept in a local because RunModalDialog receives a pointer into it; null is passed when there
    // are no answers.
    std::optional<DialogAnswers> answers = DialogAnswers::ForDialog(shell.name);
    return RunModalDialog(dialog, disabling, answers ? &*answers : nullptr) == IDOK;
}

// A moveable global block holding the bytes; null when memory runs out.
HGLOBAL BlockOf(const void* bytes, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    void* target = block != nullptr ? GlobalLock(block) : nullptr;
    // Catches both a failed allocation and a failed lock; just the latter leaves a block to free.
    if (target == nullptr) {
        if (block != nullptr)
            GlobalFree(block);
        return nullptr;
    }
    std::memcpy(target, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Builds both blocks before touching the caller's, so a failure returns false with the old handles
// intact.
bool FillPrinter(PRINTDLGA& setup)
{
    DEVMODEA mode {};
    // The terminator is not copied; the zeroed structure supplies it.
    std::memcpy(mode.dmDeviceName, PrinterName, std::strlen(PrinterName));
    mode.dmSpecVersion = 0x0401;
    mode.dmSize = sizeof(DEVMODEA);
    mode.dmOrientation = DMORIENT_PORTRAIT;
    mode.dmCopies = 1;
    // Room for the header comes first, so each offset append returns counts from the start of the
    // block. With the 8-byte header, the driver name lands at 8, the device name at 17 and the
    // port at 33, 39 bytes in all.
    std::vector<char> names(sizeof(DEVNAMES));
    auto append = [&](const char* text) {
        const WORD offset = static_cast<WORD>(names.size());
        names.insert(names.end(), text, text + std::strlen(text) + 1);
        return offset;
    };
    DEVNAMES header {};
    header.wDriverOffset = append(DriverName);
    header.wDeviceOffset = append(PrinterName);
    header.wOutputOffset = append(PortName);
    header.wDefault = DN_DEFAULTPRN;
    // Copied last, when the offsets are known and the vector has stopped growing.
    std::memcpy(names.data(), &header, sizeof header);
    HGLOBAL modeBlock = BlockOf(&mode, sizeof mode);
    HGLOBAL namesBlock = BlockOf(names.data(), names.size());
    if (modeBlock == nullptr || namesBlock == nullptr) {
        if (modeBlock != nullptr)
            GlobalFree(modeBlock);
        if (namesBlock != nullptr)
            GlobalFree(namesBlock);
        return false;
    }
    // The caller's earlier handles are dead from here on; the new blocks pass to the caller.
    if (setup.hDevMode != nullptr)
        GlobalFree(setup.hDevMode);
    if (setup.hDevNames != nullptr)
        GlobalFree(setup.hDevNames);
    setup.hDevMode = modeBlock;
    setup.hDevNames = namesBlock;
    return true;
}

}

}

BOOL PrintDlgA(PRINTDLGA* setup)
{
    plat::SetCommonDialogError(0);
    if (setup == nullptr || setup->lStructSize != sizeof(PRINTDLGA)) {
        plat::SetCommonDialogError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    setup->hDC = nullptr;
    if ((setup->Flags & (PD_RETURNDC | PD_RETURNDEFAULT)) != 0 && !plat::HasPrinter()) {
        plat::Log("PrintDlgA: the run has no printer");
        plat::SetCommonDialogError(PDERR_NODEFAULTPRN);
        return FALSE;
    }
    // Defaults are returned in newly made blocks, so both handles must be null on entry.
    if ((setup->Flags & PD_RETURNDEFAULT) != 0 && (setup->hDevMode != nullptr || setup->hDevNames != nullptr)) {
        plat::SetCommonDialogError(PDERR_RETDEFFAILURE);
        return FALSE;
    }
    if ((setup->Flags & PD_RETURNDEFAULT) == 0) {
        // A null or stale owner becomes null, which centres the dialog on the screen; a child
        // window is replaced by its top-level window.
        HWND owner = setup->hwndOwner != nullptr && IsWindow(setup->hwndOwner) ? plat::TopLevelOf(setup->hwndOwner) : nullptr;
        if (!plat::RunPrintSetup(owner))
            return FALSE;
    }
    if (!plat::FillPrinter(*setup)) {
        plat::SetCommonDialogError(CDERR_INITIALIZATION);
        return FALSE;
    }
    // If this fails, hDC is null but the new blocks stay in the structure.
    if ((setup->Flags & PD_RETURNDC) != 0) {
        setup->hDC = CreateDCA(plat::DriverName, plat::PrinterName, plat::PortName, nullptr);
        if (setup->hDC == nullptr) {
            plat::SetCommonDialogError(PDERR_CREATEICFAILURE);
            return FALSE;
        }
    }
    return TRUE;
}
