#!/usr/bin/env bash
# Installs, with apt-get and only when missing, every Debian package that the build, the tests
# and the program need, with clang and libFuzzer for the fuzz targets and giflib and stb_image,
# which only the decoder benchmarks use. Safe to run again: it does nothing when all are present.
set -euo pipefail

packages=(
    g++ clang cmake ninja-build pkg-config
    libgtest-dev libbenchmark-dev
    libpng-dev zlib1g-dev
    libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
    libclang-rt-dev
    libgif-dev libstb-dev
    libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-urw-base35
    xvfb xauth libx11-dev
    shapelib
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
