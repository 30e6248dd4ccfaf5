#!/usr/bin/env bash
# Builds the program (RelWithDebInfo, in build/release) and runs it on the sample title: in a
# window when a display is there, headless otherwise. A headless run says so on standard error and
# leaves its last screen in build/release/headless.png. Extra arguments go to the program; relative
# paths in them are taken from the folder run.sh was started in.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
(
    cd "$root"
    scripts/setup.sh
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ_BUILD_TESTS=OFF
    cmake --build build/release --target torvo
)
exec "$root/build/release/torvo" --headless-screenshot="$root/build/release/headless.png" "$@"
