// The message pass of the drag loops that move a page window by hand.
#pragma once

namespace zq {

// How a drag loop's pass over the waiting messages ended.
enum class DragPump { Emptied, Quit, Stopped };

// Takes every waiting message off the queue and dispatches it, except mouse moves, which are
// dropped: Emptied once the queue is empty; Quit at a WM_QUIT, which is posted again for the main
// loop; Stopped as soon as stillOn answers false after a dispatch (the page or the drag went).
DragPump PumpDragMessages(bool (*stillOn)(void* context), void* context);

}
