// Making and destroying the shell's state in part order, and finding the running one.
#include "shell/ShellState.h"

#include "engine/WindowMaker.h"
#include "shell/Startup.h"

namespace zq {

ShellState::ShellState()
    : app(MakeAppState())
    , startup(MakeStartupState())
    , windowClasses(MakeWindowClassState())
    , windowCreation(MakeWindowCreationState())
    , driveDialog(MakeDriveDialogState())
{
    InstallWindowMaker(&ShellWindowMaker());
}

ShellState::~ShellState()
{
    InstallWindowMaker(nullptr);
    driveDialog.reset();
    windowCreation.reset();
    windowClasses.reset();
    startup.reset();
    app.reset();
}

ShellState& Shell()
{
    return RunningSlot<ShellState>::Get();
}

}
