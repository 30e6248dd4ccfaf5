// The SDL2 back end as the program offers it: registered as "sdl" and available when a display is
// named, and made by the module libzq_sdl.so, loaded from the program's own folder only when the
// back end is tried: named, or chosen by default while a display is named. The module refuses
// when the display does not open, and the default choice moves on. A run that never tries it
// never maps SDL or the libraries SDL needs.
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Log.h"
#include "platform/win32/Process.h"

#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>

namespace plat {
namespace {

constexpr const char* SdlModuleFileName = "libzq_sdl.so";

// Whether a display is named; whether it opens is learnt by starting the back end, once.
bool HasDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

void LogFromModule(const char* line)
{
    Log("%s", line);
}

// Loads the module by its full path beside the running program (no search path is consulted) and
// makes the back end; null, with a log line, when the module is missing or refuses.
std::unique_ptr<Backend> LoadSdlBackend()
{
    const std::string program = RunningExecutablePath();
    if (program.empty()) {
        Log("SdlBackend: the program's own folder is not known; the module is not loaded");
        return nullptr;
    }
    const std::string path = (std::filesystem::path(program).parent_path() / SdlModuleFileName).string();
    // Never unloaded: SDL keeps threads and handlers, and the audio streams it made may outlive the
    // back end.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* reason = dlerror();
        Log("SdlBackend: %s does not load: %s", path.c_str(), reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    using Entry = Backend* (*)(const BackendModuleHost*);
    const auto make = reinterpret_cast<Entry>(dlsym(module, BackendModuleEntry));
    BackendModuleHost host;
    host.version = BackendModuleVersion;
    host.log = LogFromModule;
    std::unique_ptr<Backend> backend(make != nullptr ? make(&host) : nullptr);
    if (make == nullptr)
        Log("SdlBackend: %s has no %s", path.c_str(), BackendModuleEntry);
    dlclose(module);
    return backend;
}

const BackendRegistration s_Registration { "sdl", 10, HasDisplay, LoadSdlBackend };

}
}
