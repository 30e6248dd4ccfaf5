// The layer's start-up and shut-down; the one owner of the layer's state and the one place where the
// back end and the clock are chosen.
#include "platform/core/layer/Platform.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/layer/Verify.h"
#include "platform/core/mm/VideoDevice.h"
#include "platform/core/user/WindowState.h"
#include "platform/win32/Errors.h"

#include <cstdlib>

namespace plat {

struct StartupState {
    Options settled;
    // A dialog went unanswered while nobody could answer the run: it is winding down.
    bool endedUnanswered = false;
    bool debugTraces = false;
};

void StateDeleter::operator()(StartupState* state) const { delete state; }
StatePtr<StartupState> MakeStartupState() { return StatePtr<StartupState>(new StartupState); }

namespace {

// The one owner of the layer's state between Initialise and Shutdown.
std::unique_ptr<LayerState> s_Layer;

// The back end asked for: the options' name, else a non-empty ZQ_BACKEND, else "" for the first
// that starts.
std::string RequestedBackend(const Options& options)
{
    if (!options.backend.empty())
        return options.backend;
    if (const char* fromEnvironment = std::getenv("ZQ_BACKEND"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    return {};
}

// The options as the run will use them, once the back end is known.
Options Settle(const Options& options, const std::string& backendName)
{
    Options settled = options;
    settled.backend = backendName;
    settled.unattendedEndsByItself = options.unattendedEndsByItself && backendName == HeadlessBackendName;
    if (options.unattendedEndsByItself && backendName == HeadlessBackendName && !options.quitAfterMs) {
        settled.clock = ClockKind::Virtual;
        settled.quitAfterMs = DefaultHeadlessRunMs;
    }
    if (!settled.quitAfterMs)
        settled.quitAfterMs = 0;
    if (settled.framesFolder.empty())
        if (const char* fromEnvironment = std::getenv("ZQ_FRAMES_DIR"); fromEnvironment && *fromEnvironment)
            settled.framesFolder = fromEnvironment;
    return settled;
}

}

LayerState& Layer()
{
    VERIFY(s_Layer);
    return *s_Layer;
}

Backend* CurrentBackend()
{
    return s_Layer ? s_Layer->backend.get() : nullptr;
}

bool Initialise(const Options& options)
{
    if (s_Layer)
        Shutdown();
    // The last error is kept per thread, as Win32 keeps it; the starting thread's value belongs to
    // the run before and does not reach this one.
    SetLastError(ERROR_SUCCESS);
    CreatedBackend created = CreateBackend(RequestedBackend(options), options);
    if (!created.backend)
        return Fail("Initialise: no back end to run on");
    const Options settled = Settle(options, created.name);
    s_Layer = std::make_unique<LayerState>();
    s_Layer->startup->settled = settled;
    StartClock(settled.clock);
    InitialiseScreen(settled.screenWidth, settled.screenHeight);
    (void)DesktopRecord();
    SetQuitAfter(*settled.quitAfterMs);
    s_Layer->backend = std::move(created.backend);
    return true;
}

void Shutdown()
{
    if (!s_Layer)
        return;
    // Every window goes through DestroyWindow while the rest of the state is whole, so procedures
    // see their WM_DESTROY.
    DestroyAllWindows();
    CloseAllVideoDevices();
    s_Layer.reset();
}

bool IsInitialised()
{
    return s_Layer != nullptr;
}

const Options& SettledOptions()
{
    return Layer().startup->settled;
}

const std::string& ChosenBackendName()
{
    return SettledOptions().backend;
}

namespace {

// Nobody can answer a run nobody steers, nor a driven one before its driver has first held it.
bool NobodyCanAnswer()
{
    const Options& settled = SettledOptions();
    if (settled.unattendedEndsByItself)
        return true;
    const Backend* backend = CurrentBackend();
    return settled.driverDescriptor >= 0 && backend != nullptr && !backend->HasHeldTheRun();
}

}

bool UnattendedRunHasEnded()
{
    if (!IsInitialised())
        return false;
    return Layer().startup->endedUnanswered || (SettledOptions().unattendedEndsByItself && ScriptedEndHasCome());
}

void NoteUnansweredDialog(const std::string& name)
{
    if (!IsInitialised() || UnattendedRunHasEnded() || !NobodyCanAnswer())
        return;
    Log("nobody can answer dialog %s in this run; it ends now", name.c_str());
    Layer().startup->endedUnanswered = true;
    EndRunNow();
}

void SetDebugTraces(bool on)
{
    Layer().startup->debugTraces = on;
}

bool DebugTracesOn()
{
    return IsInitialised() && Layer().startup->debugTraces;
}

}
