// The platform layer as the programs that are not the program itself start it (the test programs,
// the fuzz targets, the benchmarks' drawing floor): headless, on the virtual clock, with the
// program's resources.
#pragma once

#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "resources/ProgramResources.h"

#include <cstdlib>

namespace zq::harness {

// Starts the layer; a layer that does not start stops the run, since nothing after it could.
inline void StartHeadlessLayer()
{
    plat::Options options;
    options.backend = "headless";
    options.clock = plat::ClockKind::Virtual;
    if (!plat::Initialise(options))
        std::abort();
    plat::SetModuleResources(&zq::ProgramResources());
}

}
