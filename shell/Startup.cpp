// Start-up and shutdown of the program: the chain InitInstance runs, the frame window's creation,
// the splash animation and start bitmap, the ends of "ZQTorvo" windows, and the exit path.
#include "shell/Startup.h"

#include "engine/TypeRegistry.h"
#include "engine/WindowMaker.h"
#include "engine/ZQCCaret.h"
#include "engine/ZQCEngine.h"
#include "foundation/Allocation.h"
#include "foundation/ErrorReporting.h"
#include "foundation/Language.h"
#include "foundation/LowMemory.h"
#include "foundation/Messages.h"
#include "foundation/ProgramHandles.h"
#include "foundation/RandomNumbers.h"
#include "foundation/Settings.h"
#include "foundation/ZQCVersionInfo.h"
#include "graphics/BitmapResources.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "graphics/ZQCWindowSlate.h"
#include "media/MediaList.h"
#include "media/PicsPlayer.h"
#include "media/SoundSystem.h"
#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/Platform.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Menu.h"
#include "platform/win32/Multimedia.h"
#include "platform/win32/Process.h"
#include "platform/win32/Resources.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"
#include "shell/DataPath.h"
#include "shell/FrameWindow.h"
#include "shell/ShellState.h"
#include "shell/ZQCApp.h"
#include "shell/ZQCWindowClass.h"
#include "title/ZQCTitleApp.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

namespace {

constexpr UINT kAboutTextId = 3012;
constexpr DWORD kStartBitmapWait = 3000;
// The splash animation's loop sleeps this long when no message waits.
constexpr DWORD kSplashAnimationNap = 10;
constexpr UINT kHandleCount = 50;

// The engine's frame and splash windows, made through the program's window class.
class ShellWindows final : public zq::WindowMaker {
public:
    HWND OpenMainWindow(const ZQCStringRef& title, int width, int height) override
    {
        return ::CreateMainWindow(title, width, height);
    }
    HWND OpenSplashWindow(int x, int y, int width, int height) override
    {
        ZQCWindowSpec spec;
        spec.m_X = x;
        spec.m_Y = y;
        spec.m_Width = width;
        spec.m_Height = height;
        spec.m_Style = WS_POPUP | WS_VISIBLE;
        return CreateWindowOfClass(FrameWindowClassName, spec);
    }
    HWND OpenPageWindow(const ZQCStringRef& name, int x, int y, int width, int height, DWORD style, HWND owner) override
    {
        ZQCWindowSpec spec;
        spec.m_Title = name;
        spec.m_X = x;
        spec.m_Y = y;
        spec.m_Width = width;
        spec.m_Height = height;
        spec.m_Style = style;
        spec.m_Parent = owner;
        return CreateWindowOfClass(FrameWindowClassName, spec);
    }
};

}

namespace zq {

struct StartupState {
    // The cursor the wait cursor replaced, shown again at the end of start-up.
    HCURSOR savedCursor { nullptr };
    // True while DeleteEngine runs.
    bool shuttingDown { false };
    ShellWindows windows;
    // The program's engine from MakeEngine to DeleteEngine. Last, so that an engine still held
    // when the shell goes ends while the window maker stands.
    std::unique_ptr<ZQCEngine> engine;
};

ShellPart<StartupState> MakeStartupState()
{
    return ShellPart<StartupState>(new StartupState);
}

void ShellStateDeleter::operator()(StartupState* state) const
{
    delete state;
}

WindowMaker& ShellWindowMaker()
{
    return Shell().startup->windows;
}

}

namespace {

zq::StartupState& State()
{
    return *zq::Shell().startup;
}

bool IsNumberEnd(char c)
{
    return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '/' || c == '\\';
}

// Makes the palette's entries fit the display: on a palette display the ten colours at each end
// are the system's own; in between every entry is kept from collapsing onto another.
void PreparePalette(HDC dc, HPALETTE palette)
{
    PALETTEENTRY entries[256] {};
    const UINT count = GetPaletteEntries(palette, 0, 256, entries);
    if (count == 0)
        return;
    const bool palettised = GetDeviceCaps(dc, BITSPIXEL) == 8;
    if (palettised) {
        PALETTEENTRY system[256] {};
        GetSystemPaletteEntries(dc, 0, 256, system);
        for (UINT i = 0; i < count; ++i)
            if (i < 10 || i >= 246)
                entries[i] = system[i];
    }
    for (UINT i = 10; i < count && i < 246; ++i)
        entries[i].peFlags = PC_NOCOLLAPSE;
    SetPaletteEntries(palette, 0, count, entries);
}

// Draws the start bitmap on the splash window and leaves it there for three seconds. Nothing, not
// even the wait, without a splash window: a slate on no window would draw over the whole screen.
void ShowStartBitmap(HWND splash)
{
    if (splash == nullptr)
        return;
    const ZQCDibBitmap bitmap = LoadBitmapResourceEx(zq::ids::StartBitmap, true);
    bool drawn = false;
    {
        ZQCWindowSlate window(splash, 0, 0);
        if (window.GetDC() != nullptr) {
            drawn = true;
            if (!bitmap.IsNull()) {
                ZQCOffscreenSlate picture(bitmap);
                (void)window.CopyFrom(&picture, nullptr, nullptr, false);
            }
        }
    }
    if (!bitmap.IsNull())
        DeleteObject(bitmap.m_Bitmap);
    if (drawn)
        Sleep(kStartBitmapWait);
}

void AddAboutItem(HWND frame)
{
    HMENU menu = GetSystemMenu(frame, FALSE);
    if (menu == nullptr)
        return;
    char text[64] {};
    LoadStringA(GetInstanceHandle(), kAboutTextId, text, sizeof text);
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING, kAboutCommandId, text);
}

ZQCTitleApp* GetTitleApp(ZQCEngine& engine)
{
    return dynamic_cast<ZQCTitleApp*>(engine.GetTitleObject());
}

}

std::int32_t ReadStartPage(char* commandLine)
{
    if (commandLine == nullptr)
        return 1;
    for (char* c = commandLine; *c != '\0'; ++c)
        *c = plat::AsciiToLower(*c);
    const char* option = std::strstr(commandLine, "/start=");
    if (option == nullptr)
        return 1;
    const char* number = option + 7;
    while (*number == ' ' || *number == '\n' || *number == '\t')
        ++number;
    const char* end = number;
    while (!IsNumberEnd(*end))
        ++end;
    // A sign, then digits; the digits end at the first other character. A number that does not
    // fit counts as no number.
    const char* digits = number;
    if (digits < end && (*digits == '+' || *digits == '-'))
        ++digits;
    const char* digitsEnd = digits;
    while (digitsEnd < end && *digitsEnd >= '0' && *digitsEnd <= '9')
        ++digitsEnd;
    std::int64_t value = 0;
    if (digitsEnd != digits) {
        std::int64_t magnitude = 0;
        const auto [last, error] = std::from_chars(digits, digitsEnd, magnitude);
        if (error == std::errc() && last == digitsEnd)
            value = *number == '-' ? -magnitude : magnitude;
        if (value < INT32_MIN || value > INT32_MAX)
            value = 0;
    }
    return value == 0 ? 1 : static_cast<std::int32_t>(value);
}

ZQCBool ShowWaitCursor()
{
    State().savedCursor = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    return true;
}

ZQCBool InitEngine(const ZQCStartupInfo& startup)
{
    SetInstanceHandle(startup.m_Instance);
    if (ZQCApp* app = GetApp())
        app->SetInstance(startup.m_Instance);
    // From here on a file that cannot be opened may lead to the volume label and the drive chooser.
    InstallFileAccessHooks();
    ReadStartupSettings();
    // Developer mode hears the program's debug output, as a developer's debugger would; a user's
    // run keeps it off standard error.
    plat::SetDebugTraces(static_cast<bool>(IsDeveloperMode()));
    // The version library stays loaded until this step returns.
    const ZQCVersionInfo version;
    SelectLanguage();
    NumberTypeIds();
    SeedRandom();
    CheckMinimumMemory();
    InstallLowMemoryHandler();
    if (!LocateDataPath())
        return false;
    SetHandleCount(kHandleCount);

    if (!MakeEngine())
        return false;
    ZQCEngine* engine = GetEngine();
    engine->Store().SetNamesFromStore(true);
    engine->SetStartPage(ReadStartPage(startup.m_CommandLine));
    return true;
}

ZQCBool CheckMousePresent()
{
    // The probe has shown its own message when it fails.
    if (!CheckSoundSystem())
        return false;
    if (GetSystemMetrics(SM_MOUSEPRESENT) == 0) {
        ErrorBoxOk(zq::msg::kNoMouse);
        return false;
    }
    return true;
}

ZQCBool StartEngine()
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    engine->SetTitleObject(new ZQCTitleApp);
    if (!engine->Initialise()) {
        engine->DestroySplashWindow();
        DeleteEngine();
        return false;
    }
    engine->SuspendRefresh();
    (void)PlaySplashAnimation();

    // The 3D module shows its own messages.
    ZQCTitleApp* title = GetTitleApp(*engine);
    if (title == nullptr || !title->Get3DModule().Initialise(GetDataDirectory())) {
        engine->ResumeRefresh();
        engine->DestroySplashWindow();
        DeleteEngine();
        return false;
    }

    ShowStartBitmap(engine->GetSplashWindow());
    engine->ResumeRefresh();
    HWND frame = engine->GetMainWindow();
    SendMessageA(frame, WM_QUERYNEWPALETTE, 0, 0);
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    engine->DestroySplashWindow();
    AddAboutItem(frame);
    SetCursor(State().savedCursor);
    return true;
}

ZQCBool PlaySplashAnimation()
{
    ZQCEngine* engine = GetEngine();
    HWND splash = engine != nullptr ? engine->GetSplashWindow() : nullptr;
    // Without a splash window there is nothing to play into.
    if (splash == nullptr)
        return true;
    int code = kPicsOk;
    ZQCPicsAnimationPtr animation = OpenPICS("SPLASHANI", splash, GetCurrentPalette(), code, true, true, 0, 20);
    if (animation == nullptr)
        return true;
    {
        ZQCWindowSlate slate(splash, 0, 0);
        PlayPICS(animation.get(), &slate, nullptr, false, false, 0, 20);
        // The animation's sound paces it: each finished buffer shows the next frame. Everything
        // else is dispatched to the windows that exist. Like the start picture's pause this takes
        // no input of its own: between messages it sleeps a little rather than spin.
        // A quit request is put back for the main loop, and the animation stops with its window.
        MSG message;
        while (GetPICSState(animation.get()) == kPicsPlaying && IsWindow(splash)) {
            if (!PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                Sleep(kSplashAnimationNap);
                continue;
            }
            if (message.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // The first page may open behind the splash and play its sound: the notices of other
            // devices go to their windows.
            const auto* header = reinterpret_cast<const WAVEHDR*>(message.lParam);
            if (message.message == MM_WOM_DONE && IsPICSNotice(animation.get(), header)) {
                AdvancePICS(animation.get(), &slate, 0, 20, header);
            } else {
                TranslateMessage(&message);
                DispatchMessageA(&message);
            }
        }
    }
    ClosePICS(std::move(animation));
    return true;
}

HWND CreateMainWindow(const ZQCStringRef& title, int width, int height)
{
    ZQCWindowSpec spec;
    spec.m_Title = title;
    spec.m_X = 0;
    spec.m_Y = 0;
    spec.m_Width = width;
    spec.m_Height = height;
    spec.m_Style = WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    HWND window = CreateWindowOfClass(FrameWindowClassName, spec);
    if (window == nullptr) {
        if (ZQCEngine* engine = GetEngine())
            engine->RequestRefresh();
        ErrorBoxOk(zq::msg::kResourcesShort);
        return nullptr;
    }
    const LONG_PTR extended = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SetWindowLongPtrA(window, GWL_EXSTYLE, extended & ~static_cast<LONG_PTR>(WS_EX_CLIENTEDGE | WS_EX_WINDOWEDGE));
    SetFocus(window);

    HDC dc = GetDC(window);
    if (dc == nullptr)
        return window;
    HPALETTE palette = GetCurrentPalette();
    if (palette != nullptr) {
        PreparePalette(dc, palette);
        if (HPALETTE previous = SelectPalette(dc, palette, FALSE)) {
            RealizePalette(dc);
            SelectPalette(dc, previous, TRUE);
        }
    }
    ReleaseDC(window, dc);
    return window;
}

void CloseMainWindow(HWND window)
{
    ZQCEngine* engine = GetEngine();
    if (window == nullptr || engine == nullptr)
        return;
    if (!State().shuttingDown && engine->GetCaret() != nullptr)
        engine->GetCaret()->OnWindowClosing(window);

    if (window == engine->GetMainWindow()) {
        if (ZQCTitleApp* title = GetTitleApp(*engine))
            title->Get3DModule().StopRunning();
        WinHelpA(window, "", HELP_QUIT, 0);
        engine->SetMainWindow(nullptr);
        PostQuitMessage(0);
        return;
    }
    if (window == engine->GetSplashWindow())
        return;
    // A child page's window or a zoom box: its parent's page becomes current and hears it close.
    if (State().shuttingDown)
        return;
    if (ZQCPage* page = zq::AsPage(engine->FindOpenPageByWindow(GetParent(window))))
        engine->SetCurrentPage(page);
    engine->FireEvent(zq::evt::on_close, 0);
}

ZQCBool MakeEngine()
{
    zq::StartupState& state = State();
    if (state.engine != nullptr)
        return false;
    state.engine = zq::MakeNoThrow<ZQCTorvoEngine>();
    return state.engine != nullptr;
}

void DeleteEngine()
{
    zq::StartupState& state = State();
    state.shuttingDown = true;
    state.engine.reset();
    state.shuttingDown = false;
}

ZQCBool IsShuttingDown()
{
    return State().shuttingDown;
}

void ShutdownEngine()
{
    if (GetEngine() == nullptr)
        return;
    (void)FlushScheduledActions();
    DeleteEngine();
    ReleaseGlobals();
}

void ReleaseGlobals()
{
    FreeMemoryReserve();
    FreeTypeTables();
}
