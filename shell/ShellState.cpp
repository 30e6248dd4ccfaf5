// Making and destroying the shell's state in part order, and the one slot that names the running
// state.
#include "shell/ShellState.h"

#include "engine/WindowMaker.h"
#include "platform/core/layer/Verify.h"
#include "shell/Startup.h"

namespace zq {

namespace {

ShellState* s_Running = nullptr;

}

ShellState::ShellState()
    : app(MakeAppState())
    , startup(MakeStartupState())
    , windowClasses(MakeWindowClassState())
    , windowCreation(MakeWindowCreationState())
    , driveDialog(MakeDriveDialogState())
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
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
    s_Running = nullptr;
}

ShellState& Shell()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

}
