#!/usr/bin/env bash
# Builds both builds from the one tree and packs the shipped installer:
#   build/host   native: the packer, Win32-free logic and its tests (ASan/UBSan)
#   build/win32  i686-w64-mingw32: the programs, Win32 tests, the shipped kit
# A second run reuses what the first built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIT_BUILD:-$root/build}
jobs=${KIT_JOBS:-$(nproc)}

if [ ! -f "$build/host/build.ninja" ]; then
  cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build/host" -j "$jobs"

if [ ! -f "$build/win32/build.ninja" ]; then
  cmake -S "$root" -B "$build/win32" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKIT_PACKER="$build/host/tools/packer/packer" \
    -DKIT_BOARDPIC="$build/host/tools/boardpic/boardpic"
fi
cmake --build "$build/win32" -j "$jobs"
echo "Shipped installer: $build/win32/kit/install.exe"
