// Making and destroying the foundation's state in part order, and the one slot that names the
// running state.
#include "foundation/FoundationState.h"

#include "platform/core/layer/Verify.h"

namespace zq {

namespace {

FoundationState* s_Running = nullptr;

}

FoundationState::FoundationState()
    : settings(MakeSettingsState())
    , programDirectory(MakeProgramDirectoryState())
    , versionInfo(MakeVersionInfoState())
    , language(MakeLanguageState())
    , errorReporting(MakeErrorReportingState())
    , lowMemory(MakeLowMemoryState())
    , fileAccess(MakeFileAccessState())
    , dbfStatus(MakeDbfStatusState())
    , dbfTable(MakeDbfTableState())
{
    VERIFY(s_Running == nullptr);
    s_Running = this;
}

FoundationState::~FoundationState()
{
    // The parts go while the state still runs, last made first.
    dbfTable.reset();
    dbfStatus.reset();
    fileAccess.reset();
    lowMemory.reset();
    errorReporting.reset();
    language.reset();
    versionInfo.reset();
    programDirectory.reset();
    settings.reset();
    engineHooks = nullptr;
    instance = nullptr;
    s_Running = nullptr;
}

FoundationState& Foundation()
{
    VERIFY(s_Running != nullptr);
    return *s_Running;
}

}
