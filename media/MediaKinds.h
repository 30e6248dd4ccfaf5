// The media resource kinds (wave, PICS and video) and their registration. Each records its own
// kind when it is constructed.
#pragma once

#include "engine/KindRegistry.h"
#include "media/ZQCMedia.h"
#include "media/ZQCPicsMedia.h"
#include "media/ZQCWaveMedia.h"

// FIXME: videos play through the video device; until then the kind opens nothing and plays
// nothing.
class ZQCVideoMedia : public ZQCMedia {
public:
    ZQCVideoMedia();
    ZQCBool Open(ZQCAction* owner) override;
    ZQCBool CanOpen() override;
    ZQCBool OnDeviceMessage(const ZQCMessageInfo& message, ZQCAction* owner) override;
};

// Registers the media resource kinds. Start-up calls it once.
void RegisterMediaKinds(zq::KindRegistry& kinds);
