// The front end of the 3D environment module: a shared library of the program's own beside the
// program file, loaded by its full path and started once at start-up, which then runs walk-through
// environments modally while the program's messages go on being dispatched.
#pragma once

#include "foundation/ZQCObject.h"
#include "foundation/ZQCString.h"
#include "platform/win32/Types.h"

#include <cstdint>
#include <memory>

// The module's file in the program directory.
inline constexpr const char* k3DModuleFileName = "libzq3d.so";

// One record of a hotspot table: an inclusive range of 3D object ids, the information screen a
// click on one of them shows, and the close rectangle the module shows on that screen.
struct ZQC3DHotspot {
    std::int32_t low { 0 };
    std::int32_t high { 0 };
    ZQCString name;
    std::int32_t left { 0 };
    std::int32_t top { 0 };
    std::int32_t right { 0 };
    std::int32_t bottom { 0 };

    bool Contains(std::int32_t id) const { return low <= id && id <= high; }
};

class ZQC3DModule : public ZQCObject {
public:
    ZQC3DModule();
    // Closes a started module, leaves 3D mode and unloads the library.
    ~ZQC3DModule() override;
    ZQC3DModule(const ZQC3DModule&) = delete;
    ZQC3DModule& operator=(const ZQC3DModule&) = delete;

    // Tests DirectDraw 7 through the layer's display library, loads the module, resolves its
    // sixteen entry points and starts it on the main window, then switches on development mode and
    // the tracker when the settings "VexaDeveloper" and "VexaTracker" ask for them. On failure
    // shows message 622, 623 or 624 and answers false; a second call after a success answers true
    // at once.
    ZQCBool Initialise(const ZQCStringRef& dataFolder);
    ZQCBool IsInitialised() const { return m_Initialised; }

    // Enters 3D mode, which lasts across runs until Leave; false when the module is not started.
    ZQCBool Enter();
    // Leaves 3D mode. During a run it only ends the run, and the mode is left when the run ends.
    void Leave();
    ZQCBool IsIn3D() const { return m_In3D; }

    // Runs an environment full screen until the module reports its end, the program's quit comes,
    // the main window closes or Leave is called; the program's messages are dispatched meanwhile.
    // The table is only referred to during the run and must outlive it. A WM_QUIT taken by the run
    // is posted again once the environment is unloaded. False only when the module is not started
    // or 3D mode cannot be entered; an environment that does not load ends the run at once.
    ZQCBool RunEnvironment(HWND window, const RECT& rect, std::int32_t environment, std::int32_t count,
        const ZQC3DHotspot* table);
    // The pointer rests on a 3D object: the cursor is highlighted over an object of a hotspot.
    void Hover(std::int32_t id);
    // A click on a 3D object shows the information screen of its hotspot.
    void Click(std::int32_t id);

    // The running mark: an environment runs. The frame window's end clears it, which ends a run,
    // and does nothing else.
    ZQCBool IsRunning() const { return m_Running; }
    void StopRunning() { m_Running = false; }

    // The message for a result of the module's start: 0 for a success (0 and 2), else 622, 623
    // or 624.
    static std::int32_t MessageForStartResult(int result);

private:
    struct Entries;

    // The first hotspot of the table whose range holds the id; null for none.
    const ZQC3DHotspot* FindHotspot(std::int32_t id) const;
    // Dispatches every waiting message; false, with the quit's code, when the quit came.
    bool DispatchWaitingMessages(WPARAM& quitCode);

    HMODULE m_Library { nullptr };
    std::unique_ptr<Entries> m_Entries;
    ZQCBool m_Initialised;
    ZQCBool m_In3D;
    ZQCBool m_LeaveAfterRun;
    ZQCBool m_Running;
    ZQCString m_DataFolder;
    std::int32_t m_HotspotCount { 0 };
    const ZQC3DHotspot* m_Hotspots { nullptr };
};
