// The layer's one millisecond clock: either the host's monotonic clock or a virtual clock that
// moves only when the program waits, spins or a test moves it, so runs repeat exactly.
#pragma once

#include <cstdint>

namespace plat {

enum class ClockKind { Real, Virtual };

// Starts a run's clock on that source at 0, as a machine's tick count starts at boot, so a run on
// the virtual clock gives the same times every time.
void StartClock(ClockKind kind);

// Chooses the clock's source. The counter keeps its current value across the switch.
void SelectClock(ClockKind kind);
ClockKind GetClockKind();

// The counter's value without advancing it (message times, timer checks).
std::uint32_t ClockNow();

// The counter as the program reads it: on the interface thread each read of the virtual clock
// moves it on by the spin step, so a program that spins on the clock gets on.
std::uint32_t ReadClockForProgram();

// Moves the clock forward; on the real clock it shifts the offset added to the host clock.
void AdvanceClock(std::uint32_t milliseconds);
// Sets the counter, so tests can start just below the 2^32 wrap.
void SetClock(std::uint32_t milliseconds);
// How far each timeGetTime or GetTickCount read moves the virtual clock (1 ms by default;
// 0 freezes it between explicit moves).
void SetClockSpinStep(std::uint32_t milliseconds);
std::uint32_t GetClockSpinStep();

// True when time a is at or after time b, for times less than 2^31 ms apart across the wrap.
constexpr bool IsClockAtOrAfter(std::uint32_t a, std::uint32_t b)
{
    return static_cast<std::int32_t>(a - b) >= 0;
}

}
