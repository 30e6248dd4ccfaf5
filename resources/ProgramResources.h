// The program's own resources, compiled from resources/torvo.rc at build time.
#pragma once

#include "platform/core/kernel/ResourceTable.h"

namespace zq {

// The table the program's main and the test main register with plat::SetModuleResources.
const plat::ResourceTable& ProgramResources();

}
