// The headless back end: no display and no host input. Frames are counted, not shown, and saved as
// PNGs when the run names a frames folder; input comes from plat::InjectInput, or in a driven run
// from the test at the other end of the driver channel. Its host window is only a state: shown, or
// an icon the program sent it to until the test restores it. Tests, CI and scripted runs use it.
#pragma once

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/Surface8.h"
#include "platform/win32/Gdi.h"

#include <memory>
#include <vector>

namespace plat {

class HeadlessDriver;
class HeadlessFrames;

// A frame as it was presented: the whole screen and the system palette it was shown through.
struct KeptFrame {
    Surface8 screen;
    RGBQUAD palette[256] {};
};

class HeadlessBackend final : public Backend {
public:
    // A driven run when descriptor is a driver channel (see HeadlessDriver.h), with its first run
    // (0: until the first wait); a plain one for -1.
    explicit HeadlessBackend(int driverDescriptor = -1, std::uint32_t driverFirstRunMs = 0);
    ~HeadlessBackend() override;

    void Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty) override;
    void PollInput(std::vector<InputEvent>& events) override;
    bool WaitForInput(DWORD timeoutMs) override;
    void Wake() override;
    bool DriveIdle(const std::uint32_t* deadline) override;
    void DriveSleep(std::uint32_t end) override;
    bool HasHeldTheRun() const override;
    // The host window goes to an icon and loses the focus, as a window manager's would.
    void MinimiseHostWindow() override;

    // How many times Present was called.
    unsigned PresentedFrames() const { return m_PresentedFrames; }
    // Keeps a copy of each frame presented from now on, up to limit of them (later ones are not
    // kept), dropping those kept before; 0 stops keeping. So a test can look at the steps of an
    // effect that runs inside one call of the program.
    void KeepFrames(unsigned limit);
    const std::vector<KeptFrame>& GetKeptFrames() const { return m_Kept; }
    bool IsHostIconic() const { return m_HostIconic; }
    // The user brings the host window back from its icon: it gains the focus, and the windows
    // minimised with it are restored (the input comes with the next PollInput). False, with nothing
    // done, when the host window is not an icon.
    bool RestoreHostWindow();

private:
    unsigned m_PresentedFrames = 0;
    bool m_HostIconic = false;
    // What the host window's changes tell the core, handed over before the driver's input.
    std::vector<InputEvent> m_HostInput;
    std::unique_ptr<HeadlessDriver> m_Driver;
    // Made at the first present, once the run's options are settled; null when no folder is named.
    std::unique_ptr<HeadlessFrames> m_Frames;
    bool m_FramesLookedUp = false;
    unsigned m_KeepLimit = 0;
    std::vector<KeptFrame> m_Kept;
};

// The frames the running headless back end has presented; 0 when the layer runs on another.
unsigned HeadlessPresentedFrames();
// The running headless back end, or null when the layer runs on another.
HeadlessBackend* RunningHeadlessBackend();
// Whether the running headless back end's host window is an icon; false on another back end.
bool IsHeadlessHostIconic();
// RestoreHostWindow of the running headless back end; false on another back end.
bool RestoreHeadlessHost();

}
