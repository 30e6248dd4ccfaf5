// Region arithmetic against the number of pieces: an 80 x 80 grid of 1 x 1 cells added one by one
// (by rows, and shuffled), and the four combines of two checkerboards of N pieces each. Combines
// grow linearly with N (the "BigO" line of each family, with its RMS error), and the grid ends as
// one rectangle ("pieces").
#include "platform/core/gdi/Region.h"
#include "platform/win32/Gdi.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

constexpr int GridSide = 80;

// The cells of the grid in row order.
std::vector<RECT> GridCells()
{
    std::vector<RECT> cells;
    cells.reserve(GridSide * GridSide);
    for (int y = 0; y < GridSide; ++y)
        for (int x = 0; x < GridSide; ++x)
            cells.push_back(RECT { x, y, x + 1, y + 1 });
    return cells;
}

// Argument 0 adds the cells by rows, 1 in a shuffled order (thousands of pieces half way).
void GridFromCells(benchmark::State& state)
{
    std::vector<RECT> cells = GridCells();
    if (state.range(0) == 1)
        std::shuffle(cells.begin(), cells.end(), std::mt19937(17));
    std::size_t pieces = 0;
    for (auto _ : state) {
        plat::Region grid;
        for (const RECT& cell : cells)
            grid.Add(cell);
        pieces = grid.Rects().size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(GridFromCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A region of about n pieces: a checkerboard of 2 x 2 squares, shifted by offset so that two
// boards overlap in part of every square.
plat::Region Checkerboard(int n, int offset)
{
    plat::Region board;
    int side = 1;
    while (side * side < 2 * n)
        ++side;
    for (int y = 0; y < side; ++y)
        for (int x = y % 2; x < side; x += 2)
            board.Add(RECT { x * 2 + offset, y * 2 + offset, x * 2 + 2 + offset, y * 2 + 2 + offset });
    return board;
}

enum class Combine { Union, Intersection, Difference, Xor };

template<Combine operation>
void CombineBoards(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const plat::Region first = Checkerboard(n, 0);
    const plat::Region second = Checkerboard(n, 1);
    // One region for every run, as a window's update region or a DC's clip is kept.
    plat::Region result;
    for (auto _ : state) {
        result = first;
        switch (operation) {
        case Combine::Union:
            result.Add(second);
            break;
        case Combine::Intersection:
            result.Intersect(second);
            break;
        case Combine::Difference:
            result.Subtract(second);
            break;
        case Combine::Xor:
            result.Xor(second);
            break;
        }
        benchmark::DoNotOptimize(result.Rects().data());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(first.Rects().size() + second.Rects().size()));
}
BENCHMARK_TEMPLATE(CombineBoards, Combine::Union)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(CombineBoards, Combine::Intersection)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(CombineBoards, Combine::Difference)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);
BENCHMARK_TEMPLATE(CombineBoards, Combine::Xor)->RangeMultiplier(4)->Range(64, 4096)->Complexity(benchmark::oN);

}

BENCHMARK_MAIN();
