// The media resource kinds' stand-ins and the registration of every kind.
#include "media/MediaKinds.h"

ZQCVideoMedia::ZQCVideoMedia() : ZQCMedia(VIDEO_RES) { }
ZQCBool ZQCVideoMedia::Open(ZQCAction*) { return true; }
ZQCBool ZQCVideoMedia::CanOpen() { return false; }
ZQCBool ZQCVideoMedia::OnDeviceMessage(const ZQCMessageInfo&, ZQCAction*) { return true; }

void RegisterMediaKinds(zq::KindRegistry& kinds)
{
    kinds.RegisterMedia({
        { WAVE_RES, zq::MakeKind<ZQCMedia, ZQCWaveMedia> },
        { PICS_RES, zq::MakeKind<ZQCMedia, ZQCPicsMedia> },
        { VIDEO_RES, zq::MakeKind<ZQCMedia, ZQCVideoMedia> },
    });
}
