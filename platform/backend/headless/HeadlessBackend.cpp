// The headless back end and its registration: always available, chosen last unless named.
#include "platform/backend/headless/HeadlessBackend.h"

namespace plat {

void HeadlessBackend::Present(const Surface8&, const RGBQUAD (&)[256], const RECT&)
{
    ++m_PresentedFrames;
}

void HeadlessBackend::PollInput(std::vector<InputEvent>&)
{
}

bool HeadlessBackend::WaitForInput(DWORD)
{
    return false;
}

void HeadlessBackend::Wake()
{
}

unsigned HeadlessPresentedFrames()
{
    const auto* headless = dynamic_cast<const HeadlessBackend*>(CurrentBackend());
    return headless ? headless->PresentedFrames() : 0;
}

namespace {

const BackendRegistration s_Registration {
    HeadlessBackendName, 0, [] { return true; }, []() -> std::unique_ptr<Backend> { return std::make_unique<HeadlessBackend>(); }
};

}

}
