// The 3D module's start-up and end.
#include "title/ZQC3DModule.h"

#include "engine/ZQCEngine.h"
#include "foundation/ProgramDirectory.h"
#include "foundation/ProgramHandles.h"
#include "foundation/Settings.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/Module.h"
#include "resources/ResourceIds.h"

#include <memory>

namespace {

constexpr std::int32_t kNoDirectXMessage = 622;
constexpr std::int32_t kOldDirectXMessage = 623;
constexpr std::int32_t kModuleFailedMessage = 624;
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
    kInitialiseEntry, kCloseEntry, kEnableDevelopmentModeEntry = 4, kSetScreenGrabPathEntry = 12, kSetMouseHotspotEntry,
    kInitialiseTrackerEntry, kSelectVexaViewEntry, kEntryCount,
};
static_assert(sizeof kEntryNames / sizeof kEntryNames[0] == kEntryCount);

void ShowModuleMessage(std::int32_t id)
{
    ZQCString text;
    ZQCString caption;
    text.LoadResourceString(static_cast<std::uint32_t>(id));
    caption.LoadResourceString(zq::ids::ProgramTitle);
    MessageBoxA(nullptr, text.CStr(), caption.CStr(), MB_OK | MB_TASKMODAL | MB_ICONWARNING);
}

}

struct ZQC3DModule::Entries {
    using Initialise = int (*)(HWND);
    using NoArguments = void (*)();
    using SetPath = void (*)(const char*);
    using SetHotspot = void (*)(std::int32_t, std::int32_t);

    FARPROC all[kEntryCount] {};

    template<typename Function>
    Function Get(int index) const { return reinterpret_cast<Function>(all[index]); }
};

ZQC3DModule::~ZQC3DModule()
{
    if (m_Initialised && m_Entries != nullptr)
        m_Entries->Get<Entries::NoArguments>(kCloseEntry)();
    delete m_Entries;
    if (m_Library != nullptr)
        FreeLibrary(m_Library);
}

std::int32_t ZQC3DModule::MessageForStartResult(int result)
{
    if (result == 0 || result == 2)
        return 0;
    if (result == 3)
        return kNoDirectXMessage;
    if (result >= 4 && result <= 9)
        return kOldDirectXMessage;
    return kModuleFailedMessage;
}

ZQCBool ZQC3DModule::Initialise(const ZQCStringRef& dataFolder)
{
    m_DataFolder = dataFolder;
    if (m_Initialised)
        return true;

    // The module draws with the layer's own graphics, so there is no separate display library to
    // look for; it is found only beside the program, never through a search path.
    if (m_Library == nullptr) {
        const ZQCString path = ZQCStringRef(GetProgramDirectory()) + k3DModuleFileName;
        m_Library = LoadLibraryA(path.CStr());
    }
    if (m_Library == nullptr) {
        ShowModuleMessage(kModuleFailedMessage);
        return false;
    }
    auto entries = std::make_unique<Entries>();
    for (int i = 0; i < kEntryCount; ++i) {
        entries->all[i] = GetProcAddress(m_Library, kEntryNames[i]);
        if (entries->all[i] == nullptr) {
            ShowModuleMessage(kModuleFailedMessage);
            return false;
        }
    }
    delete m_Entries;
    m_Entries = entries.release();

    const std::int32_t message = MessageForStartResult(m_Entries->Get<Entries::Initialise>(kInitialiseEntry)(GetMainWindow()));
    if (message != 0) {
        ShowModuleMessage(message);
        m_Entries->Get<Entries::NoArguments>(kCloseEntry)();
        return false;
    }
    m_Initialised = true;
    if (GetSettingIntByName("VexaDeveloper", 0) != 0)
        m_Entries->Get<Entries::NoArguments>(kEnableDevelopmentModeEntry)();
    m_Entries->Get<Entries::SetHotspot>(kSetMouseHotspotEntry)(15, 15);
    ZQCString screenShots;
    screenShots.LoadResourceString(kScreenShotsFolderId);
    const ZQCString grabPath = ZQCStringRef(GetProgramDirectory()) + screenShots;
    m_Entries->Get<Entries::SetPath>(kSetScreenGrabPathEntry)(grabPath.CStr());
    if (GetSettingIntByName("VexaTracker", 0) != 0)
        m_Entries->Get<Entries::NoArguments>(kInitialiseTrackerEntry)();
    return true;
}
