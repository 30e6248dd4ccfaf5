// Making and destroying the foundation's state in part order, and finding the running one.
#include "foundation/FoundationState.h"


namespace zq {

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
}

FoundationState& Foundation()
{
    return RunningSlot<FoundationState>::Get();
}

}
