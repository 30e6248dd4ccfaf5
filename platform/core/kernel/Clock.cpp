// The clock's two sources behind one 32-bit counter, and the program's GetTickCount and Sleep. The
// virtual counter is atomic because the audio thread may read the time while the interface thread
// moves it. Reads and sleeps of the program are where a busy program shows its frames (see
// Presentation.h).
#include "platform/core/kernel/Clock.h"

#include "platform/core/layer/Backend.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/user/MessageQueue.h"
#include "platform/core/layer/Presentation.h"
#include "platform/win32/Multimedia.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace plat {

struct ClockState {
    std::atomic<ClockKind> kind { ClockKind::Real };
    // Virtual clock: the counter itself.
    std::atomic<std::uint32_t> virtualNow { 0 };
    // Real clock: the counter is host milliseconds plus this offset, modulo 2^32.
    std::atomic<std::uint32_t> realOffset { 0 };
    std::atomic<std::uint32_t> spinStep { 1 };
};

namespace {

// The host's monotonic time the real counter counts from.
std::chrono::steady_clock::time_point HostOrigin()
{
    static const std::chrono::steady_clock::time_point origin = std::chrono::steady_clock::now();
    return origin;
}

// Whole host milliseconds since the origin: the real counter moves on as this does.
std::chrono::milliseconds HostElapsed()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - HostOrigin());
}

std::uint32_t HostMilliseconds()
{
    return static_cast<std::uint32_t>(HostElapsed().count());
}

}

void StateDeleter::operator()(ClockState* state) const { delete state; }

StatePtr<ClockState> MakeClockState() { return StatePtr<ClockState>(new ClockState); }

namespace {

ClockState& State()
{
    return *Layer().clock;
}

}

std::uint32_t ReadClockForProgram()
{
    ClockState& state = State();
    if (state.kind.load() == ClockKind::Real)
        return HostMilliseconds() + state.realOffset.load();
    // Only the interface thread's spins move the virtual clock; another thread's reads (the audio
    // callback's) would make a run's times depend on thread timing.
    if (!IsInterfaceThread())
        return state.virtualNow.load();
    return state.virtualNow.fetch_add(state.spinStep.load());
}

void StartClock(ClockKind kind)
{
    ClockState& state = State();
    state.kind.store(kind);
    state.virtualNow.store(0);
    state.realOffset.store(0u - HostMilliseconds());
}

void SelectClock(ClockKind kind)
{
    ClockState& state = State();
    const std::uint32_t now = ClockNow();
    if (kind == ClockKind::Virtual)
        state.virtualNow.store(now);
    else
        state.realOffset.store(now - HostMilliseconds());
    state.kind.store(kind);
}

ClockKind GetClockKind()
{
    return State().kind.load();
}

std::uint32_t ClockNow()
{
    ClockState& state = State();
    if (state.kind.load() == ClockKind::Real)
        return HostMilliseconds() + state.realOffset.load();
    return state.virtualNow.load();
}

void AdvanceClock(std::uint32_t milliseconds)
{
    ClockState& state = State();
    if (state.kind.load() == ClockKind::Real)
        state.realOffset.fetch_add(milliseconds);
    else
        state.virtualNow.fetch_add(milliseconds);
}

void SetClock(std::uint32_t milliseconds)
{
    ClockState& state = State();
    if (state.kind.load() == ClockKind::Real)
        state.realOffset.store(milliseconds - HostMilliseconds());
    else
        state.virtualNow.store(milliseconds);
}

void SetClockSpinStep(std::uint32_t milliseconds)
{
    State().spinStep.store(milliseconds);
}

std::uint32_t GetClockSpinStep()
{
    return State().spinStep.load();
}

}

DWORD GetTickCount()
{
    const DWORD now = plat::ReadClockForProgram();
    plat::PresentIfDue();
    return now;
}

void Sleep(DWORD waitMs)
{
    if (plat::GetClockKind() == plat::ClockKind::Virtual) {
        const std::uint32_t end = plat::ClockNow() + waitMs;
        // A driven run may stop in the middle of the sleep, with what was drawn before it showing.
        if (plat::Backend* backend = plat::CurrentBackend())
            backend->DriveSleep(end);
        if (!plat::IsClockAtOrAfter(plat::ClockNow(), end))
            plat::SetClock(end);
        plat::PresentIfDue();
        return;
    }
    // Sleep(0) gives the rest of the time slice to another thread that is ready to run, as
    // Windows' does, so a loop that calls it between passes does not hold the processor.
    if (waitMs == 0) {
        plat::PresentIfDue();
        std::this_thread::yield();
        return;
    }
    // The sleep ends as the counter moves waitMs on from its value now, as a spin on the counter
    // would, so a pause of one millisecond between the steps of an effect lasts no longer than
    // that. A long sleep goes by frames, so what was drawn before it shows and the host stays
    // answered.
    using namespace std::chrono;
    const steady_clock::time_point end = plat::HostOrigin() + plat::HostElapsed() + milliseconds(waitMs);
    for (;;) {
        plat::PresentIfDue();
        const steady_clock::time_point now = steady_clock::now();
        if (now >= end)
            return;
        std::this_thread::sleep_for(std::min<steady_clock::duration>(end - now, milliseconds(plat::FrameIntervalMs)));
    }
}
