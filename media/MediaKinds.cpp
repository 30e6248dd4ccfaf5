// The media resource kinds' stand-ins and the registration of every kind.
#include "media/MediaKinds.h"

ZQCPicsMedia::ZQCPicsMedia() : ZQCMedia(PICS_RES) { }
ZQCBool ZQCPicsMedia::Open(ZQCAction*) { return true; }
ZQCBool ZQCPicsMedia::OnDeviceMessage(const ZQCMessageInfo&, ZQCAction*) { return false; }

void RegisterMediaKinds(zq::KindRegistry& kinds)
{
    kinds.RegisterMedia({
        { WAVE_RES, zq::MakeKind<ZQCMedia, ZQCWaveMedia> },
        { PICS_RES, zq::MakeKind<ZQCMedia, ZQCPicsMedia> },
        { VIDEO_RES, zq::MakeKind<ZQCMedia, ZQCVideoMedia> },
    });
}
