// Loading the program's own modules from its folder.
#include "platform/core/layer/ProgramModule.h"

#include "platform/core/layer/Log.h"
#include "platform/win32/Process.h"

#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace plat {

// Opens a shared object beside the executable, looks up one symbol and closes it again, keeping no
// handle between calls, so each call repeats the whole sequence.
void* FindProgramModuleEntry(const char* fileName, const char* entry, const char* who)
{
    const std::string program = RunningExecutablePath();
    if (program.empty()) {
        Log("%s: the program's own folder is not known; %s is not loaded", who, fileName);
        return nullptr;
    }
    const std::string path = (std::filesystem::path(program).parent_path() / fileName).string();
    // RTLD_NOW makes an unresolved function fail here, where it is logged, instead of at its first
    // call later.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr) {
        const char* reason = dlerror();
        Log("%s: %s does not load: %s", who, path.c_str(), reason != nullptr ? reason : "unknown reason");
        return nullptr;
    }
    void* found = dlsym(module, entry);
    if (found == nullptr)
        Log("%s: %s has no %s", who, path.c_str(), entry);
    // Drops only this call's reference, also when the entry was not found; RTLD_NODELETE keeps the
    // code mapped, so found stays valid after the close.
    dlclose(module);
    return found;
}

}
