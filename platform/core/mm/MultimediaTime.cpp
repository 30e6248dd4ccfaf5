// The multimedia timer calls: timeGetTime reads the layer's one clock as GetTickCount does, and
// the timer resolution is always the finest.
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/Presentation.h"
#include "platform/win32/Multimedia.h"

DWORD timeGetTime()
{
    const DWORD now = plat::ReadClockForProgram();
    plat::PresentIfDue();
    return now;
}

MMRESULT timeBeginPeriod(UINT)
{
    return TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT)
{
    return TIMERR_NOERROR;
}
