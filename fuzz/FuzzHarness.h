// What every fuzz target stands on: the drawing floor started once, by the first input, and kept
// for the whole run.
#pragma once

#include "tests/support/HeadlessGraphics.h"
#include "tests/support/MemoryItemStream.h"

namespace zq::fuzz {

inline void EnsureHarness()
{
    static auto* s_Graphics = new zq::test::HeadlessGraphics;
    (void)s_Graphics;
}

using InputStream = zq::test::MemoryItemStream;

}
