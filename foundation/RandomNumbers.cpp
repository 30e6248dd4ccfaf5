// The random generator.
#include "foundation/RandomNumbers.h"

#include "foundation/FoundationState.h"
#include "platform/win32/Multimedia.h"

namespace {

constexpr std::uint32_t Multiplier = 16807;

}

void SeedRandom()
{
    // 0 is the multiplier's fixed point: a run seeded at tick 0 (a fresh virtual clock) would draw
    // 1 for ever, so it is seeded as at tick 1.
    const std::uint32_t seed = static_cast<std::uint32_t>(GetTickCount()) * Multiplier;
    zq::Foundation().randomSeed = seed != 0 ? seed : Multiplier;
}

std::int32_t Random(std::uint32_t n)
{
    std::uint32_t& seed = zq::Foundation().randomSeed;
    seed *= Multiplier;
    if (n < 2)
        return 1;
    const std::uint32_t scaled = (n * ((seed >> 8) & 0xFFFFu)) >> 16;
    return static_cast<std::int32_t>(scaled + 1);
}
