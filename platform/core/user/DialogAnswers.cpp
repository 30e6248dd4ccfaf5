// Scripted answers to dialogs: the actions the dialog script queued for a dialog, done in order
// once the dialog is shown, and Cancel for a dialog the script leaves open.
#include "platform/core/user/DialogManager.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Controls.h"

namespace plat {
namespace {

void RunAction(HWND dialog, const DialogAction& action)
{
    HWND item = action.kind == DialogAction::Kind::Call ? nullptr : GetDlgItem(dialog, action.item);
    char className[16] = "";
    if (item != nullptr)
        GetClassNameA(item, className, sizeof className);
    const bool isCombo = EqualsIgnoringAsciiCase(className, "COMBOBOX");
    switch (action.kind) {
    case DialogAction::Kind::SetText:
        if (item == nullptr) {
            Log("dialog script: no item %d to set text on", action.item);
            return;
        }
        SetWindowTextA(item, action.text.c_str());
        return;
    case DialogAction::Kind::SelectText:
    case DialogAction::Kind::SelectIndex: {
        if (item == nullptr) {
            Log("dialog script: no item %d to select in", action.item);
            return;
        }
        LRESULT index = action.index;
        if (action.kind == DialogAction::Kind::SelectText)
            index = SendMessageA(item, isCombo ? CB_FINDSTRING : LB_FINDSTRING, static_cast<WPARAM>(-1),
                reinterpret_cast<LPARAM>(action.text.c_str()));
        const LRESULT selected = SendMessageA(item, isCombo ? CB_SETCURSEL : LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        if (selected < 0 || index < 0) {
            Log("dialog script: item %d has no entry \"%s\" (%d)", action.item, action.text.c_str(), static_cast<int>(index));
            return;
        }
        // A list without LBS_NOTIFY tells its owner nothing, as with a click.
        if (isCombo || (GetWindowLongA(item, GWL_STYLE) & LBS_NOTIFY) != 0)
            NotifyParent(item, isCombo ? CBN_SELCHANGE : LBN_SELCHANGE);
        return;
    }
    case DialogAction::Kind::Press:
        if (item != nullptr)
            SendMessageA(item, BM_CLICK, 0, 0);
        else
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(action.item), BN_CLICKED), 0);
        return;
    case DialogAction::Kind::Call:
        if (action.call)
            action.call(dialog);
        return;
    }
}

}

void AnswerDialogFromScript(HWND dialog, const std::string& name)
{
    std::vector<DialogAction> actions;
    const bool scripted = TakeScriptedDialog(name, actions);
    for (const DialogAction& action : actions) {
        if (DialogHasEnded(dialog))
            return;
        RunAction(dialog, action);
        PumpDialogMessages(dialog);
    }
    if (DialogHasEnded(dialog))
        return;
    if (!scripted) {
        Log("dialog %s without a scripted answer; cancelled", name.c_str());
        NoteUnansweredDialog(name);
    }
    PressDialogButton(dialog, IDCANCEL);
    PumpDialogMessages(dialog);
    if (!DialogHasEnded(dialog))
        EndDialog(dialog, IDCANCEL);
}

}
