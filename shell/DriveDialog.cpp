// The drive and directory chooser while it has no dialog of its own: every choice counts as
// cancelled, so the callers go on as they do when the user cancels.
#include "shell/DriveDialog.h"

// FIXME: show dialog 1010 (class 7) or 1107 (any other class) and store the choice.
ZQCBool ChooseDriveDialog(std::int32_t)
{
    return false;
}
