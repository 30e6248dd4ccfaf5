// The media resource kinds (wave, PICS and video) and their registration. Each records its own
// kind when it is constructed.
#pragma once

#include "engine/KindRegistry.h"
#include "media/ZQCMedia.h"
#include "media/ZQCVideoMedia.h"
#include "media/ZQCWaveMedia.h"

// FIXME: PICS animations play with the PICS player; until then the kind opens nothing and plays
// nothing.
class ZQCPicsMedia : public ZQCMedia {
public:
    ZQCPicsMedia();
    ZQCBool Open(ZQCAction* owner) override;
    ZQCBool OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner) override;
};

// Registers the media resource kinds. Start-up calls it once.
void RegisterMediaKinds(zq::KindRegistry& kinds);
