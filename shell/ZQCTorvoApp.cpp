// The engine's application object and the engine's own window-class declarations.
#include "shell/ZQCTorvoApp.h"

#include "engine/ZQCEngine.h"
#include "media/VideoDevice.h"
#include "platform/win32/Gdi.h"
#include "platform/win32/Resources.h"
#include "resources/ResourceIds.h"
#include "shell/FrameWindow.h"
#include "shell/Startup.h"
#include "shell/ZQCWindowClass.h"
#include "shell/ZQCWindowHandle.h"

ZQCTorvoApp::ZQCTorvoApp(std::int32_t priority)
    : ZQCApp(priority)
{
}

ZQCBool ZQCTorvoApp::InitInstance(const ZQCStartupInfo& startup)
{
    // In this order; the first step that fails ends start-up, and the exit path tidies up.
    return ShowWaitCursor() && InitEngine(startup) && RegisterWindowClasses(startup) && CheckMousePresent() && StartEngine();
}

void ZQCTorvoApp::ExitInstance()
{
    ShutdownEngine();
}

ZQCBool ZQCTorvoApp::OnIdle(int idleCount)
{
    return EngineIdle(idleCount);
}

ZQCBool EngineIdle(int idleCount)
{
    ZQCEngine* engine = GetEngine();
    if (engine == nullptr)
        return false;
    const ZQCBool worked = engine->RunIdleHandlers(idleCount);
    // The loop learns when the handlers' work next falls due, so it can wait until then.
    DWORD tick = 0;
    engine = GetEngine();
    if (worked && engine != nullptr) {
        switch (engine->GetNextIdlePass(tick)) {
        case zq::NextIdlePass::At:
            zq::WakeIdleAt(tick);
            break;
        case zq::NextIdlePass::AfterMessage:
            zq::WakeIdleAfterMessage();
            break;
        case zq::NextIdlePass::Now:
            break;
        }
    }
    return worked;
}

namespace {

// The priority of media playback's "Video" class, above the engine's default at 0.
constexpr std::int32_t kVideoClassPriority = 49;

}

void DeclareProgramWindowClasses(ZQCWindowClassList& classes)
{
    classes.Add(FrameWindowClassName, MakeFrameWindowClass(FrameWndProc), 0);
    classes.Add("Video", MakeProgramWindowClass("Video", VideoWndProc, CreateWindowHandleObject, NULL_BRUSH), 0);
    // Media playback's procedure for the class takes the place of the engine's default.
    classes.Add("Video", MakeProgramWindowClass("Video", VideoWindowProc, CreateWindowHandleObject, NULL_BRUSH), kVideoClassPriority);
}
