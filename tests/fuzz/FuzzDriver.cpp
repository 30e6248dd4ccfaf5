// Runs a fuzz target in a plain process, as CI does: every seed, then deterministic mutations of
// the seeds (bit flips, boundary bytes, 16-bit counts set high, cut, grown and spliced records),
// --runs=N of them in all. Files named on the command line are run instead, to replay an input.
#include "tests/fuzz/ScriptRecordsFuzz.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// xorshift64: the same mutations on every run.
class Mutator {
public:
    // Each shift mixes the state into itself, and the new state is the result. A zero state would
    // stay zero, so m_State must start nonzero.
    std::uint64_t Next()
    {
        m_State ^= m_State << 13;
        m_State ^= m_State >> 7;
        m_State ^= m_State << 17;
        return m_State;
    }
    std::size_t Below(std::size_t bound) { return bound == 0 ? 0 : static_cast<std::size_t>(Next() % bound); }

    // Applies one to four changes, each to the result of the one before. Byte 0 chooses the record
    // and is kept: at starts from 1, so ten bytes give positions 1 to 9.
    void Mutate(std::vector<std::uint8_t>& bytes, const std::vector<std::vector<std::uint8_t>>& seeds)
    {
        const int steps = 1 + static_cast<int>(Below(4));
        for (int step = 0; step < steps; ++step) {
            // A one-byte input gives position 1, past its end; hence the size checks in the cases
            // that write or erase.
            const std::size_t at = 1 + Below(bytes.size() > 1 ? bytes.size() - 1 : 1);
            switch (Below(7)) {
            case 0:
                if (at < bytes.size())
                    bytes[at] ^= static_cast<std::uint8_t>(1u << Below(8));
                break;
            case 1: {
                static constexpr std::uint8_t Boundaries[] = { 0x00, 0xFF, 0x7F, 0x80, 0x01, 0xFE };
                if (at < bytes.size())
                    bytes[at] = Boundaries[Below(sizeof Boundaries)];
                break;
            }
            case 2:
                if (at + 1 < bytes.size()) {
                    // Writes a big-endian value from 0x7000 to 0x7FFF, so a field read as a signed
                    // 16-bit count is large but positive.
                    bytes[at] = static_cast<std::uint8_t>(0x70 + Below(16));
                    bytes[at + 1] = static_cast<std::uint8_t>(Next());
                }
                break;
            case 3:
                bytes.resize(std::max<std::size_t>(1, at));
                break;
            case 4:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())), 1 + Below(8),
                    static_cast<std::uint8_t>(Next()));
                break;
            case 5: {
                // Splices in a run from a seed, leaving out that seed's choosing byte. From 5
                // bytes, a start of 3 allows a length of 1 or 2, so the run stays inside. The list
                // of seeds must not be empty.
                const std::vector<std::uint8_t>& other = seeds[Below(seeds.size())];
                if (other.size() > 1) {
                    const std::size_t from = 1 + Below(other.size() - 1);
                    const std::size_t length = 1 + Below(other.size() - from);
                    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at, bytes.size())), other.begin() + static_cast<std::ptrdiff_t>(from),
                        other.begin() + static_cast<std::ptrdiff_t>(from + length));
                }
                break;
            }
            default:
                if (at < bytes.size())
                    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                        bytes.begin() + static_cast<std::ptrdiff_t>(std::min(bytes.size(), at + 1 + Below(8))));
                break;
            }
        }
    }

private:
    std::uint64_t m_State { 0x9E3779B97F4A7C15ull };
};

}

int main(int argc, char** argv)
{
    long runs = 2000;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--runs=", 7) == 0)
            runs = std::strtol(argv[i] + 7, nullptr, 10);
        else
            files.emplace_back(argv[i]);
    }
    LLVMFuzzerInitialize(&argc, &argv);
    if (!files.empty()) {
        // Replays the named files as they are; seeds, mutations and --runs play no part.
        for (const std::string& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
        FinishScriptFuzzing();
        return 0;
    }
    const std::vector<std::vector<std::uint8_t>> seeds = ScriptFuzzSeeds();
    // Seeds go first unchanged, so a failure here points at the target or a seed rather than a
    // mutation.
    for (const std::vector<std::uint8_t>& seed : seeds)
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
    Mutator mutator;
    for (long run = 0; run < runs; ++run) {
        // Each run starts from a fresh copy of a seed, taken in turn, so changes do not pile up
        // between runs. With 11 seeds, run 11 takes the first again.
        std::vector<std::uint8_t> input = seeds[static_cast<std::size_t>(run) % seeds.size()];
        mutator.Mutate(input, seeds);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    FinishScriptFuzzing();
    std::printf("%zu seeds and %ld mutated inputs ran clean\n", seeds.size(), runs);
    return 0;
}
