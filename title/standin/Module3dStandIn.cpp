// The 3D environment module's stand-in: a shared library with every entry the program resolves.
// It starts successfully and has no environments, so a run of it ends at once.
#include <cstdint>

extern "C" {

__attribute__((visibility("default"))) int VEXA_Initialise(void*) { return 0; }
__attribute__((visibility("default"))) void VEXA_Close() { }
__attribute__((visibility("default"))) void VEXA_SelectFullScreenMode(std::int32_t, std::int32_t) { }
__attribute__((visibility("default"))) void VEXA_SelectWindowedMode() { }
__attribute__((visibility("default"))) void VEXA_EnableDevelopmentMode() { }
__attribute__((visibility("default"))) int VEXA_LoadEnvironment(std::int32_t, const char*) { return 0; }
__attribute__((visibility("default"))) std::int32_t VEXA_ProcessEnvironment(std::int32_t* first, std::int32_t* objectId)
{
    if (first != nullptr)
        *first = 0;
    if (objectId != nullptr)
        *objectId = -1;
    return 1;
}
__attribute__((visibility("default"))) void VEXA_UnloadEnvironment() { }
__attribute__((visibility("default"))) void VEXA_HighlightCursor() { }
__attribute__((visibility("default"))) void VEXA_NormalCursor() { }
__attribute__((visibility("default"))) void VEXA_SetCloseRect(std::int32_t, std::int32_t, std::int32_t, std::int32_t) { }
__attribute__((visibility("default"))) void VEXA_LoadInfoScreen(const char*) { }
__attribute__((visibility("default"))) void VEXA_SetScreenGrabPath(const char*) { }
__attribute__((visibility("default"))) void VEXA_SetMouseHotspot(std::int32_t, std::int32_t) { }
__attribute__((visibility("default"))) void VEXA_InitialiseTracker() { }
__attribute__((visibility("default"))) void VEXA_SelectVexaView() { }

}
