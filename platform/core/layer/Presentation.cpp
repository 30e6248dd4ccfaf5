// The frame pacing that takes the screen to the back end on the program's behalf, with the areas
// of the drawn captions that move the host window and the main window's caption that names it, and
// the guard that keeps a present from recursing through a clock read made inside the back end.
#include "platform/core/layer/Presentation.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/kernel/Clock.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/layer/Rect.h"
#include "platform/core/layer/Screen.h"
#include "platform/core/user/NonClient.h"
#include "platform/core/user/WindowInput.h"
#include "platform/core/user/WindowState.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>


namespace plat {

struct PresentationState {
    // Set while the back end presents or hands over input, which may read the clock again.
    bool busy = false;
    // When the screen was last presented, and when it or the host was last looked at.
    std::uint32_t lastPresent = 0;
    std::uint32_t lastLook = 0;
    // The caption areas the back end was last given, the window layout they were worked out for
    // (none before the first present), and where they are worked out again.
    std::vector<RECT> dragAreas;
    std::optional<unsigned> dragLayout;
    std::vector<RECT> collected;
    // The name the back end was last given for the host window.
    std::optional<std::string> hostTitle;
};

void StateDeleter::operator()(PresentationState* state) const { delete state; }
StatePtr<PresentationState> MakePresentationState() { return StatePtr<PresentationState>(new PresentationState); }

namespace {

PresentationState& State()
{
    return *Layer().presentation;
}

// The state when a present may start here and now: on the interface thread (the audio thread may
// read the clock too), outside another present, with a back end to present to.
PresentationState* Available(Backend*& backend)
{
    if (!IsInterfaceThread())
        return nullptr;
    PresentationState& state = State();
    if (state.busy)
        return nullptr;
    backend = CurrentBackend();
    return backend ? &state : nullptr;
}

// Gives the back end the areas of the drawn captions again when the windows' layout has changed
// and they with it.
void UpdateDragAreas(PresentationState& state, Backend& backend)
{
    const unsigned layout = WindowLayoutEpoch();
    if (state.dragLayout == layout)
        return;
    state.dragLayout = layout;
    CollectCaptionDragAreas(state.collected);
    if (std::equal(state.collected.begin(), state.collected.end(), state.dragAreas.begin(), state.dragAreas.end(), RectsEqual))
        return;
    state.dragAreas.swap(state.collected);
    backend.SetDragAreas(state.dragAreas);
}

// Gives the back end the main window's caption again when it has changed. A run with no
// captioned window yet keeps the host's name as it is.
void UpdateHostTitle(PresentationState& state, Backend& backend)
{
    const std::string* caption = FindHostWindowCaption();
    if (caption == nullptr || state.hostTitle == *caption)
        return;
    state.hostTitle = *caption;
    backend.SetHostTitle(*state.hostTitle);
}

void PresentDirty(PresentationState& state, Backend& backend)
{
    UpdateHostTitle(state, backend);
    RECT dirty;
    const std::uint32_t now = ClockNow();
    if (TakeScreenDirty(dirty)) {
        backend.Present(GetScreen(), GetSystemPalette(), dirty);
        state.lastPresent = now;
    }
    UpdateDragAreas(state, backend);
    state.lastLook = now;
}

// Whether the next present slot has come. Unsigned distance: a clock set back by a test counts as
// a present interval passed.
bool IsPresentDue(const PresentationState& state, const Backend& backend, std::uint32_t now)
{
    return now - state.lastPresent >= PresentIntervalMs(backend.RefreshRate());
}

// Clears the busy flag however the present ends.
class BusyScope {
public:
    explicit BusyScope(PresentationState& state)
        : m_State(state)
    {
        m_State.busy = true;
    }
    ~BusyScope() { m_State.busy = false; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    PresentationState& m_State;
};

}

std::uint32_t PresentIntervalMs(int refreshRate)
{
    if (refreshRate <= 0)
        return 0;
    return static_cast<std::uint32_t>(std::max((1000 + refreshRate - 1) / refreshRate, 1));
}

void PresentNow()
{
    Backend* backend = nullptr;
    PresentationState* state = Available(backend);
    if (!state)
        return;
    BusyScope busy(*state);
    PresentDirty(*state, *backend);
}

void PresentWhenDue()
{
    Backend* backend = nullptr;
    PresentationState* state = Available(backend);
    if (!state || !IsPresentDue(*state, *backend, ClockNow()))
        return;
    BusyScope busy(*state);
    PresentDirty(*state, *backend);
}

bool NextPresentDue(std::uint32_t& due)
{
    Backend* backend = nullptr;
    const PresentationState* state = Available(backend);
    if (!state || !IsScreenDirty())
        return false;
    const std::uint32_t now = ClockNow();
    due = IsPresentDue(*state, *backend, now) ? now : state->lastPresent + PresentIntervalMs(backend->RefreshRate());
    return true;
}

void PresentIfDue()
{
    Backend* backend = nullptr;
    PresentationState* state = Available(backend);
    if (!state)
        return;
    const std::uint32_t now = ClockNow();
    const std::uint32_t interval = std::max(FrameIntervalMs, PresentIntervalMs(backend->RefreshRate()));
    if (now - state->lastLook < interval)
        return;
    BusyScope busy(*state);
    if (IsPresentDue(*state, *backend, now))
        PresentDirty(*state, *backend);
    else
        state->lastLook = now;
    CollectHostInput();
}

}
