// The debugger's output channel.
#pragma once

#include "platform/win32/Types.h"

// Writes the text to the layer's log as one line marked "debug:", a trailing line break left out;
// a null text writes nothing.
void OutputDebugStringA(LPCSTR text);
