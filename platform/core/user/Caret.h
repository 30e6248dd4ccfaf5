// What the rest of the layer tells the caret: the message loop lets it blink, painting hides it.
#pragma once

#include "platform/win32/Types.h"

namespace plat {

// Brings a shown caret's blink up to the clock; true when that changed the screen. The message
// queue calls it whenever it is looked at or waited on.
bool BlinkCaret();

// BeginPaint hides the caret of the window being painted, so painting does not meet an inverted
// caret; EndPaint shows it again, unless the caret was made afresh meanwhile.
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);

}
