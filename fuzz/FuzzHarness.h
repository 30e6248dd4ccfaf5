// What every fuzz target stands on: the drawing floor started once, by the first input, and kept
// for the whole run.
#pragma once

#include "tools/harness/HeadlessGraphics.h"
#include "tools/harness/MemoryItemStream.h"

namespace zq::fuzz {

inline void EnsureHarness()
{
    static auto* s_Graphics = new zq::harness::HeadlessGraphics;
    (void)s_Graphics;
}

using InputStream = zq::harness::MemoryItemStream;

}
