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
    // When the screen was last presented or the host last looked at.
    std::uint32_t lastFrame = 0;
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
    if (TakeScreenDirty(dirty))
        backend.Present(GetScreen(), GetSystemPalette(), dirty);
    UpdateDragAreas(state, backend);
    state.lastFrame = ClockNow();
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

void PresentNow()
{
    Backend* backend = nullptr;
    PresentationState* state = Available(backend);
    if (!state)
        return;
    BusyScope busy(*state);
    PresentDirty(*state, *backend);
}

void PresentIfDue()
{
    Backend* backend = nullptr;
    PresentationState* state = Available(backend);
    // Unsigned distance: a clock set back by a test counts as a frame interval passed.
    if (!state || ClockNow() - state->lastFrame < FrameIntervalMs)
        return;
    BusyScope busy(*state);
    PresentDirty(*state, *backend);
    CollectHostInput();
}

}
