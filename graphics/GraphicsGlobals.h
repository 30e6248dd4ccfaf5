// The drawing subsystem's process-wide objects: the font cache, the memory-DC pool and the
// scratch slate. Each is made on first use; ReleaseGraphicsGlobals ends them in the order their
// handles depend on, and must run while the platform layer still runs.
#pragma once

namespace zq {

// Destroys the scratch slate (its DC goes back to the pool), then the DC pool with its DCs, then
// the font cache with its fonts. The next use makes each afresh. The engine calls it after it is
// destroyed; tests call it before the layer shuts down.
void ReleaseGraphicsGlobals();

}
