// The headless back end: no display and no host input. Frames are counted, not shown; input comes
// only from plat::InjectInput. Tests, CI and scripted runs use it.
#pragma once

#include "platform/core/Backend.h"

namespace plat {

class HeadlessBackend final : public Backend {
public:
    void Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT& dirty) override;
    void PollInput(std::vector<InputEvent>& events) override;
    bool WaitForInput(DWORD timeoutMs) override;
    void Wake() override;

    // How many times Present was called.
    unsigned PresentedFrames() const { return m_PresentedFrames; }

private:
    unsigned m_PresentedFrames = 0;
};

// The frames the running headless back end has presented; 0 when the layer runs on another.
unsigned HeadlessPresentedFrames();

}
