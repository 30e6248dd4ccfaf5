// The program state's making and the registration of every floor's kinds.
#include "shell/ProgramState.h"

#include "actions/ActionKinds.h"
#include "engine/KindRegistry.h"
#include "media/MediaKinds.h"
#include "objects/ObjectKinds.h"
#include "pages/PageKinds.h"
#include "platform/core/user/WindowState.h"
#include "script/ScriptKinds.h"
#include "shell/TitleFrameWindow.h"
#include "shell/ZQCTorvoApp.h"
#include "shell/ZQCWindowClass.h"
#include "title/TitleKinds.h"

namespace zq {

ProgramState::ProgramState()
{
    // The member states are constructed before this body runs, so the floors these three calls
    // register into already stand.
    RegisterProgramKinds(Kinds());
    DeclareProgramWindowClasses(GetWindowClassList());
    DeclareTitleWindowClasses(GetWindowClassList());
}

ProgramState::~ProgramState()
{
    // Members are destroyed only after this body, the shell first, and closing code such as
    // CloseMainWindow may still look up Shell().
    plat::DestroyAllWindows();
}

void RegisterProgramKinds(KindRegistry& kinds)
{
    RegisterMediaKinds(kinds);
    RegisterPageKinds(kinds);
    RegisterObjectKinds(kinds);
    RegisterActionKinds(kinds);
    RegisterScriptKinds(kinds);
    // The title comes last, above the script floor, though ProgramState holds no separate member
    // for it.
    RegisterTitleKinds(kinds);
}

}
