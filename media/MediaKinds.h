// The media resource kinds (wave, PICS and video) and their registration. Each records its own
// kind when it is constructed.
#pragma once

#include "engine/KindRegistry.h"
#include "media/ZQCMedia.h"

class ZQCWaveMedia : public ZQCMedia {
public:
    ZQCWaveMedia();
};
class ZQCPicsMedia : public ZQCMedia {
public:
    ZQCPicsMedia();
};
class ZQCVideoMedia : public ZQCMedia {
public:
    ZQCVideoMedia();
};

// Registers the media resource kinds. Start-up calls it once.
void RegisterMediaKinds(zq::KindRegistry& kinds);
