// The SDL2 back end as the program offers it: registered as "sdl" and available when a display is
// named, and made by the module libzq_sdl.so, loaded from the program's own folder only when the
// back end is tried: named, or chosen by default while a display is named. The module refuses
// when the display does not open, and the default choice moves on. A run that never tries it
// never maps SDL or the libraries SDL needs.
#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Log.h"
#include "platform/core/layer/ProgramModule.h"

#include <cstdlib>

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

// Makes the back end from the module; null, with a log line, when the module is missing or
// refuses. The module is never unloaded: SDL keeps threads and handlers, and the audio streams it
// made may outlive the back end.
std::unique_ptr<Backend> LoadSdlBackend(const Options&)
{
    using Entry = Backend* (*)(const BackendModuleHost*);
    const auto make = reinterpret_cast<Entry>(FindProgramModuleEntry(SdlModuleFileName, BackendModuleEntry, "SdlBackend"));
    if (make == nullptr)
        return nullptr;
    BackendModuleHost host;
    host.version = BackendModuleVersion;
    host.log = LogFromModule;
    return std::unique_ptr<Backend>(make(&host));
}

const BackendRegistration s_Registration { "sdl", 10, HasDisplay, LoadSdlBackend };

}
}
