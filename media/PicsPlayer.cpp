// The PICS animation player's entry points.
#include "media/PicsPlayer.h"

// FIXME: the player and its file and resource readers come with media playback; until then no
// animation opens, and callers go on without one.
ZQCPicsAnimation* OpenPICS(const char*, HWND, HPALETTE, ZQCBool, ZQCBool, int, int)
{
    return nullptr;
}

void PlayPICS(ZQCPicsAnimation*, ZQCSlate*, int, ZQCBool, ZQCBool, ZQCBool, int, int)
{
}

void AdvancePICS(ZQCPicsAnimation*, ZQCSlate*, int, int)
{
}

int GetPICSState(const ZQCPicsAnimation* animation)
{
    return animation == nullptr ? kPicsNone : kPicsFinished;
}

void ClosePICS(ZQCPicsAnimation*, ZQCBool)
{
}
