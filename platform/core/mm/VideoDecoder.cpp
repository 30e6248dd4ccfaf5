// Opening a video file: through the reader linked into the program when there is one, otherwise
// through the module libzq_video.so, loaded from the program's own folder the first time a video
// file is opened and kept for the rest of the process.
#include "platform/core/mm/VideoDecoder.h"

#include "platform/core/layer/Log.h"
#include "platform/core/layer/ProgramModule.h"

#include <sys/stat.h>

namespace plat {
namespace {

constexpr const char* VideoModuleFileName = "libzq_video.so";

// The reader linked in, set once while the program's static objects are made.
VideoModuleOpen& LinkedReader()
{
    static VideoModuleOpen open = nullptr;
    return open;
}

bool IsFile(const std::string& hostPath)
{
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void LogFromModule(const char* line)
{
    Log("%s", line);
}

}

LinkedVideoReader::LinkedVideoReader(VideoModuleOpen open)
{
    LinkedReader() = open;
}

VideoDecoder::Opened VideoDecoder::Open(const std::string& hostPath, std::unique_ptr<VideoDecoder>& decoder, std::string& error)
{
    decoder.reset();
    // A missing file is told without loading anything.
    if (!IsFile(hostPath))
        return Opened::Missing;
    const VideoModuleOpen open = LinkedReader() != nullptr
        ? LinkedReader()
        : reinterpret_cast<VideoModuleOpen>(FindProgramModuleEntry(VideoModuleFileName, VideoModuleEntry, "video"));
    if (open == nullptr) {
        error = "the video module cannot be loaded";
        return Opened::Invalid;
    }
    VideoModuleHost host;
    host.version = VideoModuleVersion;
    host.log = LogFromModule;
    return open(&host, hostPath, decoder, error);
}

}
