// The headless back end: no display and no host input. Frames are counted, not shown, and saved as
// PNGs when the run names a frames folder; input comes from plat::InjectInput, or in a driven run
// from the test at the other end of the driver channel. Tests, CI and scripted runs use it.
#pragma once

#include "platform/core/layer/Backend.h"

#include <memory>

namespace plat {

class HeadlessDriver;
class HeadlessFrames;

class HeadlessBackend final : public Backend {
public:
    // A driven run when descriptor is a driver channel (see HeadlessDriver.h), a plain one for -1.
    explicit HeadlessBackend(int driverDescriptor = -1);
    ~HeadlessBackend() override;

    void Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty) override;
    void PollInput(std::vector<InputEvent>& events) override;
    bool WaitForInput(DWORD timeoutMs) override;
    void Wake() override;
    bool DriveIdle(const std::uint32_t* deadline) override;
    void DriveSleep(std::uint32_t end) override;

    // How many times Present was called.
    unsigned PresentedFrames() const { return m_PresentedFrames; }

private:
    unsigned m_PresentedFrames = 0;
    std::unique_ptr<HeadlessDriver> m_Driver;
    // Made at the first present, once the run's options are settled; null when no folder is named.
    std::unique_ptr<HeadlessFrames> m_Frames;
    bool m_FramesLookedUp = false;
};

// The frames the running headless back end has presented; 0 when the layer runs on another.
unsigned HeadlessPresentedFrames();

}
