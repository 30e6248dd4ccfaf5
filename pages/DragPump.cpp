// The message pass of the drag loops.
#include "pages/DragPump.h"

#include "platform/win32/User.h"

namespace zq {

DragPump PumpDragMessages(bool (*stillOn)(void* context), void* context)
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // PM_REMOVE has taken the quit off the queue, so it is posted anew with the same exit
            // code.
            PostQuitMessage(static_cast<int>(message.wParam));
            return DragPump::Quit;
        }
        if (message.message == WM_MOUSEMOVE)
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
        // A dispatched handler can end the drag, so this is asked after each one, before the next
        // message is taken.
        if (!stillOn(context))
            return DragPump::Stopped;
    }
    return DragPump::Emptied;
}

}
