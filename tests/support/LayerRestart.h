// Stops the running layer and starts it again as the test main starts it (headless, virtual
// clock, the program's resources, the test program as the module), so a test can check that
// nothing of the first run reaches the second.
#pragma once

#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Process.h"
#include "resources/ProgramResources.h"

#include <string>

namespace zq::test {

// The test program's own path, which the test main names as every run's module.
const std::string& TestProgramPath();

[[nodiscard]] inline bool RestartLayer(const char* backend = "headless")
{
    plat::Shutdown();
    plat::Options options;
    options.backend = backend;
    options.clock = plat::ClockKind::Virtual;
    if (!plat::Initialise(options))
        return false;
    plat::SetModuleResources(&zq::ProgramResources());
    plat::SetModulePath(TestProgramPath());
    return true;
}

}
