// What the fuzz targets of stored records stand on: the headless layer on a virtual clock, a
// temporary program folder, the program's resources and the program state with every floor's kinds
// registered and numbered. Made by the first input and taken down when the run ends, before the
// leak check looks.
#pragma once

#include "engine/TypeRegistry.h"
#include "foundation/ProgramDirectory.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Process.h"
#include "resources/ProgramResources.h"
#include "shell/ProgramState.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace zq::fuzz {

class ProgramStateHarness {
public:
    // The folder is the system's temporary folder's "zq-fuzz-NAME-PID"; the program stands in it.
    explicit ProgramStateHarness(const char* name)
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        if (!plat::Initialise(options))
            std::abort();
        m_Folder = std::filesystem::temp_directory_path() / ("zq-fuzz-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::error_code error;
        std::filesystem::create_directories(m_Folder, error);
        plat::SetModuleResources(&zq::ProgramResources());
        plat::SetModulePath((m_Folder / "torvo").string(), 'C');
        m_State = std::make_unique<zq::ProgramState>();
        zq::ResetProgramDirectory();
        NumberTypeIds();
    }
    ~ProgramStateHarness()
    {
        FreeTypeTables();
        m_State.reset();
        std::error_code error;
        std::filesystem::remove_all(m_Folder, error);
        plat::Shutdown();
    }
    ProgramStateHarness(const ProgramStateHarness&) = delete;
    ProgramStateHarness& operator=(const ProgramStateHarness&) = delete;

    // The program's folder, drive C: of its Windows-form paths.
    const std::filesystem::path& GetFolder() const { return m_Folder; }

private:
    std::filesystem::path m_Folder;
    std::unique_ptr<zq::ProgramState> m_State;
};

// The one harness of the run, made on the first call and deleted at exit.
template <typename Harness>
Harness& TheHarness()
{
    static Harness* s_Harness = nullptr;
    if (s_Harness == nullptr) {
        s_Harness = new Harness;
        std::atexit([] {
            delete s_Harness;
            s_Harness = nullptr;
        });
    }
    return *s_Harness;
}

}
