// The registration of every media resource kind.
#include "media/MediaKinds.h"

void RegisterMediaKinds(zq::KindRegistry& kinds)
{
    kinds.RegisterMedia({
        { WAVE_RES, zq::MakeKind<ZQCMedia, ZQCWaveMedia> },
        { PICS_RES, zq::MakeKind<ZQCMedia, ZQCPicsMedia> },
        { VIDEO_RES, zq::MakeKind<ZQCMedia, ZQCVideoMedia> },
    });
}
