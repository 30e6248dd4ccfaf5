// Memory a test makes the layer go without, as a machine short of it would. Only tests and the
// files that keep the limit include this header.
#pragma once

#include <cstddef>

namespace plat {

// Makes the bits of every bitmap of more bytes than that unobtainable, as a refused allocation
// would; 0 lifts the limit. Kept for the run of the layer.
void RefuseBitmapsOver(std::size_t bytes);

}
