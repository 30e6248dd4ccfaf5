// The scratch drive of the file tests.
#include "tests/support/ScratchDrive.h"

#include "platform/core/kernel/FileSystem.h"

namespace zq::test {

ScratchDrive::ScratchDrive(char letter)
    : m_Letter(letter)
{
    // Saved before the new mapping, so the table holds the earlier root even for letter itself. An
    // unmapped drive is kept as "", so that index drive - 'A' stays right: 'C' is entry 2.
    for (char drive = 'A'; drive <= 'Z'; ++drive)
        m_SavedRoots.push_back(plat::DriveRoot(drive).value_or(""));
    if (!plat::MapDrive(letter, m_Folder.Path()))
        ADD_FAILURE() << "ScratchDrive: cannot map drive " << letter;
}

ScratchDrive::~ScratchDrive()
{
    // Clears C: too, which MakeProgramDirectory may have mapped; a drive whose saved root is empty
    // is not mapped again below.
    plat::UnmapAllDrives();
    for (char drive = 'A'; drive <= 'Z'; ++drive) {
        const std::string& root = m_SavedRoots[static_cast<std::size_t>(drive - 'A')];
        if (!root.empty())
            (void)plat::MapDrive(drive, root);
    }
}

std::string ScratchDrive::WindowsPath(std::string_view name) const
{
    std::string path { m_Letter, ':', '\\' };
    // On drive Q, "data/a.bmp" gives "Q:\data\a.bmp".
    for (char c : name)
        path += c == '/' ? '\\' : c;
    return path;
}

void ScratchDrive::WriteFile(std::string_view name, const std::vector<std::uint8_t>& bytes) const
{
    // The explicit size keeps zero bytes from ending the content early.
    m_Folder.Write(name, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::vector<std::uint8_t> ScratchDrive::ReadFile(std::string_view name) const
{
    const std::string content = m_Folder.Read(name);
    return std::vector<std::uint8_t>(content.begin(), content.end());
}

void ScratchDrive::MakeProgramDirectory(std::string_view directorySettings) const
{
    // C: shares the folder with m_Letter, so files written through either are seen on both.
    if (!plat::MapDrive('C', m_Folder.Path()))
        ADD_FAILURE() << "ScratchDrive: cannot map the program's drive";
    m_Folder.Write("3D Vexalith.ini", "[Directory]\n" + std::string(directorySettings) + "\n");
}

}
