// The 3D module's start-up and end, 3D mode, and the modal run of an environment.
#include "title/ZQC3DModule.h"

#include "engine/ZQCEngine.h"
#include "foundation/Messages.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "platform/win32/DirectDraw.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Module.h"
#include "platform/win32/User.h"
#include "resources/ResourceIds.h"

#include <memory>

namespace {

// Loads a 3D library, resolves its functions by name into a table, and drives it through that
// table. Initialise must succeed before Enter or RunEnvironment will do anything. RunEnvironment
// then loops, dispatching window messages and asking the module for one report per pass, which it
// turns into Click or Hover calls on the current hotspot table. Leave and StopRunning can be
// called from a dispatched message, and both end the loop by clearing the shared running flag.
constexpr std::uint32_t kScreenShotsFolderId = 630;

// Every entry the module must offer; a module without one of them is not used.
constexpr const char* kEntryNames[] = {
    "VEXA_Initialise", "VEXA_Close", "VEXA_SelectFullScreenMode", "VEXA_SelectWindowedMode",
    "VEXA_EnableDevelopmentMode", "VEXA_LoadEnvironment", "VEXA_ProcessEnvironment", "VEXA_UnloadEnvironment",
    "VEXA_HighlightCursor", "VEXA_NormalCursor", "VEXA_SetCloseRect", "VEXA_LoadInfoScreen",
    "VEXA_SetScreenGrabPath", "VEXA_SetMouseHotspot", "VEXA_InitialiseTracker", "VEXA_SelectVexaView",
};
// Places in kEntryNames.
enum Entry : int {
    // The order must match kEntryNames one for one, since these values index both the names and
    // the resolved pointers.
    kInitialiseEntry, kCloseEntry, kSelectFullScreenModeEntry, kSelectWindowedModeEntry, kEnableDevelopmentModeEntry,
    kLoadEnvironmentEntry, kProcessEnvironmentEntry, kUnloadEnvironmentEntry, kHighlightCursorEntry, kNormalCursorEntry,
    kSetCloseRectEntry, kLoadInfoScreenEntry, kSetScreenGrabPathEntry, kSetMouseHotspotEntry, kInitialiseTrackerEntry,
    kSelectVexaViewEntry, kEntryCount,
};
// The module's end report, and its reports of a click and of the help key.
constexpr std::int32_t kEndReport = 1;
constexpr std::int32_t kClickReport = 2;
constexpr std::int32_t kHelpReport = 4;
// The object id the help key stands for.
constexpr std::int32_t kHelpObject = -2;
// Catches a name or an enumerator added on one side only; two entries swapped in one list would
// still compile.
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == kEntryCount);

void ShowModuleMessage(std::int32_t id)
{
    ZQCString text;
    ZQCString caption;
    (void)text.LoadResourceString(static_cast<std::uint32_t>(id));
    (void)caption.LoadResourceString(zq::ids::ProgramTitle);
    MessageBoxA(nullptr, text.CStr(), caption.CStr(), MB_OK | MB_TASKMODAL | MB_ICONWARNING);
}

// DirectDraw 7 must be there: its display library is the layer's own, asked for by its bare name,
// which is never searched for. Shows message 622 or 623 and answers false when it fails.
bool PassesDirectDrawTest()
{
    HMODULE library = LoadLibraryA("DDRAW.DLL");
    if (library == nullptr) {
        ShowModuleMessage(zq::msg::kNoDirectX.id);
        return false;
    }
    // Looked up at run time, so a library without this function fails the test instead of stopping
    // the program from loading.
    const auto create = reinterpret_cast<DirectDrawCreateExProc>(GetProcAddress(library, "DirectDrawCreateEx"));
    void* made = nullptr;
    const bool passed = create != nullptr && SUCCEEDED(create(nullptr, &made, IID_IDirectDraw7, nullptr));
    // The interface's code lives in the library, so it is released before the library is freed.
    if (made != nullptr) {
        auto* display = static_cast<IDirectDraw7*>(made);
        display->lpVtbl->Release(display);
    }
    FreeLibrary(library);
    if (!passed)
        ShowModuleMessage(zq::msg::kOldDirectX.id);
    return passed;
}

}

// Holds the resolved addresses untyped, indexed by Entry. Get casts to whatever signature the
// caller names and nothing checks it, so each call must use the alias that fits its entry.
struct ZQC3DModule::Entries {
    using Initialise = int (*)(HWND);
    using NoArguments = void (*)();
    using SetPath = void (*)(const char*);
    using TwoNumbers = void (*)(std::int32_t, std::int32_t);
    using LoadEnvironment = int (*)(std::int32_t, const char*);
    using ProcessEnvironment = std::int32_t (*)(std::int32_t*, std::int32_t*);
    using SetCloseRect = void (*)(RECT);

    FARPROC all[kEntryCount] {};

    template<typename Function>
    Function Get(int index) const { return reinterpret_cast<Function>(all[index]); }
};

ZQC3DModule::ZQC3DModule() = default;

ZQC3DModule::~ZQC3DModule()
{
    // The module is closed while its library is still loaded; after FreeLibrary the stored
    // pointers would lead nowhere. A module that never started is not closed here.
    if (m_Initialised && m_Entries != nullptr) {
        m_Entries->Get<Entries::NoArguments>(kCloseEntry)();
        Leave();
    }
    m_Entries.reset();
    if (m_Library != nullptr)
        FreeLibrary(m_Library);
}

// Results outside the listed ranges, such as 1, 10 or a negative number, count as a general module
// failure.
std::int32_t ZQC3DModule::MessageForStartResult(int result)
{
    if (result == 0 || result == 2)
        return 0;
    if (result == 3)
        return zq::msg::kNoDirectX.id;
    if (result >= 4 && result <= 9)
        return zq::msg::kOldDirectX.id;
    return zq::msg::kModuleFailed.id;
}

ZQCBool ZQC3DModule::Initialise(const ZQCStringRef& dataFolder)
{
    // Stored before the started test, so a repeated call still changes the folder that later runs
    // load from.
    m_DataFolder = dataFolder;
    if (m_Initialised)
        return true;

    if (!PassesDirectDrawTest())
        return false;

    // The module is found only beside the program, never through a search path.
    if (m_Library == nullptr) {
        const ZQCString path = ZQCStringRef(GetProgramDirectory()) + k3DModuleFileName;
        m_Library = LoadLibraryA(path.CStr());
    }
    if (m_Library == nullptr) {
        ShowModuleMessage(zq::msg::kModuleFailed.id);
        return false;
    }
    // Filled in a local table and moved to the member only when complete, so m_Entries is either
    // null or has every pointer set. After a failure the library stays loaded, and another attempt
    // reuses it.
    auto entries = std::make_unique<Entries>();
    for (int i = 0; i < kEntryCount; ++i) {
        entries->all[i] = GetProcAddress(m_Library, kEntryNames[i]);
        if (entries->all[i] == nullptr) {
            ShowModuleMessage(zq::msg::kModuleFailed.id);
            return false;
        }
    }
    m_Entries = std::move(entries);

    const std::int32_t message = MessageForStartResult(m_Entries->Get<Entries::Initialise>(kInitialiseEntry)(GetMainWindow()));
    if (message != 0) {
        ShowModuleMessage(message);
        // A failed start is closed at once. m_Initialised stays false, so the destructor does not
        // close it a second time.
        m_Entries->Get<Entries::NoArguments>(kCloseEntry)();
        return false;
    }
    m_Initialised = true;
    if (GetSettingIntByName("VexaDeveloper", 0) != 0)
        m_Entries->Get<Entries::NoArguments>(kEnableDevelopmentModeEntry)();
    m_Entries->Get<Entries::TwoNumbers>(kSetMouseHotspotEntry)(15, 15);
    ZQCString screenShots;
    (void)screenShots.LoadResourceString(kScreenShotsFolderId);
    const ZQCString grabPath = ZQCStringRef(GetProgramDirectory()) + screenShots;
    m_Entries->Get<Entries::SetPath>(kSetScreenGrabPathEntry)(grabPath.CStr());
    if (GetSettingIntByName("VexaTracker", 0) != 0)
        m_Entries->Get<Entries::NoArguments>(kInitialiseTrackerEntry)();
    return true;
}

ZQCBool ZQC3DModule::Enter()
{
    if (!m_Initialised)
        return false;
    // Entering again while already in 3D mode changes nothing, so a pending request to leave after
    // the run is kept.
    if (!m_In3D) {
        m_In3D = true;
        m_LeaveAfterRun = false;
    }
    return true;
}

void ZQC3DModule::Leave()
{
    if (!m_In3D)
        return;
    // During a run only the flags change, because the loop still needs the hotspot table.
    // RunEnvironment calls Leave again after the loop, and that call does the clearing below.
    if (m_Running) {
        m_Running = false;
        m_LeaveAfterRun = true;
        return;
    }
    m_Hotspots = nullptr;
    m_HotspotCount = 0;
    m_In3D = false;
    m_LeaveAfterRun = false;
}

const ZQC3DHotspot* ZQC3DModule::FindHotspot(std::int32_t id) const
{
    // The first match wins where ranges overlap: with records 10 to 20 and 15 to 30, id 17 finds
    // the first. A null table or a zero count finds nothing.
    for (std::int32_t i = 0; m_Hotspots != nullptr && i < m_HotspotCount; ++i)
        if (m_Hotspots[i].Contains(id))
            return &m_Hotspots[i];
    return nullptr;
}

void ZQC3DModule::Hover(std::int32_t id)
{
    if (m_Entries == nullptr)
        return;
    m_Entries->Get<Entries::NoArguments>(FindHotspot(id) != nullptr ? kHighlightCursorEntry : kNormalCursorEntry)();
}

void ZQC3DModule::Click(std::int32_t id)
{
    const ZQC3DHotspot* hotspot = FindHotspot(id);
    if (m_Entries == nullptr || hotspot == nullptr)
        return;
    // The name is copied first: the module's calls dispatch nothing, but the table is not ours.
    const ZQCString name = hotspot->name;
    m_Entries->Get<Entries::SetCloseRect>(kSetCloseRectEntry)(RECT { hotspot->left, hotspot->top, hotspot->right, hotspot->bottom });
    m_Entries->Get<Entries::SetPath>(kLoadInfoScreenEntry)(name.CStr());
}

bool ZQC3DModule::DispatchWaitingMessages(WPARAM& quitCode)
{
    MSG message;
    // PeekMessageA does not wait, so an empty queue returns control at once and the environment
    // keeps moving.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit belongs to the program's own loop: the run ends and hands it back after.
        if (message.message == WM_QUIT) {
            quitCode = message.wParam;
            return false;
        }
        DispatchMessageA(&message);
    }
    return true;
}

ZQCBool ZQC3DModule::RunEnvironment(HWND, const RECT& rect, std::int32_t environment, std::int32_t count,
    const ZQC3DHotspot* table)
{
    // A message dispatched during a run could ask for another; refusing it here keeps the outer
    // run's table and flags intact.
    if (!m_Initialised || m_Entries == nullptr || m_Running)
        return false;
    m_HotspotCount = table != nullptr && count > 0 ? count : 0;
    m_Hotspots = table;

    ZQCEngine* engine = GetEngine();
    // Each exit below pairs this with EndUpdate, fetching the engine afresh because dispatched
    // messages may have ended it.
    if (engine != nullptr)
        engine->BeginUpdate();
    if (!m_In3D) {
        if (!Enter()) {
            m_Hotspots = nullptr;
            m_HotspotCount = 0;
            if (ZQCEngine* still = GetEngine())
                still->EndUpdate();
            return false;
        }
        // Set only when this run entered 3D mode itself, and after Enter, which clears the flag.
        // If the mode was entered earlier, it outlasts the run.
        m_LeaveAfterRun = true;
    }

    m_Entries->Get<Entries::TwoNumbers>(kSelectFullScreenModeEntry)(rect.right, rect.bottom);
    bool quit = false;
    WPARAM quitCode = 0;
    // Zero means nothing was loaded, so both the loop and the unload are skipped and only the
    // clean-up below runs.
    if (m_Entries->Get<Entries::LoadEnvironment>(kLoadEnvironmentEntry)(environment, m_DataFolder.CStr()) != 0) {
        m_Running = true;
        // A flag cleared by a dispatched message is seen at the next test, so the module is still
        // processed once more in that pass.
        while (m_Running) {
            if (!DispatchWaitingMessages(quitCode)) {
                quit = true;
                m_Running = false;
                break;
            }
            std::int32_t first = 0;
            // Starts at -1 so that a click report that sets no id is ignored below.
            std::int32_t id = -1;
            const std::int32_t code = m_Entries->Get<Entries::ProcessEnvironment>(kProcessEnvironmentEntry)(&first, &id);
            if (code == kEndReport) {
                m_Running = false;
            } else if (code == kClickReport) {
                if (id >= 0)
                    Click(id);
            } else if (code == kHelpReport) {
                // Help uses the click path with id -2, so it shows a screen only if a hotspot's
                // range includes -2. Negative ids in ordinary click reports are dropped above and
                // cannot trigger it.
                Click(kHelpObject);
            } else {
                // Any other code counts as pointer movement; an id outside the table brings back
                // the normal cursor.
                Hover(id);
            }
        }
        m_Entries->Get<Entries::NoArguments>(kUnloadEnvironmentEntry)();
        m_Running = false;
    }
    // The table belongs to the action that ran; nothing of it is kept past the run.
    m_Hotspots = nullptr;
    m_HotspotCount = 0;
    // m_Running is false by now, so Leave takes its full path and ends 3D mode.
    if (m_LeaveAfterRun)
        Leave();
    if (ZQCEngine* still = GetEngine())
        still->EndUpdate();
    if (quit)
        PostQuitMessage(static_cast<int>(quitCode));
    return true;
}
