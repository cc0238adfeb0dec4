#!/usr/bin/env bash
# Builds both builds from the one tree and packs the shipped installer:
#   build/host   native: the packer, Win32-free logic and its tests (ASan/UBSan)
#   build/win32  i686-w64-mingw32: the programs, Win32 tests, the shipped kit
# A second run reuses what the first built. A build folder configured for
# another place (the checkout was moved or renamed, or build/ came from a
# cache made elsewhere) is configured afresh: CMake refuses to reuse it.
# What is costly and holds no path of the checkout stays: the target's
# libraries in build/cache and the Wine template prefix in build/wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KIT_BUILD:-$root/build}
jobs=${KIT_JOBS:-$(nproc)}

# cache_value <build folder> <name>: a value of the folder's CMake cache.
cache_value() { sed -n "s/^$2:INTERNAL=//p" "$1/CMakeCache.txt"; }

# remove_if_elsewhere <build folder>: removes a build folder whose CMake cache
# was made for another source tree or in another folder (compared as files,
# so a path through a symbolic link is the same place); its rules and
# dependency files name the old paths throughout.
remove_if_elsewhere() {
  [ -f "$1/CMakeCache.txt" ] || return 0
  local home dir
  home=$(cache_value "$1" CMAKE_HOME_DIRECTORY)
  dir=$(cache_value "$1" CMAKE_CACHEFILE_DIR)
  if [ -n "$home" ] && [ "$home" -ef "$root" ] && [ -n "$dir" ] && [ "$dir" -ef "$1" ]; then return 0; fi
  echo "build.sh: $1 was configured for $home in $dir; configuring it afresh"
  rm -rf "$1"
}

remove_if_elsewhere "$build/host"
if [ ! -f "$build/host/build.ninja" ]; then
  cmake -S "$root" -B "$build/host" -G Ninja -DCMAKE_BUILD_TYPE=Debug
fi
cmake --build "$build/host" -j "$jobs"

remove_if_elsewhere "$build/win32"
if [ ! -f "$build/win32/build.ninja" ]; then
  cmake -S "$root" -B "$build/win32" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchain-i686-mingw32.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DKIT_PACKER="$build/host/tools/packer/packer" \
    -DKIT_BOARDPIC="$build/host/tools/boardpic/boardpic"
fi
cmake --build "$build/win32" -j "$jobs"
echo "Shipped installer: $build/win32/kit/install.exe"
