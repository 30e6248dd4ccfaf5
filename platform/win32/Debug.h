// The debugger's output channel.
#pragma once

#include "platform/win32/Types.h"

// Writes the text to the layer's log as one line marked "debug:", a trailing line break left out,
// while debug traces are on (plat::DebugTracesOn); a null text, or a run without them, writes nothing.
void OutputDebugStringA(LPCSTR text);
