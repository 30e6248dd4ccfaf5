// The application object, the process entry and the message pump. The entry point checks that
// only one copy runs, hands start-up to the registered application object, pumps messages with
// idle time in between, and always runs the exit path.
#pragma once

#include "foundation/ZQCObject.h"
#include "platform/win32/Types.h"

#include <cstdint>

// What the entry point hands to InitInstance.
struct ZQCStartupInfo {
    HINSTANCE m_Instance { nullptr };
    HINSTANCE m_PreviousInstance { nullptr };
    // The writable command line; start-up lower-cases it in place.
    char* m_CommandLine { nullptr };
};

class ZQCApp : public ZQCObject {
public:
    // Registers this object when none is registered or its priority is strictly greater than the
    // registered one's.
    explicit ZQCApp(std::int32_t priority);
    // Stops being the registered object when it is.
    ~ZQCApp() override;
    ZQCApp(const ZQCApp&) = delete;
    ZQCApp& operator=(const ZQCApp&) = delete;

    // Default: registers the window classes and answers their result.
    virtual ZQCBool InitInstance(const ZQCStartupInfo& startup);
    // Default: nothing.
    virtual void ExitInstance();
    // One step of the message loop; false once WM_QUIT was taken.
    virtual ZQCBool RunOnce();
    // Idle time with the idle count; true asks for more. Default: false.
    virtual ZQCBool OnIdle(int idleCount);
    virtual void TranslateMsg(MSG* message);
    virtual void DispatchMsg(MSG* message);

    std::int32_t GetPriority() const { return m_Priority; }

    // The module instance from the start-up record; resources are found through it.
    HINSTANCE GetInstance() const { return m_Instance; }
    void SetInstance(HINSTANCE instance) { m_Instance = instance; }
    // The frame window the application opened itself while no engine holds one; null once it is
    // destroyed.
    HWND GetFrameWindow() const { return m_FrameWindow; }
    void SetFrameWindow(HWND window) { m_FrameWindow = window; }

protected:
    std::int32_t m_Priority;
    HINSTANCE m_Instance { nullptr };
    HWND m_FrameWindow { nullptr };
};

// The registered application object, or null.
ZQCApp* GetApp();

// The program's entry: single-instance check, start-up, loop, exit path. Answers WM_QUIT's code;
// 0 for a second copy; 1 when start-up failed.
int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand);

// True when another copy already runs; its frame window, when found, is restored and raised.
ZQCBool CheckSingleInstance();

// One message-loop step: idle time while nothing waits, then one message. False on WM_QUIT.
ZQCBool PumpOneMessage();

namespace zq {

// The single-instance semaphore's name: also the name of its lock file.
inline constexpr const char* kInstanceSemaphoreName = "LDNSRVWCDC";

// The loop's message record and idle counter.
const MSG& GetLoopMessage();
int GetIdleCount();

// True once WinMain has found another copy running and ended without starting this one: the run
// showed nothing, and has nothing to say of itself beyond the line naming the running copy.
bool StoodAsideForRunningCopy();

// When the loop's next idle pass is due after an OnIdle that reported work. Each OnIdle starts
// from Now (the next pass at once, after the rest of the time slice is given away) and may say,
// before it returns, when its work next falls due: the loop then waits in the layer until the
// clock reaches the tick or until a message comes, whichever is first. Either way the idle count
// goes on counting until a message is taken.
enum class IdleWake { Now, At, AfterMessage };
void WakeIdleAt(DWORD tick);
void WakeIdleAfterMessage();

}
