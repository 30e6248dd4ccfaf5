// A temporary folder mapped as a drive letter for the length of a test, so that code which takes
// Windows paths can be given files the test made; with small helpers for bytes in its files.
#pragma once

#include "tests/support/TempDirectory.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zq::test {

class ScratchDrive {
public:
    // Makes an empty folder and maps it as drive letter. When the object ends the folder goes and
    // the drive mappings are put back as they were before.
    explicit ScratchDrive(char letter = 'Q');
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;
    ~ScratchDrive();

    // The Windows path of a name in the folder ("Q:\name"; '/' becomes '\').
    std::string WindowsPath(std::string_view name) const;
    // The host path of a name in the folder.
    std::string HostPath(std::string_view name) const { return m_Folder.At(name); }
    // Writes the bytes as the file's whole content, making folders on the way.
    void WriteFile(std::string_view name, const std::vector<std::uint8_t>& bytes) const;
    // The file's whole content; empty when it cannot be read.
    std::vector<std::uint8_t> ReadFile(std::string_view name) const;
    void MakeFolder(std::string_view name) const { m_Folder.MakeFolder(name); }
    // Makes the folder the program's directory as well (drive C:, where the module lies) and writes
    // the settings file there with the given lines of its section "Directory". The caller then has
    // the foundation read the settings again.
    void MakeProgramDirectory(std::string_view directorySettings) const;

private:
    TempDirectory m_Folder;
    char m_Letter;
    // The host folders of drives A: to Z: before the object mapped its own.
    std::vector<std::string> m_SavedRoots;
};

}
