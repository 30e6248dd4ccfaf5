// Fixtures of the foundation's tests. ProgramFolder: a temporary program folder with drive C:
// mapped to it and the program file at its root, a Windows directory beside it, the program's
// resources registered and the dialog script empty; settings come from INI text the test writes.
// FakeEngine: engine hooks that count refresh requests and can run code at that moment, which is
// just before every box is shown.
#pragma once

#include "foundation/EngineHooks.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/Settings.h"
#include "platform/core/layer/DialogScript.h"
#include "platform/core/kernel/FileSystem.h"
#include "platform/core/kernel/ResourceTable.h"
#include "platform/testing/LayerHooks.h"
#include "platform/win32/Process.h"
#include "resources/ProgramResources.h"
#include "tests/support/TempDirectory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

namespace zq::test {

class ProgramFolder {
public:
    ProgramFolder()
        : m_Root(m_Folder.Path())
        , m_SavedDrive(plat::ProgramDrive())
        , m_SavedFolder(plat::DriveRoot(plat::ProgramDrive()).value_or(""))
    {
        std::filesystem::create_directories(m_Root / "windows");
        plat::SetModuleResources(&zq::ProgramResources());
        plat::SetModulePath((m_Root / "torvo").string(), 'C');
        plat::SetWindowsDirectory((m_Root / "windows").string());
        plat::ResetDialogScript();
        zq::ResetProgramDirectory();
    }

    ~ProgramFolder()
    {
        plat::ResetDialogScript();
        plat::SetWindowsDirectory("");
        zq::ResetProgramDirectory();
        // The rest of the run finds the program's drive where it was.
        if (!m_SavedFolder.empty())
            (void)plat::SetProgramFolder(m_SavedDrive, m_SavedFolder);
        // Settings read later must not see this folder's values.
        m_Folder.RemoveNow();
        ReadStartupSettings();
    }

    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // The host path of a file under the folder ("windows/WIN.INI").
    std::filesystem::path Host(const std::string& relative) const { return m_Root / relative; }

    void Write(const std::string& relative, const std::string& text) const
    {
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << text;
    }
    // Writes the file the program names by a path on drive C: ("C:\\page\\strip.dib").
    void WriteOnDriveC(std::string path, const std::string& text) const
    {
        if (path.rfind("C:\\", 0) == 0 || path.rfind("c:\\", 0) == 0)
            path.erase(0, 3);
        path.erase(0, path.find_first_not_of('\\'));
        for (char& c : path)
            c = c == '\\' ? '/' : c;
        Write(path, text);
    }

    // The file's bytes, or "<missing>".
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Host(relative), std::ios::binary);
        if (!in)
            return "<missing>";
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Copies the sample title the build made (its page store, settings file and data directory)
    // into the folder; false, with a failure, when it was not built.
    bool InstallSample() const
    {
        const std::filesystem::path built = ZQ_SAMPLE_BUILD_DIR;
        std::error_code error;
        for (const char* file : { "3D Vexalith.png", "3D Vexalith.ini" })
            std::filesystem::copy_file(built / file, Host(file), std::filesystem::copy_options::overwrite_existing, error);
        if (!error)
            std::filesystem::copy(built / "nature", Host("nature"), std::filesystem::copy_options::recursive, error);
        if (error)
            ADD_FAILURE() << "the sample title was not built into " << built << ": " << error.message();
        return !error;
    }

    // How many times the error log holds a report of the message id.
    int CountReports(int id) const
    {
        const std::string log = Read("error.log");
        char tag[16];
        std::snprintf(tag, sizeof tag, "[%d]", id);
        int count = 0;
        for (std::size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1))
            ++count;
        return count;
    }

    // Writes the settings file beside the program with section "Directory" and reads it.
    void ReadSettings(const std::string& directoryKeys) const
    {
        Write("3D Vexalith.ini", "[Directory]\n" + directoryKeys);
        ReadStartupSettings();
    }

private:
    TempDirectory m_Folder;
    std::filesystem::path m_Root;
    char m_SavedDrive;
    std::string m_SavedFolder;
};

class FakeEngine : public zq::EngineHooks {
public:
    FakeEngine() { zq::InstallEngineHooks(this); }
    ~FakeEngine() override { zq::InstallEngineHooks(nullptr); }
    FakeEngine(const FakeEngine&) = delete;
    FakeEngine& operator=(const FakeEngine&) = delete;

    void RequestRefresh() override
    {
        ++refreshCount;
        if (onRefresh)
            onRefresh();
    }
    HWND GetMainWindow() override { return nullptr; }
    HPALETTE GetCurrentPalette() override { return nullptr; }
    void ForEachOpenPageWindow(void (*)(HWND, void*), void*) override { }
    HWND GetFirstOpenPageWindow() override { return nullptr; }
    void SetTemplateDirectory(const char* directory) override { templateDirectory = directory; }

    int refreshCount = 0;
    std::function<void()> onRefresh;
    std::string templateDirectory = "<unset>";
};

}
