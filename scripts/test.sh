#!/usr/bin/env bash
# Builds the Debug configuration with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# every test; the benchmarks in bench/ are built, not run. Extra arguments go to ctest (for
# example: -L foundation). Without them, each test program then also runs once as a whole, its
# tests in shuffled order, so that a test depending on what another left behind fails.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZQ_SANITIZE=ON -DZQ_BUILD_BENCH=ON
cmake --build build/test
cd build/test
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --output-on-failure -j "$(nproc)" "$@"
if [ $# -gt 0 ]; then
    exit 0
fi

echo "Running each test program as a whole, shuffled"
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Prints the program's output when it fails; the exit status says whether it passed.
run_whole() {
    local program=$1 log
    log="$2/$(basename "$program").log"
    if "$program" --gtest_shuffle >"$log" 2>&1; then
        echo "passed: $(basename "$program")"
    else
        echo "FAILED: $(basename "$program") (seed and failures below)"
        grep -E '^Note: Randomizing|FAILED|Failure|ERROR' "$log" | head -40
        return 1
    fi
}
export -f run_whole
find tests -maxdepth 1 -type f -name 'test_*' -perm -u+x | sort |
    xargs -P "$(nproc)" -I{} bash -c 'run_whole "$1" "$2"' _ {} "$logs"
