#!/usr/bin/env bash
# Builds and runs every test in two configurations, then fuzzes. First Debug with AddressSanitizer
# and UndefinedBehaviorSanitizer (build/test): every header is checked on its own, the benchmarks in
# bench/ are built, and ctest runs, which runs each benchmark once, briefly, beside the tests (label
# bench; with the sanitizers, so a leak or a bad read in one fails too). Extra arguments go to that
# ctest (for example: -L foundation), and then that is all. Without them, the optimised
# configuration without sanitizers, the program as users get it, is built too (build/optimised:
# RelWithDebInfo's -O2, without debug information) and its ctest runs; each of its test programs
# then runs once as a whole, its tests in shuffled order, so that a test depending on what another
# left behind, or on freed memory staying unused as the sanitizers' quarantine keeps it, fails.
# Last the fuzz targets of the picture and animation readers, the video device, the page-record
# readers and the tour file reader (built with clang) run together for 60 seconds, seeded from the
# corpus, the sample title and tours the program writes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
scripts/setup.sh
# Each test program's sources compile in batches of eight, one translation unit a batch, which
# parses the headers they share once: well under half the time of compiling each alone.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZQ_SANITIZE=ON -DZQ_BUILD_BENCH=ON -DZQ_UNITY_TESTS=ON
cmake --build build/test
cd build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j "$(nproc)" "$@"
if [ $# -gt 0 ]; then
    exit 0
fi

cd "$root"
cmake -S . -B build/optimised -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ_UNITY_TESTS=ON -DZQ_CHECK_HEADERS=OFF \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG"
cmake --build build/optimised

# The fuzz tree builds while the optimised tree's tests run, which leave most processors waiting on
# their clocks; at a lower priority, so that it takes only what they leave. Its own session, so
# that a run stopped early stops it with every compiler it started.
# Line tables only: a crash's stack still names files and lines, and the build takes far less time.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DZQ_BUILD_TESTS=OFF \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -gline-tables-only -DNDEBUG" >/dev/null
logs=$(mktemp -d)
setsid nice -n 5 cmake --build build/fuzz --target fuzz_bmp fuzz_gif fuzz_png fuzz_riff fuzz_segmented fuzz_pics \
    fuzz_video fuzz_page fuzz_tour fuzz_title >"$logs/fuzz-build.log" 2>&1 &
fuzz_build=$!
trap 'kill -- -"$fuzz_build" 2>/dev/null || true; rm -rf "$logs"' EXIT

cd build/optimised
unset ASAN_OPTIONS UBSAN_OPTIONS
ctest --output-on-failure -j "$(nproc)"

echo "Running each test program of the optimised configuration as a whole, shuffled"
# Prints the program's output when it fails, with the test it was running when it stopped (a crash
# or a hang names no failure); the exit status says whether it passed. A program still running
# after 15 minutes has hung and is stopped.
run_whole() {
    local program=$1 log
    log="$2/$(basename "$program").log"
    if timeout 900 "$program" --gtest_shuffle >"$log" 2>&1; then
        echo "passed: $(basename "$program")"
    else
        echo "FAILED: $(basename "$program") (seed and failures below)"
        grep -E '^Note: Randomizing|FAILED|Failure|ERROR' "$log" | head -40
        grep -E '^\[ RUN' "$log" | tail -1
        return 1
    fi
}
export -f run_whole
find tests -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort |
    xargs -P "$(nproc)" -I{} bash -c 'run_whole "$1" "$2"' _ {} "$logs"

echo "Fuzzing the BMP, GIF, PNG, RIFF, segmented picture and PICS readers, the video device, the page records, the tours and the title data block for 60 seconds"
cd "$root"
if ! wait "$fuzz_build"; then
    cat "$logs/fuzz-build.log"
    echo "FAILED: the fuzz tree's build"
    exit 1
fi
tail -1 "$logs/fuzz-build.log"
corpus=$(sed -n 's/^ZQ_CORPUS_DIR:PATH=//p' build/fuzz/CMakeCache.txt)
# Runs one target on its own folder of found inputs and the corpus folders as seeds; a crash,
# leak, hang, sanitizer report or resident memory past rss_limit_mb (2048 unless set) leaves the
# input in build/fuzz/artifacts and fails the run. A picture's section may be as large as the largest
# picture, 32767 pixels a side: it is pages mapped for it alone, outside the heap the memory checker
# keeps books on, reserved and written only as data arrives, so that such a claim costs an input no
# more time than its data does, however busy the machine.
run_fuzz() {
    local name=$1
    shift
    mkdir -p "build/fuzz/found/$name" build/fuzz/artifacts
    if "build/fuzz/fuzz/fuzz_$name" -max_total_time=60 -timeout=10 "-rss_limit_mb=${rss_limit_mb:-2048}" -malloc_limit_mb=2048 \
        -artifact_prefix="build/fuzz/artifacts/$name-" "build/fuzz/found/$name" "$@" >"build/fuzz/$name.log" 2>&1; then
        echo "fuzzed: $name"
    else
        echo "FAILED: fuzz_$name (build/fuzz/$name.log)"
        grep -E 'ERROR|SUMMARY|Test unit written' "build/fuzz/$name.log" | head -20
        return 1
    fi
}
# The BMP, GIF and PNG readers' seeds also hold files they write themselves whose headers claim the
# largest size over a few bytes of data. The picture readers run under 768 MB of resident memory:
# one that writes memory for such a claim before its data arrives passes it.
for format in bmp gif png; do
    rm -rf "build/fuzz/seeds/$format"
    env "ZQ_${format^^}_SEEDS=build/fuzz/seeds/$format" "build/fuzz/fuzz/fuzz_$format" -runs=1 >"build/fuzz/$format-seeds.log" 2>&1
done
pids=()
rss_limit_mb=768 run_fuzz bmp "$corpus/bmp/g" "$corpus/bmp/q" build/fuzz/seeds/bmp & pids+=($!)
rss_limit_mb=768 run_fuzz gif "$corpus/gif" build/fuzz/seeds/gif & pids+=($!)
rss_limit_mb=768 run_fuzz png "$corpus/png" build/fuzz/seeds/png & pids+=($!)
run_fuzz riff "$corpus/wav" & pids+=($!)
# The segmented picture target's seeds are files the segmented writer makes, which it writes itself.
rm -rf build/fuzz/seeds/segmented
ZQ_SBM_SEEDS=build/fuzz/seeds/segmented build/fuzz/fuzz/fuzz_segmented -runs=1 >build/fuzz/segmented-seeds.log 2>&1
rss_limit_mb=768 run_fuzz segmented build/fuzz/seeds/segmented & pids+=($!)
# The PICS target's first byte chooses how the rest is read: the program's own animations with
# each choice are its seeds.
mkdir -p build/fuzz/seeds/pics
for animation in resources/animations/*.ani; do
    for choice in 0 1 2 3 4 5 6 7; do
        { printf "\\$choice"; cat "$animation"; } >"build/fuzz/seeds/pics/$choice-$(basename "$animation")"
    done
done
rss_limit_mb=768 run_fuzz pics build/fuzz/seeds/pics & pids+=($!)
# Video inputs are cut to 256 KB: the seeds' first frames and their damaged tails.
run_fuzz video "$corpus/avi" -max_len=262144 & pids+=($!)
# The page-record target's seeds are the sample title's page records, which it writes itself.
rm -rf build/fuzz/seeds/page
ZQ_PAGE_SEEDS=build/fuzz/seeds/page build/fuzz/fuzz/fuzz_page -runs=1 >build/fuzz/page-seeds.log 2>&1
run_fuzz page build/fuzz/seeds/page & pids+=($!)
# The tour target's seeds are tours the program writes, which it writes itself.
rm -rf build/fuzz/seeds/tour
ZQ_TOUR_SEEDS=build/fuzz/seeds/tour build/fuzz/fuzz/fuzz_tour -runs=1 >build/fuzz/tour-seeds.log 2>&1
run_fuzz tour build/fuzz/seeds/tour & pids+=($!)
# The title data block target's seeds are the sample title's block and written blocks, which it
# writes itself.
rm -rf build/fuzz/seeds/title
ZQ_TITLE_SEEDS=build/fuzz/seeds/title build/fuzz/fuzz/fuzz_title -runs=1 >build/fuzz/title-seeds.log 2>&1
run_fuzz title build/fuzz/seeds/title & pids+=($!)
status=0
for pid in "${pids[@]}"; do
    wait "$pid" || status=1
done
exit $status
