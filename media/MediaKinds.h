// The media resource kinds (wave, PICS and video) and their registration. Each records its own
// kind when it is constructed.
#pragma once

#include "engine/KindRegistry.h"
#include "media/ZQCMedia.h"
#include "media/ZQCPicsMedia.h"
#include "media/ZQCVideoMedia.h"
#include "media/ZQCWaveMedia.h"

// Registers the media resource kinds. Start-up calls it once.
void RegisterMediaKinds(zq::KindRegistry& kinds);
