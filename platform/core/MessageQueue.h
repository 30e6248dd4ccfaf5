// The interface thread's message queue: posted messages (the one part other threads reach,
// behind a lock), input messages made from host input, the quit flag, and the timers; WM_PAINT
// and WM_TIMER are made up when nothing else waits.
#pragma once

#include "platform/win32/User.h"

#include <cstdint>

namespace plat {

// Empties the queue, drops the timers and the quit flag, and makes the calling thread the
// interface thread.
void ResetMessageQueue();

// When non-zero, WM_QUIT with code 0 is delivered once, when the clock reaches now + ms and
// nothing else waits. Scripted headless runs end this way.
void SetQuitAfter(std::uint32_t milliseconds);

// Appends an input message (hit tested and routed already) behind the queued input.
void QueueInputMessage(const MSG& msg);

// The next time a timer falls due, if any.
bool NextTimerDue(std::uint32_t& due);

// True when a timer with this window, id and procedure exists (DispatchMessage calls only those).
bool IsLiveTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc);

}
