// The narrow contract between the portable core and a back end (headless, SDL2): show the 8-bit
// screen, hand over host input, wait for it. Everything two back ends would share lives in the core.
#pragma once

#include "platform/win32/Types.h"

#include <memory>
#include <string>
#include <vector>

struct RGBQUAD;

namespace plat {

class Surface8;

// One piece of host input, in screen coordinates of the emulated screen. The core turns these
// into window messages (hit testing, capture, focus, double clicks).
struct InputEvent {
    enum class Kind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, AppFocusGained, AppFocusLost, QuitRequest };
    enum class Button { Left, Right, Middle };

    Kind kind = Kind::MouseMove;
    POINT point {};
    Button button = Button::Left;
    // Wheel movement in WHEEL_DELTA units (120 per notch), positive away from the user.
    int wheelDelta = 0;
    // Key events: the Win32 virtual-key code and the character the key types in Windows-1252
    // (0 when it types none).
    int virtualKey = 0;
    char character = 0;
};

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the dirty part of the 8-bit screen through the given system palette.
    virtual void Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty) = 0;
    // Appends the host input received since the last call; never blocks.
    virtual void PollInput(std::vector<InputEvent>& events) = 0;
    // Blocks until host input arrives, Wake is called or the timeout passes, and answers true;
    // the core then collects what arrived with PollInput before it waits again. A back end
    // without host input answers false at once; the core then waits on its own.
    virtual bool WaitForInput(DWORD timeoutMs) = 0;
    // Makes a WaitForInput in progress return; the one entry any thread may call.
    virtual void Wake() = 0;
};

// A back end offered to the start-up choice. Static objects of this type register themselves;
// Find and ChooseBackend look at them in order of descending priority (ties by name).
struct BackendRegistration {
    using Available = bool (*)();
    using Factory = std::unique_ptr<Backend> (*)();

    BackendRegistration(const char* name, int priority, Available available, Factory factory);
    BackendRegistration(const BackendRegistration&) = delete;
    BackendRegistration& operator=(const BackendRegistration&) = delete;

    const char* name;
    int priority;
    Available available;
    Factory factory;
};

// The registered back ends, highest priority first.
std::vector<const BackendRegistration*> RegisteredBackends();
// Makes the named back end, or the first available one when name is empty. Null, with a log line,
// when the named one is unknown or unavailable, or none is available.
std::unique_ptr<Backend> CreateBackend(const std::string& name);

// The back end the platform runs on; null outside Initialise/Shutdown.
Backend* CurrentBackend();

}
