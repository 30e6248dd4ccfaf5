// The millisecond clock the program times itself with: timeGetTime, GetTickCount and Sleep.
// All three read one 32-bit counter that wraps after about 49.7 days; callers compare times by
// unsigned difference, so the wrap is harmless to them.
#pragma once

#include "platform/win32/Types.h"

constexpr MMRESULT TIMERR_NOERROR = 0;

// Milliseconds on the layer's clock. On the virtual clock each read also advances it by the
// spin step, so a loop that spins until a deadline ends.
DWORD timeGetTime();
// The same clock as timeGetTime.
DWORD GetTickCount();
// Waits until the clock has moved the given milliseconds on (on the real clock the wait ends at
// that millisecond's start, so Sleep(1) lasts up to one millisecond, as a spin on the clock
// would); on the virtual clock it advances the clock instead of waiting. Sleep(0) on the real
// clock gives the rest of the time slice to another ready thread.
void Sleep(DWORD milliseconds);
// Accepted for the program's sake; the clock always has millisecond resolution.
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);

// Notices the multimedia layer posts to windows.
constexpr UINT MM_MCINOTIFY = 0x3B9;
constexpr UINT MM_WOM_OPEN = 0x3BB;
constexpr UINT MM_WOM_CLOSE = 0x3BC;
constexpr UINT MM_WOM_DONE = 0x3BD;
constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x0001;
constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x0002;
constexpr WPARAM MCI_NOTIFY_ABORTED = 0x0004;
constexpr WPARAM MCI_NOTIFY_FAILURE = 0x0008;
