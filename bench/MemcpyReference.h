// The yardstick of the pixel benchmarks: a plain memcpy of one 640 x 480 8-bit screen, which
// each routine's "vs_memcpy" counter divides by.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstring>
#include <vector>

namespace zq::bench {

constexpr int ScreenWidth = 640;
constexpr int ScreenHeight = 480;
constexpr std::size_t ScreenBytes = static_cast<std::size_t>(ScreenWidth) * ScreenHeight;

// Seconds one memcpy of a screen's bytes takes, averaged over repeats.
inline double MemcpySeconds(int repeats)
{
    std::vector<unsigned char> from(ScreenBytes, 1);
    std::vector<unsigned char> to(from.size());
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repeats; ++i) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

}
