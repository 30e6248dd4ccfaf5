// The script's hot paths: an expression of variable reads, a subscript, arithmetic and a
// comparison evaluated with its variables N scopes back (the scope list's lookup against the number
// of open objects' scopes), and a procedure loop of assignments and conditions. "allocs" counts
// the heap allocations of one evaluation or one loop pass, which should be none.
#include "engine/EngineState.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCScope.h"
#include "foundation/FoundationState.h"
#include "foundation/ZQCBinaryStream.h"
#include "graphics/GraphicsState.h"
#include "platform/core/layer/Platform.h"
#include "script/ScriptKinds.h"
#include "script/ScriptState.h"
#include "script/ZQCExpression.h"
#include "script/ZQCProcedure.h"
#include "script/ZQCScope.h"
#include "tools/writers/ScriptWriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_Allocations { 0 };

}

// The replacements below count every allocation and hand the blocks to malloc and free. GCC takes
// a replaced operator delete that calls free for a mismatch when it inlines both ends.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

void* operator new(std::size_t size)
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    g_Allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

using namespace zq::writers;

constexpr int Push = 18, Plus = 7, Times = 10, Greater = 3, And = 13, Subscript = 25, Less = 2;

// The floors the script runs on, with the script language registered, for one benchmark.
class ScriptRun {
public:
    ScriptRun()
    {
        plat::Options options;
        options.backend = "headless";
        options.clock = plat::ClockKind::Virtual;
        m_Started = plat::Initialise(options);
        if (!m_Started)
            return;
        m_Floors = std::make_unique<Floors>();
        NumberTypeIds();
        RegisterScriptKinds(zq::Kinds());
    }
    ~ScriptRun()
    {
        if (!m_Started)
            return;
        m_Scopes.clear();
        FreeTypeTables();
        m_Floors.reset();
        plat::Shutdown();
    }
    bool Started() const { return m_Started; }

    // A scope on the list, as an object's is.
    void AddScope(const ScopeSpec& spec)
    {
        auto scope = std::make_unique<ZQCScope>();
        // A scope missing from the list would leave the lookups timed without it.
        if (!TheScopeList().Add(scope.get()))
            std::abort();
        BigEndianBytes bytes;
        WriteScope(bytes, spec);
        ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
        (void)scope->Read(reader);
        m_Scopes.push_back(std::move(scope));
    }

private:
    struct Floors {
        zq::FoundationState foundation;
        zq::GraphicsState graphics;
        zq::EngineState engine;
        zq::ScriptState script;
    };
    bool m_Started { false };
    std::unique_ptr<Floors> m_Floors;
    std::vector<std::unique_ptr<ZQCScope>> m_Scopes;
};

// (a + 3) * b[2] > 10 and flag, its variables in the first scope and `others` scopes of unrelated
// variables after it.
void EvaluateExpression(benchmark::State& state)
{
    ScriptRun run;
    if (!run.Started()) {
        state.SkipWithError("the layer did not start");
        return;
    }
    VariableSpec array = NumberArray(2, { 4 });
    array.numbers = { 1, 5, 2, 3 };
    run.AddScope({ .variables = { NumberVariable(1, 4), array, VariableSpec { .nameId = 3, .kind = 2, .logicals = { true } } } });
    for (int i = 0; i < state.range(0); ++i)
        run.AddScope({ .variables = { NumberVariable(100 + i, i), TextVariable(1000 + i, "other") } });
    BigEndianBytes bytes;
    WriteExpression(bytes, { { Push, Push, Plus, Push, Push, Subscript, Times, Push, Greater, Push, And },
                               { NameOperand(1), NumberOperand(3), NameOperand(2), NumberOperand(2), NumberOperand(10), NameOperand(3) } });
    ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
    ZQCExpression expression;
    (void)expression.Read(reader);
    expression.ResolveOperands();
    ZQCOperandList& stack = GetValueStack();
    ZQCOperand result;
    (void)expression.Evaluate(nullptr, result, true);
    stack.Truncate(0);
    const long before = g_Allocations.load();
    for (auto _ : state) {
        const bool evaluated = static_cast<bool>(expression.Evaluate(nullptr, result, true));
        benchmark::DoNotOptimize(evaluated);
        stack.Truncate(0);
    }
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(g_Allocations.load() - before), benchmark::Counter::kAvgIterations);
    state.counters["true"] = result.m_Logical ? 1 : 0;
}
BENCHMARK(EvaluateExpression)->Arg(0)->Arg(16)->Arg(64)->Arg(256);

// A procedure of 1000 passes round a loop of a test and two assignments (i := i + 1, total :=
// total + i * 2), run by a fresh copy each time as a Command runs it; "allocs_per_pass" counts the
// allocations of the run (not of the copy) per pass.
void RunLoop(benchmark::State& state)
{
    ScriptRun run;
    if (!run.Started()) {
        state.SkipWithError("the layer did not start");
        return;
    }
    constexpr int Passes = 1000;
    const ProcedureSpec loop {
        .code = { 9, 0, 9, 4, 0, 4, 1, 11, 0 },
        .conditions = { { 1, { { Push, Push, Less }, { NameOperand(1), NumberOperand(Passes) } } } },
        .assignments = {
            { { { Push }, { NameOperand(1) } }, { { Push, Push, Plus }, { NameOperand(1), NumberOperand(1) } } },
            { { { Push }, { NameOperand(2) } }, { { Push, Push, Push, Times, Plus }, { NameOperand(2), NameOperand(1), NumberOperand(2) } } },
        },
        .hasLocals = true,
        .locals = { NumberVariable(1, 0), NumberVariable(2, 0) },
    };
    BigEndianBytes bytes;
    WriteProcedure(bytes, loop);
    ZQCBinaryReader reader(bytes.Get().data(), static_cast<std::int32_t>(bytes.Size()));
    ZQCProcedure procedure;
    (void)procedure.Read(reader, nullptr);
    ZQCProcedure copy;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copy.CopyFrom(procedure);
        const long before = g_Allocations.load();
        state.ResumeTiming();
        const bool ran = static_cast<bool>(copy.Run(nullptr));
        benchmark::DoNotOptimize(ran);
        allocations += g_Allocations.load() - before;
    }
    state.SetItemsProcessed(state.iterations() * Passes);
    state.counters["allocs_per_pass"] = benchmark::Counter(static_cast<double>(allocations) / Passes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(RunLoop)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
