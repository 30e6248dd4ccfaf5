// The program directory, kept in a fixed block so that asking for it never allocates.
#include "foundation/ProgramDirectory.h"

#include "foundation/FoundationState.h"
#include "platform/win32/Files.h"
#include "platform/win32/Process.h"

#include <cstring>

namespace zq {

// The program directory once built, in a fixed block.
struct ProgramDirectoryState {
    // Drive and directory together are never longer than the module path they come from.
    char directory[MAX_PATH + 1] {};
    bool built { false };
};

FoundationPart<ProgramDirectoryState> MakeProgramDirectoryState()
{
    return FoundationPart<ProgramDirectoryState>(new ProgramDirectoryState);
}

void FoundationStateDeleter::operator()(ProgramDirectoryState* state) const
{
    delete state;
}

}

namespace {

zq::ProgramDirectoryState& State()
{
    return *zq::Foundation().programDirectory;
}

}

const char* GetProgramDirectory()
{
    zq::ProgramDirectoryState& state = State();
    if (state.built)
        return state.directory;

    char path[MAX_PATH + 1] {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        // No name, or one cut short: answer empty and try again next time.
        state.directory[0] = '\0';
        return state.directory;
    }

    char drive[_MAX_DRIVE] {};
    char directory[_MAX_DIR] {};
    char name[_MAX_FNAME] {};
    char extension[_MAX_EXT] {};
    _splitpath(path, drive, directory, name, extension);

    const std::size_t driveLength = std::strlen(drive);
    const std::size_t directoryLength = std::strlen(directory);
    if (driveLength + directoryLength > MAX_PATH) {
        state.directory[0] = '\0';
        return state.directory;
    }
    std::memcpy(state.directory, drive, driveLength);
    std::memcpy(state.directory + driveLength, directory, directoryLength);
    state.directory[driveLength + directoryLength] = '\0';
    state.built = true;
    return state.directory;
}

namespace zq {

void ResetProgramDirectory()
{
    State().built = false;
    State().directory[0] = '\0';
}

}
