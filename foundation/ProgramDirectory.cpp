// The program directory, kept in a fixed block so that asking for it never allocates.
#include "foundation/ProgramDirectory.h"

#include "platform/win32/Files.h"
#include "platform/win32/Process.h"

#include <cstring>

namespace {

// Drive and directory together are never longer than the module path they come from.
char s_Directory[MAX_PATH + 1];
bool s_Built = false;

}

const char* GetProgramDirectory()
{
    if (s_Built)
        return s_Directory;

    char path[MAX_PATH + 1] {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        // No name, or one cut short: answer empty and try again next time.
        s_Directory[0] = '\0';
        return s_Directory;
    }

    char drive[_MAX_DRIVE] {};
    char directory[_MAX_DIR] {};
    char name[_MAX_FNAME] {};
    char extension[_MAX_EXT] {};
    _splitpath(path, drive, directory, name, extension);

    const std::size_t driveLength = std::strlen(drive);
    const std::size_t directoryLength = std::strlen(directory);
    if (driveLength + directoryLength > MAX_PATH) {
        s_Directory[0] = '\0';
        return s_Directory;
    }
    std::memcpy(s_Directory, drive, driveLength);
    std::memcpy(s_Directory + driveLength, directory, directoryLength);
    s_Directory[driveLength + directoryLength] = '\0';
    s_Built = true;
    return s_Directory;
}

namespace zq {

void ResetProgramDirectory()
{
    s_Built = false;
    s_Directory[0] = '\0';
}

}
