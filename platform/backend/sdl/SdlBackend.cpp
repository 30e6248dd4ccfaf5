// The SDL2 back end: one window showing the emulated screen through the system palette, scaled by a
// whole factor as its changed rectangles are converted into the window's own surface, the pointer as the layer draws it, and the host's mouse, keyboard, focus and close
// requests turned into input events, and wave devices' PCM queued on the host's audio device. The
// window has no frame of the window manager's: the screen's drawn captions move it.
// It is built as the module libzq_sdl.so, which the program loads from its own folder only when it
// tries SDL2 (SdlModuleLoader.cpp), and reaches the program only through the Backend contract
// and the log function it is given.
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Surface8.h"
#include "platform/core/user/Cursor.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/User.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plat {

namespace {

// The window's name until the program names it after its main window's caption.
constexpr const char* WindowTitle = "Torvo";
constexpr int WheelDelta = 120;

struct WindowDeleter {
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
};

// Settings that hold for every use of SDL here: terminal signals keep their ordinary meaning
// instead of turning into quit requests.
void SetHints()
{
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// On X11, SDL would make a window's surface a texture of an OpenGL renderer, which a machine
// without a graphics card (a virtual machine, a remote desktop) draws in software at many times the
// cost of the changed rectangles; the X server's own images take them directly. SDL reads the
// setting when the window's surface is first made; SDL_FRAMEBUFFER_ACCELERATION in the environment
// still decides.
void PreferTheServersImages()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && std::string_view(driver) == "x11")
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// SDL's video drivers that show no window. SDL falls back on them when no display opens, which
// would leave a run nobody can see or end; they are used only when SDL_VIDEODRIVER names them.
bool ShowsNoWindow(std::string_view driver)
{
    return driver == "offscreen" || driver == "dummy" || driver == "evdev";
}

// The Wayland driver finds its display's socket in the runtime folder, unless the display is named
// by an absolute path; without either it cannot connect, and its library would print a line of its
// own beside the one that says why the display does not open (a run under sudo keeps DISPLAY but
// not XDG_RUNTIME_DIR).
bool CanReachWayland()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    return (display != nullptr && display[0] == '/') || (runtime != nullptr && *runtime != '\0');
}

// SDL tries the drivers SDL_VIDEODRIVER names, or else only those that show a window. The choice
// overrides any left from an earlier start in the process (and an empty SDL_VIDEODRIVER, which
// SDL would take as no choice at all). False when SDL has no driver that shows a window.
bool ChooseDriversThatShowAWindow()
{
    if (const char* named = std::getenv("SDL_VIDEODRIVER"); named != nullptr && *named != '\0')
        return SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, named, SDL_HINT_OVERRIDE) == SDL_TRUE;
    std::string drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* driver = SDL_GetVideoDriver(i);
        if (driver == nullptr || ShowsNoWindow(driver) || (std::string_view(driver) == "wayland" && !CanReachWayland()))
            continue;
        if (!drivers.empty())
            drivers += ',';
        drivers += driver;
    }
    return !drivers.empty() && SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE) == SDL_TRUE;
}

// The display the environment names, for messages: "DISPLAY=:0", "WAYLAND_DISPLAY=wayland-0" or both.
std::string NamedDisplay()
{
    std::string named;
    for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        if (!named.empty())
            named += ' ';
        named += std::string(variable) + "=" + value;
    }
    return named.empty() ? std::string("(none named)") : named;
}

// SDL's audio subsystem, started by the first stream and ended with the last one, which may outlive
// the back end.
class SdlAudioSystem {
public:
    SdlAudioSystem() = default;
    ~SdlAudioSystem()
    {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
            SDL_Quit();
    }
    SdlAudioSystem(const SdlAudioSystem&) = delete;
    SdlAudioSystem& operator=(const SdlAudioSystem&) = delete;
};

// One SDL audio device fed from its queue; SDL converts the format to what the host plays.
class SdlAudioStream final : public AudioStream {
public:
    SdlAudioStream(std::shared_ptr<SdlAudioSystem> system, SDL_AudioDeviceID device)
        : m_System(std::move(system))
        , m_Device(device)
    {
        SDL_PauseAudioDevice(m_Device, 0);
    }
    ~SdlAudioStream() override { SDL_CloseAudioDevice(m_Device); }
    SdlAudioStream(const SdlAudioStream&) = delete;
    SdlAudioStream& operator=(const SdlAudioStream&) = delete;

    bool Queue(const void* bytes, std::size_t count) override
    {
        if (count > UINT32_MAX || SDL_QueueAudio(m_Device, bytes, static_cast<Uint32>(count)) != 0)
            return false;
        m_Queued += count;
        return true;
    }
    // The queue holds bytes in the stream's own format, so what has left it has been played.
    std::uint64_t PlayedBytes() override
    {
        const std::uint64_t waiting = SDL_GetQueuedAudioSize(m_Device);
        return waiting >= m_Queued ? 0 : m_Queued - waiting;
    }
    void Flush() override { SDL_ClearQueuedAudio(m_Device); }
    void Pause(bool paused) override { SDL_PauseAudioDevice(m_Device, paused ? 1 : 0); }

private:
    std::shared_ptr<SdlAudioSystem> m_System;
    SDL_AudioDeviceID m_Device;
    std::uint64_t m_Queued = 0;
};

class SdlBackend final : public Backend {
public:
    // Takes SDL's video subsystem on a driver that shows a window (or one SDL_VIDEODRIVER names);
    // IsOpen() answers false, after one log line saying that the display does not open, when that
    // fails.
    // Log lines go to the program through log.
    explicit SdlBackend(BackendModuleHost::LogLine log);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    bool IsOpen() const { return m_Open; }

    void Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty) override;
    // A display that does not say is taken to refresh 60 times a second.
    int RefreshRate() const override { return m_RefreshRate > 0 ? m_RefreshRate : 60; }
    void PollInput(std::vector<InputEvent>& events) override;
    bool WaitForInput(DWORD timeoutMs) override;
    void Wake() override;
    void MinimiseHostWindow() override;
    void ShowPointer(const PointerImage* image) override;
    std::unique_ptr<AudioStream> OpenAudio(const AudioFormat& format) override;
    void SetDesktopText(const std::string& text) override;
    void SetDragAreas(const std::vector<RECT>& areas) override;
    void SetHostTitle(const std::string& title) override;

private:
    // SDL's hit test of the window, asked as the left button goes down: a press on a drawn caption
    // is the window manager's to move the window with, and never reaches the program.
    static SDL_HitTestResult HitTest(SDL_Window* window, const SDL_Point* point, void* backend);

    // Formats one log line and hands it to the program.
    void Log(const char* format, ...) const __attribute__((format(printf, 2, 3)));

    // Makes the window for a screen of that size on first use, and sizes it again when the screen's
    // size changes; false, logged once, when SDL cannot make it.
    bool PrepareScreen(int width, int height);
    // Takes the window's surface when it has none (the first present, a new window size), with
    // the scale it shows the screen at and the palette's pixel values in its format; false, logged
    // once, when SDL gives none the screen can be converted into.
    bool AcquireSurface();
    void ReadRefreshRate();
    void BuildLookup();
    // Converts the area of the shown copy of the screen into the window's surface, scaled; the
    // whole screen, and the window's margin around it cleared, when m_NeedsWhole.
    void ConvertArea(RECT area);
    // Shows the whole window again from the shown copy: an exposure, a new size.
    void Redraw();
    // Hands the rectangle of the window's surface to the display; a failure means the surface
    // must be taken again and the whole screen converted.
    void UpdateWindow(const SDL_Rect* rect);

    void Translate(const SDL_Event& event, std::vector<InputEvent>& events);
    // Tells the core, once, that the window the program sent to an icon shows again.
    void AddHostRestored(std::vector<InputEvent>& events);
    void TranslateKey(const SDL_KeyboardEvent& key, std::vector<InputEvent>& events);
    void AddTypedCharacters(const char* text, std::size_t from, std::vector<InputEvent>& events);
    POINT ToScreen(int x, int y);

    BackendModuleHost::LogLine m_Log;
    bool m_Open = false;
    bool m_Failed = false;
    bool m_ReportedUpdateFailure = false;
    Uint32 m_WakeEventType = static_cast<Uint32>(-1);
    // Set while a wake event waits in SDL's queue, so repeated posts add only one.
    std::atomic<bool> m_WakePending { false };

    std::unique_ptr<SDL_Window, WindowDeleter> m_Window;
    // The window's surface, which SDL owns and replaces when the window's size changes; null
    // until taken, and after SDL said it is no longer valid.
    SDL_Surface* m_Surface = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    // The whole factor the surface shows the screen at, and the screen's part it has room for.
    int m_Scale = 1;
    int m_ShownWidth = 0;
    int m_ShownHeight = 0;
    // The display's frames a second; 0 while not known.
    int m_RefreshRate = 0;
    // The whole screen must be converted on the next Present: a new surface or a new palette.
    bool m_NeedsWhole = true;
    // The screen as last presented, m_Width bytes a row, so a new surface is filled without the core.
    std::vector<std::uint8_t> m_Shown;

    bool m_HavePalette = false;
    RGBQUAD m_Palette[256] {};
    // Each index's pixel value in the surface's format, made for m_LookupFormat.
    std::uint32_t m_Lookup[256] {};
    Uint32 m_LookupFormat = SDL_PIXELFORMAT_UNKNOWN;

    // The program sent the window to an icon, and the host has not shown it again yet. A window the
    // user minimised through the window manager is not counted: its page was never minimised.
    bool m_HostIconic = false;
    // Where a press moves the window, in screen pixels (SetDragAreas).
    std::vector<RECT> m_DragAreas;
    // The window's name in UTF-8 (SetHostTitle), kept for a window made after it was given.
    std::string m_Title = WindowTitle;

    POINT m_LastPoint {};
    // Input taken out of SDL's queue while waiting, handed over by the next PollInput.
    std::vector<InputEvent> m_Waited;
    // Host cursors made from the layer's images, by image and window scale.
    std::map<std::pair<const PointerImage*, int>, SDL_Cursor*> m_Cursors;
    bool m_ReportedPointerFailure = false;

    // Shared with the open streams; null until the first one opens.
    std::shared_ptr<SdlAudioSystem> m_Audio;
    // SDL has no audio here (no sound server, no driver): every wave device plays silently.
    bool m_AudioUnavailable = false;
    bool m_ReportedAudioFailure = false;
};

SdlBackend::SdlBackend(BackendModuleHost::LogLine log)
    : m_Log(log)
{
    SetHints();
    if (!ChooseDriversThatShowAWindow()) {
        Log("SdlBackend: cannot open display %s: this SDL has no video driver that shows a window", NamedDisplay().c_str());
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log("SdlBackend: cannot open display %s: %s", NamedDisplay().c_str(), SDL_GetError());
        return;
    }
    m_WakeEventType = SDL_RegisterEvents(1);
    if (m_WakeEventType == static_cast<Uint32>(-1)) {
        Log("SdlBackend: cannot register the wake event: %s", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    PreferTheServersImages();
    m_Open = true;
}

void SdlBackend::Log(const char* format, ...) const
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    m_Log(line);
}

SdlBackend::~SdlBackend()
{
    for (const auto& [key, cursor] : m_Cursors)
        if (cursor != nullptr)
            SDL_FreeCursor(cursor);
    m_Surface = nullptr;
    m_Window.reset();
    if (!m_Open)
        return;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
}

bool SdlBackend::PrepareScreen(int width, int height)
{
    const bool resized = width != m_Width || height != m_Height;
    if (m_Window && !resized)
        return AcquireSurface();
    if (m_Failed)
        return false;

    SDL_Rect usable {};
    int scale = 1;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale = ChooseWindowScale(width, height, usable.w, usable.h);
    if (!m_Window) {
        // The screen holds the program's own frame and caption, so the window manager draws none
        // around it; the drawn caption moves the window through the hit test instead.
        m_Window.reset(
            SDL_CreateWindow(m_Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width * scale, height * scale, SDL_WINDOW_BORDERLESS));
        if (!m_Window) {
            m_Failed = true;
            Log("SdlBackend: cannot make the window: %s", SDL_GetError());
            return false;
        }
        // Where SDL cannot hit-test, the caption moves nothing, as a bare X server's does.
        (void)SDL_SetWindowHitTest(m_Window.get(), HitTest, this);
        ReadRefreshRate();
    } else {
        SDL_SetWindowSize(m_Window.get(), width * scale, height * scale);
    }
    m_Width = width;
    m_Height = height;
    m_Shown.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    m_Surface = nullptr;
    return AcquireSurface();
}

void SdlBackend::ReadRefreshRate()
{
    SDL_DisplayMode mode {};
    m_RefreshRate = SDL_GetWindowDisplayMode(m_Window.get(), &mode) == 0 ? std::max(mode.refresh_rate, 0) : 0;
}

bool SdlBackend::AcquireSurface()
{
    if (m_Surface != nullptr)
        return true;
    if (!m_Window)
        return false;
    SDL_Surface* surface = SDL_GetWindowSurface(m_Window.get());
    if (surface == nullptr || surface->w <= 0 || surface->h <= 0 || surface->format->BytesPerPixel < 2) {
        if (!m_ReportedUpdateFailure) {
            if (surface == nullptr)
                Log("SdlBackend: cannot take the window's surface: %s", SDL_GetError());
            else
                Log("SdlBackend: cannot show the screen on a window surface of %d bits a pixel", surface->format->BitsPerPixel);
        }
        m_ReportedUpdateFailure = true;
        return false;
    }
    m_Surface = surface;
    // A window the desktop made smaller than the screen shows its top left part.
    m_Scale = std::max(1, std::min(surface->w / m_Width, surface->h / m_Height));
    m_ShownWidth = std::min(m_Width, surface->w / m_Scale);
    m_ShownHeight = std::min(m_Height, surface->h / m_Scale);
    if (surface->format->format != m_LookupFormat)
        BuildLookup();
    m_NeedsWhole = true;
    return true;
}

void SdlBackend::BuildLookup()
{
    for (int i = 0; i < 256; ++i) {
        const RGBQUAD& colour = m_Palette[i];
        m_Lookup[i] = SDL_MapRGB(m_Surface->format, colour.rgbRed, colour.rgbGreen, colour.rgbBlue);
    }
    m_LookupFormat = m_Surface->format->format;
}

void SdlBackend::Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty)
{
    if (!m_Open || screen.IsEmpty() || !PrepareScreen(screen.Width(), screen.Height()))
        return;
    if (!m_HavePalette || std::memcmp(m_Palette, palette, sizeof m_Palette) != 0) {
        std::memcpy(m_Palette, palette, sizeof m_Palette);
        m_HavePalette = true;
        BuildLookup();
        m_NeedsWhole = true;
    }
    // A new surface or palette shows the whole screen, which the shown copy then takes whole.
    RECT area = m_NeedsWhole ? RECT { 0, 0, m_Width, m_Height } : dirty;
    area.left = std::max<LONG>(area.left, 0);
    area.top = std::max<LONG>(area.top, 0);
    area.right = std::min<LONG>(area.right, m_Width);
    area.bottom = std::min<LONG>(area.bottom, m_Height);
    if (area.left < area.right) {
        const std::size_t width = static_cast<std::size_t>(area.right - area.left);
        for (int y = area.top; y < area.bottom; ++y)
            std::memcpy(m_Shown.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_Width) + area.left, screen.Row(y) + area.left, width);
    }
    ConvertArea(area);
}

void SdlBackend::ConvertArea(RECT area)
{
    if (m_NeedsWhole)
        area = RECT { 0, 0, m_Width, m_Height };
    area.right = std::min<LONG>(area.right, m_ShownWidth);
    area.bottom = std::min<LONG>(area.bottom, m_ShownHeight);
    if (!m_NeedsWhole && (area.left >= area.right || area.top >= area.bottom))
        return;
    if (SDL_MUSTLOCK(m_Surface) && SDL_LockSurface(m_Surface) != 0) {
        m_Surface = nullptr;
        return;
    }
    const bool whole = m_NeedsWhole;
    if (whole) {
        // What lies beyond the scaled screen, where the desktop made the window larger, is black.
        const int shownRight = m_ShownWidth * m_Scale;
        const int shownBottom = m_ShownHeight * m_Scale;
        const SDL_Rect right { shownRight, 0, m_Surface->w - shownRight, m_Surface->h };
        const SDL_Rect below { 0, shownBottom, shownRight, m_Surface->h - shownBottom };
        (void)SDL_FillRect(m_Surface, &right, 0);
        (void)SDL_FillRect(m_Surface, &below, 0);
    }
    const int bytesPerPixel = m_Surface->format->BytesPerPixel;
    auto* const target = static_cast<std::uint8_t*>(m_Surface->pixels) + static_cast<std::ptrdiff_t>(area.top) * m_Scale * m_Surface->pitch
        + static_cast<std::ptrdiff_t>(area.left) * m_Scale * bytesPerPixel;
    ConvertScaled(m_Shown.data() + static_cast<std::size_t>(area.top) * static_cast<std::size_t>(m_Width) + area.left, m_Width,
        area.right - area.left, area.bottom - area.top, m_Scale, m_Lookup, bytesPerPixel, target, m_Surface->pitch);
    if (SDL_MUSTLOCK(m_Surface))
        SDL_UnlockSurface(m_Surface);
    m_NeedsWhole = false;
    const SDL_Rect rect { area.left * m_Scale, area.top * m_Scale, (area.right - area.left) * m_Scale, (area.bottom - area.top) * m_Scale };
    UpdateWindow(whole ? nullptr : &rect);
}

void SdlBackend::UpdateWindow(const SDL_Rect* rect)
{
    const int result = rect != nullptr ? SDL_UpdateWindowSurfaceRects(m_Window.get(), rect, 1) : SDL_UpdateWindowSurface(m_Window.get());
    if (result == 0)
        return;
    if (!m_ReportedUpdateFailure)
        Log("SdlBackend: cannot show the window's surface: %s", SDL_GetError());
    m_ReportedUpdateFailure = true;
    m_Surface = nullptr;
    m_NeedsWhole = true;
}

void SdlBackend::Redraw()
{
    if (!m_HavePalette || m_Width <= 0 || !AcquireSurface())
        return;
    // The surface still holds what was converted, unless it is new.
    if (!m_NeedsWhole)
        UpdateWindow(nullptr);
    if (m_NeedsWhole && AcquireSurface())
        ConvertArea(RECT { 0, 0, m_Width, m_Height });
}

// The screen shows scaled from the window's top left corner, whatever size the desktop gave it.
POINT SdlBackend::ToScreen(int x, int y)
{
    m_LastPoint = MapWindowToScreen(x, y, m_Width * m_Scale, m_Height * m_Scale, m_Width, m_Height);
    return m_LastPoint;
}

void SdlBackend::AddTypedCharacters(const char* text, std::size_t from, std::vector<InputEvent>& events)
{
    char characters[SDL_TEXTINPUTEVENT_TEXT_SIZE];
    const std::size_t count = ConvertUtf8ToWindows1252(text, characters, sizeof characters);
    for (std::size_t i = from; i < count; ++i) {
        InputEvent down;
        down.kind = InputEvent::Kind::KeyDown;
        down.point = m_LastPoint;
        down.virtualKey = VK_PACKET;
        down.character = characters[i];
        InputEvent up = down;
        up.kind = InputEvent::Kind::KeyUp;
        up.character = 0;
        events.push_back(down);
        events.push_back(up);
    }
}

void SdlBackend::TranslateKey(const SDL_KeyboardEvent& key, std::vector<InputEvent>& events)
{
    const bool down = key.type == SDL_KEYDOWN;
    const int virtualKey = VirtualKeyForScancode(key.keysym.scancode, key.keysym.sym, (key.keysym.mod & KMOD_NUM) != 0);

    // The text a key types arrives as the event right after its key-down; the first character
    // goes with the key, so WM_CHAR comes out once per character, and any further ones follow
    // as key events of their own.
    char character = 0;
    SDL_Event next;
    bool hasText = false;
    if (down && SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && next.type == SDL_TEXTINPUT) {
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
        hasText = true;
        char characters[SDL_TEXTINPUTEVENT_TEXT_SIZE];
        if (ConvertUtf8ToWindows1252(next.text.text, characters, sizeof characters) > 0)
            character = characters[0];
    }
    // With Control held the host types no text; a letter then types its control character.
    const Uint16 modifiers = key.keysym.mod;
    if (down && !character && (modifiers & KMOD_CTRL) && !(modifiers & KMOD_ALT) && virtualKey >= 'A' && virtualKey <= 'Z')
        character = static_cast<char>(virtualKey - 'A' + 1);

    if (virtualKey == 0) {
        if (hasText)
            AddTypedCharacters(next.text.text, 0, events);
        return;
    }
    InputEvent event;
    event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
    event.point = m_LastPoint;
    event.virtualKey = virtualKey;
    event.character = character;
    events.push_back(event);
    if (hasText)
        AddTypedCharacters(next.text.text, 1, events);
}

void SdlBackend::Translate(const SDL_Event& event, std::vector<InputEvent>& events)
{
    InputEvent input;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        input.kind = InputEvent::Kind::MouseMove;
        input.point = ToScreen(event.motion.x, event.motion.y);
        // Moves since the last look coalesce into one, as the host's own pointer messages do.
        if (!events.empty() && events.back().kind == InputEvent::Kind::MouseMove) {
            events.back().point = input.point;
            return;
        }
        events.push_back(input);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        switch (event.button.button) {
        case SDL_BUTTON_LEFT:
            input.button = InputEvent::Button::Left;
            break;
        case SDL_BUTTON_RIGHT:
            input.button = InputEvent::Button::Right;
            break;
        case SDL_BUTTON_MIDDLE:
            input.button = InputEvent::Button::Middle;
            break;
        default:
            return;
        }
        if (event.type == SDL_MOUSEBUTTONDOWN && m_HostIconic) {
            // No window manager took the window to an icon (a bare X server): the click on it
            // brings the program's windows back, as a click on a task-bar button would, and goes
            // no further.
            AddHostRestored(events);
            return;
        }
        input.kind = event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::ButtonDown : InputEvent::Kind::ButtonUp;
        input.point = ToScreen(event.button.x, event.button.y);
        events.push_back(input);
        return;
    case SDL_MOUSEWHEEL: {
        const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
        if (notches == 0)
            return;
        input.kind = InputEvent::Kind::Wheel;
        input.point = m_LastPoint;
        input.wheelDelta = notches * WheelDelta;
        events.push_back(input);
        return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        TranslateKey(event.key, events);
        return;
    case SDL_TEXTINPUT:
        // Text with no key-down just before it comes from an input method.
        AddTypedCharacters(event.text.text, 0, events);
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            input.kind = InputEvent::Kind::AppFocusGained;
            events.push_back(input);
            // Some hosts tell of a restore only by the focus coming back.
            AddHostRestored(events);
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            input.kind = InputEvent::Kind::AppFocusLost;
            events.push_back(input);
            return;
        case SDL_WINDOWEVENT_EXPOSED:
            Redraw();
            return;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            // SDL makes the window's surface again at the new size.
            m_Surface = nullptr;
            Redraw();
            return;
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            AddHostRestored(events);
            Redraw();
            return;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            ReadRefreshRate();
            return;
#endif
        default:
            // Closing the one window arrives as SDL_QUIT as well; only that one is passed on.
            return;
        }
    case SDL_QUIT:
        input.kind = InputEvent::Kind::QuitRequest;
        events.push_back(input);
        return;
    default:
        if (event.type == m_WakeEventType)
            m_WakePending.store(false);
        return;
    }
}

void SdlBackend::PollInput(std::vector<InputEvent>& events)
{
    if (!m_Open)
        return;
    // What the last wait took comes first, so the host's order holds.
    events.insert(events.end(), m_Waited.begin(), m_Waited.end());
    m_Waited.clear();
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Translate(event, events);
}

bool SdlBackend::WaitForInput(DWORD timeoutMs)
{
    if (!m_Open)
        return false;
    SDL_Event event;
    // SDL waits for ever on -1; a shorter wait beyond its range is cut to the range.
    int timeout = -1;
    if (timeoutMs != WaitForever)
        timeout = timeoutMs > static_cast<DWORD>(INT_MAX) ? INT_MAX : static_cast<int>(timeoutMs);
    if (!SDL_WaitEventTimeout(&event, timeout))
        return true;
    // Events that make no input (a wake, an exposure) are used up here, so the next wait blocks
    // again; the input stays until the core's next PollInput.
    Translate(event, m_Waited);
    while (SDL_PollEvent(&event))
        Translate(event, m_Waited);
    return true;
}

void SdlBackend::AddHostRestored(std::vector<InputEvent>& events)
{
    if (!m_HostIconic)
        return;
    m_HostIconic = false;
    InputEvent input;
    input.kind = InputEvent::Kind::HostRestored;
    input.point = m_LastPoint;
    events.push_back(input);
}

void SdlBackend::MinimiseHostWindow()
{
    if (!m_Window)
        return;
    m_HostIconic = true;
    SDL_MinimizeWindow(m_Window.get());
}

// The pointer is a host cursor made from the layer's image, enlarged by the window's scale so it
// keeps its size against the screen.
void SdlBackend::ShowPointer(const PointerImage* image)
{
    if (!m_Open)
        return;
    if (image == nullptr || image->width <= 0 || image->height <= 0) {
        SDL_ShowCursor(SDL_DISABLE);
        return;
    }
    const int scale = std::clamp(m_Scale, 1, 8);
    SDL_Cursor*& cursor = m_Cursors[{ image, scale }];
    if (cursor == nullptr) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, image->width * scale, image->height * scale, 32, SDL_PIXELFORMAT_ARGB8888);
        if (surface == nullptr) {
            Log("SdlBackend: cannot make a pointer surface: %s", SDL_GetError());
            return;
        }
        for (int y = 0; y < surface->h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch);
            const std::uint32_t* source = image->pixels.data() + static_cast<std::size_t>(y / scale) * image->width;
            for (int x = 0; x < surface->w; ++x)
                row[x] = source[x / scale];
        }
        cursor = SDL_CreateColorCursor(surface, image->hotspot.x * scale, image->hotspot.y * scale);
        SDL_FreeSurface(surface);
        // Where the host makes no cursors of its own, its usual one shows.
        if (cursor == nullptr && !m_ReportedPointerFailure) {
            m_ReportedPointerFailure = true;
            Log("SdlBackend: cannot make a pointer: %s", SDL_GetError());
        }
    }
    if (cursor != nullptr)
        SDL_SetCursor(cursor);
    SDL_ShowCursor(SDL_ENABLE);
}

void SdlBackend::SetDragAreas(const std::vector<RECT>& areas)
{
    m_DragAreas = areas;
}

void SdlBackend::SetHostTitle(const std::string& title)
{
    m_Title = ConvertWindows1252ToUtf8(title);
    if (m_Window)
        SDL_SetWindowTitle(m_Window.get(), m_Title.c_str());
}

SDL_HitTestResult SdlBackend::HitTest(SDL_Window*, const SDL_Point* point, void* backend)
{
    const auto& self = *static_cast<const SdlBackend*>(backend);
    // A window the program sent to an icon that still shows (no window manager took it) comes
    // back with a click anywhere on it.
    if (self.m_HostIconic || self.m_DragAreas.empty() || self.m_Width <= 0)
        return SDL_HITTEST_NORMAL;
    const POINT pressed = MapWindowToScreen(point->x, point->y, self.m_Width * self.m_Scale, self.m_Height * self.m_Scale, self.m_Width, self.m_Height);
    for (const RECT& area : self.m_DragAreas)
        if (pressed.x >= area.left && pressed.x < area.right && pressed.y >= area.top && pressed.y < area.bottom)
            return SDL_HITTEST_DRAGGABLE;
    return SDL_HITTEST_NORMAL;
}

void SdlBackend::SetDesktopText(const std::string& text)
{
    if (SDL_SetClipboardText(ConvertWindows1252ToUtf8(text).c_str()) != 0)
        Log("SdlBackend: the desktop clipboard refused the text (%s)", SDL_GetError());
}

std::unique_ptr<AudioStream> SdlBackend::OpenAudio(const AudioFormat& format)
{
    if (!m_Open || m_AudioUnavailable)
        return nullptr;
    if (format.rate <= 0 || (format.channels != 1 && format.channels != 2) || (format.bitsPerSample != 8 && format.bitsPerSample != 16))
        return nullptr;
    if (!m_Audio) {
        const std::string drivers = ChooseAudioDrivers(ProbeAudioHost());
        if (drivers.empty()) {
            m_AudioUnavailable = true;
            Log("SdlBackend: no sound server or sound card; wave devices play silently");
            return nullptr;
        }
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            m_AudioUnavailable = true;
            Log("SdlBackend: no audio device (%s); wave devices play silently", SDL_GetError());
            return nullptr;
        }
        m_Audio = std::make_shared<SdlAudioSystem>();
    }
    SDL_AudioSpec wanted {};
    wanted.freq = format.rate;
    wanted.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = 1024;
    // No changes allowed: SDL converts the queued bytes to whatever the host plays.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device == 0) {
        if (!m_ReportedAudioFailure)
            Log("SdlBackend: cannot open the audio device (%s); wave devices play silently", SDL_GetError());
        m_ReportedAudioFailure = true;
        // With no stream of its own left, SDL's audio stops for the run rather than keep a driver
        // thread watching for devices.
        if (m_Audio.use_count() == 1) {
            m_Audio.reset();
            m_AudioUnavailable = true;
        }
        return nullptr;
    }
    return std::make_unique<SdlAudioStream>(m_Audio, device);
}

void SdlBackend::Wake()
{
    if (!m_Open || m_WakePending.exchange(true))
        return;
    SDL_Event event {};
    event.type = m_WakeEventType;
    if (SDL_PushEvent(&event) != 1)
        m_WakePending.store(false);
}

}

}

// The module's one entry: the back end made for the program that loaded it, or null, with a log
// line, when SDL's video does not start on a driver that shows a window. A program of another build (another contract version) is
// refused without a word, since its log function may not be where this build expects it.
extern "C" __attribute__((visibility("default"))) plat::Backend* ZqMakeBackend(const plat::BackendModuleHost* host)
{
    if (host == nullptr || host->version != plat::BackendModuleVersion || host->log == nullptr)
        return nullptr;
    auto backend = std::make_unique<plat::SdlBackend>(host->log);
    if (!backend->IsOpen())
        return nullptr;
    return backend.release();
}
