// What the rest of the layer tells the caret: the message loop lets it blink, painting hides it.
#pragma once

#include "platform/win32/Types.h"

#include <cstdint>

namespace plat {

// Brings a shown caret's blink up to the clock; true when that changed the screen. The message
// queue calls it whenever it is looked at or waited on.
bool BlinkCaret();

// When a shown caret next turns on or off (on the layer's clock); false when no caret blinks. A
// wait on the real clock ends then, so the caret blinks while the program idles.
bool NextCaretBlink(std::uint32_t& due);

// BeginPaint hides the caret of the window being painted, so painting does not meet an inverted
// caret; EndPaint shows it again, unless the caret was made afresh meanwhile.
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);

}
