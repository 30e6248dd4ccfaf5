// The mouse pointer: which cursor shows and whether it shows at all. Cursors come from LoadCursorA
// (Resources.h); the layer draws them. User.h includes this header.
#pragma once

#include "platform/win32/Types.h"

// Makes cursor the pointer's shape and answers the previous one; a null cursor hides the pointer.
// A value that is not a cursor changes nothing and answers null.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// Moves the display count up (show) or down and answers it; the pointer shows while the count is
// 0 or more. It starts at 0.
int ShowCursor(BOOL show);
