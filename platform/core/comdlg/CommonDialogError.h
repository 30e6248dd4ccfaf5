// The extended error of the common dialogs: the file dialogs and the printer set-up each leave
// theirs here for CommDlgExtendedError.
#pragma once

#include "platform/win32/Types.h"

namespace plat {

// Records the error of the dialog call that is ending (0: none).
void SetCommonDialogError(DWORD error);
DWORD CommonDialogError();

}
