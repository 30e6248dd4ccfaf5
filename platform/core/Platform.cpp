// The layer's start-up and shut-down; the one owner of the current back end.
#include "platform/core/Platform.h"

#include "platform/core/Backend.h"
#include "platform/core/Log.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Screen.h"
#include "platform/core/WindowInput.h"
#include "platform/core/WindowState.h"

#include <cstdlib>

namespace plat {
namespace {

struct PlatformState {
    std::unique_ptr<Backend> backend;
    bool initialised = false;
};

PlatformState& State()
{
    static PlatformState state;
    return state;
}

void ClearState()
{
    ResetWindows();
    ResetActivation();
    ResetWindowClasses();
    ResetMessageQueue();
    ResetInput();
}

}

Backend* CurrentBackend()
{
    return State().backend.get();
}

bool Initialise(const Options& options)
{
    if (State().initialised)
        Shutdown();
    std::string name = options.backend;
    if (name.empty()) {
        if (const char* fromEnvironment = std::getenv("ZQ_BACKEND"))
            name = fromEnvironment;
    }
    std::unique_ptr<Backend> backend = CreateBackend(name);
    if (!backend)
        return Fail("Initialise: no back end to run on");
    SelectClock(options.clock);
    InitialiseScreen(options.screenWidth, options.screenHeight);
    ClearState();
    (void)DesktopRecord();
    SetQuitAfter(options.quitAfterMs);
    State().backend = std::move(backend);
    State().initialised = true;
    return true;
}

void Shutdown()
{
    ClearState();
    State().backend.reset();
    State().initialised = false;
}

bool IsInitialised()
{
    return State().initialised;
}

}
