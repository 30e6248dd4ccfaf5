// The headless back end and its registration: always available, chosen last unless named.
#include "platform/backend/headless/HeadlessBackend.h"

#include "platform/backend/headless/HeadlessDriver.h"
#include "platform/backend/headless/HeadlessFrames.h"
#include "platform/core/layer/Platform.h"

#include <algorithm>
#include <cstring>

namespace plat {

// Stands in for a display and host input by keeping everything in memory: presented screens are
// counted, saved or copied on request, and changes of the host window become queued input events.
// PollInput hands that queue over first and the driver's input after it. Idle and sleep calls go
// on to the driver, which exists only for a descriptor of 0 or more; without one they do nothing
// or answer false. The free functions reach the same object through CurrentBackend and fall back
// to 0, null or false when another back end runs.
HeadlessBackend::HeadlessBackend(int driverDescriptor, std::uint32_t driverFirstRunMs)
{
    if (driverDescriptor >= 0)
        m_Driver = std::make_unique<HeadlessDriver>(driverDescriptor, driverFirstRunMs);
}

HeadlessBackend::~HeadlessBackend() = default;

void HeadlessBackend::Present(const Surface8& screen, const RGBQUAD (&palette)[256], const RECT&)
{
    ++m_PresentedFrames;
    // The lookup counts as done even when the options are not settled or name no folder, so a
    // folder is taken up at the first present or not at all.
    if (!m_FramesLookedUp) {
        m_FramesLookedUp = true;
        if (IsInitialised() && !SettledOptions().framesFolder.empty())
            m_Frames = std::make_unique<HeadlessFrames>(SettledOptions().framesFolder);
    }
    if (m_Frames)
        m_Frames->Save(screen, palette);
    if (m_Kept.size() < m_KeepLimit) {
        KeptFrame& frame = m_Kept.emplace_back();
        frame.screen = Surface8(screen.Width(), screen.Height());
        // Copies Width bytes a row, so nothing is assumed about how the rows of either surface lie
        // in memory.
        for (int y = 0; y < screen.Height(); ++y)
            std::memcpy(frame.screen.Row(y), screen.Row(y), static_cast<std::size_t>(screen.Width()));
        std::memcpy(frame.palette, palette, sizeof frame.palette);
    }
}

void HeadlessBackend::KeepFrames(unsigned limit)
{
    m_Kept.clear();
    m_KeepLimit = limit;
    // Room for at most 64 frames is set aside at once; a higher limit is reached by growth, which
    // can move the frames already kept.
    m_Kept.reserve(std::min(limit, 64u));
}

HeadlessBackend* RunningHeadlessBackend()
{
    return dynamic_cast<HeadlessBackend*>(CurrentBackend());
}

void HeadlessBackend::PollInput(std::vector<InputEvent>& events)
{
    events.insert(events.end(), m_HostInput.begin(), m_HostInput.end());
    m_HostInput.clear();
    if (m_Driver)
        m_Driver->TakeInput(events);
}

bool HeadlessBackend::WaitForInput(DWORD)
{
    return false;
}

void HeadlessBackend::Wake()
{
}

void HeadlessBackend::DriveSleep(std::uint32_t end)
{
    if (m_Driver)
        m_Driver->DriveSleep(end);
}

bool HeadlessBackend::DriveIdle(const std::uint32_t* deadline)
{
    return m_Driver && m_Driver->DriveIdle(deadline);
}

bool HeadlessBackend::HasHeldTheRun() const
{
    return m_Driver && m_Driver->HasGreeted();
}

void HeadlessBackend::MinimiseHostWindow()
{
    if (m_HostIconic)
        return;
    m_HostIconic = true;
    InputEvent lost;
    lost.kind = InputEvent::Kind::AppFocusLost;
    m_HostInput.push_back(lost);
}

bool HeadlessBackend::RestoreHostWindow()
{
    if (!m_HostIconic)
        return false;
    m_HostIconic = false;
    InputEvent event;
    event.kind = InputEvent::Kind::AppFocusGained;
    // push_back copies the event, so one object serves for both, with the focus gain queued ahead
    // of the restore.
    m_HostInput.push_back(event);
    event.kind = InputEvent::Kind::HostRestored;
    m_HostInput.push_back(event);
    return true;
}

unsigned HeadlessPresentedFrames()
{
    const auto* headless = dynamic_cast<const HeadlessBackend*>(CurrentBackend());
    return headless ? headless->PresentedFrames() : 0;
}

bool IsHeadlessHostIconic()
{
    const auto* headless = dynamic_cast<const HeadlessBackend*>(CurrentBackend());
    return headless && headless->IsHostIconic();
}

bool RestoreHeadlessHost()
{
    auto* headless = dynamic_cast<HeadlessBackend*>(CurrentBackend());
    return headless && headless->RestoreHostWindow();
}

namespace {

const BackendRegistration s_Registration {
    HeadlessBackendName, 0, [] { return true; },
    [](const Options& options) -> std::unique_ptr<Backend> {
        return std::make_unique<HeadlessBackend>(options.driverDescriptor, options.driverFirstRunMs);
    }
};

}

}
