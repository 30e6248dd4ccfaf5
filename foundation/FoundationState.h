// The foundation's part of the program state: everything of a run the foundation keeps, in one
// object that start-up makes and shutdown destroys. Each part is defined and used in its own file;
// this header lists the parts in the order they are made (and, in reverse, destroyed), so that
// nothing of a run outlives it and a second run starts afresh.
#pragma once

#include "foundation/RunningSlot.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

namespace zq {

class EngineHooks;
struct DbfStatusState;
struct DbfTableState;
struct ErrorReportingState;
struct FileAccessState;
struct LanguageState;
struct LowMemoryState;
struct ProgramDirectoryState;
struct SettingsState;
struct VersionInfoState;

// Destroys a part in the file that knows its type.
struct FoundationStateDeleter {
    void operator()(SettingsState* state) const;
    void operator()(ProgramDirectoryState* state) const;
    void operator()(VersionInfoState* state) const;
    void operator()(LanguageState* state) const;
    void operator()(ErrorReportingState* state) const;
    void operator()(LowMemoryState* state) const;
    void operator()(FileAccessState* state) const;
    void operator()(DbfStatusState* state) const;
    void operator()(DbfTableState* state) const;
};

template <typename T>
using FoundationPart = std::unique_ptr<T, FoundationStateDeleter>;

// Each part's file makes it, fresh.
FoundationPart<SettingsState> MakeSettingsState();
FoundationPart<ProgramDirectoryState> MakeProgramDirectoryState();
FoundationPart<VersionInfoState> MakeVersionInfoState();
FoundationPart<LanguageState> MakeLanguageState();
FoundationPart<ErrorReportingState> MakeErrorReportingState();
FoundationPart<LowMemoryState> MakeLowMemoryState();
FoundationPart<FileAccessState> MakeFileAccessState();
FoundationPart<DbfStatusState> MakeDbfStatusState();
FoundationPart<DbfTableState> MakeDbfTableState();

class FoundationState {
public:
    // Makes every part in order and becomes the running foundation state; one runs at a time.
    FoundationState();
    // Destroys the parts in reverse order, then stops being the running state.
    ~FoundationState();
    FoundationState(const FoundationState&) = delete;
    FoundationState& operator=(const FoundationState&) = delete;

    // The module instance start-up gives, and the engine's hooks while an engine has them
    // installed; not owned.
    HINSTANCE instance { nullptr };
    EngineHooks* engineHooks { nullptr };
    // The random generator's seed (RandomNumbers.h); 0 until start-up seeds it. Tests set it.
    std::uint32_t randomSeed { 0 };

    FoundationPart<SettingsState> settings;
    FoundationPart<ProgramDirectoryState> programDirectory;
    FoundationPart<VersionInfoState> versionInfo;
    FoundationPart<LanguageState> language;
    FoundationPart<ErrorReportingState> errorReporting;
    // The new-handler it installed is put back when it goes.
    FoundationPart<LowMemoryState> lowMemory;
    FoundationPart<FileAccessState> fileAccess;
    FoundationPart<DbfStatusState> dbfStatus;
    FoundationPart<DbfTableState> dbfTable;

private:
    RunningSlot<FoundationState> m_Running { this };
};

// The running foundation state. Using the foundation while none runs is a fault of the caller and
// stops the run.
FoundationState& Foundation();

}
