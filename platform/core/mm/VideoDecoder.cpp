// Opening a video file: through the reader linked into the program when there is one, otherwise
// through the module libzq_video.so, loaded from the program's own folder the first time a video
// file is opened and kept for the rest of the process.
#include "platform/core/mm/VideoDecoder.h"

#include "platform/core/layer/Log.h"
#include "platform/win32/Process.h"

#include <dlfcn.h>
#include <filesystem>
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

// The module's entry, loaded by its full path beside the running program (no search path is
// consulted); null, with a log line, when the module is missing or has no entry. A module loaded
// once stays loaded: the decoders it made hold its code, and a second dlopen of it only finds it.
VideoModuleOpen LoadVideoModule()
{
    const std::string program = RunningExecutablePath();
    if (program.empty()) {
        Log("video: the program's own folder is not known; the video module is not loaded");
        return nullptr;
    }
    const std::string path = (std::filesystem::path(program).parent_path() / VideoModuleFileName).string();
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* reason = dlerror();
        Log("video: %s does not load: %s", path.c_str(), reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    const auto open = reinterpret_cast<VideoModuleOpen>(dlsym(module, VideoModuleEntry));
    if (open == nullptr)
        Log("video: %s has no %s", path.c_str(), VideoModuleEntry);
    dlclose(module);
    return open;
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
    const VideoModuleOpen open = LinkedReader() != nullptr ? LinkedReader() : LoadVideoModule();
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
