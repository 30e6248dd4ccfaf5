// The program's one random generator, shared by the script built-ins and the panels' random
// playlists: a 32-bit multiplicative generator whose seed is part of the foundation's state.
#pragma once

#include <cstdint>

// Seeds the generator from the tick count (times 16807, kept to 32 bits; a tick count of 0 counts
// as 1, since 0 would never change); start-up calls it once.
void SeedRandom();
// Advances the seed (times 16807, kept to 32 bits) and answers a number from 1 to n for n up to
// 65536; 1 for n below 2. Larger n wrap in the 32-bit product.
std::int32_t Random(std::uint32_t n);
