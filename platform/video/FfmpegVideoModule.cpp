// The module libzq_video.so: the FFmpeg video reader behind its one exported C entry, which the
// program looks up by name the first time it opens a video file.
#include "platform/video/FfmpegVideoReader.h"

extern "C" __attribute__((visibility("default"))) plat::VideoDecoder::Opened ZqOpenVideo(
    const plat::VideoModuleHost* host, const std::string& hostPath, std::unique_ptr<plat::VideoDecoder>& decoder, std::string& error)
{
    return plat::OpenFfmpegVideo(host, hostPath, decoder, error);
}
