// The extended error of the last common dialog, one value of the running layer.
#include "platform/core/comdlg/CommonDialogError.h"

#include "platform/core/layer/LayerState.h"
#include "platform/win32/CommonDialogs.h"

namespace plat {

struct CommonDialogState {
    DWORD error = 0;
};

void StateDeleter::operator()(CommonDialogState* state) const { delete state; }
StatePtr<CommonDialogState> MakeCommonDialogState() { return StatePtr<CommonDialogState>(new CommonDialogState); }

void SetCommonDialogError(DWORD error) { Layer().commonDialogs->error = error; }

DWORD CommonDialogError() { return Layer().commonDialogs->error; }

}

DWORD CommDlgExtendedError()
{
    // One error for the file dialogs and the printer set-up.
    return plat::CommonDialogError();
}
