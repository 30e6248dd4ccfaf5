// The caret: one per program, owned by a window, drawn by the layer as an inverted rectangle in
// the owner's client area that blinks on the layer's clock. User.h includes this header.
#pragma once

#include "platform/win32/Types.h"

// Destroys any caret (erasing it first) and makes a hidden one for the window. A null bitmap (or
// (HBITMAP)1) gives a solid caret of width x height; 0 takes the window border width or height. A
// bitmap gives the caret that bitmap's size, drawn solid. FALSE for a window that is not there.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
// Erases and destroys the caret; FALSE when there is none.
BOOL DestroyCaret();
// Hiding counts: each HideCaret needs its ShowCaret before the caret shows again. A null window
// means the owner; FALSE when there is no caret or another window owns it.
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
// Moves the caret (client coordinates of its owner); a shown caret reappears at once at its new
// place and starts a new blink.
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
// Milliseconds between two blinks (530 by default); 0xFFFFFFFF stops the blinking with the caret on.
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT milliseconds);
