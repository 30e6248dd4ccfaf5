// The live media list's program-wide calls: stopping every playing media resource and the
// shutdown flush of the idle-time scheduler.
#pragma once

#include "foundation/ZQCObject.h"

// Stops every playing media resource and, with rewind set, rewinds it. True when it stopped one.
ZQCBool StopAllMedia(ZQCBool rewind);
// True while some media resource of the list plays.
ZQCBool IsAnyMediaPlaying();

// The media list's shutdown call: ends every action the engine's idle-time scheduler still holds.
// Nothing without an engine.
void FlushMediaScheduler();
