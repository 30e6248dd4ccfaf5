// The interface thread's message queue: posted messages (the one part other threads reach,
// behind a lock), input messages made from host input, the quit flag, and the timers; WM_PAINT
// and WM_TIMER are made up when nothing else waits.
#pragma once

#include "platform/win32/User.h"

#include <cstdint>

namespace plat {

// The change one input event makes to the key state GetKeyState reads. It travels with the
// event's message and takes effect when GetMessage or PeekMessage with PM_REMOVE takes that
// message, so a handler sees the keys as they were when its message was made.
struct KeyStateChange {
    bool present = false;
    BYTE virtualKey = 0;
    // The key's state byte afterwards: 0x80 down, 0x01 toggled.
    BYTE state = 0;
    // The character a key-down types, for TranslateMessage.
    char character = 0;
};

// True on the thread that made the queue (the one that ran Initialise); false on any other.
bool IsInterfaceThread();

// When non-zero, WM_QUIT with code 0 is delivered once, when the clock reaches now + ms and
// nothing else waits, to a retrieval of any message (a filtered peek does not take it). Scripted
// headless runs end this way.
void SetQuitAfter(std::uint32_t milliseconds);
// Brings that end forward to now (armed or not): WM_QUIT with code 0 when the loop next looks.
void EndRunNow();
// True once the clock has reached the armed end or EndRunNow was called; stays true for the
// rest of the run, also after its WM_QUIT was taken.
bool ScriptedEndHasCome();

// Appends an input message (hit tested and routed already) behind the queued input, with the
// key change its event made.
void QueueInputMessage(const MSG& msg, const KeyStateChange& change);
// Records the key change of an event that made no message. It takes effect once every input
// message queued before it has been taken (at once when none waits).
void QueueKeyStateChange(const KeyStateChange& change);

// Removes every posted message in the range first..last whose wParam is the given value, for any
// window; the rest keep their order.
void RemovePostedMessages(UINT first, UINT last, WPARAM wParam);

// True when a timer with this window, id and procedure exists (DispatchMessage calls only those).
bool IsLiveTimer(HWND hwnd, UINT_PTR id, TIMERPROC proc);

}
