// The video reader over FFmpeg's libraries, as the module libzq_video.so and the programs that
// link it in offer it. No FFmpeg type appears here.
#pragma once

#include "platform/core/mm/VideoDecoder.h"

namespace plat {

// The reader's entry (a VideoModuleOpen): Invalid, with the reason in error, for a host of another
// build, for a file FFmpeg cannot read as an AVI video, and for the bounds VideoDecoder::Open names.
VideoDecoder::Opened OpenFfmpegVideo(
    const VideoModuleHost* host, const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error);

}
