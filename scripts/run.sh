#!/usr/bin/env bash
# Builds the program and runs it on the sample title: in a window when a display is there,
# headless otherwise. Extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ_BUILD_TESTS=OFF
cmake --build build/release --target torvo
exec build/release/torvo "$@"
