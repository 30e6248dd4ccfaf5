// The narrow contract between the portable core and a back end (headless, SDL2): show the 8-bit
// screen, hand over host input, wait for it. Everything two back ends would share lives in the core.
#pragma once

#include "platform/win32/Types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct RGBQUAD;

namespace plat {

struct Options;

class Surface8;
struct PointerImage;

// PCM as a wave device plays it: 8-bit unsigned or 16-bit signed little-endian samples, the
// channels interleaved.
struct AudioFormat {
    int rate = 0;
    int channels = 0;
    int bitsPerSample = 0;
};

// One stream of sound on the host's audio device, opened for one wave device. Destroying it
// closes it and silences what is still queued.
class AudioStream {
public:
    virtual ~AudioStream() = default;
    // Appends the bytes behind those queued; false when the host refuses them.
    virtual bool Queue(const void* bytes, std::size_t count) = 0;
    // How many of the bytes queued since opening the host has played. Flushed bytes count as
    // played, so the figure only grows.
    virtual std::uint64_t PlayedBytes() = 0;
    // Drops what is queued and not yet played.
    virtual void Flush() = 0;
    // Holds the host's playing where it is, or lets it go on; queued bytes stay queued.
    virtual void Pause(bool paused) { (void)paused; }
};

// One piece of host input, in screen coordinates of the emulated screen. The core turns these
// into window messages (hit testing, capture, focus, double clicks).
struct InputEvent {
    // HostRestored: the user brought the host window back from the icon the program sent it to
    // (the window manager, a click on the task bar).
    enum class Kind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, AppFocusGained, AppFocusLost, QuitRequest, HostRestored };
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
    // When the event happened on the layer's clock. The core stamps it as the event is collected
    // or injected; messages made from the event carry it, and double clicks are timed by it.
    std::uint32_t time = 0;
};

// A wait with no end of its own.
constexpr DWORD WaitForever = 0xFFFFFFFF;

class Backend {
public:
    virtual ~Backend() = default;
    // Shows the dirty part of the 8-bit screen through the given system palette.
    virtual void Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty) = 0;
    // How many frames a second the host's display shows: the core presents no more often. 0 for a
    // back end without a display, which is shown every change (a headless run's frames hold every
    // step of an effect).
    virtual int RefreshRate() const { return 0; }
    // Appends the host input received since the last call, including what WaitForInput took from
    // the host; never blocks.
    virtual void PollInput(std::vector<InputEvent>& events) = 0;
    // Blocks until host input arrives, Wake is called or the timeout passes (never, for
    // WaitForever), and answers true; input taken from the host meanwhile stays in the back end
    // until the next PollInput. A back end without host input answers false at once; the core then
    // waits on its own.
    virtual bool WaitForInput(DWORD timeoutMs) = 0;
    // Makes a WaitForInput in progress return; the one entry any thread may call.
    virtual void Wake() = 0;
    // Shows the host window as an icon: the program minimised its last window on the screen. The
    // user's restoring it comes back once as HostRestored input. A back end without a window
    // ignores it.
    virtual void MinimiseHostWindow() { }
    // Shows the pointer as the image over the screen, or hides it for null. The image stays valid
    // and unchanged until the run ends. A back end without a pointer ignores it.
    virtual void ShowPointer(const PointerImage* image) { (void)image; }
    // Called on the virtual clock when the program waits with nothing queued, just before the
    // clock jumps to deadline (null: nothing falls due). A back end that drives the run from
    // outside may hand over input, post messages, move the clock or hold the program here; it
    // answers true when the core should look at the queue again instead of moving the clock. A
    // back end that drives nothing answers false.
    virtual bool DriveIdle(const std::uint32_t* deadline) { (void)deadline; return false; }
    // Called on the virtual clock when the program sleeps until end (Sleep), before the clock
    // jumps there. A back end that drives the run may hold the program in the middle of the
    // sleep, moving the clock no further than end; one that drives nothing returns at once.
    virtual void DriveSleep(std::uint32_t end) { (void)end; }
    // True once a back end that drives the run from outside has held the program (DriveIdle,
    // DriveSleep): from then on its driver can answer the program's boxes and dialogs.
    virtual bool HasHeldTheRun() const { return false; }
    // Opens a stream of that format on the host's audio device; null, with a log line where one
    // is due, when there is none or it refuses the format. Wave devices then play silently on
    // the clock. A back end without sound answers null.
    virtual std::unique_ptr<AudioStream> OpenAudio(const AudioFormat& format) { (void)format; return nullptr; }
    // Hands text the program put on its clipboard to the desktop's clipboard (Windows-1252 text).
    // A back end without a desktop ignores it.
    virtual void SetDesktopText(const std::string& text) { (void)text; }
    // The screen areas where a press of the left button moves the host window through the desktop's
    // window manager instead of reaching the program: the drawn captions, less their boxes and
    // what lies over them. Given again whenever they change; none at first. A back end without a
    // host window ignores it.
    virtual void SetDragAreas(const std::vector<RECT>& areas) { (void)areas; }
    // Names the host window as the desktop shows it (its task list, its window manager's menus):
    // the caption of the program's main window, in Windows-1252. Given again whenever it changes;
    // none at first. A back end without a host window ignores it.
    virtual void SetHostTitle(const std::string& title) { (void)title; }
};

// A back end built as a module of its own (the SDL2 one) is loaded only when it is chosen, so a run
// on another back end never maps its libraries. The module exports one C function,
//     extern "C" Backend* ZqMakeBackend(const BackendModuleHost* host);
// which answers a new back end the program owns and deletes, or null, after a log line through the
// host where one is due, when it cannot start. The module stays loaded for the rest of the process:
// audio streams it made may outlive the back end.
struct BackendModuleHost {
    using LogLine = void (*)(const char* line);
    // BackendModuleVersion of the program's build; a module of another build refuses it.
    int version = 0;
    // Writes one line to the program's log.
    LogLine log = nullptr;
};
constexpr int BackendModuleVersion = 3;
constexpr const char* BackendModuleEntry = "ZqMakeBackend";

// The registered name of the back end with no display and no user; a program run on it has
// nobody to close it.
constexpr const char* HeadlessBackendName = "headless";

// A back end offered to the start-up choice. Static objects of this type register themselves;
// CreateBackend looks at them in order of descending priority (ties by name).
struct BackendRegistration {
    // A cheap look at whether the back end can run here (a display is named, say), without
    // starting anything; the factory may still fail.
    using Available = bool (*)();
    // Makes the back end for a start with the options given; null, with a log line, when it
    // cannot start.
    using Factory = std::unique_ptr<Backend> (*)(const Options& options);

    BackendRegistration(const char* name, int priority, Available available, Factory factory);
    BackendRegistration(const BackendRegistration&) = delete;
    BackendRegistration& operator=(const BackendRegistration&) = delete;

    const char* name;
    int priority;
    Available available;
    Factory factory;
};

struct CreatedBackend {
    std::unique_ptr<Backend> backend;
    // The registered name of the back end made.
    std::string name;
};

// Makes the named back end, or with an empty name the first available one that starts, trying
// each only once. Null backend, with a log line, when the named one is unknown, unavailable or
// fails to start, or none starts. The options go to the factory.
CreatedBackend CreateBackend(const std::string& name, const Options& options);

// The back end the platform runs on; null outside Initialise/Shutdown.
Backend* CurrentBackend();

}
