// The front end of the 3D environment module: a shared library of the program's own beside the
// program file, loaded by its full path and started once at start-up.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

// The module's file in the program directory.
inline constexpr const char* k3DModuleFileName = "libzq3d.so";

class ZQC3DModule : public ZQCObject {
public:
    ZQC3DModule() = default;
    // Closes a started module and unloads the library.
    ~ZQC3DModule() override;
    ZQC3DModule(const ZQC3DModule&) = delete;
    ZQC3DModule& operator=(const ZQC3DModule&) = delete;

    // Loads the module, resolves its sixteen entry points and starts it on the main window, then
    // switches on development mode and the tracker when the settings "VexaDeveloper" and
    // "VexaTracker" ask for them. On failure shows message 622, 623 or 624 and answers false; a
    // second call after a success answers true at once.
    ZQCBool Initialise(const ZQCStringRef& dataFolder);
    ZQCBool IsInitialised() const { return m_Initialised; }

    // The running mark: an environment runs. The frame window's end clears it, which ends a run.
    ZQCBool IsRunning() const { return m_Running; }
    void ClearRunning() { m_Running = false; }

    // The message for a result of the module's start: 0 for a success (0 and 2), else 622, 623
    // or 624.
    static std::int32_t MessageForStartResult(int result);

private:
    struct Entries;

    HMODULE m_Library { nullptr };
    Entries* m_Entries { nullptr };
    ZQCBool m_Initialised;
    ZQCBool m_Running;
    ZQCString m_DataFolder;
};
