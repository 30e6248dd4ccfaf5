// The state of the layer's libraries: those loaded from files, the table handed to them, the
// built-in DirectDraw module's scripted answer and objects, and a test's script of the 3D module.
#pragma once

#include "platform/win32/DirectDraw.h"
#include "platform/win32/Module.h"
#include "platform/win32/ModuleLayer.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace plat {

struct ModuleState {
    struct Loaded {
        HMODULE handle;
        void* library;
    };
    std::vector<Loaded> loaded;
    ZQModuleLayer layer;

    // What a test scripted of the built-in display library: whether it loads, and whether its
    // function makes its object.
    bool directDrawLoads = true;
    bool directDrawCreates = true;
    int directDrawObjects = 0;

    std::optional<int> scriptedStart;
    bool reportsScripted = false;
    std::vector<Module3DReport> scriptedReports;
    std::size_t nextReport = 0;
    std::vector<std::string> calls;

    ModuleState();
    ~ModuleState();
    ModuleState(const ModuleState&) = delete;
    ModuleState& operator=(const ModuleState&) = delete;
};

// The running layer's library state.
ModuleState& Modules();
// The table handed to every library that asks for it.
ZQModuleLayer MakeModuleLayer();

// The built-in "DDRAW.DLL": its handle, the same for the whole process, and its one function.
HMODULE DirectDrawModule();
FARPROC DirectDrawModuleProc(LPCSTR name);

}
