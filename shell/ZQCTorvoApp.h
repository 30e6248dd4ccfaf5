// The engine's application class: the one application object of the program.
#pragma once

#include "shell/ZQCApp.h"

class ZQCWindowClassList;

class ZQCTorvoApp : public ZQCApp {
public:
    explicit ZQCTorvoApp(std::int32_t priority);

    // The start-up chain: wait cursor, engine set-up, window classes, sound and mouse, engine start.
    ZQCBool InitInstance(const ZQCStartupInfo& startup) override;
    // The exit path: ShutdownEngine.
    void ExitInstance() override;
    // Idle time goes to the engine's idle handlers.
    ZQCBool OnIdle(int idleCount) override;
};

// Passes idle time to the engine's idle handlers; false while there is no engine.
ZQCBool EngineIdle(int idleCount);

// Declares the engine's own window classes at priority 0 ("ZQTorvo" with FrameWndProc and "Video"),
// and media playback's "Video" with VideoWindowProc at 49, which the registry registers instead.
void DeclareProgramWindowClasses(ZQCWindowClassList& classes);
