// The non-client area the layer draws around a captioned window: the frame and the caption with
// the window's text, its system-menu box, its minimise, maximise and close boxes; where each lies,
// what a point over them hits, how they are drawn, and how a caption box follows the mouse.
#pragma once

#include "platform/win32/User.h"

#include <string>
#include <vector>

namespace plat {

struct Window;

// The caption bar's height and the width of a caption box (SM_CYSIZE and SM_CXSIZE less the
// room around the box); the caption takes one row more below its bar (SM_CYCAPTION).
constexpr int CaptionBarHeight = 18;
constexpr int CaptionHeight = CaptionBarHeight + 1;
constexpr int CaptionBoxWidth = 16;
constexpr int CaptionBoxHeight = 14;
// The frame of a captioned window: a raised edge and a row of face inside it; one more row of face
// where the window can be sized.
constexpr int FixedFrameWidth = 3;
constexpr int SizingFrameWidth = 4;

// The non-client band on each side of a window of this style: a captioned window (the whole of
// WS_CAPTION) has its frame on every side and the caption above its client area. A window without
// a caption draws whatever border it has inside its own client area, so it has none.
RECT NonClientInsets(DWORD style);

// The parts of a captioned window's non-client area in window coordinates (its top-left at 0, 0).
// A part the window does not have is empty. WS_SYSMENU brings the close box, and the system-menu
// box unless the window has a modal frame (WS_EX_DLGMODALFRAME) or is a tool window; either
// WS_MINIMIZEBOX or WS_MAXIMIZEBOX brings both the minimise and the maximise box, the one the
// style lacks greyed. The close box is greyed while the window's class has CS_NOCLOSE.
struct CaptionParts {
    RECT bar {};
    RECT systemMenu {};
    RECT minimise {};
    RECT maximise {};
    RECT close {};
    bool minimiseEnabled = false;
    bool maximiseEnabled = false;
    bool closeEnabled = false;
};
CaptionParts LayOutCaption(const Window& window);

// The screen areas of the drawn captions where a press moves the host window: the caption of each
// shown, unminimised top-level window, less its boxes, where no other window lies over it. The
// layer moves no window itself, so the desktop's window manager moves the host window with them.
void CollectCaptionDragAreas(std::vector<RECT>& areas);

// The caption the desktop names the host window by (its task list, its window manager's menus):
// that of the lowest top-level window with a caption bar and no owner, shown or minimised, which
// is the program's main window beneath its pop-ups and boxes. Null while there is none.
const std::string* FindHostWindowCaption();

// What a screen point hits over the window, as DefWindowProc answers WM_NCHITTEST: HTNOWHERE
// outside it, HTCLIENT in its client area, a caption part, or HTBORDER on the frame.
LRESULT HitTestWindow(const Window& window, POINT screenPoint);

// Draws the window's frame and caption now, in the caption colours its last WM_NCACTIVATE asked
// for, through a DC on the whole window that leaves the client area alone. Nothing for a window
// that has no frame, does not show or is minimised. Sends no message.
void PaintFrame(HWND hwnd);

// The caption box under a press (HTMINBUTTON, HTMAXBUTTON or HTCLOSE) follows the mouse until the
// button comes up, looking pressed while the pointer is over it; released over it, the box's
// command goes to the window as WM_SYSCOMMAND. A greyed box takes no press. The window keeps the
// capture meanwhile; losing it, the window's end, or WM_QUIT (posted again for the caller's loop)
// end the press without a command.
void TrackCaptionBox(HWND hwnd, LRESULT hit, POINT screenPoint);

}
