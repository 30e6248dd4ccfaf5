// Stops the running layer and starts it again as the test main starts it (headless, virtual
// clock), so a test can check that nothing of the first run reaches the second.
#pragma once

#include "platform/core/layer/Platform.h"

namespace zq::test {

[[nodiscard]] inline bool RestartLayer(const char* backend = "headless")
{
    plat::Shutdown();
    plat::Options options;
    options.backend = backend;
    options.clock = plat::ClockKind::Virtual;
    return plat::Initialise(options);
}

}
