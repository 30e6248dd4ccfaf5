// The live media list's program-wide calls.
#include "media/MediaList.h"

#include "engine/ZQCEngine.h"

// FIXME: media resources join the list with media playback, and the stop walk gets its guard
// against re-entry with them; until then nothing plays, so nothing is stopped or playing.
ZQCBool StopAllMedia(ZQCBool)
{
    return false;
}

ZQCBool IsAnyMediaPlaying()
{
    return false;
}

void FlushMediaScheduler()
{
    if (ZQCEngine* engine = GetEngine())
        engine->NotifyScheduler(nullptr);
}
