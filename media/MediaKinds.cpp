// The media resource kinds' construction and their registration.
#include "media/MediaKinds.h"

ZQCWaveMedia::ZQCWaveMedia() : ZQCMedia(WAVE_RES) { }
ZQCPicsMedia::ZQCPicsMedia() : ZQCMedia(PICS_RES) { }
ZQCVideoMedia::ZQCVideoMedia() : ZQCMedia(VIDEO_RES) { }

void RegisterMediaKinds(zq::KindRegistry& kinds)
{
    kinds.RegisterMedia({
        { WAVE_RES, zq::MakeKind<ZQCMedia, ZQCWaveMedia> },
        { PICS_RES, zq::MakeKind<ZQCMedia, ZQCPicsMedia> },
        { VIDEO_RES, zq::MakeKind<ZQCMedia, ZQCVideoMedia> },
    });
}
