// The layer's start-up and shut-down; the one owner of the current back end.
#include "platform/core/Platform.h"

#include "platform/core/Backend.h"
#include "platform/core/LayerState.h"
#include "platform/core/Log.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Screen.h"
#include "platform/core/Verify.h"
#include "platform/core/WindowInput.h"
#include "platform/core/WindowState.h"

#include <cstdlib>

namespace plat {
namespace {

// The one owner of the layer's state between Initialise and Shutdown.
std::unique_ptr<LayerState> s_Layer;

// Must run while s_Layer is still set, since code that reaches the state through Layer() stops the
// run without it.
void ClearState()
{
    DestroyAllWindows();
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
    std::string name = options.backend;
    if (name.empty()) {
        if (const char* fromEnvironment = std::getenv("ZQ_BACKEND"))
            name = fromEnvironment;
    }
    // Made before the state, so a failure leaves s_Layer null and the layer not initialised. A
    // previous run has already been shut down by then.
    std::unique_ptr<Backend> backend = CreateBackend(name);
    if (!backend)
        return Fail("Initialise: no back end to run on");
    // From here Layer() answers, so the set-up steps below can reach their parts.
    s_Layer = std::make_unique<LayerState>();
    SelectClock(options.clock);
    InitialiseScreen(options.screenWidth, options.screenHeight);
    ClearState();
    (void)DesktopRecord();
    SetQuitAfter(options.quitAfterMs);
    s_Layer->backend = std::move(backend);
    return true;
}

void Shutdown()
{
    if (!s_Layer)
        return;
    // Windows go first, while the parts they may use still exist; only then is the state released.
    ClearState();
    s_Layer.reset();
}

bool IsInitialised()
{
    return s_Layer != nullptr;
}

}
